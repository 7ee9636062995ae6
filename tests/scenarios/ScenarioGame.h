#pragma once
// The whole game, headless, in a fresh data folder of the test's own, played by script lines.
#include "app/GameApp.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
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

// Headless, saving into dir/data, logging warnings and worse, plus any further options.
inline std::optional<Options> HeadlessOptions(const std::filesystem::path& dir, std::string& error,
                                              std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--log-level", "warn"};
    args.insert(args.end(), more.begin(), more.end());
    return Options::Parse(args, error);
}

// Runs the script lines; empty when every line passed, else the runner's output.
inline std::string Play(GameApp& app, const std::string& lines) {
    std::istringstream script(lines);
    std::ostringstream out;
    return app.RunScript(script, out) == 0 ? std::string() : out.str() + " (failed)";
}

}  // namespace scenario
