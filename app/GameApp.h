#pragma once
// Wires the engine and the game together and runs the frame loop: in an SDL window, or headless
// with an offscreen renderer (screenshots) and scripted input.
#include "app/Options.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}
class OffscreenTarget;
class Window;
class ScriptRunner;

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    int Run();

    engine::Engine& engine() { return *engine_; }
    // The game registers how "dump record" prints the player record; without it: "no record".
    void SetRecordDump(std::function<std::optional<std::string>()> dump) { recordDump_ = std::move(dump); }
    std::optional<std::string> DumpRecord() const { return recordDump_ ? recordDump_() : std::nullopt; }

    // Headless set-up without running: the offscreen renderer, the registries, the first screen.
    // Scenario tests call it, then play scripts in-process with RunScript.
    void StartHeadless();
    int RunScript(std::istream& script, std::ostream& out);
    // Headless: one frame of the configured length, and the current frame as PNG.
    void HeadlessFrame();
    bool SaveHeadlessShot(const std::string& path);
    OffscreenTarget* offscreen() { return offscreen_.get(); }

private:
    int RunHeadless();
    int RunWindowed();
    void StartInterface();
    ScriptRunner MakeRunner(std::function<void()> frame, std::function<bool(const std::string&)> shot,
                            std::function<void(double)> wait = {});

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<OffscreenTarget> offscreen_;
    std::function<std::optional<std::string>()> recordDump_;
};
