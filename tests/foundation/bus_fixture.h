#pragma once
// Shared by the bus, clock, pool and audio tests: a fresh engine on a fake clock with a temporary
// persistent folder, and the long-lived bus made and started.
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "foundation/MessageManager.h"
#include "foundation/NewDayServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace bustest {

inline std::filesystem::path TempDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("mg-" + tag + "-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct Fixture : ::testing::Test {
    engine::FakeClock* clock = nullptr;
    std::unique_ptr<engine::Engine> eng;
    std::filesystem::path dir;
    MessageManager* bus = nullptr;

    // Local wall time at which the device clock starts.
    virtual engine::DateTime StartTime() const { return engine::DateTime::Make(2026, 12, 28, 12, 0, 0); }

    void SetUp() override {
        auto c = std::make_unique<engine::FakeClock>(StartTime(), 3600);
        clock = c.get();
        eng = std::make_unique<engine::Engine>(std::move(c));
        dir = TempDir("bus");
        engine::Files::SetPersistentDataPath(dir);
        engine::Settings::Instance().Open(dir);
        bus = engine::GameObject::Create("Bus")->AddComponent<MessageManager>();
        eng->Step(0);  // starts the bus, so MessageManager::Instance() answers
    }
    void TearDown() override {
        eng.reset();
        NewDayServices::ResetToDefaults();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace bustest
