// One frame of the merge scene with both boards full: update, layout and the frame's draw list
// (goal: at most 0.5 ms in Release), and the same frame rasterised headless at 540 x 960.
#include "app/DemoScreen.h"
#include "app/OffscreenTarget.h"
#include "app/SdlRenderer.h"
#include "app/Subsystems.h"
#include "board/GamePlayController.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Frame.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/SmartPool.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// A record whose two boards hold 63 items each, of every kind the content has.
void FillBoards(game::DataController& dc) {
    auto& data = dc.GetGameData();
    const auto& items = *dc.ItemDataBases;
    for (auto* list : {&data.IIDOnBoard, &data.IIDOnBoard1}) {
        list->clear();
        for (int i = 0; i < 63; ++i) {
            game::IngameItemData r(items[static_cast<size_t>(i * 7 % items.size())].ID, game::Point(i));
            r.ITEM_STATUS = static_cast<game::ITEM_STATUS>(i % 9 == 4 ? 2 : i % 13 == 5 ? 3 : 0);
            list->push_back(r);
        }
    }
}

struct BoardScene {
    engine::Engine eng{std::make_unique<engine::FakeClock>()};
    OffscreenTarget target{540, 960};
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "mg-bench-board";

    BoardScene() {
        engine::SetLogLevel("warn");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Files::SetPersistentDataPath(dir);
        engine::Settings::Instance().Open(dir);
        engine::ui::Screen::SetSize(540, 960);
        engine::SetFontProvider(&target.renderer());
        engine::Templates::RegisterEngineTypes();
        InstallSubsystems();
        RegisterAppComponents();
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<game::MessageManager>();
        managers->AddComponent<game::GlobalTimer>();
        auto* dc = managers->AddComponent<game::DataController>();
        managers->AddComponent<game::SmartPool>();
        eng.Step(0.016);
        dc->PrepareGameData();
        dc->GetItemDataBase("1_1_1");
        dc->isInitData = true;
        FillBoards(*dc);
        engine::Templates::InstantiateOrThrow("Merge");
        for (int i = 0; i < 60; ++i) eng.Step(1.0 / 60);
        engine::ui::DrawUi(target.renderer(), {0, 0, 0, 1});  // textures and glyphs made once
    }
    ~BoardScene() {
        engine::SetFontProvider(nullptr);
        std::filesystem::remove_all(dir);
    }
};

void BM_BoardFrame(benchmark::State& state) {
    BoardScene scene;
    auto* board = game::GamePlayController::Instance();
    state.counters["views"] = board ? static_cast<double>(board->ItemControllers.size()) : 0;
    for (auto _ : state) {
        scene.eng.Step(1.0 / 60);
        engine::ui::UiFrame f;
        f.Build();
        benchmark::DoNotOptimize(f.itemCount());
    }
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

void BM_BoardFrameRasterised(benchmark::State& state) {
    BoardScene scene;
    for (auto _ : state) {
        scene.eng.Step(1.0 / 60);
        engine::ui::DrawUi(scene.target.renderer(), {0.12f, 0.16f, 0.2f, 1});
    }
}
BENCHMARK(BM_BoardFrameRasterised)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
