// The info bar: prices and buttons as a table, and its actions over the player record.
#include "BoardFixture.h"

#include "board/InfoBarActions.h"
#include "board/InfoBarRules.h"
#include "board/BoardController.h"
#include "board/BoardRandom.h"
#include "board/InfoDetailController.h"
#include "board/ItemController.h"
#include "engine/Delayed.h"
#include "engine/Settings.h"
#include "engine/ui/Events.h"
#include "foundation/SaveFiles.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "platform/AdMediation.h"

#include <gtest/gtest.h>

#include <deque>

using namespace game;

namespace {

ItemDataBase Kind(const std::string& id, int type, int level = 1) {
    ItemDataBase k;
    k.ID = id;
    k.ItemType = type;
    k.ItemLevel = level;
    k.ItemTypeID = 77;
    k.MergeID = "77_1_2";
    return k;
}

struct BarCase {
    const char* what;
    ItemDataBase idb;
    IngameItemData record;
    int level = 10, gems = 100, highest = 1;
    std::optional<int> threshold = 1;
    bool bubbleTut = true, rechargeTut = true, adReady = false, cooldown = false;
};

InfoBarContents Build(const BarCase& c, double now) {
    InfoBarInput in;
    in.record = &c.record;
    in.idb = &c.idb;
    in.now = now;
    in.playerLevel = c.level;
    in.gems = c.gems;
    in.highestLevel = c.highest;
    in.levelThreshold = c.threshold;
    in.tutorialBubbleDone = c.bubbleTut;
    in.tutorialRechargeDone = c.rechargeTut;
    const bool ready = c.adReady, cool = c.cooldown;
    in.canShowAds = [ready](const std::string&) { return ready; };
    in.hasCooldown = [cool](const std::string&) { return cool; };
    return ComputeInfoBar(in);
}

constexpr double kNow = 800000000;

IngameItemData Rec(const std::string& id, ITEM_STATUS status = ITEM_STATUS::NONE) {
    IngameItemData r(id, Point(2, 3));
    r.ITEM_STATUS = status;
    return r;
}

ItemDataBase Generator(const std::string& id = "77_2_1") {
    ItemDataBase k = Kind(id, 2);
    k.StackRecharge = 120;
    k.SpeedUpCost = 10;
    k.NumberDropPerStack = 4;
    return k;
}

}  // namespace

TEST(InfoBarPrices, Table) {
    ItemDataBase k;
    for (auto [cost, gems] : {std::pair{24, 1}, {25, 1}, {0, 1}, {250, 10}, {260, 10}}) {
        k.Cost = cost;
        EXPECT_EQ(BubbleUnlockCost(k), gems) << cost;
    }
    struct Row { double remaining; int cost, duration, price; };
    for (const Row& r : {Row{30, 10, 120, 2}, {5, 10, 120, 1}, {120, 10, 120, 10}, {0, 10, 120, 1}, {-4, 10, 120, 1},
                         {60, 10, 0, 1}, {119.9, 10, 120, 9}}) {
        EXPECT_EQ(SpeedUpPrice(r.remaining, r.cost, r.duration), r.price) << r.remaining;
    }
}

TEST(InfoBarButtons, Table) {
    const auto emptyGen = [](double left, const std::string& id = "77_2_1") {
        BarCase c{"", Generator(id), Rec(id)};
        c.record.DropItemTimeStamp = kNow - (120 - left);
        return c;
    };
    {   // 30 of 120 s left at cost 10: 2 gems on the speed-up button; 5 s: 1.
        auto bar = Build(emptyGen(30), kNow);
        EXPECT_TRUE(bar.buttons.speedUp);
        EXPECT_EQ(bar.Cost, 2);
        EXPECT_EQ(bar.speedUpCost, "2");
        EXPECT_FALSE(bar.buttons.sell);
        EXPECT_EQ(Build(emptyGen(5), kNow).Cost, 1);
    }
    {   // Too few gems with a video ready: the recharge video alone; with a cool-down the gem button.
        auto c = emptyGen(30);
        c.gems = 1;
        c.adReady = true;
        auto bar = Build(c, kNow);
        EXPECT_TRUE(bar.buttons.rechargeAds);
        EXPECT_FALSE(bar.buttons.speedUp);
        EXPECT_EQ(bar.adsShown, std::vector<std::string>{"Ad_ItemRecharge"});
        c.cooldown = true;
        bar = Build(c, kNow);
        EXPECT_FALSE(bar.buttons.rechargeAds);
        EXPECT_TRUE(bar.buttons.speedUp);
        EXPECT_TRUE(bar.adsShown.empty());
    }
    {   // Level 3: no speed-up at all.
        auto c = emptyGen(30);
        c.level = 3;
        EXPECT_FALSE(Build(c, kNow).buttons.speedUp);
    }
    {   // Before the recharge tutorial only "4_2_4" gets a free speed-up.
        auto c = emptyGen(30);
        c.rechargeTut = false;
        EXPECT_FALSE(Build(c, kNow).buttons.speedUp);
        auto free = emptyGen(30, "4_2_4");
        free.rechargeTut = false;
        auto bar = Build(free, kNow);
        EXPECT_TRUE(bar.buttons.speedUp);
        EXPECT_EQ(bar.Cost, 0);
        EXPECT_EQ(bar.speedUpCost, "Free");
        EXPECT_TRUE(bar.markRechargeTutorialDone);
        EXPECT_TRUE(bar.isDoingTut);
    }
    {   // "37_9_1" unlocking never shows the speed-up button; another oven does.
        ItemDataBase oven = Kind("37_9_1", 9);
        oven.StackRecharge = 120;
        oven.SpeedUpCost = 6;
        BarCase c{"", oven, Rec("37_9_1")};
        c.record.UnlockStart = 1;
        c.record.DropItemTimeStamp = kNow - 60;
        EXPECT_FALSE(Build(c, kNow).buttons.speedUp);
        c.idb.ID = c.record.ID = "38_9_1";
        auto bar = Build(c, kNow);
        EXPECT_TRUE(bar.buttons.speedUp);
        EXPECT_EQ(bar.Cost, 3);
    }
    {   // Bubbles: Cost 24 -> 1 gem with the video; 250 -> 10 gems, no video; "Free" before the tutorial.
        ItemDataBase k = Kind("77_1_1", 1);
        k.Cost = 24;
        BarCase c{"", k, Rec("77_1_1", ITEM_STATUS::DOUBLE_BUBBLE)};
        c.record.BubbleTimeStamp = kNow - 10;
        c.adReady = true;
        auto bar = Build(c, kNow);
        EXPECT_EQ(bar.UnlockCost, 1);
        EXPECT_TRUE(bar.buttons.unlock);
        EXPECT_TRUE(bar.buttons.unlockBubbleAds);
        EXPECT_EQ(bar.unlockCountdown, ToolHelper::GetTextTime(50, true));
        c.idb.Cost = 250;
        bar = Build(c, kNow);
        EXPECT_EQ(bar.UnlockCost, 10);
        EXPECT_FALSE(bar.buttons.unlockBubbleAds);
        c.bubbleTut = false;
        bar = Build(c, kNow);
        EXPECT_EQ(bar.UnlockCost, 0);
        EXPECT_EQ(bar.unlockCost, "Free");
        EXPECT_TRUE(bar.isDoingTut);
    }
    {   // The lucky bubble: 10 gems, the video iff one can show, no chain button.
        BarCase c{"", Kind("300_1_1", 1), Rec("300_1_1", ITEM_STATUS::DOUBLE_BUBBLE)};
        auto bar = Build(c, kNow);
        EXPECT_TRUE(bar.buttons.luckyGem);
        EXPECT_FALSE(bar.buttons.luckyAds);
        EXPECT_FALSE(bar.buttons.infoDetail);
        EXPECT_EQ(bar.luckyCost, "10");
        c.adReady = true;
        EXPECT_TRUE(Build(c, kNow).buttons.luckyAds);
    }
    {   // A cobweb: no button, not even the chain.
        BarCase c{"", Kind("77_1_1", 1), Rec("77_1_1", ITEM_STATUS::COBWEBBED)};
        EXPECT_EQ(Build(c, kNow).buttons, InfoBarButtons{});
    }
}

TEST(InfoBarButtons, NamesAndSelling) {
    ItemDataBase plain = Kind("77_1_3", 1, 3);
    plain.SellPrice = 7;
    BarCase c{"", plain, Rec("77_1_3")};
    // The level shows in the name whenever the family has more than one level; a family of one
    // level has none to show.
    c.highest = 4;
    EXPECT_EQ(Build(c, kNow).name, "77_1_3 <color=#BC9072>(Level: 3)</color>");
    {
        BarCase first{"", Kind("77_1_1", 1), Rec("77_1_1")};
        first.highest = 1;
        EXPECT_EQ(Build(first, kNow).name, "77_1_1 <color=#BC9072>(Level: 1)</color>");
        first.idb.MergeID = "0";
        EXPECT_EQ(Build(first, kNow).name, "77_1_1");
        // The pieces of the description are joined by single spaces, with none at either end.
        EXPECT_EQ(Build(first, kNow).description, "This is the top of its chain.");
    }
    {   // A closed chest says how long it takes once started.
        ItemDataBase chest = Kind("23_6_1", 6);
        chest.StackRecharge = 600;
        BarCase closed{"", chest, Rec("23_6_1")};
        const auto bar = Build(closed, kNow);
        EXPECT_TRUE(bar.buttons.openChest);
        EXPECT_EQ(bar.description, "Once started, it opens in 10m. Merge two to make the next level.");
    }

    struct Row { int level, highest; std::optional<int> threshold; int sellPrice; bool sell2, remove; };
    for (const Row& r : {
             Row{4, 4, 1, 7, false, false},        // level 4 or below: no sell button
             Row{5, 4, 1, 7, true, false},         // a plain item sells from the second button
             Row{5, 3, 5, 7, true, false},         // below the threshold: sellable
             Row{5, 3, 3, 7, false, false},        // the highest level reached, threshold not 1: never sold
             Row{5, 3, 3, 0, false, false},        // ... and without a price no remove button either
             Row{5, 5, 3, 0, false, true},         // past it without a price: the remove button
             Row{5, 3, std::nullopt, 7, true, false},  // no chain row: threshold 1
         }) {
        c.level = r.level;
        c.highest = r.highest;
        c.threshold = r.threshold;
        c.idb.SellPrice = r.sellPrice;
        const auto bar = Build(c, kNow);
        EXPECT_EQ(bar.buttons.sell2, r.sell2) << r.level << " " << r.highest;
        EXPECT_FALSE(bar.buttons.sell);
        EXPECT_EQ(bar.buttons.remove, r.remove) << r.level << " " << r.highest;
        if (r.sell2) {
            EXPECT_EQ(bar.sellPrice, "+7");
        }
    }
}

TEST(InfoBarLucky, DrawTable) {
    struct Row { int r; bool video; const char* key; };
    for (const Row& row : {Row{0, true, "Gem"}, {14, true, "Gem"}, {15, true, "Coin"}, {54, true, "Coin"},
                           {55, true, "Energy"}, {94, true, "Energy"}, {95, true, "209_4_1"}, {100, true, "209_4_1"},
                           {0, false, "Coin"}, {44, false, "Coin"}, {45, false, "Energy"}, {89, false, "Energy"},
                           {90, false, "209_4_1"}, {100, false, "209_4_1"}}) {
        EXPECT_EQ(PickLuckyReward(row.r, row.video).key, row.key) << row.r << row.video;
    }
    for (int i = 0; i < 200; ++i) {
        const auto gem = PickLuckyReward(3, true), coin = PickLuckyReward(30, true), energy = PickLuckyReward(60, false);
        EXPECT_TRUE(gem.amount >= 3 && gem.amount <= 5);
        EXPECT_TRUE(coin.amount >= 80 && coin.amount <= 119);
        EXPECT_TRUE(energy.amount >= 18 && energy.amount <= 21);
    }
    // Never gems with gems, whatever the draw.
    for (int r = 0; r <= 100; ++r) EXPECT_NE(PickLuckyReward(r, false).key, "Gem");
}

namespace {

struct Counts : IDailyMissionsController {
    int* mission7;
    explicit Counts(int* m) : mission7(m) {}
    void OnAddDailyMissionsDataValue(int id, int amount) override {
        if (id == 7) *mission7 += amount;
    }
};
struct AdCounts : IAds {
    std::vector<std::string>* done;
    explicit AdCounts(std::vector<std::string>* d) : done(d) {}
    void OnWatchAdsCompleted(const std::string& p) override { done->push_back(p); }
};

struct InfoActions : boardtest::BoardFixture {
    int mission7 = 0;
    std::vector<std::string> adsDone;
    void SetUp() override {
        BoardFixture::SetUp();
        Service<IDailyMissionsController>::Install(std::make_unique<Counts>(&mission7));
        Service<IAds>::Install(std::make_unique<AdCounts>(&adsDone));
        data().IIDOnBoard.clear();
        dc->CurrentBoard = 0;
    }
    GameData OnDisk() {
        return GameData::FromJsonText(SaveFiles::Read(dc->dataPath).value_or("{}"));
    }
};

}  // namespace

TEST_F(InfoActions, SellAndUndoRestoreItemAndCoinsExactly) {
    RecordBoardEdit board(*dc);
    IngameItemData item("2_1_5", Point(4, 4));
    item.Stack = 3;
    data().IIDOnBoard.push_back(item);
    dc->SetGold(40);
    dc->SaveData(false);
    const std::string before = item.InstanceID;

    const auto sale = SellItem(*dc, board, before);
    ASSERT_TRUE(sale);
    EXPECT_EQ(dc->Gold(), 45);
    EXPECT_TRUE(data().IIDOnBoard.empty());
    // One save carries both changes: the file never holds the item and the coins together.
    GameData disk = OnDisk();
    EXPECT_TRUE(disk.IIDOnBoard.empty());
    EXPECT_EQ(disk.collectibles, data().collectibles);

    const auto undo = UndoSale(*dc, board, *sale);
    EXPECT_EQ(undo.place, UndoPlace::Cell);
    EXPECT_EQ(dc->Gold(), 40);
    ASSERT_EQ(data().IIDOnBoard.size(), 1u);
    EXPECT_EQ(ToJsonText(data().IIDOnBoard[0]), ToJsonText(item));
    disk = OnDisk();
    ASSERT_EQ(disk.IIDOnBoard.size(), 1u);
    EXPECT_EQ(ToJsonText(disk.IIDOnBoard[0]), ToJsonText(item));
}

TEST_F(InfoActions, RemoveTakesAnItemWithoutAPriceAndUndoBringsItBack) {
    RecordBoardEdit board(*dc);
    IngameItemData free("1_1_1", Point(4, 4));  // no price: the bar offers Remove
    IngameItemData priced("2_1_5", Point(5, 4));
    data().IIDOnBoard = {free, priced};
    dc->SetGold(7);
    EXPECT_FALSE(RemoveItem(*dc, board, priced.InstanceID));  // a priced item is sold, not removed
    EXPECT_FALSE(RemoveItem(*dc, board, "no such item"));
    const auto removal = RemoveItem(*dc, board, free.InstanceID);
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->coins, 0);
    EXPECT_EQ(dc->Gold(), 7);
    ASSERT_EQ(data().IIDOnBoard.size(), 1u);
    EXPECT_TRUE(OnDisk().IIDOnBoard.size() == 1u);  // saved at once
    dc->SetGold(0);  // an undo of a removal costs nothing
    const auto undo = UndoSale(*dc, board, *removal);
    EXPECT_EQ(undo.place, UndoPlace::Cell);
    EXPECT_EQ(dc->Gold(), 0);
    ASSERT_EQ(data().IIDOnBoard.size(), 2u);
    EXPECT_EQ(ToJsonText(data().IIDOnBoard[1]), ToJsonText(free));
    EXPECT_EQ(OnDisk().IIDOnBoard.size(), 2u);
}

TEST_F(InfoActions, UndoNeedsTheCoinsAndFindsAPlace) {
    RecordBoardEdit board(*dc);
    IngameItemData item("2_1_5", Point(4, 4));
    data().IIDOnBoard.push_back(item);
    dc->SetGold(0);
    auto sale = SellItem(*dc, board, item.InstanceID);
    ASSERT_TRUE(sale);
    dc->SetGold(4);  // spent since
    EXPECT_EQ(UndoSale(*dc, board, *sale).place, UndoPlace::Refused);
    EXPECT_EQ(dc->Gold(), 4);
    EXPECT_TRUE(data().IIDOnBoard.empty());

    dc->SetGold(5);
    data().IIDOnBoard.push_back(IngameItemData("2_1_1", Point(4, 4)));  // its cell taken meanwhile
    auto undo = UndoSale(*dc, board, *sale);
    EXPECT_EQ(undo.place, UndoPlace::Cell);
    EXPECT_NE(undo.record.Point, Point(4, 4));

    // A full board: the waiting queue.
    data().IIDOnBoard.clear();
    for (int i = 0; i < 63; ++i) data().IIDOnBoard.push_back(IngameItemData("2_1_1", Point(i)));
    dc->SetGold(5);
    const size_t queued = data().ListItemInQueue.size();
    EXPECT_EQ(UndoSale(*dc, board, *sale).place, UndoPlace::Queue);
    EXPECT_EQ(data().ListItemInQueue.size(), queued + 1);
    EXPECT_EQ(dc->Gold(), 0);
}

TEST_F(InfoActions, SpeedUpAndVideoRecharge) {
    const ItemDataBase gen = Generator();
    IngameItemData r = Rec("77_2_1");
    r.DropItemTimeStamp = 1000;
    dc->SetGem(1);
    EXPECT_EQ(SpeedUpWithGems(*dc, r, gen, 2, 1090), PayResult::NotEnoughGems);
    EXPECT_EQ(r.CurrentItemCandrop, 0);
    EXPECT_EQ(dc->Gem(), 1);
    dc->SetGem(5);
    EXPECT_EQ(SpeedUpWithGems(*dc, r, gen, 2, 1090), PayResult::Done);
    EXPECT_EQ(dc->Gem(), 3);
    EXPECT_EQ(r.CurrentItemCandrop, 4);
    EXPECT_EQ(r.Stack, 1);
    EXPECT_EQ(r.DropItemTimeStamp, 1090);

    // An unlocking chest: all its charges, open, and no longer the unlocking chest.
    ItemDataBase chest = Kind("23_6_1", 6);
    chest.StackRecharge = 300;
    chest.NumberDropPerStack = 3;
    chest.MaxStack = 1;
    IngameItemData c = Rec("23_6_1");
    ASSERT_TRUE(OpenChest(*dc, c, chest, 1000));
    EXPECT_EQ(data().CurrentUnlockChest, c.InstanceID);
    EXPECT_FALSE(OpenChest(*dc, c, chest, 1000));
    EXPECT_EQ(SpeedUpWithGems(*dc, c, chest, 0, 1100), PayResult::Done);
    EXPECT_EQ(c.UnlockStart, 2);
    EXPECT_EQ(c.CurrentItemCandrop, 3);
    EXPECT_EQ(data().CurrentUnlockChest, "");

    // A video: the clock goes back one period; the fraction completes the clock.
    IngameItemData v = Rec("77_2_1");
    v.DropItemTimeStamp = 1000;
    const auto fraction = RechargeByVideo(*dc, v, gen, 1030);
    ASSERT_TRUE(fraction);
    EXPECT_DOUBLE_EQ(*fraction, 30.0 / 120 + 1);
    EXPECT_EQ(v.DropItemTimeStamp, 880);
    EXPECT_EQ(data().AdsSpeedUpTimeStamp, 1030);
    EXPECT_EQ(adsDone, std::vector<std::string>{"Ad_ItemRecharge"});
}

TEST_F(InfoActions, EveryBubbleOpeningCountsOnceAndGemsCountNoAdView) {
    dc->SetGem(20);
    IngameItemData b = Rec("2_1_3", ITEM_STATUS::DOUBLE_BUBBLE);
    dc->AddListBubbleID("2_1_3");
    EXPECT_EQ(OpenBubbleWithGems(*dc, b, 1).result, PayResult::Done);
    EXPECT_EQ(b.ITEM_STATUS, ITEM_STATUS::NONE);
    EXPECT_FALSE(dc->IsContainInListBubbleID("2_1_3"));
    EXPECT_EQ(dc->Gem(), 19);
    EXPECT_EQ(mission7, 1);

    IngameItemData v = Rec("209_4_1", ITEM_STATUS::DOUBLE_BUBBLE);
    const auto opened = OpenBubbleByVideo(*dc, v);
    EXPECT_TRUE(opened.timeSkipBubble);
    EXPECT_EQ(mission7, 2);
    EXPECT_EQ(adsDone, std::vector<std::string>{"Ad_Bubble"});

    // The lucky bubble with gems: counted once, with its reward; no ad completion.
    IngameItemData lucky = Rec("300_1_1", ITEM_STATUS::DOUBLE_BUBBLE);
    const auto l = OpenBubbleWithGems(*dc, lucky, 10);
    EXPECT_TRUE(l.luckyGiftFollows);
    EXPECT_EQ(mission7, 2);
    EXPECT_EQ(dc->Gem(), 9);
    // The device's first lucky bubble gives the time skip whatever the draw.
    BoardRandom::Script({0});
    const size_t queued = data().ListItemInQueue.size();
    EXPECT_EQ(GrantLuckyGift(*dc, false).key, "209_4_1");
    EXPECT_EQ(data().ListItemInQueue.size(), queued + 1);
    EXPECT_EQ(mission7, 3);
    EXPECT_EQ(adsDone.size(), 1u);
    // By video, a low draw gives gems and records the completion.
    BoardRandom::Script({3, 4});
    const auto reward = GrantLuckyGift(*dc, true);
    EXPECT_EQ(reward.key, "Gem");
    EXPECT_EQ(dc->Gem(), 9 + reward.amount);
    EXPECT_EQ(adsDone.back(), "Ad_Luckygift_Bubble");
    EXPECT_EQ(mission7, 4);
    // Too few gems: nothing changes.
    dc->SetGem(0);
    IngameItemData b2 = Rec("2_1_3", ITEM_STATUS::DOUBLE_BUBBLE);
    EXPECT_EQ(OpenBubbleWithGems(*dc, b2, 1).result, PayResult::NotEnoughGems);
    EXPECT_EQ(b2.ITEM_STATUS, ITEM_STATUS::DOUBLE_BUBBLE);
}

// However a time-skip or lucky bubble leaves the board, another of its kind may appear again.
TEST_F(InfoActions, OpeningABubbleLetsItsKindAppearAgain) {
    struct Case {
        const char* id;
        bool byVideo;
        bool timeSkipAgain, luckyAgain;
    };
    const Case cases[] = {
        {"209_4_1", false, true, false},
        {"209_4_1", true, true, false},
        {"300_1_1", false, false, true},
        {"2_1_3", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.byVideo ? " by video" : " with gems"));
        dc->SetGem(20);
        ItemController::canAddBubble209_4_1 = false;
        ItemController::canAddBubbleLuckyGift = false;
        IngameItemData b = Rec(c.id, ITEM_STATUS::DOUBLE_BUBBLE);
        EXPECT_EQ((c.byVideo ? OpenBubbleByVideo(*dc, b) : OpenBubbleWithGems(*dc, b, 1)).result, PayResult::Done);
        EXPECT_EQ(ItemController::canAddBubble209_4_1, c.timeSkipAgain);
        EXPECT_EQ(ItemController::canAddBubbleLuckyGift, c.luckyAgain);
    }
    // The lucky bubble's gift by video frees it as well.
    ItemController::canAddBubbleLuckyGift = false;
    BoardRandom::Script({3, 4});
    GrantLuckyGift(*dc, true);
    EXPECT_TRUE(ItemController::canAddBubbleLuckyGift);
    ItemController::canAddBubble209_4_1 = ItemController::canAddBubbleLuckyGift = true;
}

TEST_F(InfoActions, RewardedVideoStandInOutcomes) {
    auto& ads = platform::AdMediation::Instance();
    ads.Reset();
    ads.settings().rewardedSeconds = 0.5;
    struct Row { platform::AdMediation::RewardedOutcome outcome; bool ready; int earned, closed; };
    using O = platform::AdMediation::RewardedOutcome;
    for (const Row& r : {Row{O::Earned, true, 1, 1}, {O::ClosedWithoutReward, true, 0, 1}, {O::NoneReady, false, 0, 0}}) {
        ads.settings().rewarded = r.outcome;
        int earned = 0, closed = 0;
        EXPECT_EQ(Service<IAds>::Get().IsRewardVideoAdsReady(), r.ready);
        bool coveredOnAnswer = false;
        Service<IAds>::Get().ShowVideoReward([&] { ++earned; }, [&] {
            ++closed;
            coveredOnAnswer = ads.IsShowingAd();
        });
        // While the video covers the screen (its own screen takes every tap), nothing under it
        // takes input.
        EXPECT_EQ(ads.IsShowingAd(), r.ready);
        for (int i = 0; i < 60; ++i) eng->Step(0.016);
        EXPECT_EQ(earned, r.earned);
        EXPECT_EQ(closed, r.closed);
        EXPECT_FALSE(coveredOnAnswer);
        EXPECT_FALSE(ads.IsShowingAd());
    }
    ads.Reset();
}

TEST(InputBlockTest, ABlockEndsThePressAndAResetVoidsOldTickets) {
    auto& events = engine::ui::EventSystem::Current();
    events.Reset();
    const int first = events.PushInputBlock();
    events.PushInputBlock();
    events.PopInputBlock(first);
    EXPECT_TRUE(events.inputBlocked());  // blocks nest
    events.Reset();
    EXPECT_FALSE(events.inputBlocked());
    const int fresh = events.PushInputBlock();
    events.PopInputBlock(first);  // a ticket from before the reset
    EXPECT_TRUE(events.inputBlocked());
    events.PopInputBlock(fresh);
    EXPECT_FALSE(events.inputBlocked());
}

TEST_F(InfoActions, TheBarSellsAndUndoesAndAnotherSelectionEndsTheUndo) {
    auto* go = engine::GameObject::Create("Board");
    auto* board = go->AddComponent<BoardController>();
    board->InitInGameData(0);
    auto* bar = engine::GameObject::Create("InfoBar")->AddComponent<InfoDetailController>();
    eng->Step(0.016);
    data().Level = 10;
    IngameItemData item("2_1_5", Point(4, 4));
    data().IIDOnBoard.push_back(item);
    dc->SetGold(40);
    bar->SetUpData(item);
    ASSERT_TRUE(bar->contents().buttons.sell2);
    EXPECT_EQ(bar->contents().sellPrice, "+5");

    bar->OnBtnSellClick();
    EXPECT_EQ(dc->Gold(), 45);
    EXPECT_TRUE(data().IIDOnBoard.empty());
    EXPECT_EQ(bar->CoinSell, 5);
    EXPECT_TRUE(bar->contents().soldBlock);
    EXPECT_TRUE(bar->contents().buttons.undo);
    dc->SetGold(3);  // spent since: the undo hides at the next tick and does nothing
    clock->Advance(1.0);
    eng->Step(1.0);
    EXPECT_FALSE(bar->contents().buttons.undo);
    bar->OnBtnUndoSellClick();
    EXPECT_TRUE(data().IIDOnBoard.empty());
    dc->SetGold(45);
    bar->OnBtnUndoSellClick();
    EXPECT_EQ(dc->Gold(), 40);
    ASSERT_EQ(data().IIDOnBoard.size(), 1u);
    EXPECT_EQ(ToJsonText(data().IIDOnBoard[0]), ToJsonText(item));
    EXPECT_EQ(bar->shownInstance(), item.InstanceID);

    // Selling, then showing another item: no undo any more.
    IngameItemData other("2_1_1", Point(0, 0));
    data().IIDOnBoard.push_back(other);
    bar->SetUpData(data().IIDOnBoard[0]);
    bar->OnBtnSellClick();
    bar->SetUpData(data().IIDOnBoard[0]);
    EXPECT_EQ(bar->CoinSell, 0);
    bar->OnBtnUndoSellClick();
    EXPECT_EQ(data().IIDOnBoard.size(), 1u);
    EXPECT_EQ(dc->Gold(), 45);
}

namespace {

// A view that only remembers what the bar asked of it.
struct FakeView : IItem {
    IngameItemData* record;
    bool watching = false;
    int setUps = 0;
    explicit FakeView(IngameItemData* r) : record(r) {}
    const ItemDataBase* GetItemDataBase() const override { return nullptr; }
    IngameItemData* GetIngameItemData() override { return record; }
    void SetUpData(const IngameItemData&) override {
        ++setUps;
        watching = false;
    }
    void ReSetUpData() override {}
    void OnRemove() override {}
    void OnSelectItem(bool) override {}
    void DoResetLocalPosition() override {}
    void DoMoveToCenter(bool) override {}
    void CalculatePriority() override {}
    void CheckTaskComplete() override {}
    void CheckSubTypeDrop() override {}
    bool IsMaxLevel() const override { return false; }
    void DOCanMergeAnimation(engine::Vec3) override {}
    void DOSpawnAnimation() override {}
    void KillCanMergeAnimation() override {}
    void OnDeselectItem() override {}
    int GetPriority() const override { return 0; }
    void RemovePlaceHolder() override {}
    void SetTranformParent(engine::GameObject*) override {}
    void SetPoint(const Point&) override {}
    void UnLockSealCarton() override {}
    bool CanSwap() const override { return false; }
    bool CanMerge(const std::string&) const override { return false; }
    bool TaskRequired() const override { return false; }
    bool DailyGameTaskRequired() const override { return false; }
    void SetPlaceHolderParent(IHolder*) override {}
    IHolder* GetPlaceHolderParent() const override { return nullptr; }
    void SetActiveItemEff(ITEM_EFFECT, bool) override {}
    void SetEnableCanOpenChest(bool) override {}
    void DoPassvieTutorial() override {}
    void CheckCanDropItem() override {}
    void SetWatchingAdsBubble(bool w) override { watching = w; }
    ITimer* GetITimer() override { return nullptr; }
    void DropItemWhenClick() override {}
    engine::GameObject* GetTransform() override { return nullptr; }
    int CanDropIntoType8(const std::string&) const override { return 0; }
    void CheckItemType8Slot() override {}
    void DoAddTimeAnimation(float) override {}
    void OnEndEventCollect() override {}
    void OnEndEventRanking() override {}
};

}  // namespace

TEST_F(InfoActions, BubbleVideosEarnedClosedOrNoneReady) {
    Service<IAds>::Install(std::unique_ptr<IAds>());  // the default: the mediation stand-in's videos
    auto& ads = platform::AdMediation::Instance();
    ads.Reset();
    ads.settings().rewardedSeconds = 0.2;
    auto* board = engine::GameObject::Create("Board")->AddComponent<BoardController>();
    board->InitInGameData(0);
    auto* bar = engine::GameObject::Create("InfoBar")->AddComponent<InfoDetailController>();
    eng->Step(0.016);
    data().Level = 10;
    data().Tutorials = {"tutorialDoubBubble", "tutorialRecharge"};
    IngameItemData bubble("2_1_2", Point(1, 1));
    bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    data().IIDOnBoard.push_back(bubble);
    FakeView view(&data().IIDOnBoard.back());
    board->ItemControllers.push_back(&view);
    const auto run = [&] {
        for (int i = 0; i < 40; ++i) eng->Step(0.016);
    };

    // Closed without reward: still a bubble, and it bursts on time again.
    ads.settings().rewarded = platform::AdMediation::RewardedOutcome::ClosedWithoutReward;
    bar->SetUpData(*view.record);
    EXPECT_TRUE(bar->contents().buttons.unlockBubbleAds);
    bar->OnBtnUnlockBubbleAdsClick();
    EXPECT_TRUE(view.watching);
    run();
    EXPECT_FALSE(view.watching);
    EXPECT_EQ(view.record->ITEM_STATUS, ITEM_STATUS::DOUBLE_BUBBLE);
    EXPECT_EQ(mission7, 0);

    // None ready: the video button is not offered.
    ads.settings().rewarded = platform::AdMediation::RewardedOutcome::NoneReady;
    bar->ResetData();
    EXPECT_FALSE(bar->contents().buttons.unlockBubbleAds);
    EXPECT_TRUE(bar->contents().buttons.unlock);

    // Earned: the bubble opens 0.15 s after the reward, counted once.
    ads.settings().rewarded = platform::AdMediation::RewardedOutcome::Earned;
    bar->ResetData();
    bar->OnBtnUnlockBubbleAdsClick();
    run();
    EXPECT_EQ(view.record->ITEM_STATUS, ITEM_STATUS::NONE);
    EXPECT_GE(view.setUps, 1);
    EXPECT_EQ(mission7, 1);
    ads.Reset();
}

namespace {

struct PopupLog : IUIController {
    std::vector<std::vector<KeyValue>>* shown;
    explicit PopupLog(std::vector<std::vector<KeyValue>>* s) : shown(s) {}
    void ShowRewardPopup(const std::vector<KeyValue>& items) override { shown->push_back(items); }
};
struct OfferLog : IOffers {
    bool hub, active;
    std::vector<std::string>* calls;
    OfferLog(bool h, bool a, std::vector<std::string>* c) : hub(h), active(a), calls(c) {}
    bool HasStarterPackHub() override { return hub; }
    bool IsPackActive() override { return active; }
    void OpenStarterPack() override { calls->push_back("starter pack"); }
};
struct ShopLog : IShopPanels {
    std::vector<std::string>* calls;
    explicit ShopLog(std::vector<std::string>* c) : calls(c) {}
    void OpenShop(const std::string& region) override { calls->push_back("shop " + region); }
};
struct TutorialLog : IBoardHosts {
    std::vector<std::string>* keys;
    explicit TutorialLog(std::vector<std::string>* k) : keys(k) {}
    void ShowTutorial(const std::string& key) override { keys->push_back(key); }
};

// The scene's bar over a board whose views are fakes.
struct BarScene : InfoActions {
    BoardController* board = nullptr;
    InfoDetailController* bar = nullptr;
    std::deque<FakeView> views;
    void SetUp() override {
        InfoActions::SetUp();
        board = engine::GameObject::Create("Board")->AddComponent<BoardController>();
        board->InitInGameData(0);
        bar = engine::GameObject::Create("InfoBar")->AddComponent<InfoDetailController>();
        eng->Step(0.016);
        data().Level = 10;
        data().Tutorials = {"tutorialDoubBubble", "tutorialRecharge"};
    }
    void TearDown() override {
        platform::AdMediation::Instance().Reset();
        InfoActions::TearDown();
    }
    IngameItemData& Put(IngameItemData item) {
        data().IIDOnBoard.push_back(std::move(item));
        board->ItemControllers.push_back(&views.emplace_back(&data().IIDOnBoard.back()));
        return data().IIDOnBoard.back();
    }
    void Run(int frames = 40) {
        for (int i = 0; i < frames; ++i) eng->Step(0.016);
    }
};

}  // namespace

TEST_F(BarScene, TheLuckyBubbleShowsWhatItGaveInTheRewardPopup) {
    std::vector<std::vector<KeyValue>> shown;
    Service<IUIController>::Install(std::make_unique<PopupLog>(&shown));
    Service<IAds>::Install(std::unique_ptr<IAds>());  // the mediation stand-in's videos
    auto& ads = platform::AdMediation::Instance();
    ads.Reset();
    ads.settings().rewardedSeconds = 0.05;
    ads.settings().rewarded = platform::AdMediation::RewardedOutcome::Earned;
    engine::Settings::Instance().SetInt(infobar::kFirstLuckyKey, 0);
    data().IIDOnBoard.reserve(4);  // the fake views point into the list
    dc->SetGem(25);

    // With gems, the device's first lucky bubble: the time skip, shown one frame after the tap.
    IngameItemData lucky(itemid::kLuckyBubble, Point(2, 2));
    lucky.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    lucky.BubbleTimeStamp = Now();
    bar->SetUpData(Put(lucky));
    ASSERT_TRUE(bar->contents().buttons.luckyGem);
    bar->OnBtnUnlockClick();
    EXPECT_TRUE(shown.empty());
    Run(2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<KeyValue>{{itemid::kTimeSkip, "1"}}));
    EXPECT_EQ(dc->Gem(), 15);

    // By video, a draw of 5 gives gems (4 of them): the popup shows what was credited.
    lucky.InstanceID = "second-lucky";
    bar->SetUpData(Put(lucky));
    ASSERT_TRUE(bar->contents().buttons.luckyAds);
    BoardRandom::Script({5, 4});
    bar->OnClickUnlockLuckyGift();
    Run();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], (std::vector<KeyValue>{{"Gem", "4"}}));
    EXPECT_EQ(dc->Gem(), 19);
}

TEST_F(BarScene, TooFewGemsOpenTheActiveStarterPackElseTheGemShop) {
    struct Row { bool hub, active; const char* opened; };
    const Row rows[] = {
        {true, true, "starter pack"},
        {true, false, "shop GemsShop"},
        {false, true, "shop GemsShop"},  // no starter-pack icon in this scene
    };
    data().IIDOnBoard.reserve(4);
    IngameItemData bubble("2_1_2", Point(1, 1));
    bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    bubble.BubbleTimeStamp = Now();
    bar->SetUpData(Put(bubble));
    dc->SetGem(0);
    for (const Row& r : rows) {
        std::vector<std::string> calls;
        Service<IOffers>::Install(std::make_unique<OfferLog>(r.hub, r.active, &calls));
        Service<IShopPanels>::Install(std::make_unique<ShopLog>(&calls));
        bar->OnBtnUnlockClick();
        EXPECT_EQ(calls, std::vector<std::string>{r.opened}) << r.hub << r.active;
        EXPECT_EQ(data().IIDOnBoard.back().ITEM_STATUS, ITEM_STATUS::DOUBLE_BUBBLE);
        EXPECT_EQ(dc->Gem(), 0);
    }
}

TEST_F(BarScene, TheFreeRechargeOpensItsTutorialOnceAndTheButtonPulses) {
    std::vector<std::string> tutorials;
    Service<IBoardHosts>::Install(std::make_unique<TutorialLog>(&tutorials));
    data().Tutorials = {"tutorialDoubBubble"};
    data().IIDOnBoard.reserve(4);
    auto* speedUp = engine::GameObject::Create("SpeedUp", &bar->gameObject());
    bar->btnRechargeOrSpeedUp = engine::Handle<engine::GameObject>(speedUp);
    IngameItemData generator(infobar::kFreeRechargeItem, Point(3, 3));
    generator.CurrentItemCandrop = 0;
    generator.DropItemTimeStamp = Now();
    IngameItemData& g = Put(generator);
    dc->SetGem(100);  // enough for the price that follows the free one: the gem button stays

    bar->SetUpData(g);
    EXPECT_TRUE(bar->contents().buttons.speedUp);
    EXPECT_EQ(bar->contents().speedUpCost, "Free");
    EXPECT_EQ(tutorials, std::vector<std::string>{infobar::kTutorialRecharge});
    EXPECT_TRUE(dc->IsDoneTutorial(infobar::kTutorialRecharge));
    EXPECT_FALSE(bar->isDoRechargeOrSpeedUpEffect);  // it was not up before

    // The same item shown again: no second tutorial, and the button that was up pulses to 1.2 and back.
    bar->ReSetUpData(g);
    EXPECT_EQ(tutorials.size(), 1u);
    EXPECT_TRUE(bar->isDoRechargeOrSpeedUpEffect);
    eng->Step(0.1);
    EXPECT_NEAR(speedUp->transform.localScale.x, 1.2f, 0.01f);
    eng->Step(0.1);
    eng->Step(0.016);
    EXPECT_NEAR(speedUp->transform.localScale.x, 1.0f, 0.01f);
    EXPECT_FALSE(bar->isDoRechargeOrSpeedUpEffect);

    // A tap on the empty source pulses it; the button hidden mid-pulse stops it at its own size.
    bar->DoEffectBtnRecharge();
    eng->Step(0.05);
    EXPECT_GT(speedUp->transform.localScale.x, 1.0f);
    bar->Clear();
    EXPECT_FALSE(bar->isDoRechargeOrSpeedUpEffect);
    EXPECT_FLOAT_EQ(speedUp->transform.localScale.x, 1.0f);
    eng->Step(0.2);
    EXPECT_FLOAT_EQ(speedUp->transform.localScale.x, 1.0f);
}
