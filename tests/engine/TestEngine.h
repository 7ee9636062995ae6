#pragma once
// A fresh engine on a fake clock, and a temporary persistent folder, for one test.
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "engine/ui/Events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace enginetest {

inline std::filesystem::path TempDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("mg-" + tag + "-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct EngineFixture : ::testing::Test {
    engine::FakeClock* clock = nullptr;
    std::unique_ptr<engine::Engine> eng;
    std::filesystem::path dir;

    // Local wall time at which the device clock starts.
    virtual engine::DateTime StartTime() const { return engine::DateTime::Make(2026, 12, 28, 12, 0, 0); }

    void SetUp() override {
        auto c = std::make_unique<engine::FakeClock>(StartTime(), 3600);
        clock = c.get();
        eng = std::make_unique<engine::Engine>(std::move(c));
        engine::ui::EventSystem::Current().Reset();  // no pointer, selection or input block of an earlier test
        dir = TempDir("eng");
        engine::Files::SetPersistentDataPath(dir);
        engine::Settings::Instance().Open(dir);
    }
    void TearDown() override {
        eng.reset();
        engine::Files::SetFaultHook({});
        std::filesystem::remove_all(dir);
    }
};

}  // namespace enginetest
