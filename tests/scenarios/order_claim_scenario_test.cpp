// The main road on the board: the first order ticks on the strip, its claim books it once, credits
// its rewards once, takes its items off the board and leaves the strip ready for the next claim.
#include "ScenarioGame.h"
#include "foundation/DataController.h"
#include "progression/UIController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

#include <filesystem>
#include <sstream>


TEST(OrderClaimScenarioTest, ANewPlayerClaimsTheFirstOrderOnce) {
    const auto dir = scenario::FreshDir("order_claim");
    std::string error;
    auto options = scenario::HeadlessOptions(dir, error, {"--seed", "3"});
    ASSERT_TRUE(options) << error;
    auto app = std::make_unique<GameApp>(*options);
    app->StartHeadless();
    ASSERT_EQ(scenario::Play(*app, "wait 6\ntap Tutorial10000000/PlayButton\nwait 3\n"), "");
    auto* dc = game::DataController::Instance();
    ASSERT_NE(dc, nullptr);
    ASSERT_FALSE(dc->GetGameData().CurrentTasks.empty());
    EXPECT_EQ(dc->GetGameData().CurrentTasks.front(), "0_1_1");
    const auto order = dc->GetGameTaskData("0_1_1");
    ASSERT_TRUE(order && !order->CompleteCondition.empty());
    const std::string need = order->CompleteCondition.front().Key;
    const int before = dc->CountItem(need);
    const int gold = dc->Gold();

    const std::string card = "OrderStrip/Strip/Viewport/Content/OrderCard";
    const std::string shots = std::getenv("MERGE_SHOTS") ? std::getenv("MERGE_SHOTS") : dir.string();
    ASSERT_EQ(scenario::Play(*app, "expect " + card + "/Card/Claim2 active\nexpect " + card + "/Card/Needs/Need0/Tick active\nshot " +
                            shots + "/strip.png\ntap " + card + "/Card/Claim2\nwait 3\n"),
              "");
    const auto& record = dc->GetGameData();
    EXPECT_EQ(std::count(record.DoneTasks.begin(), record.DoneTasks.end(), "0_1_1"), 1);
    EXPECT_EQ(std::count(record.CurrentTasks.begin(), record.CurrentTasks.end(), "0_1_1"), 0);
    EXPECT_EQ(dc->CountItem(need), before - game::DataController::SafeInt(order->CompleteCondition.front().Value, "need"));
    int expected = gold;
    for (const auto& reward : order->Rewards)
        if (reward.Key == "204_4_1") expected += game::DataController::SafeInt(reward.Value, "reward");
        else if (reward.Key == "Coin") expected += game::DataController::SafeInt(reward.Value, "reward");
    EXPECT_EQ(dc->Gold(), expected);
    // The card's own finish animation ends before the claim does; the claim still ends, so the next
    // card can be claimed in the same visit.
    auto* ui = game::UIController::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->animating);
    ASSERT_EQ(scenario::Play(*app, "shot " + shots + "/strip_after_claim.png\n"), "");
    app.reset();  // its file workers write into dir until the game is gone
    std::filesystem::remove_all(dir);
}
