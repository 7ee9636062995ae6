#pragma once
// The persistent folder and file access: whole-file reads, and writes that either replace the old
// file completely or leave it untouched.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

namespace fs = std::filesystem;

// Stages of an atomic write, for fault injection in tests.
enum class WriteStage { TempWritten, Renamed };

class Files {
public:
    // The folder for saves and settings. Set from --data-dir; otherwise the XDG convention
    // ($XDG_DATA_HOME/<org>/<app>/, falling back to ~/.local/share/<org>/<app>/).
    static const fs::path& PersistentDataPath();
    static void SetPersistentDataPath(const fs::path& dir);
    static fs::path DefaultPersistentDataPath(const std::string& org, const std::string& app);

    // The read-only data shipped with the game (config texts, templates, audio).
    static const fs::path& DataPath();
    static void SetDataPath(const fs::path& dir);

    static std::optional<std::string> ReadAll(const fs::path& path);  // bytes, NUL included
    // The bytes of a regular file of the data folder, not following a symbolic link in its place;
    // nullopt with the reason in `why` (a missing file, a folder, a link, a read error).
    static std::optional<std::string> ReadRegular(const fs::path& path, std::string* why = nullptr);
    // Appends bytes to a file of the data folder (created when missing), never through a link.
    static bool Append(const fs::path& path, const std::string& bytes);
    // Moves `path` (a file or whatever else sits there) aside as `aside`, keeping the `keep` newest
    // earlier ones as `aside`.1 ... `aside`.(keep-1) and dropping older ones. Links are moved, never
    // followed. False (logged) when nothing could be moved.
    static bool MoveAside(const fs::path& path, const fs::path& aside, int keep);
    // Writes a temporary file beside `path`, flushes and fsyncs it, then renames it over `path`.
    // Returns false (and logs) on any failure; the old file is then left as it was. Links planted
    // at either name are never followed, and a file-size limit fails the write instead of killing
    // the process.
    static bool WriteAtomic(const fs::path& path, const std::string& bytes);

    // Test hook: called at each stage of an atomic write; returning false aborts the write there,
    // as a crash at that point would.
    using FaultHook = std::function<bool(WriteStage, const fs::path&)>;
    static void SetFaultHook(FaultHook hook);
};

}  // namespace engine
