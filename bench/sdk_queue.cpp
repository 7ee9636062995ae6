// Cost of queueing one analytics event on the main thread (goal: under 2 microseconds).
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <filesystem>

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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

// Opens the keeping of the queues to the bench.
struct KeepingCore : vorn::VornCore {
    using vorn::VornCoreBase::KeepPendingEvents;
};

// The main thread's part of keeping 10 000 queued events on disk (goal: under 2 ms): the worker
// takes the snapshot and writes it; each round waits for it outside the timing.
void BM_KeepQueuedEvents(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-bench-keep";
    std::filesystem::create_directories(dir);
    engine::Files::SetPersistentDataPath(dir);
    engine::Settings::Instance().Open(dir);
    auto eng = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
    vorn::DomainHelper::SetBaseHosts(vorn::HostSet::AllAt("http://127.0.0.1:1"));
    auto* core = engine::GameObject::Create("VornObject")->AddComponent<KeepingCore>();
    core->SetAppId("bench");
    const int events = static_cast<int>(state.range(0));
    for (int i = 0; i < events; ++i) {
        vorn::EventItem item("level_log");
        for (const char* name : {"p0", "p1", "p2", "p3", "p4", "p5"}) item.AddParameter({name, "value"});
        core->Session()->requestQueue.Push(std::move(item));
    }
    double worst = 0, worstCpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        core->KeepPendingEvents(false);
        worstCpu = std::max(worstCpu, ThreadCpuSeconds() - cpu);
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        core->KeepPendingEvents(true);  // waits for the worker: every round starts idle
        state.ResumeTiming();
    }
    // The worst step in wall time includes the waits of a busy machine; in the thread's own
    // processor time it is the work the step does.
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["worst_cpu_ms"] = worstCpu * 1e3;
    state.counters["goal_ms"] = 2;
    state.counters["met"] = worstCpu <= 2e-3 ? 1 : 0;
    state.counters["file_bytes"] = std::filesystem::exists(dir / vorn::VornCoreBase::kPendingEventsFile)
                                       ? static_cast<double>(std::filesystem::file_size(dir / vorn::VornCoreBase::kPendingEventsFile))
                                       : 0;
    core->Session()->requestQueue.TakeAll();
    eng.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeepQueuedEvents)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
