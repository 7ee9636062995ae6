/*
 * Turns relative names into paths under the data folder and lets Files read them. An empty name, a
 * leading slash or a ".." part gives no text, or an empty list, before the disk is touched.
 */
#include "engine/Assets.h"

#include "engine/Files.h"

#include <algorithm>

namespace engine {

namespace {
// Names come from our own code and content, but never let one climb out of the data folder.
bool IsSafeRelative(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    // Parts are compared whole: "a/../b" is refused, while "a..b" passes.
    for (const auto& part : fs::path(name)) {
        if (part == "..") return false;
    }
    return true;
}
}  // namespace

std::optional<std::string> Assets::LoadText(const std::string& name) {
    if (!IsSafeRelative(name)) return std::nullopt;
    return Files::ReadAll(Files::DataPath() / "config" / name);
}

std::optional<std::string> Assets::LoadFile(const std::string& relativePath) {
    if (!IsSafeRelative(relativePath)) return std::nullopt;
    return Files::ReadAll(Files::DataPath() / relativePath);
}

std::vector<std::string> Assets::ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (!IsSafeRelative(folder)) return names;
    // With an error code, a folder that can't be opened yields no entries instead of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Files::DataPath() / folder, ec)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes it repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
