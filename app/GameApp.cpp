#include "app/GameApp.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "foundation/Startup.h"
#include "platform/DeviceInfo.h"

#include <chrono>

namespace {
std::unique_ptr<engine::IClock> MakeClock(const Options& o) {
    engine::SystemClock system;
    const engine::DateTime start =
        o.fakeNow ? *engine::DateTime::Parse(*o.fakeNow) : *engine::DateTime::FromEpochSeconds(system.LocalNow());
    // Headless, time follows the frames; in the window it runs at the real rate.
    if (o.headless) return std::make_unique<engine::FakeClock>(start, system.UtcOffsetSeconds());
    if (o.fakeNow) return std::make_unique<engine::ShiftedClock>(start);
    return std::make_unique<engine::SystemClock>();
}
}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {
    engine::SetLogLevel(options_.logLevel);
    if (!options_.dataDir.empty()) engine::Files::SetPersistentDataPath(options_.dataDir);
    if (!options_.assetsDir.empty()) engine::Files::SetDataPath(options_.assetsDir);
    engine::Settings::Instance().Open(engine::Files::PersistentDataPath());
    engine::Random::Instance().Seed(options_.seedGiven
                                        ? options_.seed
                                        : static_cast<unsigned long long>(
                                              std::chrono::steady_clock::now().time_since_epoch().count()));
    engine_ = std::make_unique<engine::Engine>(MakeClock(options_));
    platform::Network::SetReachable(!options_.offline);
    game::StartGame();
}

GameApp::~GameApp() { engine_.reset(); }

int GameApp::Run() { return RunHeadless(); }

int GameApp::RunHeadless() {
    engine::Log().info("headless run in {}", engine::Files::PersistentDataPath().string());
    for (long long i = 0; options_.frames < 0 || i < options_.frames; ++i) engine_->Step(options_.frameDelta);
    engine::Settings::Instance().Save();
    return 0;
}
