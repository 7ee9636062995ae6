// The purchase flow through the store stand-in: the grant table, the first purchase, failures,
// the overlay, the silent path, and exactly-once granting across kills.
#include "PurchaseFixture.h"

#include "shop/AppOpen.h"
#include "shop/IAPTransactionStatus.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace game;
using platform::PurchaseFailureReason;
using platform::StoreCrashPoint;
using Earn = std::tuple<std::string, long long, std::string>;

namespace {

// A life of 0 means the pack has no time window, so its offer does not run out.
Pack MakePack(const std::string& id, float price, std::vector<KeyValue> items, int life = 0) {
    Pack p;
    p.PackID = id;
    p.Price = price;
    p.PackName = id;
    p.Items = std::move(items);
    p.packLifeTime = life;
    return p;
}

// Nearly every pack holds a different kind of reward, so a wrong credit points at one grant rule.
// The two cool-downs differ as well, so getters that were swapped would show.
Packs TestCatalog() {
    Packs c;
    c.packs = {
        MakePack(IAPPackHelper::kDefaultPackId, 0.99f, {{"Coin", "500"}}),
        MakePack("t.coins204", 1.0f, {{"204_4_3", "2"}}),
        MakePack("t.unlimited", 2.0f, {{"210_4_2", "1"}}),
        MakePack("t.slots", 3.0f, {{"211_4_1", "1"}}),
        MakePack("t.currency", 4.0f, {{"Coin", "500"}, {"Gem", "60"}, {"Energy", "100"}}),
        MakePack("t.energy202", 5.0f, {{"202_4_2", "1"}}),
        MakePack("t.items", 6.0f, {{"2_1_3", "2"}}),
        MakePack("t.progress", 7.0f, {{"Gem", "5"}}),
        MakePack("t.timed", 1.0f, {{"Gem", "1"}}, 600),
    };
    c.ItemOfferCooldown = 11;
    c.InventoryOfferCooldown = 22;
    return c;
}

struct PurchaseTest : shoptest::ShopFixture {
    // The schedule has a single entry, which makes t.progress the one product here that counts as
    // a progress pack.
    void InstallCatalog() override { IAPPackHelper::SetCatalogForTests(TestCatalog(), {{"5", "t.progress"}}); }
    void TearDown() override {
        // Dropped before the base class tears down, so no remove-ads callback is left registered
        // while the fixture goes away.
        removeAdsSubscription = {};
        ShopFixture::TearDown();
    }
    // Resets balances, queue and logged events so a test can compare absolute values. Purchase
    // history and Total_IAP are left alone, so those keep growing from one purchase to the next.
    // Slots start at 3 and -1 means no unlimited energy is running.
    void ClearWallet() {
        dc->SetGold(0);
        dc->SetGem(0);
        dc->SetEnergy(0);
        data().InventorySlot = 3;
        data().InventorySlotBought = 0;
        data().InfinityEnergyTimeStamp = -1;
        data().InfinityEnergyDuration = -1;
        data().ListItemInQueue.clear();
        platform::AnalyticsService::Instance().Clear();
    }
};

}  // namespace

TEST_F(PurchaseTest, EveryGrantRowCreditsItsPackAndSavesTheGrantWithItsBookkeeping) {
    struct Row {
        const char* product;
        int gold, gem, energy, slots, slotsBought, unlimitedSeconds;
        std::vector<std::string> queue;
        std::vector<Earn> earned;
    };
    // 204_4_3 = 8 coins a unit, 202_4_2 = 6 energy, 211_4_1 = 1 slot, 210_4_2 = 600 s.
    const std::vector<Row> rows = {
        {"t.coins204", 16, 0, 0, 3, 0, -1, {}, {{"coin", 8, "coin_earn_iap"}, {"coin", 8, "coin_earn_iap"}}},
        // Unlimited energy starts with the grant: nothing waits for the popup to close.
        {"t.unlimited", 0, 0, 0, 3, 0, 600, {}, {}},
        {"t.slots", 0, 0, 0, 4, 1, -1, {}, {{"inventorySlot", 1, "inventorySlot_earn_iap"}}},
        {"t.currency", 500, 60, 100, 3, 0, -1, {},
         {{"coin", 500, "coin_earn_iap"}, {"gem", 60, "gem_earn_iap"}, {"energy", 100, "energy_earn_iap"}}},
        {"t.energy202", 0, 0, 6, 3, 0, -1, {}, {{"energy", 6, "energy_earn_iap"}}},
        {"t.items", 0, 0, 0, 3, 0, -1, {"2_1_3", "2_1_3"}, {}},
    };
    // Runs across the rows because ClearWallet does not reset the money spent: 1 after the first
    // row, 3 after the second, 21 after the last.
    float spent = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.product);
        ClearWallet();
        Buy(row.product);
        spent += IAPPackHelper::GetPackPrice(row.product);
        EXPECT_EQ(dc->Gold(), row.gold);
        EXPECT_EQ(dc->Gem(), row.gem);
        EXPECT_EQ(dc->Energy(), row.energy);
        EXPECT_EQ(data().InventorySlot, row.slots);
        EXPECT_EQ(data().InventorySlotBought, row.slotsBought);
        EXPECT_EQ(data().InfinityEnergyDuration, row.unlimitedSeconds);
        EXPECT_EQ(Queue(), row.queue);
        EXPECT_EQ(Earned(), row.earned);
        // The grant, its count, the money spent and the transaction id are in one save, and the
        // store has been told to forget the transaction.
        const GameData saved = Saved();
        // No product appears in two rows, so the count is 1 even though the history is not cleared
        // between them.
        EXPECT_EQ(Count(saved.ListIAP, row.product), 1);
        EXPECT_EQ(Count(saved.ListIAPDaily, row.product), 1);
        EXPECT_FLOAT_EQ(saved.Total_IAP, spent);
        ASSERT_FALSE(saved.GrantedTransactions.empty());
        // New ids are appended, so the last one must belong to the charge just made.
        EXPECT_EQ(saved.GrantedTransactions.back(), store().charged().back().transactionId);
        EXPECT_TRUE(store().PendingTransactions().empty());
        EXPECT_FALSE(IAPTransactionStatus::Get().shown);
    }
    // One id is kept for each row, and later grants do not push out earlier ones. A transaction
    // that is delivered again is recognised by this list.
    EXPECT_EQ(Saved().GrantedTransactions.size(), rows.size());
}

// The first purchase is judged from the purchase record, so the second one adds its price to the
// total, 4 + 1 = 5, without repeating the effects.
TEST_F(PurchaseTest, OnlyTheFirstPurchaseRemovesAdsAndIsAttributedWithTheLevel) {
    data().Level = 7;
    Buy("t.currency");
    EXPECT_EQ(removeAds.count, 1);
    EXPECT_EQ(attributed, std::vector<int>{7});
    EXPECT_FLOAT_EQ(dc->Total_IAP(), 4.0f);
    EXPECT_EQ(dc->iapNum(), 1);
    Buy("t.coins204");
    EXPECT_EQ(removeAds.count, 1);
    EXPECT_EQ(attributed.size(), 1u);
    EXPECT_FLOAT_EQ(dc->Total_IAP(), 5.0f);
    // LogFirstIAP went out once.
    int firsts = 0;
    for (const auto& e : platform::AnalyticsService::Instance().Events()) firsts += e.name == "first_inapp" ? 1 : 0;
    EXPECT_EQ(firsts, 1);
}

// An item pack grants its pack contents plus the item chosen on the panel. It uses up the
// first-purchase state without firing the effects, so the ordinary purchase after it fires none
// either.
TEST_F(PurchaseTest, AnItemPackAddsItsItemAndHasNoFirstPurchaseEffectsButCountsAsFirst) {
    ClearWallet();
    ItemPanel("t.currency", "2_1_3")->OnClickPurchase();
    // The store answers some time after the press, not inside OnClickPurchase, so the engine has
    // to run before the result can be checked.
    Wait(0.3);
    EXPECT_EQ(Queue(), std::vector<std::string>{"2_1_3"});
    EXPECT_EQ(dc->Gem(), 60);
    EXPECT_EQ(removeAds.count, 0);
    EXPECT_TRUE(attributed.empty());
    EXPECT_FLOAT_EQ(dc->Total_IAP(), 4.0f);
    Buy("t.coins204");  // no longer the first
    EXPECT_EQ(removeAds.count, 0);
    EXPECT_TRUE(attributed.empty());
}

// Any stamp other than -1 marks a running pack. The value is read back from the saved record,
// which shows that the end of the pack is written along with the grant.
TEST_F(PurchaseTest, BuyingTheProgressPackEndsItInTheSameSave) {
    data().ProgressPackTimeStamp = 12345;
    Buy("t.progress");
    EXPECT_EQ(Saved().ProgressPackTimeStamp, -1);
}

TEST_F(PurchaseTest, AFailedOrCancelledPurchaseGrantsNothingAndSaysWhy) {
    struct Row {
        platform::Store::Outcome outcome;
        const char* message;
    };
    for (const auto& row : {Row{platform::Store::Outcome::Fail, "Purchase failed: PaymentDeclined"},
                            Row{platform::Store::Outcome::Cancel, "Purchase failed: UserCancelled"}}) {
        SCOPED_TRACE(row.message);
        ClearWallet();
        auto& overlay = IAPTransactionStatus::Get();
        // While autoClose is set the overlay is still showing a failure and ignores new statuses.
        // Without this reset the second row would find the text of the first.
        overlay.autoClose = false;
        store().settings().outcome = row.outcome;
        auto* panel = Panel("t.currency");
        panel->OnClickPurchase();
        // The flag goes up with the press itself, before the store has answered.
        EXPECT_TRUE(AppOpen::isJustIAP);
        Wait(0.3);
        EXPECT_EQ(panel->lastMessage, row.message);
        EXPECT_EQ(dc->Gem(), 0);
        EXPECT_TRUE(data().ListIAP.empty());
        EXPECT_TRUE(store().charged().empty());
        EXPECT_EQ(overlay.transactionStatus, "Failed");
        EXPECT_NE(overlay.buyStatus.find("t.currency\n"), std::string::npos);
        EXPECT_NE(overlay.buyStatus.find("Double tap to close."), std::string::npos);
        Wait(5.1);
        EXPECT_FALSE(AppOpen::isJustIAP);  // cleared 5 s after the answer
    }
}

// The second press is refused at once, before any waiting, and the refusal does not disturb the
// purchase already under way: 60 gems arrive once for one charge.
TEST_F(PurchaseTest, ASecondPressWhileAPurchaseRunsIsRefusedAndOnlyOneIsGranted) {
    ClearWallet();
    auto* panel = Panel("t.currency");
    panel->OnClickPurchase();
    panel->OnClickPurchase();
    EXPECT_EQ(panel->lastMessage, "Purchase failed: ExistingPurchasePending");
    Wait(0.3);
    EXPECT_EQ(dc->Gem(), 60);
    EXPECT_EQ(store().charged().size(), 1u);
}

TEST_F(PurchaseTest, AProductTheCatalogCannotGrantIsNeverSentToTheStore) {
    Packs c = TestCatalog();
    c.packs.push_back(MakePack("t.broken", 1.0f, {{"999_9_9", "1"}}));
    c.packs.push_back(MakePack("t.badlevel", 1.0f, {{"Gem", "0"}}));
    // Three separate faults: an item id the game does not know, an amount of 0, and a schedule
    // entry naming a product that is not in the catalog. The problems come back with the packs
    // first and the schedule after them.
    IAPPackHelper::SetCatalogForTests(c, {{"5", "t.progress"}, {"9", "t.missing"}});
    const auto problems = IAPPackHelper::Validate(*dc);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("t.broken"), std::string::npos);
    EXPECT_NE(problems[1].find("\"t.badlevel\": Gem has no positive amount"), std::string::npos);
    EXPECT_NE(problems[2].find("t.missing"), std::string::npos);
    // t.unknown is in neither the catalog nor the problem list, yet its purchase is turned down
    // with the same reason as the two faulty packs.
    for (const char* id : {"t.broken", "t.badlevel", "t.unknown"}) {
        SCOPED_TRACE(id);
        auto* panel = Panel(id);
        panel->OnClickPurchase();
        Wait(0.3);
        EXPECT_EQ(panel->lastMessage, "Purchase failed: ProductUnavailable");
        EXPECT_TRUE(store().charged().empty());
        IAPTransactionStatus::Get().autoClose = false;
    }
}

TEST_F(PurchaseTest, ACompletionWithoutItsPanelIsGrantedSilentlyOnce) {
    ClearWallet();
    auto* panel = Panel("t.currency");
    panel->OnClickPurchase();
    // The panel goes away between the press and the answer, so the completion finds no panel to
    // report to and takes the silent path.
    engine::Engine::Get().Destroy(&panel->gameObject());
    Wait(0.3);
    EXPECT_EQ(dc->Gem(), 60);
    EXPECT_EQ(Count(data().ListIAP, "t.currency"), 1);  // the silent grant counts the purchase too
    EXPECT_TRUE(store().PendingTransactions().empty());
}

TEST_F(PurchaseTest, CompletionsBeforeTheRecordLoadsWaitAndAreGrantedInOrder) {
    // The exception plays the part of the process dying at the chosen crash point: code after that
    // point does not run, and Restart then rebuilds the state from what was saved.
    store().settings().crashAction = [](StoreCrashPoint) { throw std::runtime_error("killed"); };
    ClearWallet();
    // Writes the emptied wallet to disk first. Restart reloads the record, so the balances checked
    // later would otherwise start from whatever was saved before.
    dc->SaveData(false);
    // Two purchases paid, each killed before the game saw it.
    for (const char* id : {"t.currency", "t.items"}) {
        store().settings().crashAt = StoreCrashPoint::Confirmed;
        Panel(id)->OnClickPurchase();
        Wait(0.3);
        Restart();
        // (the restart delivers and grants at once; the next purchase is killed the same way)
    }
    // Both packs were paid for but not granted before their kill; the 60 gems and the two queued
    // items come entirely from the deliveries after the restarts.
    EXPECT_EQ(dc->Gem(), 60);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"2_1_3", "2_1_3"}));

    // Delivered before the load: held, and granted only once the record is there.
    store().settings().crashAt = StoreCrashPoint::Confirmed;
    Panel("t.coins204")->OnClickPurchase();
    Wait(0.3);
    // The steps of a restart are done by hand here so that the store can deliver while the record
    // is not loaded yet. The router has to hold the transaction, because a grant made now would go
    // into a record that the load replaces.
    store().Restart();
    router().Reset();
    StartStore();
    Wait(0.1);
    EXPECT_EQ(router().held().size(), 1u);
    dc->LoadLocalData();
    // Read after the load, since loading replaces the balance in memory.
    const int before = dc->Gold();
    // Releases the held completions within this call, so no waiting is needed: two units of 8
    // coins give 16.
    router().AllowSilentPurchases();
    EXPECT_EQ(dc->Gold(), before + 16);
    EXPECT_TRUE(router().held().empty());
    EXPECT_TRUE(store().PendingTransactions().empty());
}

// The chosen item is not part of the pack's contents. The router remembers it per product as an
// intent that outlives the kill, and the grant after the restart uses it up.
TEST_F(PurchaseTest, AnItemPacksItemSurvivesAKillBeforeTheGrant) {
    store().settings().crashAction = [](StoreCrashPoint) { throw std::runtime_error("killed"); };
    ClearWallet();
    dc->SaveData(false);
    store().settings().crashAt = StoreCrashPoint::Confirmed;
    ItemPanel("t.currency", "2_1_4")->OnClickPurchase();
    Wait(0.3);
    EXPECT_EQ(router().IntentItem("t.currency"), "2_1_4");
    Restart();
    EXPECT_EQ(Queue(), std::vector<std::string>{"2_1_4"});
    EXPECT_EQ(dc->Gem(), 60);
    EXPECT_EQ(router().IntentItem("t.currency"), "");
}

TEST_F(PurchaseTest, ATransactionDeliveredAgainAfterItsSaveIsOnlyConfirmed) {
    store().settings().crashAction = [](StoreCrashPoint) { throw std::runtime_error("killed"); };
    ClearWallet();
    // This kill comes after the save but before the store is told to forget the transaction, so
    // the store delivers it again while its id is already in the saved list.
    store().settings().crashAt = StoreCrashPoint::Saved;
    Buy("t.currency");
    // Asserted first because without a transaction left over, the restart would have nothing to
    // deliver and the checks below would prove nothing.
    ASSERT_EQ(store().PendingTransactions().size(), 1u);
    Restart();
    EXPECT_EQ(dc->Gem(), 60);
    EXPECT_EQ(Count(data().ListIAP, "t.currency"), 1);
    EXPECT_TRUE(store().PendingTransactions().empty());
}

// A pending purchase closes the overlay but still counts as under way, so even a different product
// is refused until the store has approved it.
TEST_F(PurchaseTest, APendingPurchaseFreesTheOverlayAndIsGrantedWhenApprovedAtTheNextStart) {
    ClearWallet();
    dc->SaveData(false);
    store().settings().outcome = platform::Store::Outcome::Pending;
    Buy("t.currency");
    EXPECT_FALSE(IAPTransactionStatus::Get().shown);
    EXPECT_EQ(dc->Gem(), 0);
    auto* second = Panel("t.coins204");
    second->OnClickPurchase();
    EXPECT_EQ(second->lastMessage, "Purchase failed: ExistingPurchasePending");
    Restart();
    EXPECT_EQ(dc->Gem(), 60);
}

// The overlay is driven through Step with explicit times, so the tap gap and the closing time can
// be checked without waiting.
TEST_F(PurchaseTest, TheOverlayIgnoresNewsWhileAFailureShowsAndClosesOnADoubleTapOrAfterSevenSeconds) {
    auto& o = IAPTransactionStatus::Get();
    const platform::StoreProduct p{"t.currency", "$4.00"};
    o.OpenTransactionOverlay();
    EXPECT_EQ(o.transactionStatus, "Processing");
    EXPECT_TRUE(o.shown);
    // From here the failure stays on screen: neither a second failure nor a success may replace
    // its reason.
    o.ShowStatus(false, &p, PurchaseFailureReason::PaymentDeclined);
    o.ShowStatus(false, &p, PurchaseFailureReason::UserCancelled);  // ignored
    EXPECT_NE(o.buyStatus.find("PaymentDeclined"), std::string::npos);
    o.ShowStatus(true, &p, PurchaseFailureReason::Unknown);  // ignored too
    EXPECT_TRUE(o.shown);

    struct Taps {
        double gap;
        bool closes;
    };
    // Two taps 0.2 s apart close the overlay, two taps 0.3 s apart do not. The row that leaves it
    // open must come last, because the timed closing below starts from an overlay that is still
    // shown.
    for (const auto& t : {Taps{0.2, true}, Taps{0.3, false}}) {
        SCOPED_TRACE(t.gap);
        o.autoClose = false;
        // Forgets taps from the row before, so the first tap below cannot pair up with an old one.
        o.clickTimeStamp = -1;
        o.ShowStatus(false, &p, PurchaseFailureReason::PaymentDeclined);
        const double at = o.timeStamp;
        o.Step(at + 1.0, true);
        o.Step(at + 1.0 + t.gap, true);
        EXPECT_EQ(o.shown, !t.closes);
        EXPECT_EQ(o.autoClose, !t.closes);
    }
    // Counted from the moment the failure was shown and without a tap: still open at 6.9 s, closed
    // by itself at 7.01 s.
    o.Step(o.timeStamp + 6.9, false);
    EXPECT_TRUE(o.shown);
    o.Step(o.timeStamp + 7.01, false);
    EXPECT_FALSE(o.shown);
    EXPECT_FALSE(o.autoClose);
}

TEST_F(PurchaseTest, ThePanelTakesItsProductFromItsStoreButtonAndTheFirstCloseOffersTheLogin) {
    auto* go = engine::GameObject::Create("Pack");
    auto* button = engine::GameObject::Create("Buy");
    button->SetParent(go);
    // The button is in place before the controller is added, because the panel takes its packId
    // from a store button beneath it when it starts.
    button->AddComponent<StorePurchaseButton>()->productId = "t.items";
    auto* panel = go->AddComponent<PackController>();
    eng->Step(0.016);
    EXPECT_EQ(panel->packId, "t.items");
    panel->OnClickClose();
    EXPECT_TRUE(dc->IsDoneTutorial(content::kTutShowLoginPanel));
    // Closing takes a moment, so the panel is looked for only after it has had time to disappear.
    Wait(0.6);
    EXPECT_EQ(engine::FindObjectOfType<PackController>(), nullptr);
}

TEST_F(PurchaseTest, CatalogLookupsFirstSeenStampsAndPriceLabels) {
    Packs c = TestCatalog();
    // Lookups take the first entry with a matching id, so the price stays 1 and the contents stay
    // coins despite this later duplicate.
    c.packs.push_back(MakePack("t.coins204", 99.0f, {{"Gem", "1"}}));  // a second entry: never used
    IAPPackHelper::SetCatalogForTests(c);
    EXPECT_FLOAT_EQ(IAPPackHelper::GetPackPrice("t.coins204"), 1.0f);
    EXPECT_EQ(IAPPackHelper::GetPack("t.coins204")->Items.front().Key, "204_4_3");
    EXPECT_EQ(IAPPackHelper::GetPackPrice("nope"), 0.0f);
    EXPECT_EQ(IAPPackHelper::GetTimeStampKey("t.timed"), "t.timed_timestamp");
    EXPECT_EQ(IAPPackHelper::GetItemOfferCooldown(), 11);
    EXPECT_EQ(IAPPackHelper::GetInventoryOfferCooldown(), 22);

    // The first query also records when the offer was first seen, and the life of 600 s is
    // measured from that stamp.
    EXPECT_TRUE(IAPPackHelper::IsOfferOpen(*dc, "t.timed"));
    const double first = dc->GetTimeStamp("t.timed_timestamp");
    Restart();
    EXPECT_EQ(dc->GetTimeStamp("t.timed_timestamp"), first);  // kept across a restart
    // One second past the window. The stamp survived the restart, so restarting the game does not
    // give the player a fresh 600 s.
    clock->Advance(601);
    EXPECT_FALSE(IAPPackHelper::IsOfferOpen(*dc, "t.timed"));
    EXPECT_TRUE(IAPPackHelper::IsOfferOpen(*dc, "t.currency"));  // not timed

    // A price label before the store is ready keeps its text, and later shows the store's price.
    store().Restart();
    router().Reset();
    // The store needs a second to become ready, which leaves time to show the label before any
    // price is known.
    store().settings().initDelay = 1.0;
    router().Start();
    auto* go = engine::GameObject::Create("Price");
    go->AddComponent<StorePurchaseButton>()->productId = "t.currency";
    auto* text = go->AddComponent<engine::ui::Text>();
    text->text = "Buy";
    // Inactive while it is wired up, so that the label has its text handle by the time it is
    // enabled.
    go->SetActive(false);
    auto* label = go->AddComponent<PriceLabel>();
    label->priceText = engine::Handle<engine::ui::Text>(text);
    go->SetActive(true);
    EXPECT_EQ(text->text, "Buy");
    // The label looks up its price when it is enabled, so it is switched off and on again once the
    // store has had 1.1 s to get ready.
    go->SetActive(false);
    Wait(1.1);
    go->SetActive(true);
    EXPECT_EQ(text->text, "$4.00");
}

TEST_F(PurchaseTest, TheShippedCatalogPassesTheLoadCheck) {
    // Drops the test catalog that the fixture installed, so the check runs on the shipped one.
    IAPPackHelper::Reset();
    EXPECT_EQ(IAPPackHelper::Validate(*dc), std::vector<std::string>{});
    // An empty catalog would also report no problems, so a minimum size is checked as well.
    EXPECT_GE(IAPPackHelper::Catalog().packs.size(), 20u);
}
