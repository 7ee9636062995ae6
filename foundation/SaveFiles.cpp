#include "foundation/SaveFiles.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace game {

std::string SaveFiles::Key() {
    const char* env = std::getenv(kKeyVariable);
    if (env) {
        std::string k = env;
        if (k.size() == 9 && std::all_of(k.begin(), k.end(), [](unsigned char c) { return std::isalpha(c); }))
            return k;
        engine::Log().warn("{} must be nine ASCII letters; using the built-in key", kKeyVariable);
    }
    return kDefaultKey;
}

std::string SaveFiles::Scramble(const std::string& text) { return Utils::XOROperator(text, Key()); }

bool SaveFiles::Write(const std::filesystem::path& path, const std::string& json) {
    return engine::Files::WriteAtomic(path, Scramble(json));
}

std::optional<std::string> SaveFiles::Read(const std::filesystem::path& path) {
    auto bytes = engine::Files::ReadAll(path);
    if (!bytes) return std::nullopt;
    if (bytes->rfind("\xEF\xBB\xBF", 0) == 0) bytes->erase(0, 3);
    // Bytes that are not UTF-8 cannot have come from us: count the file as unreadable.
    if (Utils::ToUtf8(Utils::ToUtf16(*bytes)) != *bytes) {
        engine::Log().error("{} is not a text file", path.filename().string());
        return std::nullopt;
    }
    return Scramble(*bytes);
}

void SaveFiles::KeepBadCopy(const std::filesystem::path& mainFile) {
    std::error_code ec;
    const auto bad = mainFile.parent_path() / kBadCopy;
    std::filesystem::copy_file(mainFile, bad, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        engine::Log().error("cannot keep a copy of the unreadable save: {}", ec.message());
    else
        engine::Log().warn("unreadable save kept as {}", bad.string());
}

}  // namespace game
