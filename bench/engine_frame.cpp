// Per-frame cost of the engine: many components with an update call and many running routines.
#include "engine/Engine.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

namespace {

struct Ticker : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

engine::Routine Loop(int* counter) {
    for (;;) {
        co_await engine::NextFrame();
        ++*counter;
        co_await engine::WaitSeconds(0.01);
    }
}

void BM_EngineFrame(benchmark::State& state) {
    engine::SetLogLevel("warn");
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    int counter = 0;
    for (int i = 0; i < components; ++i) {
        auto* go = engine::GameObject::Create("obj");
        auto* t = go->AddComponent<Ticker>();
        if (i < routines) t->StartRoutine(Loop(&counter));
    }
    eng.Step(1.0 / 60);
    for (auto _ : state) eng.Step(1.0 / 60);
    benchmark::DoNotOptimize(counter);
    state.counters["routines"] = static_cast<double>(eng.RunningRoutines());
}
BENCHMARK(BM_EngineFrame)->Args({10000, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
