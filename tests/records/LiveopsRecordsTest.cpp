/*
 * Reads the live event switches, the collect event's configuration and the saved event state from
 * JSON, and checks defaults and a stable round trip.
 */
#include "records/JsonCodec.h"
#include "records/LiveopsConfig.h"
#include "records/LiveopsData.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(LiveopsRecordsTest, SwitchesDefaultOnAndStateRoundTrips) {
    const auto cfg = FromJsonText<LiveopsConfig>(R"({"Rush":false})", "liveops_config");
    // Switches left out of the text count as on; only an explicit false turns one off.
    EXPECT_TRUE(cfg.Ranking && cfg.Collect && cfg.Achievement);
    EXPECT_FALSE(cfg.Rush);
    const auto collect = FromJsonText<EventCollectConfig>(
        R"({"SpawnPercent":12.5,"RewardThresholds":[{"Point":20,"Rewards":[{"Key":"Coin","Value":"100"}]}]})", "c");
    EXPECT_FLOAT_EQ(collect.SpawnPercent, 12.5f);
    EXPECT_EQ(collect.MergePercent, 0.0f);
    ASSERT_EQ(collect.RewardThresholds.size(), 1u);
    EXPECT_EQ(collect.RewardThresholds[0].Rewards[0].GetValueToInt(), 100);

    LiveopsData d;
    d.TimeStamp = 851234567.75;
    d.IsEndRush = true;
    d.ListAchievement.emplace_back("3", "-1");
    const std::string text = ToJsonText(d);
    // rfind with position 0 can match only at the start, so this is a prefix test that also fixes
    // the order of the first members.
    EXPECT_EQ(text.rfind(R"({"TimeStamp":851234567.75,"IsShowLBTut":false,)", 0), 0u) << text;
    EXPECT_EQ(ToJsonText(FromJsonText<LiveopsData>(text, "l")), text);
}

}  // namespace
}  // namespace game
