// After the level's last order the level panel offers the level-up; the doubled-reward choice is
// kept into the room, where the room's main screen performs the level-up.
#include "ScenarioGame.h"
#include "foundation/DataController.h"
#include "foundation/services/ShopSeam.h"
#include "progression/UIController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace {

struct EarningAds : game::IAds {
    std::vector<std::string> watched;
    void ShowVideoReward(std::function<void()> onEarned, std::function<void()> /*onClosed*/) override {
        if (onEarned) onEarned();
    }
    void OnWatchAdsCompleted(const std::string& placement) override { watched.push_back(placement); }
};


}  // namespace

TEST(LevelUpScenarioTest, TheDoubledLevelUpIsChosenOnTheBoardAndKeptIntoTheRoom) {
    const auto dir = scenario::FreshDir("levelup_scenario");
    const scenario::RemovedAtEnd removeAtEnd{dir};
    std::string error;
    auto options = scenario::HeadlessOptions(dir, error);
    ASSERT_TRUE(options) << error;
    GameApp app(*options);
    app.StartHeadless();
    ASSERT_EQ(scenario::Play(app, "wait 6\ntap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");

    // Item rewards fly to the board's queue, not to a corner of the screen.
    ASSERT_NE(game::UIController::Instance(), nullptr);
    const engine::GameObject* boardTarget = game::UIController::Instance()->ItemTarget();
    ASSERT_NE(boardTarget, nullptr);
    EXPECT_EQ(boardTarget->name, "QueueAnchor");

    // The player has finished every order of level 5 on the board.
    auto* dc = game::DataController::Instance();
    ASSERT_NE(dc, nullptr);
    dc->SetLevel(5);
    const auto* level = dc->GetPlayerLevelData(5);
    ASSERT_TRUE(level && level->TaskRequire);
    dc->GetGameData().DoneTasks = *level->TaskRequire;
    dc->GetGameData().Day = 3;  // its milestone asks for levels 5 and 6: not claimable yet
    auto ads = std::make_unique<EarningAds>();
    auto* seen = ads.get();
    game::Service<game::IAds>::Install(std::move(ads));

    const std::string shots = std::getenv("MERGE_SHOTS") ? std::getenv("MERGE_SHOTS") : dir.string();
    ASSERT_EQ(scenario::Play(app, "tap TopBar/Bar/Level\nwait 1\nexpect LevelPanel/Panel/LevelUp active\n"
                        "expect LevelPanel/Panel/GoLevel inactive\nshot " + shots + "/levelup_panel.png\n"
                        "tap LevelPanel/Panel/LevelUp/LevelUpX2\nwait 4\n"
                        "expect MainCanvas/MainMenuState active\n"),
              "");
    // The room took the doubled choice into its level-up, then set the multiplier back.
    EXPECT_EQ(dc->Level(), 6);
    EXPECT_EQ(dc->x2Rewards, 1);
    EXPECT_EQ(seen->watched, std::vector<std::string>{"LevelUpx2"});
    // In the room they fly to the Play button.
    const engine::GameObject* roomTarget = game::UIController::Instance()->ItemTarget();
    ASSERT_NE(roomTarget, nullptr);
    EXPECT_EQ(roomTarget->name, "PlayButton");
    game::ResetServices();
}
