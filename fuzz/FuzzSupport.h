#pragma once
// What the fuzz targets share: a quiet engine on a fake clock, a scratch data folder in memory
// (tmpfs when there is one, so the saves' fsyncs cost nothing), and the input as text.
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/JsonCodec.h"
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

// A new item draws its instance id at random, so two readings of a text without one differ there.
inline engine::json::Json WithoutRandomMembers(engine::json::Json j) {
    if (j.is_object()) {
        j.erase("InstanceID");
        for (auto& [key, value] : j.items()) value = WithoutRandomMembers(std::move(value));
    } else if (j.is_array()) {
        for (auto& value : j) value = WithoutRandomMembers(std::move(value));
    }
    return j;
}

// The reader that goes straight from the text into the record takes only what the tree reader
// takes, and gives the same record.
template <class T>
void CheckDirectReader(const std::string& key, const std::string& text) {
    T direct{};
    if (!engine::json::detail::ReadJsonTextDirect(text, direct)) return;
    T tree{};
    try {
        engine::json::ReadJson(engine::json::ParseJsonText(text, key), tree, key);
    } catch (const engine::json::JsonFormatError&) {
        fuzzing::Broken("the direct reader took a text the tree refuses");
    }
    if (WithoutRandomMembers(engine::json::ToJson(direct)) != WithoutRandomMembers(engine::json::ToJson(tree)))
        fuzzing::Broken("the direct reader differs from the tree");
}

}  // namespace fuzzing
