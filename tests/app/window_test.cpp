// Opens the real window on a virtual X display and clicks the demo button with xdotool.
// Skips when Xvfb or xdotool is missing (scripts/setup installs both) or no display starts.
#include "app_test_util.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "foundation/SaveFiles.h"
#include "records/GameData.h"

#include <chrono>
#include <thread>

extern char** environ;

namespace {

class Child {
public:
    explicit Child(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

bool Exists(const char* p) { return std::filesystem::exists(p); }

// Waits up to `tenths` tenths of a second for a text to appear in a file.
bool WaitFor(const std::filesystem::path& file, const std::string& text, int tenths) {
    for (int i = 0; i < tenths; ++i) {
        if (apptest::ReadFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A virtual X display for one test; `name` is empty when none could be started.
struct VirtualDisplay {
    std::unique_ptr<Child> xvfb;
    std::string name;
    explicit VirtualDisplay(int first) {
        int display = first + ::getpid() % 9;
        while (display < first + 30 && Exists(fmt::format("/tmp/.X11-unix/X{}", display).c_str())) ++display;
        const std::string candidate = fmt::format(":{}", display);
        xvfb = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/Xvfb", candidate, "-screen", "0", "800x1000x24", "-nolisten", "tcp"});
        const std::string socket = fmt::format("/tmp/.X11-unix/X{}", display);
        for (int i = 0; i < 100 && !Exists(socket.c_str()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (xvfb->running() && Exists(socket.c_str())) name = candidate;
    }
};

}  // namespace

TEST(WindowTest, ClickOnTheDemoButtonRunsItsCallback) {
    if (!Exists("/usr/bin/Xvfb") || !Exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay x(90);
    if (x.name.empty()) GTEST_SKIP() << "no virtual display could be started";
    const std::string name = x.name;

    const auto dir = apptest::TempDir("window");
    const auto log = dir / "log.txt";
    const std::string env = "DISPLAY=" + name + " ";
    // The X, D-Bus and GL libraries that SDL loads keep allocations past exit (some from unloaded
    // modules no suppression can name); the game's own code is leak-checked by the headless tests.
    const std::string noLeakCheck = "ASAN_OPTIONS=detect_leaks=0 ";
    // The game runs a fixed number of frames in the background while xdotool clicks.
    const std::string game = env + noLeakCheck + apptest::Executable().string() + " --demo --frames 480 --data-dir " + (dir / "data").string() +
                             " --shot " + (dir / "window.png").string() + " > " + log.string() + " 2>&1; echo $? > " +
                             (dir / "status").string();
    ASSERT_EQ(apptest::Run("(" + game + ") &"), 0);
    const std::string wid = (dir / "wid").string();
    ASSERT_EQ(apptest::Run(env + "timeout 20 xdotool search --sync --onlyvisible --name '^mergegame$' > " + wid), 0)
        << apptest::ReadFile(log);
    // The demo is built right after the window opens; wait for that line, then for a few frames.
    ASSERT_TRUE(WaitFor(log, "window open", 200)) << apptest::ReadFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const engine::Vec2 button = apptest::DemoPoint("Panel/PlayButton", 540, 960);
    const std::string id = apptest::ReadFile(wid).substr(0, apptest::ReadFile(wid).find('\n'));
    const std::string click = env + fmt::format("xdotool mousemove --window {} {} {} click 1", id, static_cast<int>(button.x),
                                                static_cast<int>(button.y));
    EXPECT_EQ(apptest::Run(click), 0);
    EXPECT_TRUE(WaitFor(log, "demo button clicked (1)", 100)) << apptest::ReadFile(log);
    ASSERT_TRUE(WaitFor(dir / "status", "\n", 1200)) << "the game did not end after its frames";
    EXPECT_EQ(apptest::ReadFile(dir / "status"), "0\n") << apptest::ReadFile(log);
    EXPECT_NE(apptest::ReadFile(log).find("demo button clicked (1)"), std::string::npos) << apptest::ReadFile(log);
    EXPECT_TRUE(std::filesystem::exists(dir / "window.png"));
    std::filesystem::remove_all(dir);
}

// The same window: Play on the first-run welcome, then the real mouse drags one "1_1_1" onto the other.
// A clean end saves the board, so the save shows the merge.
TEST(WindowTest, MouseDragMergesTwoItemsOnTheBoard) {
    if (!Exists("/usr/bin/Xvfb") || !Exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay x(100);
    if (x.name.empty()) GTEST_SKIP() << "no virtual display could be started";
    const std::string name = x.name;

    const engine::Vec2 play = apptest::TemplatePoint("Tutorial10000000", "PlayButton", 540, 960);  // a new player's first Play
    const engine::Vec2 from = apptest::TemplatePoint("Merge", "Board/Cells/3_3", 540, 960);
    const engine::Vec2 to = apptest::TemplatePoint("Merge", "Board/Cells/5_3", 540, 960);
    const auto dir = apptest::TempDir("window-board");
    const auto log = dir / "log.txt";
    const std::string env = "DISPLAY=" + name + " ";
    const std::string game = env + "ASAN_OPTIONS=detect_leaks=0 " + apptest::Executable().string() +
                             " --frames 1500 --offline --board-tutorials off --data-dir " + (dir / "data").string() + " > " + log.string() +
                             " 2>&1; echo $? > " + (dir / "status").string();
    ASSERT_EQ(apptest::Run("(" + game + ") &"), 0);
    const std::string wid = (dir / "wid").string();
    ASSERT_EQ(apptest::Run(env + "timeout 20 xdotool search --sync --onlyvisible --name '^mergegame$' > " + wid), 0)
        << apptest::ReadFile(log);
    const std::string id = apptest::ReadFile(wid).substr(0, apptest::ReadFile(wid).find('\n'));
    auto mouse = [&](const std::string& what) { return apptest::Run(env + "xdotool " + what); };
    ASSERT_TRUE(WaitFor(log, "Decoration is showing", 300)) << apptest::ReadFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(mouse(fmt::format("mousemove --window {} {} {} click 1", id, int(play.x), int(play.y))), 0);
    ASSERT_TRUE(WaitFor(log, "Merge is showing", 300)) << apptest::ReadFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(mouse(fmt::format("mousemove --window {} {} {} mousedown 1", id, int(from.x), int(from.y))), 0);
    for (int step = 1; step <= 6; ++step) {
        const float t = step / 6.0f;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        mouse(fmt::format("mousemove --window {} {} {}", id, int(from.x + (to.x - from.x) * t), int(from.y + (to.y - from.y) * t)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(mouse("mouseup 1"), 0);
    // A bound, not a timing: under load (sanitizers, software GL) 1500 frames can take a minute.
    ASSERT_TRUE(WaitFor(dir / "status", "\n", 3000)) << "the game did not end after its frames";
    EXPECT_EQ(apptest::ReadFile(dir / "status"), "0\n") << apptest::ReadFile(log);
    const auto text = game::SaveFiles::Read(dir / "data" / game::SaveFiles::kMainFile);
    ASSERT_TRUE(text) << apptest::ReadFile(log);
    const game::GameData record = game::GameData::FromJsonText(*text);
    int small = 0, merged = 0;
    for (const auto& item : record.IIDOnBoard) {
        small += item.ID == "1_1_1";
        merged += item.ID == "1_1_2" && item.Point == game::Point(5, 3);
    }
    EXPECT_EQ(small, 0) << apptest::ReadFile(log);
    EXPECT_EQ(merged, 1) << apptest::ReadFile(log);
    std::filesystem::remove_all(dir);
}
