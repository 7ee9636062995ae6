#pragma once
// The whole game, headless, in a fresh data folder of the test's own, played by script lines.
#include "app/GameApp.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {

// <temp>/<name>_<pid>, emptied.
inline std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("{}_{}", name, ::getpid());
    std::filesystem::remove_all(dir);
    return dir;
}

// Headless, saving into dir/data, logging warnings and worse, plus any further options. The board's
// tutorials are off (the journeys play the board itself); "--board-tutorials on" brings them back.
inline std::optional<Options> HeadlessOptions(const std::filesystem::path& dir, std::string& error,
                                              std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--log-level", "warn",
                                  "--board-tutorials", "off"};
    args.insert(args.end(), more.begin(), more.end());
    return Options::Parse(args, error);
}

// Runs the script lines; empty when every line passed, else the runner's output.
inline std::string Play(GameApp& app, const std::string& lines) {
    std::istringstream script(lines);
    std::ostringstream out;
    return app.RunScript(script, out) == 0 ? std::string() : out.str() + " (failed)";
}

// Removes a test's folder when the test ends, after the game declared below it has quit (a game
// still running writes its saves into the folder while it is being removed).
struct RemovedAtEnd {
    std::filesystem::path dir;
    ~RemovedAtEnd() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A started game in FreshDir(tag) with seed 7, removed again at the end.
struct Game {
    std::filesystem::path dir;
    std::unique_ptr<GameApp> app;

    explicit Game(const std::string& tag, std::vector<std::string> more = {}) : dir(FreshDir(tag)) {
        std::string error;
        more.insert(more.begin(), {"--seed", "7"});
        auto options = HeadlessOptions(dir, error, more);
        if (!options) throw std::runtime_error(error);
        app = std::make_unique<GameApp>(*options);
        app->StartHeadless();
    }
    ~Game() {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    // Plays script lines; "" when they all passed, else what the runner said.
    std::string Play(const std::string& lines) { return scenario::Play(*app, lines); }
    // Where a screenshot goes: MERGE_SHOTS when set, else the game's own folder.
    std::string Shot(const std::string& name) const {
        const char* keep = std::getenv("MERGE_SHOTS");
        return ((keep ? std::filesystem::path(keep) : dir) / name).string();
    }
};

}  // namespace scenario
