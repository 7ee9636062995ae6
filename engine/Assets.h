#pragma once
// Built-in assets by name, read from the game's data folder.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Assets {
public:
    // A built-in configuration text: data/config/<name>. Names may contain "/" (as "Liveops/x").
    static std::optional<std::string> LoadText(const std::string& name);
    // Any file under the data folder by its relative path.
    static std::optional<std::string> LoadFile(const std::string& relativePath);
    // The names of the files directly inside data/<folder>.
    static std::vector<std::string> ListFolder(const std::string& folder);
};

}  // namespace engine
