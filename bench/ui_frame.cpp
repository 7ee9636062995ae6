// One frame of the demo template grown to 500 objects, drawn headless by the offscreen software
// renderer at the default 540 x 960 game area (goal: under 4 ms).
#include "app/DemoScreen.h"
#include "app/OffscreenTarget.h"
#include "app/SdlRenderer.h"
#include "app/SoftRenderer.h"
#include "app/Subsystems.h"
#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/ui/Frame.h"
#include "engine/ui/Layout.h"

#include <benchmark/benchmark.h>

namespace {

size_t CountObjects(const engine::GameObject& go) {
    size_t n = 1;
    for (const auto& ch : go.children()) n += CountObjects(*ch);
    return n;
}

// The demo plus a full-screen grid of icons and labels up to `total` objects.
engine::GameObject* BuildScene(size_t total) {
    InstallSubsystems();  // the item icons
    RegisterAppComponents();
    engine::GameObject* demo = engine::Templates::InstantiateOrThrow("Demo");
    engine::GameObject* grid = engine::GameObject::Create("Many", demo);
    grid->transform.anchorMin = {0, 0};
    grid->transform.anchorMax = {1, 1};
    grid->transform.sizeDelta = {0, 0};
    auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
    layout->cellSize = {46, 46};
    layout->spacing = {2, 2};
    for (size_t i = 0; CountObjects(*demo) < total; ++i) {
        auto* cell = engine::GameObject::Create("Cell" + std::to_string(i), grid);
        if (i % 8 == 7) {
            auto* t = cell->AddComponent<engine::ui::Text>();
            t->text = "<color=#D9534F>" + std::to_string(i % 100) + "</color>";
            t->fontSize = 28;
            t->raycastTarget = false;
        } else {
            auto* img = cell->AddComponent<engine::ui::Image>();
            img->sprite = "icon_" + std::to_string(1 + i % 23) + "_" + std::to_string(1 + i % 4) + "_" + std::to_string(1 + i % 9);
            img->raycastTarget = false;
        }
    }
    return demo;
}

void BM_DemoFrame500(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    engine::ui::Screen::SetSize(540, 960);
    OffscreenTarget target(540, 960);
    engine::SetFontProvider(&target.renderer());
    engine::GameObject* demo = BuildScene(500);
    // Warmed up until no frame resamples a sprite any more (the demo's animations draw sprites at
    // new sizes for a while): the timed frames are the steady state.
    int warm = 0;
    for (int steady = 0; steady < 30 && warm < 2000; ++warm) {
        const size_t before = target.renderer().preparedCount();
        eng.Step(1.0 / 60);
        engine::ui::DrawUi(target.renderer(), {0.12f, 0.16f, 0.2f, 1});
        steady = target.renderer().preparedCount() == before ? steady + 1 : 0;
    }
    state.counters["objects"] = static_cast<double>(CountObjects(*demo));
    state.counters["warm_frames"] = warm;
    const size_t prepared = target.renderer().preparedCount();
    for (auto _ : state) {
        eng.Step(1.0 / 60);
        engine::ui::DrawUi(target.renderer(), {0.12f, 0.16f, 0.2f, 1});
    }
    state.counters["resampled_while_timed"] = static_cast<double>(target.renderer().preparedCount() - prepared);
    engine::SetFontProvider(nullptr);
}
BENCHMARK(BM_DemoFrame500)->Unit(benchmark::kMillisecond);

}  // namespace



namespace {
void BM_BuildOnly(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    engine::ui::Screen::SetSize(540, 960);
    OffscreenTarget target(540, 960);
    engine::SetFontProvider(&target.renderer());
    BuildScene(500);
    eng.Step(1.0 / 60);
    for (auto _ : state) {
        eng.Step(1.0 / 60);
        benchmark::DoNotOptimize(engine::ui::BuildUi().itemCount());
    }
    engine::SetFontProvider(nullptr);
}
BENCHMARK(BM_BuildOnly)->Unit(benchmark::kMillisecond);
}  // namespace
BENCHMARK_MAIN();
