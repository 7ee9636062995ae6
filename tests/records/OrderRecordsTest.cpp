/*
 * Reads tasks, daily tasks, player levels and free gift settings from short JSON texts and checks
 * what omitted members become. Some lists turn out empty and others have no value, and the level
 * and claim rules are tested on the results.
 */
#include "records/JsonCodec.h"
#include "records/FreeGift.h"
#include "records/GameTask.h"
#include "records/PlayerLevelData.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(OrderRecordsTest, OmittedListsAndRequiredLevel) {
    const auto tasks = FromJsonText<std::vector<GameTask>>(
        R"([{"TaskID":"0_5_4","TaskType":4,"UnlockRequirements":[{"Key":"2","Value":"5"},{"Key":"1","Value":"0_1_1"},{"Key":"2","Value":"7"}]},
            {"TaskID":"0_1_1"}])",
        "task_data");
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(tasks[0].IsLevelGated());
    // The rows with Key "2" carry levels, here 5 and 7, and the answer is 7. The row with Key "1"
    // names a task and does not count.
    EXPECT_EQ(tasks[0].GetRequiredLevel(), 7);
    EXPECT_EQ(tasks[1].GetRequiredLevel(), 0);
    EXPECT_TRUE(tasks[1].CompleteCondition.empty());
    EXPECT_TRUE(tasks[1].Rewards.empty());

    const auto daily = FromJsonText<DailyGameTask>(R"({"GameTask":{"TaskID":"1_11_1"},"ItemType":2,"SetNo":1,"TimeLimit":3600})", "d");
    EXPECT_EQ(daily.GameTask.TaskID, "1_11_1");
    EXPECT_EQ(daily.ItemType, 2);

    const auto level = FromJsonText<PlayerLevelData>(R"({"Level":3,"FunitureID":"1_112_1"})", "l");
    EXPECT_FALSE(level.Rewards.has_value());
    EXPECT_FALSE(level.TaskRequire.has_value());
    // Lists without a value are written as null, not [], so reading this text again keeps the
    // difference.
    EXPECT_EQ(ToJsonText(level), R"({"Level":3,"Exp":0,"Rewards":null,"TaskRequire":null,"FunitureID":"1_112_1","StoryID":"","IconID":""})");

    MilestonesData m;
    EXPECT_TRUE(m.CanClaim(1));  // nothing required
    m.LevelRequire = {3, 4};
    // The level has to be above each required one: with {3, 4}, level 4 is refused and 5 passes.
    EXPECT_FALSE(m.CanClaim(4));
    EXPECT_TRUE(m.CanClaim(5));
}

TEST(OrderRecordsTest, FreeGiftConfigDefaults) {
    const auto cfg = FromJsonText<FreeGiftConfig>("{}", "free_gift_data");
    EXPECT_EQ(cfg.LevelThresholds, (std::vector<int>{7, 9}));
    EXPECT_EQ(cfg.IAPThresholds, (std::vector<float>{5.99f}));
    EXPECT_EQ(ToJsonText(cfg), R"({"LevelThresholds":[7,9],"IAPThresholds":[5.99],"FreeGifts":[]})");
}

}  // namespace
}  // namespace game
