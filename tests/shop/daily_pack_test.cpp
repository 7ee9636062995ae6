// The daily pack (the day's draw from three pools, its two writers' bands, the refresh at noon and
// midnight, the icon from level 5) and the remove-ads offer (its icon, the once-a-day prompt and
// the reward's advert-free window).
#include "OfferFixture.h"

#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "progression/ProgressionScreens.h"
#include "engine/ui/Graphic.h"
#include "shop/DailyPack.h"
#include "shop/RemoveAds.h"

using namespace game;
using shoptest::OfferFixture;

namespace {

// Six names in each pool match the largest range the bands give, so a range of 6 can use every
// entry. Each name tells its pool and position.
const dailypack::Pools kPools = {std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "a5"},
                                 std::vector<std::string>{"b0", "b1", "b2", "b3", "b4", "b5"},
                                 std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "c5"}};

// A name that is not in the pool gives the pool's size, here 6, so the "less than 4" and "less
// than 2" checks fail for it too.
int IndexIn(const std::vector<std::string>& pool, const std::string& name) {
    return static_cast<int>(std::find(pool.begin(), pool.end(), name) - pool.begin());
}

struct DailyTest : OfferFixture {
    void SetUp() override {
        OfferFixture::SetUp();
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterProgressionScreens();
        // Starts each test without a stored draw; one left behind for the same day would be kept
        // and no new one made.
        engine::Settings::Instance().DeleteKey(dailypack::kSettingKey);
    }
    void TearDown() override {
        // The settings store outlives a test: the advert-free window must not reach the next one.
        for (const char* key : {dailypack::kSettingKey, RemoveAdsPanel::REMOVE_ADS_TIMESTAMP, RemoveAdsPopup::REMOVE_ADS_POPUP_TIMESTAMP})
            engine::Settings::Instance().DeleteKey(key);
        // The controller is a single shared instance, so its count would carry over into the next
        // test.
        AdsController::Instance().interstitialCount = 0;
        OfferFixture::TearDown();
    }
    // Builds the icon by hand, without a template. Pools and handles are filled before the Step,
    // because the draw that follows needs them.
    DailyOfferIcon* Icon() {
        auto* go = engine::GameObject::Create("Icon");
        auto* icon = go->AddComponent<DailyOfferIcon>();
        // The button is a child and not the icon's own object, so hiding it leaves the icon
        // running and able to show it again later.
        icon->go = engine::Handle<engine::GameObject>(engine::GameObject::Create("Button", go));
        auto* clock = engine::GameObject::Create("Clock", go);
        icon->countdownText = engine::Handle<engine::ui::Text>(clock->AddComponent<engine::ui::Text>());
        icon->pool1 = kPools[0];
        icon->pool2 = kPools[1];
        icon->pool3 = kPools[2];
        eng->Step(0.016);
        return icon;
    }
    // Each cell is named after its entry in the pool, which is how the panel's active cells can be
    // compared with the keys of the draw.
    StarterPackController* Panel() {
        auto* go = engine::GameObject::Create("Panel");
        auto* panel = go->AddComponent<StarterPackController>();
        for (int p = 0; p < 3; ++p)
            for (const auto& name : kPools[static_cast<size_t>(p)]) {
                auto* cell = engine::GameObject::Create(name, go);
                (p == 0 ? panel->pool1 : p == 1 ? panel->pool2 : panel->pool3).emplace_back(cell);
            }
        eng->Step(0.016);
        return panel;
    }
};

}  // namespace

TEST(DailyPackRange, TheTwoWritersUseTheirOwnLevelBands) {
    // The columns are level, panel range and icon range. The panel goes from 2 to 4 at level 14
    // and to 6 at 22; the icon reaches the same ranges at 22 and 42. At level 18 they differ, 4
    // against 2, and the next test uses that.
    const std::vector<std::tuple<int, int, int>> table = {{13, 2, 2}, {14, 4, 2}, {18, 4, 2}, {21, 4, 2},
                                                          {22, 6, 4}, {41, 6, 4}, {42, 6, 6}};
    for (auto [level, panel, icon] : table) {
        EXPECT_EQ(dailypack::Range(level, dailypack::kPanelBands), panel) << level;
        EXPECT_EQ(dailypack::Range(level, dailypack::kIconBands), icon) << level;
    }
}

TEST_F(DailyTest, ANewDayAtLevel18DrawsFromTheWritersRangeAndTheSecondKeepsTheDraw) {
    dc->SetLevel(18);
    auto& random = engine::Random::Instance();
    // One seed could stay inside the range by luck; forty make an index outside it very likely to
    // show.
    for (int seed = 0; seed < 40; ++seed) {
        random.Seed(seed);
        // The previous pass left a draw for the 29th; deleting it makes the panel draw afresh.
        engine::Settings::Instance().DeleteKey(dailypack::kSettingKey);
        SetLocal(28, 9, 0);
        const PackStaterData panel = dailypack::ReadOrDraw(kPools, dailypack::kPanelBands, 18, At(9, 0), random);
        ASSERT_EQ(panel.Pack.size(), 3u);
        EXPECT_LT(IndexIn(kPools[0], panel.Pack[0].Key), 4);
        EXPECT_LT(IndexIn(kPools[1], panel.Pack[1].Key), 4);
        // The icon runs second the same day: it keeps the stored draw.
        SetLocal(28, 9, 1);
        // The icon's own range here is 2, yet a panel draw at index 2 or 3 must survive. The
        // stored day decides, not the range of the one who reads it.
        EXPECT_EQ(dailypack::ReadOrDraw(kPools, dailypack::kIconBands, 18, At(9, 1), random).Pack, panel.Pack);
        // Run first on the next day, the icon draws from the first two.
        SetLocal(29, 0, 1);
        // One minute past midnight is enough: the stored draw belongs to the 28th, so the icon
        // draws anew with its own range.
        const PackStaterData icon = dailypack::ReadOrDraw(kPools, dailypack::kIconBands, 18, At(0, 1, 0, 29), random);
        ASSERT_EQ(icon.Pack.size(), 3u);
        EXPECT_LT(IndexIn(kPools[0], icon.Pack[0].Key), 2);
        EXPECT_LT(IndexIn(kPools[1], icon.Pack[1].Key), 2);
        // A fresh draw starts each entry with the value "0".
        for (const auto& kv : icon.Pack) EXPECT_EQ(kv.Value, "0");
    }
}

TEST_F(DailyTest, TwoSaleOffersForceTheFirstOfTheThirdPoolAndShortPoolsAreClamped) {
    // Both first pools hold nothing but sale names, so each seed meets the condition for the
    // forced third entry.
    const dailypack::Pools sales = {std::vector<std::string>{"sale_a", "sale_b"}, std::vector<std::string>{"sale_c", "sale_d"},
                                    std::vector<std::string>{"c0", "c1"}};
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::Instance().Seed(seed);
        // A range of 6 over pools of 2: drawn from what they hold, never past their end.
        const PackStaterData d = dailypack::Draw(sales, 6, At(9, 0), engine::Random::Instance());
        ASSERT_EQ(d.Pack.size(), 3u);
        // Without the rule, c1 would be expected for some of the twenty seeds.
        EXPECT_EQ(d.Pack[2].Key, "c0");
    }
    // An empty pool adds no entry and does not stop the others. The pack then has two entries, so
    // a position in the pack no longer tells which pool it came from.
    const dailypack::Pools oneEmpty = {std::vector<std::string>{"a"}, std::vector<std::string>{}, std::vector<std::string>{"c"}};
    const PackStaterData d = dailypack::Draw(oneEmpty, 4, At(9, 0), engine::Random::Instance());
    EXPECT_EQ(d.Pack, (std::vector<KeyValue>{{"a", "0"}, {"c", "0"}}));
}

TEST_F(DailyTest, TheCountdownRefreshesAtNoonWithoutADrawAndAtMidnightWithOne) {
    dc->SetLevel(30);
    // Three seconds before noon, the first of the two daily refresh times, so the test needs only
    // a few seconds of engine time.
    SetLocal(28, 11, 59, 57);
    auto* icon = Icon();
    const auto first = icon->psd.Pack;
    EXPECT_EQ(icon->countdownText->text, "00:00:03");
    eng->StepFor(2.0, 0.05);
    EXPECT_EQ(icon->countdownText->text, "00:00:01");
    // Four seconds have now passed since 11:59:57, so it is just after noon and the hours to
    // midnight read 11.
    eng->StepFor(2.0, 0.05);
    EXPECT_EQ(icon->psd.Pack, first);                      // noon: the same draw
    EXPECT_EQ(icon->countdownText->text.substr(0, 2), "11");  // now towards midnight
    SetLocal(28, 23, 59, 58);
    // The clock was moved by a jump and not by steps, so the icon is told to work out its
    // countdown again.
    icon->PackUpdate();
    eng->StepFor(0.1, 0.05);
    EXPECT_EQ(icon->countdownText->text, "00:00:02");
    eng->StepFor(3.0, 0.05);
    // Reads from the settings store and not from the icon, which also shows that the midnight draw
    // was saved.
    const auto stored = dailypack::Read();
    ASSERT_TRUE(stored);
    EXPECT_EQ(ToolHelper::ConvertFromUnixTime(stored->TimeStamp).day, 29);  // midnight drew the next day
}

TEST_F(DailyTest, TheIconShowsFromLevelFiveAndThePanelShowsTheDaysCells) {
    dc->SetLevel(4);
    auto* icon = Icon();
    EXPECT_FALSE(icon->go->activeSelf());
    dc->SetLevel(5);
    // The level is changed after the icon was made, so this message is what prompts it to look
    // again.
    bus->SendMessage(Message(QelMessageType::OnLoadingCompleted));
    eng->Step(0.016);
    EXPECT_TRUE(icon->go->activeSelf());
    // Made after the icon on the same day, the panel takes over the stored draw, so its cells must
    // match the icon's keys in the same order.
    auto* panel = Panel();
    ASSERT_EQ(panel->packsActive.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->packsActive[i]->gameObject().name, icon->psd.Pack[i].Key);
        EXPECT_TRUE(panel->packsActive[i]->gameObject().activeSelf());
    }
    // Counts over all 18 cells, so a cell left on outside the three chosen ones would be noticed.
    int shown = 0;
    for (const auto* pool : {&panel->pool1, &panel->pool2, &panel->pool3})
        for (const auto& c : *pool) shown += c->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

// ---- Remove ads ----

TEST_F(DailyTest, TheRemoveAdsIconShowsAfterThreeInterstitialsUntilTheRewardOrAPurchase) {
    auto& ads = AdsController::Instance();
    // One below the threshold of three.
    ads.interstitialCount = 2;
    auto* go = engine::GameObject::Create("RemoveAds");
    auto* icon = go->AddComponent<RemoveAdsIcon>();
    icon->view = engine::Handle<engine::GameObject>(engine::GameObject::Create("Button", go));
    eng->Step(0.016);
    EXPECT_FALSE(icon->view->activeSelf());
    // Changing the count sends no message, so the icon does not react by itself.
    ads.interstitialCount = 3;
    EXPECT_FALSE(icon->view->activeSelf());  // shown at the next data change
    bus->SendMessage(Message(QelMessageType::OnDataChange));
    EXPECT_TRUE(icon->view->activeSelf());

    auto* panelGo = engine::GameObject::Create("RemoveAdsPanel");
    auto* panel = panelGo->AddComponent<RemoveAdsPanel>();
    eng->Step(0.016);
    // Watching the ad does three things checked below: it hides the icon, sets the count back to 0
    // and starts the advert-free window.
    panel->OnClickWatchAds();
    Wait(1.0);
    EXPECT_FALSE(icon->view->activeSelf());
    EXPECT_EQ(ads.interstitialCount, 0);
    // Five is above the threshold, so it must be the window that holds the interstitial back.
    ads.interstitialCount = 5;
    EXPECT_FALSE(ads.IsInterstitialReady());  // inside the 1800 s window
    EXPECT_EQ(ads.GetAdsDataByName("remove_interstitial").adsCount, 0);  // the reward is not counted

    // The window does not keep the icon away: with the count at 5, the next data change shows it
    // again.
    bus->SendMessage(Message(QelMessageType::OnDataChange));
    EXPECT_TRUE(icon->view->activeSelf());
    bus->SendMessage(Message(QelMessageType::OnRemoveAds));  // a first purchase
    EXPECT_FALSE(icon->view->activeSelf());
}

TEST_F(DailyTest, ThePromptShowsOncePerDayAndAgainOnTheSameDayAYearLater) {
    AdsController::Instance().interstitialCount = 3;
    // Makes a prompt and gives it two frames to decide whether it stays.
    auto prompt = [&] {
        auto* go = engine::GameObject::Create("Prompt");
        go->AddComponent<RemoveAdsPopup>()->removeAdsPanelTemplate.clear();
        // Taken before the steps because the prompt may destroy itself during them; the handle
        // then reads as empty, where a raw pointer would dangle.
        engine::Handle<engine::GameObject> handle(go);
        eng->Step(0.016);
        eng->Step(0.016);
        return handle;
    };
    SetLocal(28, 10, 0);
    // Asking does not use up the day: the prompt made right after it still shows, and showing it
    // is what marks the day.
    EXPECT_TRUE(RemoveAdsPopup::ShouldShowRemovePopUp());
    auto first = prompt();
    EXPECT_TRUE(first.Get());
    EXPECT_FALSE(RemoveAdsPopup::ShouldShowRemovePopUp());
    EXPECT_FALSE(prompt().Get());  // the second of the day goes at once
    // The day of the month is the same but the year is later, so a check on the day alone would
    // wrongly count the prompt as already shown.
    clock->SetLocal(engine::DateTime::Make(2027, 12, 28, 10, 0));
    EXPECT_TRUE(RemoveAdsPopup::ShouldShowRemovePopUp());
}
