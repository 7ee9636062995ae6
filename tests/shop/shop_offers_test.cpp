// The shop's offer elements: daily supplies by the local day, the piggy bank's price, the 10-gem
// and advert claims, advert offers with their amount drawn in advance, boxes and the cash pack.
#include "OfferFixture.h"

#include "engine/ui/Graphic.h"
#include "shop/ShopOfferElements.h"

using namespace game;
using shoptest::OfferFixture;

namespace {

struct OffersTest : OfferFixture {
    // Builds a supply with only its three buttons, made as children and wired through pointers to
    // the handles. The keys are set before the frame is stepped, so the element starts with them
    // already in place.
    DailyOfferElement* Supply(const std::string& key, const std::string& item) {
        auto* go = engine::GameObject::Create("Supply");
        auto* e = go->AddComponent<DailyOfferElement>();
        e->adsName = key;
        e->itemId = item;
        e->rewardPanelTemplate.clear();
        for (auto [name, field] : {std::pair{"Claim", &e->claimBtn}, {"Claimed", &e->disableBtn}, {"Gems", &e->gemBtn}})
            *field = engine::Handle<engine::GameObject>(engine::GameObject::Create(name, go));
        eng->Step(0.016);
        return e;
    }
    // Reads the object's own switch, so the state of its parents does not matter.
    static bool Shown(const engine::Handle<engine::GameObject>& h) { return h.Get()->activeSelf(); }
    int Queued(const std::string& id) {
        const auto q = Queue();
        return static_cast<int>(std::count(q.begin(), q.end(), id));
    }
};

}  // namespace

TEST_F(OffersTest, ASupplyIsClaimedOncePerLocalDay) {
    // One minute before local midnight on the 28th, so the next SetLocal changes the date after a
    // single minute.
    SetLocal(28, 23, 59);
    auto* free = Supply("Get_Free", "202_4_1");
    EXPECT_TRUE(Shown(free->claimBtn));
    EXPECT_TRUE(free->OnClickFreeBtn());
    EXPECT_FALSE(free->OnClickFreeBtn());  // a second press in the same minute
    EXPECT_FALSE(DailyOfferElement::IsOfferActive("Get_Free"));
    EXPECT_TRUE(Shown(free->disableBtn));
    SetLocal(29, 0, 0);
    // The offer is open again because the date changed, not because 24 hours went by.
    EXPECT_TRUE(DailyOfferElement::IsOfferActive("Get_Free"));
    EXPECT_TRUE(free->OnClickFreeBtn());
    EXPECT_EQ(Queued("202_4_1"), 2);
    // The setting under the offer's key holds the day of the year of the last claim. 2026 has 365
    // days, so 29 December is 365 - 2 = 363.
    EXPECT_EQ(engine::Settings::Instance().GetInt("Get_Free"), 363);  // 2026-12-29
}

TEST_F(OffersTest, ThePiggyBankClimbsByAHundredToAThousandAndCountsItsMission) {
    dc->SetGold(100000);
    auto* piggy = Supply("Piggy_Supply", offers::kPiggyItem);
    std::vector<int> paid;
    for (int day = 0; day < 12; ++day) {
        clock->SetLocal(engine::DateTime::Make(2027, 1, 1 + day, 10));
        const int before = dc->Gold();
        piggy->OnClickCoinBtn(1);  // the argument is not the piggy's price
        piggy->OnClickCoinBtn(1);  // the second press of the day pays nothing
        // The difference spans both presses, so a second payment on the same day would show up as
        // a wrong price in the list.
        paid.push_back(before - dc->Gold());
    }
    // The price rises by 100 with each claim and stays at 1000 from the tenth on. The twelve
    // claims cost 7500 in all, well within the 100000 given.
    EXPECT_EQ(paid, (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000, 1000}));
    // The counter stops at 10 although twelve claims were made, which is what holds the price at
    // its ceiling.
    EXPECT_EQ(data().piggyID, 10);
    EXPECT_EQ(Queued(offers::kPiggyItem), 12);
    // The mission is counted once for each paid claim. The refused second presses add nothing, or
    // there would be 24.
    EXPECT_EQ(std::count(missions.begin(), missions.end(), std::pair{2, 1}), 12);

    // Too few coins: nothing is paid, nothing granted.
    clock->SetLocal(engine::DateTime::Make(2027, 2, 1, 10));
    // One coin short of the 1000 that the price has reached by now.
    dc->SetGold(999);
    piggy->OnClickCoinBtn(1);
    EXPECT_EQ(dc->Gold(), 999);
    EXPECT_EQ(Queued(offers::kPiggyItem), 12);
}

TEST_F(OffersTest, TheTenGemClaimNeedsTenGemsAndCountsAsAView) {
    auto* chest = Supply("Ad_EnergyChest", "23_6_1");
    chest->isAdsReward = true;
    // One gem short of the price. The wait after the press leaves time for a delayed claim to
    // land, so the unchanged balance is a real refusal.
    dc->SetGem(9);
    chest->OnBtnGemClick();
    Wait(0.3);
    EXPECT_EQ(dc->Gem(), 9);
    EXPECT_TRUE(DailyOfferElement::IsOfferActive("Ad_EnergyChest"));

    // Twenty gems would cover two claims, so a second payment would leave 0 instead of 10.
    dc->SetGem(20);
    chest->OnBtnGemClick();
    chest->OnBtnGemClick();  // pressed again before the claim lands: paid once
    Wait(0.3);
    EXPECT_EQ(dc->Gem(), 10);
    EXPECT_EQ(Queued("23_6_1"), 1);
    EXPECT_FALSE(DailyOfferElement::IsOfferActive("Ad_EnergyChest"));
    // The claim is entered in the advert's count as if a video had been watched, though none was.
    EXPECT_EQ(AdsController::Instance().GetAdsDataByName("Ad_EnergyChest").adsCount, 1);
}

TEST_F(OffersTest, AnAdvertSupplyWithoutAVideoShowsTheClaimUntilClaimedThenTheGemButton) {
    mediation->rewardedReady = false;
    auto* chest = Supply("Ad_EnergyChest", "23_6_1");
    chest->isAdsReward = true;
    // The advert flag is set after Supply has already stepped a frame, so the buttons have to be
    // laid out again.
    chest->SetUpData();
    EXPECT_TRUE(Shown(chest->claimBtn));
    EXPECT_FALSE(Shown(chest->gemBtn));
    chest->ClickWatchAd();  // no video: nothing happens
    Wait(0.3);
    EXPECT_TRUE(DailyOfferElement::IsOfferActive("Ad_EnergyChest"));

    mediation->rewardedReady = true;
    chest->ClickWatchAd();
    Wait(0.3);
    EXPECT_EQ(Queued("23_6_1"), 1);
    mediation->rewardedReady = false;
    chest->SetUpData();
    // Once claimed and without a video, the claimed mark and the gem button show together. Before
    // the claim the gem button stayed hidden even though no video was ready.
    EXPECT_FALSE(Shown(chest->claimBtn));
    EXPECT_TRUE(Shown(chest->disableBtn));
    EXPECT_TRUE(Shown(chest->gemBtn));
}

TEST_F(OffersTest, AnAdvertOfferPaysItsStoredAmountAndDrawsTheNextBeforeTheCoolDown) {
    auto* go = engine::GameObject::Create("AdCoins");
    auto* offer = go->AddComponent<GemCoinShopElement>();
    offer->adsName = "Ad_Coin";
    offer->itemId = "Coin";
    offer->rewardValueMin = 10;
    offer->rewardValueMax = 1000;
    offer->rewardPanelTemplate.clear();
    auto* amount = engine::GameObject::Create("Amount", go)->AddComponent<engine::ui::Text>();
    offer->rewardValueText = engine::Handle<engine::ui::Text>(amount);
    eng->Step(0.016);
    // The amount is drawn and stored before the press, so the label can promise exactly what the
    // advert will pay.
    const int first = offer->StoredValue();
    EXPECT_EQ(amount->text, std::to_string(first));

    const int gold = dc->Gold();
    offer->ClickWatchAd();
    Wait(0.3);
    EXPECT_EQ(dc->Gold(), gold + first);
    EXPECT_TRUE(offer->HasCooldown());
    // The next amount is stored under the offer's key plus a suffix, and is already drawn when the
    // reward has been paid.
    const int next = engine::Settings::Instance().GetInt("Ad_Coin" + std::string(offers::kRewardValueSuffix));
    EXPECT_GE(next, 10);
    // The lower end of the range can be drawn, the upper end cannot.
    EXPECT_LT(next, 1000);
    EXPECT_EQ(amount->text, std::to_string(next));  // shown while the cool-down runs
    offer->ClickWatchAd();  // cooling down: no second reward
    Wait(0.3);
    EXPECT_EQ(dc->Gold(), gold + first);

    // A stored amount outside the offer's range (the range changed) is drawn again.
    engine::Settings::Instance().SetInt("Ad_Coin" + std::string(offers::kRewardValueSuffix), 5000);
    // 5000 lies above the range, so StoredValue must not return it as it stands.
    EXPECT_LT(offer->StoredValue(), 1000);
}

TEST_F(OffersTest, EachBoxOfAKindRaisesItsPriceByFifteen) {
    dc->SetGold(1000);
    auto* go = engine::GameObject::Create("Box");
    auto* b = go->AddComponent<BoxesShopElement>();
    b->boxId = "23_6_1";
    b->rewardPanelTemplate.clear();
    eng->Step(0.016);
    EXPECT_EQ(b->itemCost, 50);  // the box record's cost
    // Set after the frame, because starting the element overwrites itemCost with the cost from the
    // box record.
    b->itemCost = 100;
    std::vector<int> prices;
    for (int i = 0; i < 4; ++i) {
        // The price is read before the press, since each purchase raises the next one.
        prices.push_back(b->Price());
        EXPECT_TRUE(b->OnClickPurchaseBtn());
    }
    EXPECT_EQ(prices, (std::vector<int>{100, 115, 130, 145}));
    // 100 + 115 + 130 + 145 = 490.
    EXPECT_EQ(dc->Gold(), 1000 - 490);
    EXPECT_EQ(Queued("23_6_1"), 4);
    dc->SetGold(159);
    EXPECT_FALSE(b->OnClickPurchaseBtn());  // the fifth costs 160
    EXPECT_EQ(dc->Gold(), 159);
    // The setting holds the number of boxes bought of this kind, and the refused fifth press did
    // not raise it.
    EXPECT_EQ(engine::Settings::Instance().GetInt("box_shop_timestamp23_6_1"), 4);
}

TEST_F(OffersTest, TheCashPackNeedsItsGems) {
    auto* go = engine::GameObject::Create("Cash");
    auto* pack = go->AddComponent<CashPackController>();
    pack->cost = 20;
    pack->reward = 500;
    dc->SetGem(19);
    const int gold = dc->Gold();
    EXPECT_FALSE(pack->OnBtnBuyClick());
    EXPECT_EQ(dc->Gem(), 19);
    // Exactly the cost is enough, and the purchase takes the balance down to zero.
    dc->SetGem(20);
    EXPECT_TRUE(pack->OnBtnBuyClick());
    EXPECT_EQ(dc->Gem(), 0);
    EXPECT_EQ(dc->Gold(), gold + 500);
}
