// The shop panel: its blocks by level band and today's claims, the tab it opens on, the midnight
// countdown, and what its closing leads on to.
#include "OfferFixture.h"

#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "foundation/ShopItemConfigs.h"
#include "foundation/Startup.h"
#include "progression/ProgressionScreens.h"
#include "progression/RelaxCorner.h"
#include "shop/ItemFreebiesController.h"
#include "shop/ShopOfferElements.h"
#include "shop/ShopPanelController.h"

using namespace game;
using shoptest::OfferFixture;

namespace {

// Opens the real shop panel from its template and looks up its parts by path, so the paths in
// these tests must match the object names in that template.
struct PanelTest : OfferFixture {
    void SetUp() override {
        OfferFixture::SetUp();
        // The engine, game and progression types are registered before any panel is spawned, since
        // the template is built out of these components.
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterProgressionScreens();
        // The corner offers its videos once its gate order is done.
        data().DoneTasks.push_back(RelaxCornerIcon::kGateTask);
    }
    // Whether a relax corner is open; closes it.
    bool TakeRelaxCorner() {
        // Destroys the corner at once, so that a corner left by one row of a table cannot be taken
        // for the result of the next.
        auto* corner = engine::FindObjectOfType<RelaxCornerController>();
        if (corner) engine::Engine::Get().DestroyImmediate(&corner->gameObject());
        return corner != nullptr;
    }
    ShopPanelController* Open(const std::string& region) {
        auto* panel = ShopPanelController::Spawn(region);
        // Gives the panel a few frames to start before a test reads its tab, labels or blocks.
        Wait(0.2);
        return panel;
    }
    // A path that is not found counts as inactive, and an object under an inactive parent does
    // too.
    static bool Active(ShopPanelController* panel, const std::string& path) {
        engine::GameObject* go = panel->gameObject().Find(path);
        return go && go->activeInHierarchy();
    }
    // Returns null when the path is not found and also when the object lacks the component.
    template <class T>
    static T* Part(ShopPanelController* panel, const std::string& path) {
        engine::GameObject* go = panel->gameObject().Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

}  // namespace

TEST(ShopPanelRules, BlocksFollowTheLevelBandAndTodaysChestClaims) {
    struct Row {
        int level;
        bool chest, chest2;
        SupplyLayout layout;
    };
    // The rows sit on the edges of the bands, which begin at 14 and 32. Below 14 the claims change
    // nothing. In the middle band a claimed first chest sets the second number, and from 32 on it
    // sets the third, which reaches 2 once both chests are claimed.
    const Row rows[] = {
        {13, true, true, {0, 0, 0}},  {14, false, false, {1, 0, 0}}, {31, true, false, {1, 1, 0}},
        {32, false, false, {2, 0, 0}}, {32, true, false, {2, 0, 1}}, {40, true, true, {2, 0, 2}},
        {40, false, true, {2, 0, 0}},  // the second chest alone changes nothing
    };
    for (const auto& r : rows)
        EXPECT_EQ(ShopPanelController::LayoutFor(r.level, r.chest, r.chest2), r.layout) << r.level << r.chest << r.chest2;
}

TEST(ShopPanelRules, RelaxCornerFollowsOnlyAVisitWithoutPurchaseAndAfterHalfAnHour) {
    // 10000 - 8199 = 1801 seconds, one more than the half hour that must be exceeded.
    EXPECT_TRUE(ShopPanelController::ShouldOpenRelaxCorner(true, true, 10000, 8199));
    EXPECT_FALSE(ShopPanelController::ShouldOpenRelaxCorner(true, true, 10000, 8200));  // exactly 1800 s
    // With a stamp of 0 the wait is long over, so each of these two refusals comes from its one
    // false flag.
    EXPECT_FALSE(ShopPanelController::ShouldOpenRelaxCorner(false, true, 10000, 0));
    EXPECT_FALSE(ShopPanelController::ShouldOpenRelaxCorner(true, false, 10000, 0));
}

TEST_F(PanelTest, TheCountdownToMidnightReadsFromTheLocalClock) {
    EXPECT_EQ(ShopPanelController::CountdownText(At(23, 0, 1)), "00:59:59");
    EXPECT_EQ(ShopPanelController::CountdownText(At(12, 0, 0)), "12:00:00");
    // Three seconds before midnight. Open waits 0.2 s, which leaves about 2.8 s, and the label
    // shows the whole seconds, 2.
    SetLocal(28, 23, 59, 57);
    data().Level = 10;
    auto* panel = Open("");
    auto* label = Part<engine::ui::Text>(panel, "Header/Countdown");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "00:00:02");
    Wait(5);  // past midnight the countdown has ended on zero
    // The label stays on zero and does not begin a new count of 24 hours for the next day.
    EXPECT_EQ(label->text, "00:00:00");
}

TEST_F(PanelTest, OpensOnTheTabTheCallerAsks) {
    data().Level = 10;
    struct Row {
        const char* region;
        int tab;
        const char* shown;
    };
    const Row rows[] = {{"", 0, "Content/GemsShop"},
                        {"CoinShop", 1, "Content/CoinShop"},
                        {"ItemsShop", 2, "Content/ItemsShop"},
                        {"Bogus", -1, "Content/GemsShop"}};  // no switch: the template's own state
    for (const auto& r : rows) {
        auto* panel = Open(r.region);
        EXPECT_EQ(panel->CurrentTab(), r.tab) << r.region;
        EXPECT_TRUE(Active(panel, r.shown)) << r.region;
        // The panel is closed and given time to go, so that the next row opens a shop of its own
        // instead of turning this one.
        panel->ClosePanel();
        Wait(0.5);
    }
    // The seam opens one shop, and a second request turns it to the asked tab.
    Service<IShopPanels>::Get().OpenShop("ItemsShop");
    // No frame runs between the two requests, so the second one meets a shop that has only just
    // been asked for.
    Service<IShopPanels>::Get().OpenShop("CoinShop");
    Wait(0.2);
    ASSERT_NE(ShopPanelController::Find(), nullptr);
    EXPECT_EQ(ShopPanelController::Find()->CurrentTab(), 1);
    EXPECT_TRUE(Service<IShopPanels>::Get().IsShopPanelOpen());
}

TEST_F(PanelTest, ShowsTheBlocksOfTheBandAndKeepsItsCountersCurrent) {
    data().Level = 32;
    // Marks the first chest as claimed today by storing the day of the year. Level 32 with that
    // claim is the layout {2, 0, 1} of the rule test, seen here as block 22 in place of block 21.
    engine::Settings::Instance().SetInt("Ad_EnergyChest", offers::TodayDayOfYear());
    auto* panel = Open("CoinShop");
    EXPECT_TRUE(Active(panel, "Content/CoinShop/Supplies/DailySupplies2/DailySupplies2_22"));
    EXPECT_FALSE(Active(panel, "Content/CoinShop/Supplies/DailySupplies2/DailySupplies2_21"));
    EXPECT_FALSE(Active(panel, "Content/CoinShop/Supplies/DailySupplies0"));
    EXPECT_TRUE(Active(panel, "Content/CoinShop/Supplies/DailySupplies2/Free/Dot"));  // "Get_Free" not claimed
    dc->SetGem(77);
    // The balance is changed directly, and the message then tells the open panel to bring its
    // header up to date.
    bus->SendMessage(Message(QelMessageType::OnDataChange));
    EXPECT_EQ(Part<engine::ui::Text>(panel, "Header/Gems/Value")->text, "77");
    engine::Vec2 coin, gem, energy;
    EXPECT_TRUE(Service<IShopPanels>::Get().ShopCounterPositions(coin, gem, energy));
}

TEST_F(PanelTest, ClosingLeadsOnToTheRelaxCornerOnlyAfterAVisitThatBoughtNothing) {
    data().Level = 10;
    dc->SetGold(5000);
    dc->SetGem(500);
    // A row is one visit: what is done in the open shop, how many seconds ago the corner was last
    // opened, and whether closing should open it now.
    struct Row {
        const char* what;
        std::function<void(ShopPanelController*)> visit;
        double lastOpenedAgo;
        bool opens;
    };
    // A coin box does not count as a purchase here, while a daily supply, a shelf item, a store
    // purchase and a cash pack do. An ASSERT inside a visit ends only that lambda; the row still
    // closes the panel and checks the corner.
    const Row rows[] = {
        {"browsing only", [](ShopPanelController*) {}, 4000, true},
        {"browsing, the corner opened 1000 s ago", [](ShopPanelController*) {}, 1000, false},
        {"a coin box",
         [](ShopPanelController* p) { ASSERT_TRUE(Part<BoxesShopElement>(p, "Content/CoinShop/Offers/Box1")->OnClickPurchaseBtn()); },
         4000, true},
        {"a daily supply",
         [](ShopPanelController* p) {
             ASSERT_TRUE(Part<DailyOfferElement>(p, "Content/CoinShop/Supplies/DailySupplies0/Free")->OnClickFreeBtn());
         },
         4000, false},
        {"a shelf purchase",
         [this](ShopPanelController* p) {
             p->OnTabClick(2);
             Wait(0.1);  // the shelf starts with its tab
             auto* slot = Part<ItemFreebiesElement>(p, "Content/ItemsShop/Shelf/Slot3");
             const int gold = dc->Gold();
             // The press returns nothing that is checked, so the fall in coins is the proof that
             // the slot really sold something.
             slot->OnClickPurchaseBtn();
             ASSERT_LT(dc->Gold(), gold);
         },
         4000, false},
        {"a store purchase", [](ShopPanelController*) { Service<IShopPanels>::Get().ClearShopActionAfterClose(); }, 4000, false},
        {"a cash pack",
         [](ShopPanelController* p) { ASSERT_TRUE(Part<CashPackController>(p, "Content/CoinShop/Cash/Cash1")->OnBtnBuyClick()); },
         4000, false},
    };
    for (const auto& r : rows) {
        // Clears the claim before each visit, so that the free supply can be taken when its row
        // comes.
        engine::Settings::Instance().DeleteKey("Get_Free");
        // The stamp is set back from the present time. 4000 and 1000 seconds lie well to either
        // side of the limit of 1800.
        engine::Settings::Instance().SetFloat(ShopPanelController::kRelaxStampKey, ToolHelper::ConvertToUnixTimeNow() - r.lastOpenedAgo);
        auto* panel = Open("CoinShop");
        r.visit(panel);
        Wait(0.5);
        panel->OnClickClose();
        Wait(0.5);
        // Taking the corner also removes it, so this check clears the stage for the next row.
        EXPECT_EQ(TakeRelaxCorner(), r.opens) << r.what;
        EXPECT_EQ(ShopPanelController::Find(), nullptr) << r.what;
    }
    // The corner that may not offer an advert (its gate order not done) is never opened.
    data().DoneTasks.clear();
    // Nothing is bought and the wait is long over, so the missing gate order is the only thing
    // left to keep the corner shut.
    engine::Settings::Instance().SetFloat(ShopPanelController::kRelaxStampKey, 0);
    Open("")->OnClickClose();
    Wait(0.5);
    EXPECT_FALSE(TakeRelaxCorner());
}

TEST_F(PanelTest, TheShelfTabBuysWithCoinsAndSendsShortCoinsToTheCoinTab) {
    data().Level = 10;
    dc->SetGold(0);
    auto* panel = Open("ItemsShop");
    auto* slot = Part<ItemFreebiesElement>(panel, "Content/ItemsShop/Shelf/Slot3");
    ASSERT_NE(slot, nullptr);
    // The slot must hold an item, or the presses below would prove nothing.
    ASSERT_TRUE(slot->itemData.has_value());
    slot->OnClickPurchaseBtn();
    EXPECT_EQ(panel->CurrentTab(), 1);
    // Being sent to the coin tab is not a purchase, so the action that follows closing is still
    // due. Only the paid press further down clears it.
    EXPECT_TRUE(panel->actionAfterClose);

    panel->OnTabClick(2);
    dc->SetGold(5000);
    const size_t queued = data().ListItemInQueue.size();
    // The same slot is pressed again after the tab went away and came back, now with coins enough.
    slot->OnClickPurchaseBtn();
    EXPECT_EQ(data().ListItemInQueue.size(), queued + 1);
    EXPECT_LT(dc->Gold(), 5000);
    EXPECT_FALSE(panel->actionAfterClose);
}

TEST_F(PanelTest, ClosingAsksForTheBannerOnlyInTheRoom) {
    data().Level = 10;
    for (const std::string scene : {"Merge", "Decoration"}) {
        engine::Scene* s = eng->FindScene(scene);
        // An existing scene of that name is used again, otherwise one is created. The panel opens
        // while that scene is the active one.
        eng->SetActiveScene(s ? *s : eng->CreateScene(scene));
        auto* panel = Open("");
        const size_t calls = mediation->banner.size();
        panel->OnClickClose();
        Wait(0.5);
        // The mediation's list is not cleared between the two scenes, so only the calls added by
        // this closing are counted.
        EXPECT_EQ(mediation->banner.size() - calls, scene == "Decoration" ? 1u : 0u) << scene;
    }
}

// The shop's own content names items of the item list: each must have its record, or the offer
// would grant nothing.
TEST_F(PanelTest, EveryItemTheShopSellsHasItsRecord) {
    data().Level = 40;
    auto* panel = Open("");
    std::vector<DailyOfferElement*> supplies;
    std::vector<BoxesShopElement*> boxes;
    panel->gameObject().GetComponentsInChildren(supplies);
    panel->gameObject().GetComponentsInChildren(boxes);
    // Makes sure that the search found the supplies at all, since the loop below would pass on an
    // empty list.
    EXPECT_GE(supplies.size(), 10u);
    for (auto* s : supplies) EXPECT_NE(dc->GetItemDataBase(s->itemId), nullptr) << s->adsName << " " << s->itemId;
    for (auto* b : boxes) EXPECT_NE(dc->GetItemDataBase(b->boxId), nullptr) << b->boxId;
    // Checks the whole configured list and not only the items that a shelf happens to show.
    for (const auto& entry : LoadShopItemConfigs()) EXPECT_NE(dc->GetItemDataBase(entry.ID), nullptr) << entry.ID;
}
