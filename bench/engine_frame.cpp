// Per-frame cost of the engine: many components with an update call and many running routines,
// beside a bare loop of the same calls (goal: the engine's frame at most twice the bare loop), and
// the cost of destroying a tree whose components all run routines.
#include "engine/Engine.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <vector>

namespace {

struct Ticker : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Components the frame must not cost anything for: no per-frame call of their own.
struct Quiet : engine::Component {};

engine::Routine Loop(int* counter) {
    for (;;) {
        co_await engine::NextFrame();
        ++*counter;
        co_await engine::WaitSeconds(0.01);
    }
}

// The bare loop's routine: the same body, resumed by hand every frame.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};
Bare BareLoop(int* counter) {
    for (;;) {
        co_await std::suspend_always{};
        ++*counter;
    }
}

constexpr double kGoalRatio = 2.0;

// Seconds per round of f, the best of a few tries.
template <class F>
double Best(F&& f, int rounds) {
    double best = 1e9;
    for (int t = 0; t < 5; ++t) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds);
    }
    return best;
}

void BM_EngineFrame(benchmark::State& state) {
    engine::SetLogLevel("warn");
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    int counter = 0;
    std::vector<engine::Component*> all;
    for (int i = 0; i < components; ++i) {
        auto* go = engine::GameObject::Create("obj");
        auto* t = go->AddComponent<Ticker>();
        go->AddComponent<Quiet>();
        all.push_back(t);
        if (i < routines) t->StartRoutine(Loop(&counter));
    }
    eng.Step(1.0 / 60);
    for (auto _ : state) eng.Step(1.0 / 60);
    benchmark::DoNotOptimize(counter);

    // The same calls without the engine: every update through the base class, every routine resumed.
    std::vector<Bare> bare;
    for (int i = 0; i < routines; ++i) bare.push_back(BareLoop(&counter));
    const double bareFrame = Best(
        [&] {
            for (engine::Component* c : all) c->Update();
            for (Bare& b : bare) b.h.resume();
        },
        200);
    const double engineFrame = Best([&] { eng.Step(1.0 / 60); }, 200);
    for (Bare& b : bare) b.h.destroy();
    state.counters["routines"] = static_cast<double>(eng.RunningRoutines());
    state.counters["bare_us"] = bareFrame * 1e6;
    state.counters["engine_us"] = engineFrame * 1e6;
    state.counters["ratio"] = engineFrame / bareFrame;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["met"] = engineFrame / bareFrame <= kGoalRatio ? 1 : 0;
}
BENCHMARK(BM_EngineFrame)->Args({10000, 1000})->Unit(benchmark::kMicrosecond);

// A tree of components that each run a routine, destroyed at once (was components x routines).
void BM_DestroyTreeWithRoutines(benchmark::State& state) {
    engine::SetLogLevel("warn");
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    const int n = static_cast<int>(state.range(0));
    int counter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* root = engine::GameObject::Create("root");
        for (int i = 0; i < n; ++i) {
            auto* t = engine::GameObject::Create("c", root)->AddComponent<Ticker>();
            t->StartRoutine(Loop(&counter));
        }
        eng.Step(1.0 / 60);  // a live tree: started, updating, its routines waiting
        state.ResumeTiming();
        eng.DestroyImmediate(root);
    }
    state.counters["routines_left"] = static_cast<double>(eng.RunningRoutines());
}
BENCHMARK(BM_DestroyTreeWithRoutines)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
