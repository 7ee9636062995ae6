// Daily orders and the order list, headless: a player at the level that unlocks daily orders sees
// a daily card counting down on the board, a start past its time limit replaces it, and the room's
// Tasks button opens the order list, whose Finish opens the detail panel.
#include "app_test_util.h"

#include "foundation/SaveFiles.h"
#include "records/GameData.h"

#include <gtest/gtest.h>

#include <regex>

using namespace game;

namespace {

std::string RunScript(const std::filesystem::path& dir, const std::string& script, const std::string& now) {
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --seed 38 --data-dir " +
                            (dir / "data").string() + " --fake-now " + now + " --script " + (dir / "script.txt").string() +
                            " > " + (dir / "out.txt").string() + " 2> " + (dir / "log.txt").string();
    EXPECT_EQ(apptest::Run(cmd), 0) << apptest::ReadFile(dir / "out.txt") << apptest::ReadFile(dir / "log.txt");
    return apptest::ReadFile(dir / "out.txt");
}

GameData Saved(const std::filesystem::path& dir) {
    return GameData::FromJsonText(*SaveFiles::Read(dir / "data" / SaveFiles::kMainFile));
}

// Level 2, level 1's orders done: the first daily group (unlocked at level 2) gets its order.
GameData AtLevelTwo() {
    GameData r;
    r.Level = 2;
    for (int i = 1; i <= 13; ++i) r.DoneTasks.push_back("0_1_" + std::to_string(i));
    r.Tutorials = {"10000000"};
    r.IIDOnBoard.emplace_back("1_1_1", Point(1, 1));
    // What the level's main orders need is on the board, so no item kind is lacking and the daily
    // choice is free to ask for the first chain.
    int x = 2;
    for (const char* id : {"2_1_2", "2_1_2", "3_1_1", "3_1_1", "3_1_1", "2_1_1"}) r.IIDOnBoard.emplace_back(id, Point(x++, 1));
    return r;
}

// The countdown texts of the daily card in each tree dump, in order.
std::vector<std::string> Countdowns(const std::string& out) {
    std::vector<std::string> texts;
    const std::regex time(R"re(Time \(Text "(\d+:\d\d)"\))re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), time); it != std::sregex_iterator(); ++it)
        texts.push_back((*it)[1]);
    return texts;
}

const char* kCard = "OrderStrip/Strip/Viewport/Content/DailyOrderCard";

}  // namespace

// The board's Orders button opens the same list.
TEST(DailyScript, TheDailyCardCountsDownAndAStartPastItsLimitReplacesIt) {
    const auto dir = apptest::TempDir("daily_board");
    std::filesystem::create_directories(dir / "data");
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, AtLevelTwo().ToJsonText()));
    const std::string shot = (dir / "strip.png").string();
    const std::string first = RunScript(dir,
                                        "wait 8\n"
                                        "tap MainCanvas/MainMenuState/Bottom/PlayButton\n"
                                        "wait 6\n"
                                        "expect " + std::string(kCard) + " active\n"
                                        "dump tree\n"
                                        "wait 3\n"
                                        "dump tree\n"
                                        "drag 900,250 60,250\n"
                                        "wait 1\n"
                                        "shot " + shot + "\n"
                                        "tap MergeCanvas/TaskButton\n"
                                        "wait 1\n"
                                        "expect TaskPanel active\n",
                                        "2026-12-28T10:00:00");
    const auto times = Countdowns(first);
    ASSERT_EQ(times.size(), 2u) << first;
    EXPECT_LT(times[1], times[0]);  // "59:45" after "59:48": counting down
    EXPECT_EQ(times[0].substr(0, 2), "59");
    EXPECT_TRUE(std::filesystem::exists(shot));
    const GameData before = Saved(dir);
    ASSERT_EQ(before.ListCurrentDailyTasks.size(), 1u);
    const KeyValue given = before.ListCurrentDailyTasks[0];

    // The same day, an hour and a minute later: the order ran out while the game was closed.
    const std::string second = RunScript(dir, "wait 8\ndump record\n", "2026-12-28T11:01:00");
    const size_t open = second.find('{'), close = second.rfind('}');
    ASSERT_NE(open, std::string::npos) << second;
    const GameData after = GameData::FromJsonText(second.substr(open, close - open + 1));
    ASSERT_EQ(after.ListCurrentDailyTasks.size(), 1u);
    EXPECT_GT(std::stoll(after.ListCurrentDailyTasks[0].Value), std::stoll(given.Value) + 3600);
    EXPECT_EQ(after.ListCurrentDailyTasks[0].Key.substr(0, 5), "1_101");  // a set-1 order of the same group
    std::filesystem::remove_all(dir);
}

TEST(DailyScript, TheRoomsTasksButtonOpensTheListAndFinishTheDetailPanel) {
    const auto dir = apptest::TempDir("daily_room");
    std::filesystem::create_directories(dir / "data");
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, AtLevelTwo().ToJsonText()));
    RunScript(dir,
              "wait 8\n"
              "tap MainCanvas/MainMenuState/Bottom/TaskButton\n"
              "wait 1\n"
              "expect TaskPanel active\n"
              "expect TaskPanel/Panel/List/Viewport/Content/TaskItem/Finish active\n"
              "shot " + (dir / "list.png").string() + "\n"
              "tap TaskPanel/Panel/List/Viewport/Content/TaskItem/Finish\n"
              "wait 4\n"
              "expect TaskDetail/Panel/Claim active\n"
              "shot " + (dir / "detail.png").string() + "\n"
              "tap TaskDetail/Panel/Claim\n"
              "wait 3\n",
              "2026-12-28T10:00:00");
    EXPECT_TRUE(std::filesystem::exists(dir / "list.png") && std::filesystem::exists(dir / "detail.png"));
    const GameData after = Saved(dir);
    EXPECT_EQ(after.DoneTasks.size(), 14u);  // the first row's order, claimed from the room
    std::filesystem::remove_all(dir);
}
