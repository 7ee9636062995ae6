#pragma once
// Helpers for tests that run the game's executable.
#include "app/DemoScreen.h"
#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "records/GameData.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace apptest {

// A collectible's amount in a record (0 when the record has none of it), and setting it.
inline int Amount(const game::GameData& r, int id) {
    for (const auto& c : r.collectibles)
        if (c.id == id) return c.amount;
    return 0;
}

inline void SetAmount(game::GameData& r, int id, int amount) {
    for (auto& c : r.collectibles)
        if (c.id == id) {
            c.amount = amount;
            return;
        }
    r.collectibles.emplace_back(id, amount);
}

inline std::filesystem::path Executable() {
    // The tests run from build/<config>/tests; the game is built beside them in app/.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return self.parent_path().parent_path() / "app" / "mergegame";
}

inline std::filesystem::path TempDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Exit status of a shell command.
inline int Run(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Where an object of a template sits on a screen of w x h pixels (from the top-left).
inline engine::Vec2 TemplatePoint(const std::string& templateName, const std::string& path, int w, int h) {
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    engine::ui::Screen::SetSize(w, h);
    RegisterAppComponents();
    engine::GameObject* root = engine::Templates::InstantiateOrThrow(templateName);
    eng.Step(1.0 / 60);
    engine::GameObject* go = root->Find(path);
    if (!go) throw std::runtime_error("no " + path + " in " + templateName);
    return engine::ui::WorldToScreen(engine::ui::WorldRect(*go).center());
}

inline engine::Vec2 DemoPoint(const std::string& path, int w, int h) { return TemplatePoint("Demo", path, w, h); }

}  // namespace apptest
