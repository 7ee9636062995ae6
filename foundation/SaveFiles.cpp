/*
 * Save text is scrambled on its way to disk and unscrambled on its way back by the same Scramble
 * call. The key is looked up anew on each call, so a file reads back correctly only under the key
 * it was written with. Read judges the bytes, not the JSON, which is left to the caller.
 */
#include "foundation/SaveFiles.h"

#include "engine/Files.h"
#include "engine/JsonText.h"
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
        // The unsigned char parameter matters: std::isalpha is undefined for negative char values.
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

std::optional<std::string> SaveFiles::Read(const std::filesystem::path& path, std::string* why) {
    auto bytes = engine::Files::ReadRegular(path, why);
    if (!bytes) return std::nullopt;
    // A leading UTF-8 byte order mark is not part of the scrambled text and must go before
    // unscrambling.
    if (bytes->rfind("\xEF\xBB\xBF", 0) == 0) bytes->erase(0, 3);
    // A scrambled save is always UTF-8 without surrogate halves (the key's units are ASCII):
    // other bytes cannot have come from us, so the file counts as unreadable.
    if (!engine::IsValidUtf8(*bytes)) {
        if (why) *why = path.filename().string() + " is not a text file";
        return std::nullopt;
    }
    return Scramble(*bytes);
}

void SaveFiles::KeepAside(const std::filesystem::path& file) {
    try {
        std::filesystem::path aside = file;
        // Appending to the whole name turns data.dat into data.dat.bad, which is kBadCopy;
        // replacing the extension would not.
        aside += ".bad";
        if (engine::Files::MoveAside(file, aside, kBadCopiesKept))
            engine::Log().warn("rejected save kept as {}", aside.filename().string());
    } catch (const std::exception& e) {
        engine::Log().error("cannot keep the rejected save aside: {}", e.what());
    }
}

}  // namespace game
