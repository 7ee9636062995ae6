// Cost of queueing one analytics event on the main thread (goal: under 2 microseconds).
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornCore.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

struct Setup {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-bench";
    std::unique_ptr<engine::Engine> engine;
    vorn::VornCore* core = nullptr;
    Setup() {
        std::filesystem::create_directories(dir);
        engine::Files::SetPersistentDataPath(dir);
        engine::Settings::Instance().Open(dir);
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
        vorn::DomainHelper::SetBaseHosts(vorn::HostSet::AllAt("http://127.0.0.1:1"));
        core = engine::GameObject::Create("VornObject")->AddComponent<vorn::VornCore>();
        core->SetAppId("bench");
    }
    ~Setup() {
        Drain();
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    void Drain() {
        core->Session()->requestQueue.TakeAll();
        core->Session()->requestQueueSendNowBackgroundThread.TakeAll();
    }
};

// A catalogue event: six parameters plus the two standard ones, built, stamped and queued.
void BM_LevelLog(benchmark::State& state) {
    Setup s;
    size_t n = 0;
    for (auto _ : state) {
        vorn::VornAnalytics::LevelLog("12", vorn::LevelTrackingStatus::start, 0, "group", "user", "sub");
        if (++n % 4096 == 0) {
            state.PauseTiming();
            s.Drain();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LevelLog);

// Queueing a ready event only.
void BM_AddLogRequestToQueue(benchmark::State& state) {
    Setup s;
    vorn::EventItem item("level_log");
    for (const char* name : {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"}) item.AddParameter({name, "value"});
    size_t n = 0;
    for (auto _ : state) {
        s.core->AddLogRequestToQueue(item);
        if (++n % 4096 == 0) {
            state.PauseTiming();
            s.Drain();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddLogRequestToQueue);

}  // namespace

BENCHMARK_MAIN();
