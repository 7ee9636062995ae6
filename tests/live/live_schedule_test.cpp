// The weekly schedule on a fake clock: windows with both ends inside, the Sunday rule, themes,
// level gates, teasers, resets of the device events and the test switches.
#include "LiveFixture.h"

#include "engine/Settings.h"

using namespace game;
using engine::DateTime;

namespace {

struct ScheduleTest : livetest::LiveFixture {
    // Every row runs in UTC+0 with the controller built at the row's time.
    void Reset(const DateTime& local, int level = 11) {
        clock->SetUtcOffset(0);
        At(local);
        SetLevel(level);
        live = std::make_unique<LiveopsController>();
        live->CheckEvent();
    }
};

TEST_F(ScheduleTest, TheWeekTable) {
    struct Case {
        DateTime now;
        bool collect, achievement, rush, ranking, preRush, preRanking;
    };
    const Case cases[] = {
        {DateTime::Make(2024, 3, 4, 0, 0, 0), true, false, false, false, false, false},   // Monday: exactly 24 h to the rush
        {DateTime::Make(2024, 3, 4, 0, 0, 1), true, false, false, false, true, false},
        {DateTime::Make(2024, 3, 5, 0, 0, 0), true, false, true, false, false, false},    // 0 s is not "before"
        {DateTime::Make(2024, 3, 6, 0, 0, 0), true, false, true, false, false, false},    // exactly 24 h to the ranking
        {DateTime::Make(2024, 3, 6, 0, 0, 1), true, false, true, false, false, true},
        {DateTime::Make(2024, 3, 7, 0, 0, 0), true, false, true, true, false, false},     // both ends inside
        {DateTime::Make(2024, 3, 7, 0, 0, 1), false, false, false, true, false, false},
        {DateTime::Make(2024, 3, 7, 12, 0, 0), false, false, false, true, false, false},  // the device events' gap day
        {DateTime::Make(2024, 3, 8, 0, 0, 0), false, true, false, true, false, false},
        {DateTime::Make(2024, 3, 10, 23, 59, 59), false, true, false, true, false, false},
    };
    for (const auto& c : cases) {
        Reset(c.now);
        const std::string at = c.now.ToIso();
        EXPECT_EQ(live->IsInCollectEvent(), c.collect) << at;
        EXPECT_EQ(live->IsInAchievementEvent(), c.achievement) << at;
        EXPECT_EQ(live->IsInRushEvent(), c.rush) << at;
        EXPECT_EQ(live->IsInLBEvent(), c.ranking) << at;
        EXPECT_EQ(live->IsPreRush(), c.preRush) << at;
        EXPECT_EQ(live->IsPreLeaderboard(), c.preRanking) << at;
    }
}

TEST_F(ScheduleTest, TheWeeksThemeComesFromItsMondaysDayOfYear) {
    struct Case {
        DateTime now;
        int index;
        const char* item;
        DateTime monday;
    };
    const Case cases[] = {
        {DateTime::Make(2024, 3, 10, 12), 1, "2002_4_1", DateTime::Make(2024, 3, 4)},  // Sunday: six days back
        {DateTime::Make(2024, 3, 4, 12), 1, "2002_4_1", DateTime::Make(2024, 3, 4)},   // Monday: today
        {DateTime::Make(2024, 1, 3, 12), 0, "2001_4_1", DateTime::Make(2024, 1, 1)},
        {DateTime::Make(2024, 3, 11, 9), 2, "2003_4_1", DateTime::Make(2024, 3, 11)},
        {DateTime::Make(2025, 1, 8, 9), 0, "2001_4_1", DateTime::Make(2025, 1, 6)},    // day 6
        {DateTime::Make(2024, 1, 9, 9), 1, "2002_4_1", DateTime::Make(2024, 1, 8)},    // day 8
    };
    for (const auto& c : cases) {
        Reset(c.now);
        EXPECT_EQ(live->CollectIndex, c.index) << c.now.ToIso();
        EXPECT_EQ(live->CollectItem(), c.item) << c.now.ToIso();
        EXPECT_DOUBLE_EQ(live->CollectStartTime, c.monday.ToEpochSeconds()) << c.now.ToIso();
        EXPECT_DOUBLE_EQ(live->AchievementEndTime, c.monday.ToEpochSeconds() + 7 * 86400) << c.now.ToIso();
    }
}

TEST_F(ScheduleTest, LevelGates) {
    struct Case {
        int level;
        bool collect, rush, ranking;
    };
    for (const Case c : {Case{5, false, false, false}, {6, true, false, false}, {7, true, true, false}, {10, true, true, false},
                         {11, true, true, true}}) {
        Reset(DateTime::Make(2024, 3, 7), c.level);
        EXPECT_EQ(live->IsInCollectEvent(), c.collect) << c.level;
        EXPECT_EQ(live->IsInRushEvent(), c.rush) << c.level;
        EXPECT_EQ(live->IsInLBEvent(), c.ranking) << c.level;
    }
}

TEST_F(ScheduleTest, TheServerOffsetMovesTheServerWindows) {
    Reset(DateTime::Make(2024, 3, 6, 23, 55));
    api->DiffTime = 300;
    live->CheckEvent();
    EXPECT_TRUE(live->IsInLBEvent());
    EXPECT_TRUE(live->IsInRushEvent());
    Reset(DateTime::Make(2024, 3, 7, 0, 5));
    api->DiffTime = -600;
    live->CheckEvent();
    EXPECT_FALSE(live->IsInLBEvent());
    EXPECT_TRUE(live->IsInRushEvent());
}

TEST_F(ScheduleTest, DeviceProgressIsClearedOnANewWindowAndWhenTheClockGoesBack) {
    // A new record (stamps 0): the first check clears both and stores this week's ends.
    Reset(DateTime::Make(2024, 3, 5, 12));
    EXPECT_DOUBLE_EQ(progress().CollectEndTime, LiveopsController::Stamp(DateTime::Make(2024, 3, 7).ToEpochSeconds()));
    EXPECT_DOUBLE_EQ(progress().AchievementEndTime, LiveopsController::Stamp(DateTime::Make(2024, 3, 11).ToEpochSeconds()));

    // Inside the window the progress stays.
    progress().CollectPoint = 30;
    progress().CollectThreshold = 2;
    progress().IsShowCollectTut = true;
    At(DateTime::Make(2024, 3, 6, 12));
    live->CheckEvent();
    EXPECT_EQ(progress().CollectPoint, 30);

    // Exactly at the end it still runs; a second later the check clears it.
    At(DateTime::Make(2024, 3, 7));
    live->CheckEvent();
    EXPECT_EQ(progress().CollectThreshold, 2);
    IngameItemData token;
    token.ID = "2002_4_2";
    data().ListItemInQueue.push_back(token);
    At(DateTime::Make(2024, 3, 7, 0, 0, 1));
    live->CheckEvent();
    ASSERT_FALSE(data().ListItemInQueue.empty());
    EXPECT_EQ(data().ListItemInQueue.back().ID, "204_4_2");  // last window's token became coins
    EXPECT_EQ(progress().CollectPoint, 0);
    EXPECT_EQ(progress().CollectThreshold, 0);
    EXPECT_FALSE(progress().IsShowCollectTut);

    // The clock set back before the last check clears both device events.
    progress().CollectPoint = 9;
    progress().AchievementPoint = 9;
    At(DateTime::Make(2024, 3, 6, 12));
    live->CheckEvent();
    EXPECT_EQ(progress().CollectPoint, 0);
    EXPECT_EQ(progress().AchievementPoint, 0);
}

TEST_F(ScheduleTest, ATestSwitchKeepsItsEventRunningAndItsProgress) {
    engine::Settings::Instance().SetString(LiveopsController::kCheatCollect, "true");
    Reset(DateTime::Make(2024, 3, 7, 12), 1);
    progress().CollectPoint = 25;
    live->CheckEvent();
    EXPECT_TRUE(live->IsInCollectEvent());
    EXPECT_EQ(progress().CollectPoint, 25);
    engine::Settings::Instance().SetString(LiveopsController::kCheatCollect, "false");
}

TEST_F(ScheduleTest, ChancesFollowTheThemeAndStopWhenTheLadderIsDone) {
    live->eventCollectConfig.SpawnPercent = 10;
    live->eventCollectConfig.MergePercent = 5;
    live->eventCollectConfig.RewardThresholds = {{10, {{"Coin", "10"}}}};
    auto check = [&](const DateTime& now) {
        clock->SetUtcOffset(0);
        At(now);
        live->DayOfYear = -1;
        live->CheckEvent();
    };
    SetLevel(8);
    check(DateTime::Make(2024, 3, 5));  // index 1: generator taps
    EXPECT_EQ(live->CollectSpawnPercent(), 10);
    EXPECT_EQ(live->CollectMergePercent(), 0);
    check(DateTime::Make(2024, 3, 12));  // index 2: merges
    EXPECT_EQ(live->CollectMergePercent(), 5);
    progress().CollectThreshold = 1;  // every step claimed
    live->CheckEvent();
    EXPECT_EQ(live->CollectMergePercent(), 0);
    EXPECT_EQ(live->CollectSpawnPercent(), 0);
}

TEST_F(ScheduleTest, BackendWindowsSurviveALocalDayChange) {
    Reset(DateTime::Make(2024, 3, 8, 10));
    live->SetServerWindow(true, DateTime::Make(2024, 3, 8, 10).ToEpochSeconds(), DateTime::Make(2024, 3, 9, 0).ToEpochSeconds());
    live->CheckEvent();
    EXPECT_TRUE(live->IsInLBEvent());
    At(DateTime::Make(2024, 3, 9, 0, 0, 5));  // the backend's event is over; the fallback would still run
    live->CheckEvent();
    EXPECT_FALSE(live->IsInLBEvent());
}

}  // namespace
