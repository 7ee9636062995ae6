/*
 * Runs text scripts through ScriptRunner inside the test process and checks the exit status, the
 * printed text and the frames used. The fixture sets up an engine on a fake clock with the Demo
 * template, and its Play method gives the runner hooks that step that engine, note the shots and
 * supply a record. Pointer and touch state are reached through process-wide Current() objects, so
 * tests reset them around their work. One test takes the demo away and drives the room's camera
 * instead, and another plays the same commands through a whole GameApp.
 */
#include "app/DemoScreen.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"
#include "engine/Camera.h"
#include "engine/Touch.h"
#include "renovation/RoomWorld.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The counters and lists belong to the test, not to a call of Play: frames and shots keep growing
// over several calls, while the output text is replaced each time.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
        engine::ui::Screen::SetSize(540, 960);
        engine::ui::EventSystem::Current().Reset();
        RegisterAppComponents();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no script runs without
        // the demo.
        ASSERT_NE(engine::Templates::Instantiate("Demo"), nullptr);
    }
    void TearDown() override { engine::ui::EventSystem::Current().Reset(); }

    int Play(const std::string& script, std::string& out) {
        ScriptRunner::Hooks hooks;
        // One hook call is one step of 1/60 s, which lets tests turn seconds into frame counts:
        // "wait 0.5" is 30 frames.
        hooks.frame = [this] { engine_->Step(1.0 / 60); ++frames; };
        // Only notes the name and reports success; no picture is written.
        hooks.shot = [this](const std::string& f) { shots.push_back(f); return true; };
        // Reads the member when the script asks, so a test sets record before Play. Left empty,
        // the dump prints "no record".
        hooks.record = [this]() -> std::optional<std::string> { return record; };
        ScriptRunner runner(hooks);
        std::istringstream in(script);
        std::ostringstream os;
        const int status = runner.Run(in, os);
        out = os.str();
        return status;
    }

    std::unique_ptr<engine::Engine> engine_;
    int frames = 0;
    std::vector<std::string> shots;
    std::optional<std::string> record;
};

}  // namespace

TEST_F(ScriptTest, TapsByPathAndPointAndChecksWhatItSees) {
    std::string out;
    // An object that does not exist passes as inactive, as Demo/Nothing shows, while expecting it
    // to be active fails.
    const int status = Play(
        "# comment\n"
        "wait 0.5\n"
        "expect Demo/Panel/Status text=Tap the button\n"
        "tap Demo/Panel/PlayButton\n"
        "expect Demo/Panel/Status text=Clicked 1\n"
        "tap 540,1460\n"          // the button's centre in reference units
        "expect Demo/Panel/Status text=Clicked <color=#D9534F>2</color>\n"
        "tap 100,100\n"           // nothing there
        "expect Demo/Panel/PlayButton active\n"
        "expect Demo/Nothing inactive\n"
        "shot a.png\n"
        "dump record\n",
        out);
    EXPECT_EQ(status, 0) << out;
    // The wait takes 30 frames, and the three taps, including the one on empty space, make up the
    // other 6.
    EXPECT_EQ(frames, 30 + 6);
    EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
    EXPECT_EQ(out, "no record\n");
}

TEST_F(ScriptTest, FailuresStopTheRunAndSayWhatWasSeen) {
    struct Case {
        const char* script;
        const char* message;
    };
    // In each case the first command fails. The first script has "frames 5" after it, which would
    // show in the counter if the run went on.
    for (const Case& c : std::vector<Case>{
             {"expect Demo/Panel/Status text=Won\nframes 5\n", "line 1: expected Demo/Panel/Status text=Won, saw text=Tap the button"},
             {"expect Demo/Panel inactive\n", "saw active"},
             {"expect Demo/Gone active\n", "saw no such object"},
             {"tap Demo/Gone\n", "no object Demo/Gone"},
             {"jump 3\n", "unknown command jump"},
             {"wait soon\n", "wait needs seconds"},
             {"drag 1,2\n", "drag needs FROM and TO"},
         }) {
        std::string out;
        // Play does not clear the counter, so each case starts it from zero.
        frames = 0;
        EXPECT_EQ(Play(c.script, out), 1) << c.script;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(frames, 0) << "nothing after the failure runs";
    }
}

TEST_F(ScriptTest, DumpsTheTreeAndTheRecordTheGameRegistered) {
    record = std::string("{\"Level\":3}");
    std::string out;
    EXPECT_EQ(Play("dump record\ndump tree\n", out), 0);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // record is printed before the tree.
    EXPECT_EQ(out.rfind("{\"Level\":3}\n", 0), 0u);
    EXPECT_NE(out.find("scene Init\n  Demo (Canvas, CanvasScaler, GraphicRaycaster, DemoScreen"), std::string::npos) << out;
    // The indent grows by two spaces a level: Demo has 2, its Panel 4 and PlayButton 6.
    EXPECT_NE(out.find("      PlayButton (Image button, Button)\n"), std::string::npos) << out;
}

TEST_F(ScriptTest, DragMovesThePointerAcrossFrames) {
    std::string out;
    // The press begins on the button and ends away from it, so it must not count as a click and
    // the status keeps its first text.
    EXPECT_EQ(Play("drag Demo/Panel/PlayButton 540,200\nexpect Demo/Panel/Status text=Tap the button\n", out), 0) << out;
    EXPECT_EQ(frames, 14);
    EXPECT_FALSE(engine::ui::EventSystem::Current().pointerDown());
}

#include "app/GameApp.h"

#include <fmt/format.h>

#include <filesystem>

// Scenario tests drive the whole app in-process with the same commands.
TEST(GameAppScriptTest, PlaysScriptsInProcessWithTheRecordTheGameRegistered) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("gameapp_{}", ::getpid());
    std::string error;
    auto options = Options::Parse({"--headless", "--demo", "--data-dir", dir.string(), "--log-level", "warn"}, error);
    ASSERT_TRUE(options) << error;
    GameApp app(*options);
    app.SetRecordDump([] { return std::optional<std::string>("{\"Gold\":110}"); });
    std::istringstream script("tap Demo/Panel/PlayButton\nexpect Demo/Panel/Status text=Clicked 1\ndump record\nshot " +
                              (dir / "s.png").string() + "\n");
    std::ostringstream out;
    EXPECT_EQ(app.RunScript(script, out), 0) << out.str();
    EXPECT_EQ(out.str(), "{\"Gold\":110}\n");
    // Here the shot goes through the app and leaves a real file, unlike the fixture's hook.
    EXPECT_TRUE(std::filesystem::exists(dir / "s.png"));
    std::filesystem::remove_all(dir);
}

// The script's pointer reaches the room's fingers as the window's does: a drag moves the camera
// rig and the wheel zooms.
TEST_F(ScriptTest, DragAndWheelMoveAndZoomTheRoomCamera) {
    // Reset at both ends: a failed ASSERT leaves the test early and skips the last line, so the
    // start cannot rely on an earlier test having cleaned up.
    engine::Touch::Current().Reset();
    // Only the room: the demo panel would take the pointer as interface.
    engine_->DestroyImmediate(engine_->activeScene().FindRoot("Demo"));
    engine::GameObject* world = engine::GameObject::Create("World");
    game::RoomWorld::Mount(*world);
    engine::GameObject* rig = world->Find("CameraRig");
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    std::string out;
    ASSERT_EQ(Play("wait 0.1\ndrag 100,300 100,700\n", out), 0) << out;
    // The room follows the finger: 400 reference units down move the rig up by that many world
    // units over 100 reference units each (the camera shows 19.2 units on 1920).
    EXPECT_NEAR(engine::WorldSpace::Position(*rig).y, 4, 0.05);
    const float before = camera->orthographicSize;
    ASSERT_EQ(Play("wheel 100,300 2\nwait 0.1\n", out), 0) << out;
    // A smaller orthographic size shows less of the world, so a positive wheel amount zooms in.
    EXPECT_LT(camera->orthographicSize, before);
    EXPECT_NE(Play("wheel 100,300 x\n", out), 0);
    engine::Touch::Current().Reset();
}
