// The room's level-up reports the level just completed and then, at the chosen levels, its
// milestone, through the attribution stand-in with the shipped tokens.
#include "ScenarioGame.h"
#include "app/GameApp.h"
#include "foundation/DataController.h"
#include "foundation/SceneController.h"
#include "platform/Attribution.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace {

std::string Play(GameApp& app, const std::string& lines) {
    std::istringstream script(lines);
    std::ostringstream out;
    return app.RunScript(script, out) == 0 ? std::string() : out.str() + " (failed)";
}

using Events = std::vector<platform::AttributionEvent>;
platform::AttributionEvent Ev(const char* token, const char* level) { return {token, {{"level", level}}}; }

TEST(AttributionScenarioTest, LevelUpsSendTheLevelCompletedThenTheirMilestone) {
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("attribution_scenario_{}", ::getpid());
    std::filesystem::remove_all(dir);
    const scenario::RemovedAtEnd removeAtEnd{dir};
    std::string error;
    auto options = Options::Parse({"--headless", "--data-dir", (dir / "data").string(), "--log-level", "warn"}, error);
    ASSERT_TRUE(options) << error;
    GameApp app(*options);
    app.StartHeadless();
    ASSERT_EQ(Play(app, "wait 6\ntap Tutorial10000000/PlayButton\nwait 3\nexpect MergeCanvas/HomeButton active\n"), "");
    auto* dc = game::DataController::Instance();
    ASSERT_NE(dc, nullptr);

    struct Case {
        int from;
        Events expected;
    };
    const Case cases[] = {
        {11, {Ev("lvlc01", "11"), Ev("lvc011", "11")}},
        {6, {Ev("lvlc01", "6"), Ev("lvs007", "7")}},
        {12, {Ev("lvlc01", "12")}},
        {8, {Ev("lvlc01", "8"), Ev("lvs009", "9")}},
    };
    for (const auto& c : cases) {
        dc->SetLevel(c.from);
        const auto* level = dc->GetPlayerLevelData(c.from);
        ASSERT_TRUE(level && level->TaskRequire) << c.from;
        dc->GetGameData().DoneTasks = *level->TaskRequire;
        platform::Attribution::Instance().Clear();
        // Arriving in the room performs the level-up (the room is loaded again for each case).
        auto* scenes = game::SceneController::Instance();
        ASSERT_NE(scenes, nullptr);
        scenes->LoadScene("Decoration", true, true);
        ASSERT_EQ(Play(app, "wait 4\nexpect MainCanvas/MainMenuState active\n"), "") << c.from;
        EXPECT_EQ(dc->Level(), c.from + 1);
        Events levels;  // tutorial steps the room may also report are not part of this
        for (const auto& e : platform::Attribution::Instance().Events())
            if (e.token != "tutc01") levels.push_back(e);
        EXPECT_EQ(levels, c.expected) << "from level " << c.from;
    }
}

}  // namespace
