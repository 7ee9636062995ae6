// The targeted store offers: the starter packs and their switch to the second one, the progress
// packs held back by the starter pack and advancing in one step, the inventory pack's cool-down and
// fall-back, the item pack's tiers, the automatic opening and the countdown labels.
#include "OfferFixture.h"

#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "progression/ProgressionScreens.h"
#include "engine/ui/Graphic.h"
#include "shop/IAPPackHelper.h"
#include "shop/PackController.h"
#include "shop/StarterPackIcon.h"

using namespace game;
using shoptest::OfferFixture;

namespace {

constexpr const char* kStarter1 = "marrowick.merge.quillfen.newstarter1";
constexpr const char* kStarter2 = "marrowick.merge.quillfen.newstarter2";
constexpr double kDays3 = StarterPackIcon::kProgressPackSeconds;

struct PacksTest : OfferFixture {
    void SetUp() override {
        OfferFixture::SetUp();
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterProgressionScreens();
        IAPPackHelper::Reset();
    }
    void TearDown() override {
        IAPPackHelper::Reset();
        OfferFixture::TearDown();
    }
    double Now() const { return ToolHelper::ConvertToUnixTimeNow(); }
    void SeenAt(const std::string& product, double stamp) {
        data().ListTimeStamp.emplace_back(IAPPackHelper::GetTimeStampKey(product), std::to_string(stamp));
    }
    // A hub on a bare object, with a button for every progress pack.
    StarterPackIcon* Hub() {
        auto* go = engine::GameObject::Create("Hub");
        auto* hub = go->AddComponent<StarterPackIcon>();
        hub->StarterpackBtn = engine::Handle<engine::GameObject>(engine::GameObject::Create("Starter", go));
        hub->ClockCountDown = engine::Handle<engine::GameObject>(engine::GameObject::Create("Clock", go));
        auto* sale = engine::GameObject::Create("Sale", go);
        hub->saleText = engine::Handle<engine::ui::Text>(sale->AddComponent<engine::ui::Text>());
        for (int i = 0; i < 3; ++i)
            hub->ProgressBtn.emplace_back(engine::GameObject::Create("Progress" + std::to_string(i), go));
        eng->Step(0.016);
        return hub;
    }
    static bool Shown(const engine::Handle<engine::GameObject>& h) { return h.Get() && h.Get()->activeSelf(); }
    int Opened(const std::string& name) {
        int n = 0;
        for (const auto& root : eng->activeScene().roots())
            if (root->name == name && !root->IsDestroying()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(PacksTest, TheStarterPackIsOnOfferFromLevelFourUntilEitherIsBought) {
    dc->SetLevel(3);
    EXPECT_FALSE(StarterPackIcon::IsStarterPackActive());
    dc->SetLevel(4);
    auto* hub = Hub();
    EXPECT_TRUE(StarterPackIcon::IsStarterPackActive());
    EXPECT_EQ(StarterPackIcon::GetActivePack(), 0);
    EXPECT_TRUE(Shown(hub->StarterpackBtn));
    EXPECT_EQ(hub->saleText->text, "75%\nOff");
    EXPECT_NEAR(hub->TimeLeft(), 172800, 1);  // first seen now: the whole window
    dc->SetLevel(20);  // no progress pack starts while the starter pack is on offer
    bus->SendMessage(Message(QelMessageType::OnDataChange));
    EXPECT_EQ(data().CurrentProgressPack, -1);
    dc->AddListIAP(kStarter2);
    bus->SendMessage(Message(QelMessageType::OnDataChange));
    EXPECT_FALSE(StarterPackIcon::IsStarterPackActive());
    EXPECT_FALSE(Shown(hub->StarterpackBtn));
    EXPECT_EQ(data().CurrentProgressPack, 2);  // now the progress packs advance, from level 20's band (13)
}

TEST_F(PacksTest, AfterTheFirstWindowTheSecondStarterPackShowsWithItsOwnWindow) {
    dc->SetLevel(6);
    SeenAt(kStarter1, Now() - 172800 - 5);
    auto* hub = Hub();
    EXPECT_EQ(StarterPackIcon::GetActivePack(), 1);
    EXPECT_EQ(hub->saleText->text, "90%\nOff");
    EXPECT_NEAR(hub->TimeLeft(), 172800, 1);  // the second pack is first seen now
    hub->OnClick({});
    eng->Step(0.016);
    EXPECT_EQ(Opened("StarterPack1"), 1);
    EXPECT_EQ(Opened("StarterPack0"), 0);
}

TEST(StarterWindow, TheRepeatingCountdownKeepsTheSignOfItsRemainder) {
    struct Case {
        double L, S, now;
        std::optional<double> left;
    };
    const std::vector<Case> cases = {
        {100, 0, 30, 70},              // inside the first window
        {100, 0, 100, 100},            // its end reads a whole window
        {100, 0, 130, 100},            // after it every look reads L
        {0, 0, 30, std::nullopt},      // no window: no countdown (and no division by zero)
        {-5, 0, 30, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StarterPackIcon::RepeatingLeft(c.L, c.S, c.now), c.left) << c.L << " " << c.now;
}

// A level past several bands starts the pack of its own band: each pack is made for its band.
TEST_F(PacksTest, AProgressPackEndsAfterThreeDaysAndTheNextStartsInTheSameStep) {
    dc->AddListIAP(kStarter1);
    const double now = Now();
    struct Case {
        int level;
        int current;
        double startedAgo;  // < 0: none runs
        int expectedCurrent;
        bool expectedRunning;
    };
    const std::vector<Case> cases = {
        {5, -1, -1, 0, true},           // the first pack's level is reached
        {4, -1, -1, -1, false},         // not yet
        {10, 0, kDays3 + 1, 1, true},   // ended, the next one's level (9) reached: it starts at once
        {8, 0, kDays3 + 1, 0, false},   // ended, level 8 is below 9: nothing starts
        {10, 0, kDays3 - 10, 0, true},  // still running
        {20, 2, kDays3 + 1, 2, false},  // ended, level 20 is below the next one's 22
        {168, 9, kDays3 + 1, 9, false}, // the last pack ended: nothing follows
        {92, -1, -1, 7, true},          // past the first bands: the pack of level 92's band (91), not level 5's
        {45, 1, kDays3 + 1, 5, true},   // ended at level 45: the bands of 13, 22 and 31 are over
    };
    for (const auto& c : cases) {
        dc->SetLevel(c.level);
        data().CurrentProgressPack = c.current;
        data().ProgressPackTimeStamp = c.startedAgo < 0 ? -1 : now - c.startedAgo;
        StarterPackIcon::ProgressStep(*dc, now);
        EXPECT_EQ(data().CurrentProgressPack, c.expectedCurrent) << c.level << "/" << c.current;
        EXPECT_EQ(data().ProgressPackTimeStamp != -1, c.expectedRunning) << c.level << "/" << c.current;
    }
}

TEST_F(PacksTest, ALevelBelowTheNextPackHidesTheFinishedPacksButton) {
    dc->AddListIAP(kStarter1);
    dc->SetLevel(8);
    data().CurrentProgressPack = 0;
    data().ProgressPackTimeStamp = Now() - kDays3 + 3;
    auto* hub = Hub();
    EXPECT_TRUE(Shown(hub->ProgressBtn[0]));
    EXPECT_NEAR(hub->TimeLeft(), 3, 0.5);
    Wait(5);
    bus->SendMessage(Message(QelMessageType::OnDataChange));
    EXPECT_FALSE(Shown(hub->ProgressBtn[0]));
    EXPECT_EQ(data().ProgressPackTimeStamp, -1);
}

TEST_F(PacksTest, InventoryOffersWaitForTheirCooldownAndFallBackToTheFourth) {
    dc->SetLevel(3);
    auto* hub = Hub();
    EXPECT_EQ(hub->SpawnInventoryPack(), nullptr);  // below level 4
    dc->SetLevel(10);
    auto* first = hub->SpawnInventoryPack();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "InventoryPack0");
    EXPECT_EQ(hub->SpawnInventoryPack(), nullptr);  // inside the cool-down
    for (const auto& id : hub->inventoryPackIds) dc->AddListIAP(id);
    dc->inventoryPackTimeStamp -= IAPPackHelper::GetInventoryOfferCooldown();
    auto* again = hub->SpawnInventoryPack();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "InventoryPack3");
    const std::vector<std::vector<bool>> bought = {{false, true, true, true}, {true, true, false, true}};
    EXPECT_EQ(StarterPackIcon::InventoryPackIndex(bought[0]), 0u);
    EXPECT_EQ(StarterPackIcon::InventoryPackIndex(bought[1]), 2u);
}

TEST(ItemPackTier, CostsAtTheMilestonesFallIntoTheUpperTierAndThereIsNoTierThree) {
    const std::vector<int> m = {50, 150, 400, 1000, 2500};
    const std::vector<std::pair<int, std::optional<int>>> table = {
        {49, std::nullopt}, {50, 0}, {149, 0}, {150, 1}, {400, 2}, {999, 2}, {1000, 4}, {2500, 4}, {2501, std::nullopt}};
    for (auto [cost, tier] : table) EXPECT_EQ(StarterPackIcon::ItemPackTier(cost, m), tier) << cost;
    EXPECT_EQ(StarterPackIcon::ItemPackTier(100, {50, 150}), std::nullopt);  // a short milestone list offers nothing
}

// Main orders that want one item family.
struct WantedFamily final : IDailyTasksManager {
    int family;
    explicit WantedFamily(int f) : family(f) {}
    bool IsMainTaskRequiredFamily(int itemTypeId) override { return itemTypeId == family; }
};

TEST_F(PacksTest, AMergedItemAMainOrderWantsOffersItsTiersPackWithTheItemOnceACooldown) {
    Service<IDailyTasksManager>::Install(std::make_unique<WantedFamily>(2));
    dc->DoubleBubbleConfig.ItemPackMilestone = {50, 150, 400, 1000, 2500};
    auto* hub = Hub();
    EXPECT_EQ(hub->SpawnItemPack("3_1_5"), nullptr);  // no main order wants family 3
    EXPECT_EQ(hub->SpawnItemPack("2_1_3"), nullptr);  // 40 is below the first milestone
    auto* panel = hub->SpawnItemPack("2_1_5");        // 160: tier 1
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->name, "ItemPack1");
    auto* pack = panel->GetComponentInChildren<PackItemController>();
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->ItemID, "2_1_5");
    EXPECT_EQ(hub->SpawnItemPack("2_1_6"), nullptr);  // inside the cool-down
    dc->itemPackTimeStamp -= IAPPackHelper::GetItemOfferCooldown();
    auto* next = hub->SpawnItemPack("2_1_8");         // 1280: tier 4
    ASSERT_TRUE(next);
    EXPECT_EQ(next->name, "ItemPack4");

    // A piece of the second board offers that board's pack of its tier, which sells only its family.
    Service<IDailyTasksManager>::Install(std::make_unique<WantedFamily>(6));
    dc->itemPackTimeStamp -= IAPPackHelper::GetItemOfferCooldown();
    auto* board1 = hub->SpawnItemPack("6_1_5");       // 224: tier 1
    ASSERT_TRUE(board1);
    EXPECT_EQ(board1->name, "BoardPack1");
    auto* board1Pack = board1->GetComponentInChildren<PackItemController>();
    ASSERT_TRUE(board1Pack);
    EXPECT_EQ(board1Pack->ItemID, "6_1_5");
    const auto product = IAPPackHelper::GetPack(board1Pack->packId);
    ASSERT_TRUE(product);
    for (const auto& kv : product->Items) EXPECT_TRUE(kv.Key == "Gem" || kv.Key.rfind("6_1_", 0) == 0) << kv.Key;
}

// Every pack of the schedule, up to the last band's, opens its own panel selling its own product,
// and the room's offer hub has a button for each.
TEST_F(PacksTest, EveryProgressPackOfTheScheduleHasItsPanelAndItsButton) {
    dc->AddListIAP(kStarter1);
    const auto& schedule = IAPPackHelper::ProgressPacks();
    auto* room = engine::Templates::Instantiate("RoomOffers");
    ASSERT_TRUE(room);
    auto* roomHub = room->GetComponentInChildren<StarterPackIcon>();
    ASSERT_TRUE(roomHub);
    ASSERT_EQ(roomHub->ProgressBtn.size(), schedule.size());
    auto* hub = Hub();
    for (size_t i = 0; i < schedule.size(); ++i) {
        EXPECT_TRUE(roomHub->ProgressBtn[i].Get()) << i;
        data().CurrentProgressPack = static_cast<int>(i);
        data().ProgressPackTimeStamp = Now();
        hub->OnClick({});
        const std::string name = "ProgressPack" + std::to_string(i);
        engine::GameObject* panel = nullptr;
        for (const auto& root : eng->activeScene().roots())
            if (root->name == name && !root->IsDestroying()) panel = root.get();
        ASSERT_TRUE(panel) << name;
        auto* pack = panel->GetComponentInChildren<PackController>();
        ASSERT_TRUE(pack) << name;
        EXPECT_EQ(pack->packId, schedule[i].Value);
        EXPECT_TRUE(engine::Templates::Exists("MiniProgressPack" + std::to_string(i))) << i;
    }
}

TEST_F(PacksTest, TheAutomaticOpeningResetsItsFlagAndOpensOnlyAnOfferedStarterPack) {
    auto& settings = engine::Settings::Instance();
    dc->SetLevel(6);
    dc->AddListIAP(kStarter1);
    auto* hub = Hub();
    settings.SetInt(StarterPackIcon::SHOULD_OPEN_STARTER, 1);
    hub->CheckOpenPanelStater();
    Wait(0.5);
    EXPECT_EQ(settings.GetInt(StarterPackIcon::SHOULD_OPEN_STARTER, -1), 0);
    EXPECT_EQ(Opened("StarterPack0") + Opened("StarterPack1"), 0);
}

TEST(PackCountDownTime, AWindowWithoutRepetitionRunsOutAndAZeroWindowShowsNothing) {
    using T = PackCountDown::PACK_TYPE;
    EXPECT_EQ(PackCountDown::TimeLeft(T::normal, 3600, 0, false, 0, 600), 3000);
    EXPECT_EQ(PackCountDown::TimeLeft(T::normal, 3600, 0, false, 0, 3700), std::nullopt);
    EXPECT_EQ(PackCountDown::TimeLeft(T::normal, 3600, 0, true, 0, 3700), 3600);
    EXPECT_EQ(PackCountDown::TimeLeft(T::normal, 0, 0, true, 0, 10), std::nullopt);
    EXPECT_EQ(PackCountDown::TimeLeft(T::progress, 0, 0, false, 0, 100), kDays3 - 100);
    EXPECT_EQ(PackCountDown::TimeLeft(T::progress, 0, 0, false, 0, kDays3 + 100), kDays3 - 100);
}

TEST_F(PacksTest, TheCatalogCheckRefusesAStarterPackWithoutALifeTime) {
    Packs catalog = IAPPackHelper::Catalog();
    for (auto& p : catalog.packs)
        if (p.PackID == kStarter2) p.packLifeTime = 0;
    IAPPackHelper::SetCatalogForTests(catalog, IAPPackHelper::ProgressPacks());
    const auto problems = IAPPackHelper::Validate(*dc);
    ASSERT_EQ(problems.size(), 1u) << problems.front();
    EXPECT_NE(problems[0].find("packLifeTime"), std::string::npos);
    EXPECT_FALSE(IAPPackHelper::IsSellable(kStarter2));
    EXPECT_TRUE(IAPPackHelper::IsSellable(kStarter1));
}
