// The game itself, headless: start-up, the room, the board and back, and what it leaves on disk.
#include "app_test_util.h"

#include "foundation/SaveFiles.h"

#include <gtest/gtest.h>

#include <regex>

using namespace game;

namespace {

// The status starts at -1, which is also what apptest::Run returns for a child that did not exit
// normally, so 0 can only come from a finished run.
struct GameRun {
    std::filesystem::path dir;
    int status = -1;
    std::string log, scriptOut;
};

// Keeps standard output and the log apart, so a test can search one without the other. It doesn't
// judge the status, and it leaves the directory in place: the caller checks the result and removes
// the directory once it has looked at the files.
GameRun RunGame(const std::string& tag, const std::string& script, const std::string& extra = "") {
    GameRun r;
    r.dir = apptest::TempDir(tag);
    std::ofstream(r.dir / "script.txt") << script;
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --data-dir " +
                            (r.dir / "data").string() + " --script " + (r.dir / "script.txt").string() + " " + extra +
                            " > " + (r.dir / "out.txt").string() + " 2> " + (r.dir / "log.txt").string();
    r.status = apptest::Run(cmd);
    r.log = apptest::ReadFile(r.dir / "log.txt");
    r.scriptOut = apptest::ReadFile(r.dir / "out.txt");
    return r;
}

}  // namespace

TEST(GameStartTest, TapsToTheBoardAndBackAfterTheTenLoadSteps) {
    const auto r = RunGame("game_start",
                           "wait 6\n"
                           "expect Tutorial10000000/PlayButton active\n"
                           "tap Tutorial10000000/PlayButton\n"
                           "wait 3\n"
                           "expect MergeCanvas/HomeButton active\n"
                           "tap MergeCanvas/HomeButton\n"
                           "wait 3\n"
                           "expect MainCanvas/MainMenuState/Bottom/PlayButton active\n"
                           "tap MainCanvas/MainMenuState/Bottom/PlayButton\n"
                           "wait 3\n"
                           "expect MergeCanvas/HomeButton active\n");
    // A script line that fails makes the status non-zero, so this one check covers each expect
    // above.
    ASSERT_EQ(r.status, 0) << r.scriptOut << r.log;
    // The search resumes at the last match, so a step logged before its predecessor counts as
    // missing. The colon in the pattern keeps "step 1:" from matching "step 10:".
    size_t at = 0;
    for (int step = 1; step <= 10; ++step) {
        const auto next = r.log.find("LoadData step " + std::to_string(step) + ":", at);
        ASSERT_NE(next, std::string::npos) << "step " << step << " missing or out of order\n" << r.log;
        at = next;
    }
    // One line is expected for start-up and one for each of the three taps: room, board, room,
    // board. A screen that completes twice, or not at all, changes the list.
    const std::regex completed("OnLoadingCompleted: (\\w+) is showing");
    std::vector<std::string> shown;
    for (std::sregex_iterator it(r.log.begin(), r.log.end(), completed), end; it != end; ++it) shown.push_back((*it)[1]);
    EXPECT_EQ(shown, (std::vector<std::string>{"Decoration", "Merge", "Decoration", "Merge"}));
    EXPECT_TRUE(std::filesystem::exists(r.dir / "data" / SaveFiles::kMainFile));
    std::filesystem::remove_all(r.dir);
}

TEST(GameStartTest, TheAnalyticsLogHoldsNoSaveTextAndNoToken) {
    // A broken save makes the load report it; the report must not carry the save itself.
    const auto dir = apptest::TempDir("game_analytics");
    // An ofstream creates no directories, and the save has to be there before the game starts.
    std::filesystem::create_directories(dir / "data");
    const std::string secret = "{\"PlayerName\":\"Ada Secretname\",\"FacebookID\":\"fb-123456789\",\"Level\":";
    // The JSON stops inside the Level number with no closing brace, so it can't be parsed. The 400
    // nines make a long run that is easy to find: the check below for 200 in a row fails on a full
    // copy but lets a short excerpt pass.
    std::ofstream(dir / "data" / SaveFiles::kMainFile, std::ios::binary) << SaveFiles::Scramble(secret + std::string(400, '9'));
    // The expect also shows that the game still reaches its first tutorial with a save it can't
    // read.
    std::ofstream(dir / "script.txt") << "wait 6\nexpect Tutorial10000000/PlayButton active\n";
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --data-dir " +
                            (dir / "data").string() + " --script " + (dir / "script.txt").string() + " > /dev/null 2>&1";
    ASSERT_EQ(apptest::Run(cmd), 0);
    const std::string log = apptest::ReadFile(dir / "data" / "analytics.log");
    EXPECT_NE(log.find("ErrorDeserializeData"), std::string::npos) << log;
    EXPECT_EQ(log.find(std::string(200, '9')), std::string::npos) << "a whole save text went to analytics";
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LT(line.size(), 600u) << line;
        EXPECT_EQ(line.find("token"), std::string::npos) << line;
    }
    std::filesystem::remove_all(dir);
}
