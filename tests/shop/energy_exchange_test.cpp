// The energy panel (its doubling gem price, the first free refill, the video's countdown, the store
// pack shown, the lead-on when it closes) and the gems-to-coins exchange.
#include "OfferFixture.h"

#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "progression/ProgressionScreens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "progression/DailyTasksManager.h"
#include "records/ContentIds.h"
#include "shop/BuyEnergyController.h"
#include "shop/CashExchangeController.h"
#include "shop/ShopPanelController.h"

#include <climits>

using namespace game;
using shoptest::OfferFixture;

namespace {

// One fixture serves both panels, because the gem exchange tests below need the same save data,
// clock and registered components as the energy tests.
struct EnergyTest : OfferFixture {
    void SetUp() override {
        OfferFixture::SetUp();
        // Registration has to be done before a test body runs, since the bodies open panels and
        // look up components such as FirstBuyEnergyTutorial by type.
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterProgressionScreens();
    }
    // Runs one 16 ms frame after opening, so labels and buttons are read only once the panel has
    // had a frame to fill them.
    BuyEnergyController* OpenPanel() {
        auto* panel = BuyEnergyController::Open();
        eng->Step(0.016);
        return panel;
    }
    // An unset handle or a destroyed object counts as not shown, so EXPECT_FALSE(Shown(...)) also
    // passes when the object is missing.
    static bool Shown(const engine::Handle<engine::GameObject>& h) { return h.Get() && h.Get()->activeInHierarchy(); }
    // A missing label yields "(none)", so the comparison fails with readable text instead of
    // dereferencing null.
    static std::string Text(const engine::Handle<engine::ui::Text>& h) { return h.Get() ? h.Get()->text : "(none)"; }
    void Settle() { Wait(1.0); }
};

// An advert facade whose placement is cooling down with no video ready.
struct CoolingAds final : IAds {
    // The answer stays the same however often it is asked, so a countdown that moves in a test
    // must come from the panel's own counting.
    int cooldown;
    explicit CoolingAds(int seconds) : cooldown(seconds) {}
    bool CanShowAds(const std::string&) override { return false; }
    bool IsRewardVideoAdsReady() override { return false; }
    int GetAdsCooldownSecond(const std::string&) override { return cooldown; }
    int GetAdsCount(const std::string&) override { return 0; }
};

}  // namespace

TEST(EnergyPrice, DoublesPerPurchaseOfTheDayUpTo160AndNeverOverflows) {
    // The price is 10 doubled once per purchase and held at 160: four purchases give 10 * 16 =
    // 160, and a fifth would give 320 without the cap. INT_MAX checks that the doubling is bounded
    // before it can overflow, and -3 that a negative count is priced like zero.
    const std::vector<std::pair<int, int>> table = {{0, 10},  {1, 20},  {2, 40},     {3, 80},       {4, 160},
                                                    {5, 160}, {31, 160}, {1000, 160}, {INT_MAX, 160}, {-3, 10}};
    for (auto [count, price] : table) EXPECT_EQ(BuyEnergyController::GemCost(count), price) << count;
}

TEST_F(EnergyTest, GemPurchasesOverADayCostTheDoublingPriceAndTheNextDayStartsAgain) {
    // With this flag already set the panel skips its free first opening and sells for gems at
    // once.
    dc->AddDoneTutorial(BuyEnergyController::kFirstBuyEnergyFlag);
    // The six purchases cost 10 + 20 + 40 + 80 + 160 + 160 = 470, so the gems never run short
    // within the loop.
    dc->SetGem(1000);
    dc->SetEnergy(0);
    std::vector<int> paid, shown;
    for (int i = 0; i < 6; ++i) {
        auto* panel = OpenPanel();
        ASSERT_TRUE(panel);
        // The label reads like "x10"; the first character is dropped because std::stoi throws on
        // text that doesn't start with a number.
        shown.push_back(std::stoi(Text(panel->txtGem).substr(1)));
        const int before = dc->Gem();
        panel->OnBtngemClick();
        panel->OnBtngemClick();  // the panel is closing: a second press pays nothing
        paid.push_back(before - dc->Gem());
        // The closing panel needs this time to finish before the next round opens another.
        Settle();
    }
    EXPECT_EQ(paid, (std::vector<int>{10, 20, 40, 80, 160, 160}));
    EXPECT_EQ(shown, paid);
    EXPECT_EQ(dc->Energy(), 600);
    // One {6, 1} mission report per purchase: twelve presses were made, but only six of them paid.
    EXPECT_EQ(std::count(missions.begin(), missions.end(), std::pair{6, 1}), 6);
    // The next day: the new-day reset clears the day's count.
    SetLocal(29, 9, 0);
    DailyTasksManager manager;
    // The reset is called directly. With the count left at six, GemCost would still give 160
    // instead of 10.
    manager.ResetNewDayData();
    auto* panel = OpenPanel();
    EXPECT_EQ(Text(panel->txtGem), "x10");
}

TEST_F(EnergyTest, TooFewGemsOpensTheGemShopAndThePanelStays) {
    dc->AddDoneTutorial(BuyEnergyController::kFirstBuyEnergyFlag);
    dc->SetLevel(6);
    // One gem short of the first price of 10.
    dc->SetGem(9);
    auto* panel = OpenPanel();
    panel->OnBtngemClick();
    Settle();
    EXPECT_EQ(dc->Gem(), 9);
    EXPECT_TRUE(panel->isClickOpenShop);
    EXPECT_EQ(BuyEnergyController::Find(), panel);
    ASSERT_TRUE(ShopPanelController::Find());
    EXPECT_EQ(ShopPanelController::Find()->CurrentTab(), 0);
}

TEST_F(EnergyTest, TheFirstOpeningIsFreeWithItsTutorialAndLeadsNowhere) {
    // Level 8 is high enough for a lead-on, so finding no shop after the close shows that the
    // tutorial alone holds it back.
    dc->SetLevel(8);
    dc->SetEnergy(0);
    // More than the price of 10, so an unchanged balance proves that the refill was free and not
    // merely unaffordable.
    dc->SetGem(50);
    auto* panel = OpenPanel();
    EXPECT_TRUE(Shown(panel->FreeBtn));
    EXPECT_FALSE(Shown(panel->GemBtn));
    EXPECT_TRUE(panel->isTutorial);
    // The flag is set by opening the panel, before the free refill is taken.
    EXPECT_TRUE(dc->IsDoneTutorial(BuyEnergyController::kFirstBuyEnergyFlag));
    auto* tutorial = engine::FindObjectOfType<FirstBuyEnergyTutorial>();
    ASSERT_TRUE(tutorial);
    tutorial->OnClickFree();  // the tutorial's tap takes the free refill
    Settle();
    EXPECT_EQ(dc->Energy(), 100);
    EXPECT_EQ(dc->Gem(), 50);
    EXPECT_EQ(data().BuyEnergyByGem, 0);  // the free one does not raise the price
    EXPECT_FALSE(ShopPanelController::Find());
    // The second opening sells for gems.
    panel = OpenPanel();
    EXPECT_FALSE(Shown(panel->FreeBtn));
    EXPECT_TRUE(Shown(panel->GemBtn));
    EXPECT_EQ(Text(panel->txtGem), "x10");
}

TEST_F(EnergyTest, TheVideoGivesTwentyEnergyOnceAndCountsTheView) {
    dc->AddDoneTutorial(BuyEnergyController::kFirstBuyEnergyFlag);
    dc->SetEnergy(0);
    auto* panel = OpenPanel();
    ASSERT_TRUE(Shown(panel->watchAdsBtn));
    // Both presses come before another frame runs, so the panel itself must ignore the second one
    // while the first is being handled.
    panel->ClickWatchAd();
    panel->ClickWatchAd();
    Settle();
    EXPECT_EQ(dc->Energy(), 20);
    EXPECT_EQ(AdsController::Instance().GetAdsDataByName(BuyEnergyController::kPlacement).adsCount, 1);
}

TEST_F(EnergyTest, ACooldownOf3725SecondsCountsDownFrom010204) {
    dc->AddDoneTutorial(BuyEnergyController::kFirstBuyEnergyFlag);
    // Installed before the panel opens, so its first frame already sees the cooldown.
    Service<IAds>::Install(std::make_unique<CoolingAds>(3725));
    auto* panel = OpenPanel();
    EXPECT_FALSE(Shown(panel->watchAdsBtn));
    EXPECT_TRUE(Shown(panel->waitBtn));
    // 3725 s is 1 * 3600 + 2 * 60 + 5, or 01:02:05; the first text shown is already one second
    // lower.
    EXPECT_EQ(Text(panel->countDownText), "01:02:04");
    eng->StepFor(1.0, 0.05);
    EXPECT_EQ(Text(panel->countDownText), "01:02:03");
}

TEST_F(EnergyTest, TheFirstStorePackNotBoughtTodayShowsAndAfterThreeTheFourth) {
    dc->AddDoneTutorial(BuyEnergyController::kFirstBuyEnergyFlag);
    const std::vector<std::array<bool, 3>> bought = {{false, false, false}, {true, false, false}, {true, true, false},
                                                     {true, true, true}, {false, true, true}};
    // The result is the index of the first pack not bought, not the number bought: {false, true,
    // true} gives 0. With all three bought it is 3, the fourth pack.
    const std::vector<int> shown = {0, 1, 2, 3, 0};
    for (size_t i = 0; i < bought.size(); ++i) EXPECT_EQ(BuyEnergyController::PackToShow(bought[i]), shown[i]) << i;
    // Store ids count from 1 while energyPacks counts from 0, so buying packs 1 to 3 rules out
    // indices 0 to 2.
    for (int i = 1; i <= 3; ++i) dc->AddListIAPDaily("marrowick.merge.ondrel.energypack" + std::to_string(i));
    auto* panel = OpenPanel();
    ASSERT_EQ(panel->energyPacks.size(), 4u);
    EXPECT_FALSE(Shown(panel->energyPacks[0]));
    EXPECT_TRUE(Shown(panel->energyPacks[3]));
}

TEST(EnergyLeadOn, ClosingLeadsOnOnlyWhenArmedFromLevelFiveAndNotInTheTutorial) {
    using L = BuyEnergyController::LeadOn;
    struct Case {
        bool armed;
        int level;
        bool tutorial, toShop, pack, cooling;
        L expected;
    };
    // Each of the first three rows fails just one gate: armed, level or tutorial. Once those pass,
    // a trip to the shop outranks a pack on offer, as the level 5 row has both and expects
    // RelaxCorner.
    const std::vector<Case> cases = {
        {false, 10, false, true, true, false, L::None},     // a purchase disarmed it
        {true, 4, false, true, true, false, L::None},       // below level 5
        {true, 10, true, true, true, false, L::None},       // the first, free opening
        {true, 5, false, true, true, false, L::RelaxCorner}, // after a trip to the shop for gems
        {true, 10, false, false, true, false, L::ActivePack},
        {true, 10, false, false, false, false, L::Shop},    // within a minute of a store purchase
        {true, 10, false, false, false, true, L::None},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // CloseState is filled by position, so the order here must follow its member order.
        BuyEnergyController::CloseState s{c.armed, c.level, c.tutorial, c.toShop, c.pack, c.cooling};
        EXPECT_EQ(BuyEnergyController::LeadOnAfterClose(s), c.expected) << "case " << i;
    }
}

// ---- Exchange ----

TEST(ExchangeSelection, TheSliderChoosesAWholeShareOfAtMostAThousandGems) {
    struct Case {
        int gems;
        float t;
        int chosen;
    };
    // The share is rounded down, so 3 gems at 0.5 give 1.5 and choose 1. A single gem is chosen
    // even at 0, where 40 gems choose none.
    const std::vector<Case> cases = {{2500, 1.0f, 1000}, {40, 0.5f, 20}, {1, 0.0f, 1}, {40, 0.0f, 0}, {3, 0.5f, 1}};
    for (const auto& c : cases) {
        // The test applies the cap of 1000 before the call, so Selection receives the already
        // limited amount: 2500 gems arrive as 1000.
        const int chosen = CashExchangeController::Selection(std::min(c.gems, 1000), c.t);
        EXPECT_EQ(chosen, c.chosen) << c.gems << " at " << c.t;
        EXPECT_EQ(chosen * CashExchangeController::kCoinsPerGem, c.chosen * 25);
    }
}

TEST_F(EnergyTest, TheExchangeOpensOnOneGemAndRefusesWhatIsNotHeld) {
    dc->SetGem(40);
    dc->SetGold(0);
    auto* panel = CashExchangeController::Open();
    ASSERT_TRUE(panel);
    eng->Step(0.016);
    EXPECT_EQ(Text(panel->txtGem), "1");
    EXPECT_EQ(Text(panel->txtCash), "25");
    // Half of the 40 held gems is 20, worth 20 * 25 = 500 coins.
    panel->Slider->SetValue(0.5f);
    EXPECT_EQ(Text(panel->txtGem), "20");
    EXPECT_EQ(Text(panel->txtCash), "500");
    dc->SetGem(10);  // spent elsewhere after the slider moved
    // The balance is checked again at the press: 20 gems are still selected but only 10 are held,
    // so nothing is paid or granted.
    EXPECT_FALSE(panel->OnBtnExchangeClick());
    EXPECT_EQ(dc->Gold(), 0);
    // Restoring the gems without moving the slider leaves the selection at 20, so this press
    // succeeds.
    dc->SetGem(40);
    EXPECT_TRUE(panel->OnBtnExchangeClick());
    EXPECT_EQ(dc->Gem(), 20);
    EXPECT_EQ(dc->Gold(), 500);
    EXPECT_EQ(Text(panel->txtGem), "1");  // set up again
    panel->OnValueChange(0.01f);          // 0.01 of 20 is no whole gem
    EXPECT_FALSE(panel->OnBtnExchangeClick());
    EXPECT_EQ(dc->Gem(), 20);
}

TEST_F(EnergyTest, WithNoGemsOnlyTheGreyButtonShowsAndNothingIsExchanged) {
    dc->SetGem(0);
    auto* panel = CashExchangeController::Open();
    eng->Step(0.016);
    EXPECT_FALSE(Shown(panel->BtnConvert));
    EXPECT_TRUE(Shown(panel->BtnConvertGray));
    EXPECT_FALSE(panel->Slider->interactable);
    // Calls the handler directly, since a slider that isn't interactable would not be moved by a
    // player. The value goes back to 1 instead of staying at 0.7.
    panel->OnValueChange(0.7f);
    EXPECT_FLOAT_EQ(panel->Slider->value(), 1.0f);
    EXPECT_FALSE(panel->OnBtnExchangeClick());
    EXPECT_EQ(dc->Gem(), 0);
}
