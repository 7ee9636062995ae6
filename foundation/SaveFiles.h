#pragma once
// The scrambled save files on disk. Writes replace a file whole or not at all; reads tell an
// unreadable file from a missing one.
#include <filesystem>
#include <optional>
#include <string>

namespace game {

class SaveFiles {
public:
    static constexpr const char* kMainFile = "data.dat";
    static constexpr const char* kBackupFile = "dataBackUp.dat";
    static constexpr const char* kBadCopy = "data.dat.bad";
    static constexpr const char* kBadBackupCopy = "dataBackUp.dat.bad";
    // Rejected files kept aside: the newest as kBadCopy, older ones as kBadCopy.1, .2.
    static constexpr int kBadCopiesKept = 3;
    static constexpr const char* kDefaultKey = "SweetChef";
    static constexpr const char* kKeyVariable = "MERGEGAME_SAVE_KEY";

    // The scramble key: the MERGEGAME_SAVE_KEY environment setting when it holds nine ASCII letters,
    // else the built-in default. Both files use the same key.
    static std::string Key();

    static std::string Scramble(const std::string& text);  // also unscrambles
    // Scrambles and writes atomically; false (logged) when the file could not be written.
    static bool Write(const std::filesystem::path& path, const std::string& json);
    // Reads and unscrambles; nullopt (the reason in `why`) when the file cannot be read: missing,
    // not a regular file (a folder, a link), or bytes that cannot have been written by a save.
    static std::optional<std::string> Read(const std::filesystem::path& path, std::string* why = nullptr);
    // Moves a rejected save file aside (as "<name>.bad", keeping the newest few) before anything
    // replaces it. Never throws.
    static void KeepAside(const std::filesystem::path& file);
};

}  // namespace game
