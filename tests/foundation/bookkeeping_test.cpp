/*
 * Exercises the saved-game bookkeeping behind dc: energy, currencies, purchases, item lists,
 * orders, free gifts and tutorials. A test puts a game in place with SetGameData(GameData()) or
 * LoadLocalData, calls dc, and then checks the return value, the live record that data() gives, or
 * the save file. Time comes from the fixture's clock, which moves only as a test advances or steps
 * it, so stamps can be compared closely without real waiting. Several tests carry state from one
 * block to the next, so their statements can't be reordered freely.
 */
#include "DataFixture.h"

#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"

using datatest::DataFixture;
using game::GameData;
using game::IngameItemData;
using game::ITEM_STATUS;

namespace {
// Stands in for the live event service and notes achievement reports in a vector that belongs to
// the test. The vector is held by pointer because the object itself is handed over to Service; it
// has to outlive the last report.
struct RecordingLiveops : ILiveopsController {
    bool inEvent = false;
    std::vector<std::pair<int, int>>* calls;
    explicit RecordingLiveops(std::vector<std::pair<int, int>>* c) : calls(c) {}
    bool IsInAchievementEvent() override { return inEvent; }
    // Records without looking at inEvent, so a report sent outside an event would show up in the
    // list and fail the comparison.
    void OnAddAchievementDataValue(int mission, int amount) override { calls->emplace_back(mission, amount); }
};
}  // namespace

TEST_F(DataFixture, OfflineEnergyTable) {
    struct Case {
        const char* name;
        int energy;
        double awaySeconds;
        int expected;
    };
    // One point takes 120 s. 1300 s hold ten whole periods, so 50 becomes 60; a day is worth 720
    // points, but the cap stops 95 at 100.
    const Case cases[] = {
        {"50 and 1300 s away", 50, 1300, 60},
        {"95 and a day away", 95, 86400, 100},
        {"clock moved back 3 hours", 50, -3 * 3600, 50},
        {"119 s is no point", 50, 119, 50},
        {"full stays full", 100, 5000, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dc->SetGameData(GameData());
        // Collectible 3000000 holds the energy balance, so the amount written here is what
        // Energy() starts from.
        dc->GetCollectibleById(3000000).amount = c.energy;
        data().EnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow();
        // Taken before the clock moves, so a stamp that went forward can be told from one left
        // alone.
        const double before = data().EnergyTimeStamp;
        clock->Advance(c.awaySeconds);
        dc->ApplyOfflineEnergy();
        EXPECT_EQ(dc->Energy(), c.expected);
        // After a backward jump the stamp has to come back to the present; left three hours in the
        // future, it would hold up the next point for that long.
        if (c.awaySeconds < 0) {
            EXPECT_NEAR(data().EnergyTimeStamp, ToolHelper::ConvertToUnixTimeNow(), 1e-6);
        }
        // Once points are credited the stamp must move on, or the next call would credit the same
        // time away again.
        if (c.awaySeconds >= 120 && c.energy < 100) {
            EXPECT_GT(data().EnergyTimeStamp, before);
        }
    }
}

// The stamp is set to 5 as a marker before each spend. Going from 100 to 99 replaces it with the
// present, while going from 120 to 90 in one step leaves the 5 in place.
TEST_F(DataFixture, EnergyStampRestartsOnlyWhenLeavingFull) {
    dc->SetGameData(GameData());
    dc->SetEnergy(100);
    data().EnergyTimeStamp = 5;
    dc->AddEnergy(-1, false);
    EXPECT_NEAR(data().EnergyTimeStamp, ToolHelper::ConvertToUnixTimeNow(), 1e-6);
    dc->SetEnergy(120);
    data().EnergyTimeStamp = 5;
    dc->AddEnergy(-30, false);
    EXPECT_EQ(dc->Energy(), 90);
    EXPECT_EQ(data().EnergyTimeStamp, 5);
}

TEST_F(DataFixture, CurrenciesReportAchievementProgressAndMissingOnesAppear) {
    std::vector<std::pair<int, int>> calls;
    auto liveops = std::make_unique<RecordingLiveops>(&calls);
    // Install takes ownership, but the object stays at the same address, so this pointer can still
    // switch the event on while the service is installed.
    auto* live = liveops.get();
    Service<ILiveopsController>::Install(std::move(liveops));
    dc->SetGameData(GameData());
    EXPECT_EQ(dc->EXP(), 0);
    EXPECT_EQ(data().collectibles.back().id, 4000000);  // reading a missing currency creates it
    // These opening balances are set while inEvent is false, so they must leave no report.
    dc->SetGold(500);
    dc->SetGem(40);
    live->inEvent = true;
    dc->SetGold(700);
    dc->SetGem(30);
    dc->SetGold(600);
    dc->SetGem(35);
    // Gold counts when gained and gems when spent: 500 to 700 reports 200 under mission 5, and 40
    // to 30 reports 10 under mission 7. The later drop in gold and rise in gems report nothing.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{5, 200}, {7, 10}}));
}

TEST_F(DataFixture, UnlimitedEnergyWindowAddsUpAndExpiresOnTheTick) {
    dc->LoadLocalData();
    dc->ActiveInfinityEnergy(3600);
    const double start = data().InfinityEnergyTimeStamp;
    // A second activation keeps the start and lengthens the window, 3600 + 3600 = 7200 s, so time
    // already bought isn't lost.
    dc->ActiveInfinityEnergy(3600);
    EXPECT_EQ(data().InfinityEnergyTimeStamp, start);
    EXPECT_EQ(data().InfinityEnergyDuration, 7200);
    EXPECT_FALSE(dc->IsInfinityEnergy);
    // Activation alone doesn't raise the flag; a little over a second of stepping lets the
    // periodic check do it.
    eng->StepFor(1.1, 0.1);
    EXPECT_TRUE(dc->IsInfinityEnergy);
    // The window is 7200 s long, so a start 8000 s ago means it ended 800 s ago. Expiry then
    // clears the flag and puts -1 in both fields.
    data().InfinityEnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow() - 8000;
    dc->CheckInfinityEnergyExpiry();
    EXPECT_FALSE(dc->IsInfinityEnergy);
    EXPECT_EQ(data().InfinityEnergyTimeStamp, -1);
    EXPECT_EQ(data().InfinityEnergyDuration, -1);
}

TEST_F(DataFixture, PurchaseCountsAndNamedStamps) {
    dc->LoadLocalData();
    dc->AddListIAP("starter");
    dc->AddListIAP("starter");
    // Purchase counts are kept as text, and one purchase raises both the overall and the daily
    // list.
    EXPECT_EQ(data().ListIAP.front().Value, "2");
    EXPECT_EQ(data().ListIAPDaily.front().Value, "2");
    EXPECT_TRUE(dc->IsBuyIAPPack("starter"));
    EXPECT_FALSE(dc->IsBuyIAPDailyPack("other"));
    const double first = dc->GetTimeStamp("x");
    clock->Advance(50);
    EXPECT_EQ(dc->GetTimeStamp("x"), first);
    EXPECT_EQ(ReadBack(Main()).ListTimeStamp.size(), 1u);  // the new stamp was saved
    // Stored text that isn't a number reads as 0 instead of throwing.
    data().ListTimeStamp.front().Value = "not a number";
    EXPECT_EQ(dc->GetTimeStamp("x"), 0);
}

TEST_F(DataFixture, BoardQueueAndInventoryBookkeeping) {
    dc->SetGameData(GameData());
    auto& d = data();
    d.IIDOnBoard.emplace_back("1_2_4", game::Point(0, 0));
    d.IIDOnBoard.emplace_back("1_2_4", game::Point(0, 1));
    d.IIDOnBoard.back().ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    d.IIDOnBoard1.emplace_back("1_2_4", game::Point(0, 0));
    // Three items share this ID: two on the first board list, one of them DOUBLE_BUBBLE, and one
    // on the second. The count is 2, while the lookup by ID returns all three.
    EXPECT_EQ(dc->CountItem("1_2_4"), 2);
    EXPECT_EQ(dc->GetAllItemsByItemID({"1_2_4"}).size(), 3u);

    d.InventorySlot = 4;
    dc->AddItemInventory(IngameItemData("2_1_1", game::Point(999, 999)));
    dc->AddItemInventory(IngameItemData("5_1_3", game::Point(999, 999)));
    dc->AddItemInventory(IngameItemData("9_9_9", game::Point(999, 999)));  // no record: last
    dc->AddItemInventory(IngameItemData("3_1_2", game::Point(999, 999)));
    std::vector<std::string> order;
    for (const auto& i : d.IIDInInventory) order.push_back(i.ID);
    // 3_1_2 was added last yet stands second, so the list is kept in order as items go in. Four
    // items fill the four slots, which is why no further item fits.
    EXPECT_EQ(order, (std::vector<std::string>{"2_1_1", "3_1_2", "5_1_3", "9_9_9"}));
    EXPECT_FALSE(dc->CanPutItemInInventory());

    dc->AddItemInQueue(IngameItemData("901_10_1", {}), false);
    dc->AddItemInQueue(IngameItemData("901_10_1", {}), false);
    dc->AddItemInQueue(IngameItemData("204_4_1", {}), false);
    // Removing one queued 901_10_1 takes its twin along, so three entries become one. The argument
    // points into the very list being changed and must not be used after the call.
    dc->RemoveItemInQueue(&d.ListItemInQueue.front());
    ASSERT_EQ(dc->CountItemInQueue(), 1);
    EXPECT_EQ(d.ListItemInQueue.front().ID, "204_4_1");
    // A switch record that is not itself queued (a copy, say) still removes every queued switch.
    dc->AddItemInQueue(IngameItemData("901_10_1", {}), false);
    dc->AddItemInQueue(IngameItemData("901_10_1", {}), false);
    const IngameItemData copy("901_10_1", {});
    dc->RemoveItemInQueue(&copy);
    ASSERT_EQ(dc->CountItemInQueue(), 1);
    EXPECT_EQ(d.ListItemInQueue.front().ID, "204_4_1");

    EXPECT_EQ(dc->GetListLinkedItemTypeID(12), (std::vector<int>{30, 32}));
    d.CurrentUnlockChest = "chest-1";
    // Only the chest id that is stored clears the field; another chest's id leaves it alone.
    dc->CheckCurrentUnlockChest("chest-2");
    EXPECT_EQ(d.CurrentUnlockChest, "chest-1");
    dc->CheckCurrentUnlockChest("chest-1");
    EXPECT_EQ(d.CurrentUnlockChest, "");
}

TEST_F(DataFixture, OrderCompletionGatesAndLevelProgress) {
    dc->LoadLocalData();  // level 1: 0_1_1 (plain) and 0_1_2 (type 4, needs level 6)
    data().IIDOnBoard.emplace_back("1_1_1", game::Point(2, 2));
    // The 1_1_1 on the board satisfies this order, and the successful check also enters it in
    // CheckFADoneTasks.
    EXPECT_TRUE(dc->IsCompleteTask("0_1_1"));
    EXPECT_EQ(data().CheckFADoneTasks, (std::vector<std::string>{"0_1_1"}));
    EXPECT_FALSE(dc->IsCompleteTask("0_1_2"));  // level-gated at 6
    EXPECT_FALSE(dc->IsCompleteTask("unknown"));
    EXPECT_FLOAT_EQ(dc->GetTaskLevelProgress(), 0.0f);

    // Finishing moves the order from the current list to the done list and drops its
    // CheckFADoneTasks entry. One of level 1's two orders is then done, hence 0.5.
    dc->OnFinishTask(*dc->GetCurrentTaskData("0_1_1"));
    EXPECT_EQ(data().CurrentTasks, (std::vector<std::string>{"0_1_2"}));
    EXPECT_EQ(data().DoneTasks, (std::vector<std::string>{"0_1_1"}));
    EXPECT_TRUE(data().CheckFADoneTasks.empty());
    EXPECT_FLOAT_EQ(dc->GetTaskLevelProgress(), 0.5f);

    // Level 2's order is type 5 with an order requirement (done) and no needs: completable at once.
    dc->SetLevel(2);
    // The recheck adds the new level's order behind 0_1_2, which is still open from level 1.
    dc->ReCheckGameTask();
    EXPECT_EQ(data().CurrentTasks, (std::vector<std::string>{"0_1_2", "0_2_1"}));
    EXPECT_TRUE(dc->IsCompleteTask("0_2_1"));
    EXPECT_TRUE(data().CheckFADoneTasks.empty());

    dc->SetLevel(3);  // no required orders: complete, not a division by zero
    EXPECT_FLOAT_EQ(dc->GetTaskLevelProgress(), 1.0f);
    dc->SetLevel(169);
    const auto before = data().CurrentTasks;
    // At level 169 the game counts as finished, so the recheck must leave the current orders as
    // they were.
    dc->ReCheckGameTask();
    EXPECT_EQ(data().CurrentTasks, before);
    EXPECT_FLOAT_EQ(dc->GetTaskLevelProgress(), 0.0f);
    EXPECT_TRUE(dc->isFinishGame());
}

TEST_F(DataFixture, OrderStartIsTrackedOncePerDevice) {
    dc->LoadLocalData();
    const int starts = Count(platform::AnalyticsService::kEventLevelStart);
    EXPECT_EQ(starts, 2);  // the two level-1 orders
    // Neither rebuilding the current orders nor logging a start directly may raise the count, so
    // the once-only guard also holds for direct calls to LogEventTaskStart.
    dc->ReSetListGameCurrentTasks();
    game::FirebaseServiceController::LogEventTaskStart("0_1_1");
    EXPECT_EQ(Count(platform::AnalyticsService::kEventLevelStart), starts);
}

TEST_F(DataFixture, FreeGiftTypeThresholds) {
    struct Case {
        std::vector<float> iap;
        float total;
        int level;
        int expected;
    };
    // Without purchases the type is the number of level thresholds reached: level 10 reaches 5 and
    // 10, giving 2. A total above zero gives 4 plus the purchase thresholds reached: 4.99 reaches
    // only 1.0, giving 5. A total of 0 falls back to the level even when purchase thresholds
    // exist.
    const Case cases[] = {
        {{}, 0, 4, 0}, {{}, 0, 10, 2}, {{}, 0, 25, 3}, {{1.0f, 10.0f}, 4.99f, 1, 5}, {{1.0f, 10.0f}, 0.5f, 1, 4},
        {{1.0f, 10.0f}, 12, 1, 6}, {{1.0f, 10.0f}, 0, 25, 3},
    };
    for (const auto& c : cases) {
        dc->SetGameData(GameData());
        dc->FreeGiftConfig.LevelThresholds = {5, 10, 20};
        dc->FreeGiftConfig.IAPThresholds = c.iap;
        data().Total_IAP = c.total;
        data().Level = c.level;
        EXPECT_EQ(dc->GetFreeGiftType(), c.expected) << c.total << " " << c.level;
    }
    dc->SetFreeGift(3, 1, 2);
    EXPECT_EQ(dc->GetFreeGiftData(3).Quota, 2);
    // Asking for a gift that has no entry creates one with quota 0, which is why the list then
    // holds two.
    EXPECT_EQ(dc->GetFreeGiftData(4).Quota, 0);
    EXPECT_EQ(data().ListFreeGift.size(), 2u);
}

TEST_F(DataFixture, TutorialsAreRecordedAndSavedOnce) {
    dc->LoadLocalData();
    // With the save file deleted first, its presence after the next call proves that the call
    // saved, and its absence proves that it didn't.
    std::filesystem::remove(Main());
    dc->AddDoneTutorial("t1");
    EXPECT_TRUE(std::filesystem::exists(Main()));
    std::filesystem::remove(Main());
    dc->AddDoneTutorial("t1");
    EXPECT_FALSE(std::filesystem::exists(Main()));
    EXPECT_EQ(std::count(data().Tutorials.begin(), data().Tutorials.end(), "t1"), 1);
}
