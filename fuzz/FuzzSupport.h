#pragma once
// What the fuzz targets share: a quiet engine on a fake clock, a scratch data folder in memory
// (tmpfs when there is one, so the saves' fsyncs cost nothing), and the input as text.
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/AnalyticsService.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fuzzing {

inline std::filesystem::path ScratchFolder(const char* name) {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto dir = base / (std::string("mg-fuzz-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// One engine for the whole run (targets are called many times in one process).
inline engine::Engine& QuietEngine(const std::filesystem::path& dataFolder) {
    static std::unique_ptr<engine::Engine> eng = [&] {
        engine::SetLogLevel("off");
        engine::Files::SetPersistentDataPath(dataFolder);
        engine::Settings::Instance().Open(dataFolder);
        platform::AnalyticsService::Instance().SetWriteToFile(false);
        return std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
    }();
    return *eng;
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A broken promise of the code under test: reported as a crash, which libFuzzer keeps.
[[noreturn]] inline void Broken(const char* what) {
    engine::Log().critical("fuzz invariant broken: {}", what);
    __builtin_trap();
}

}  // namespace fuzzing
