// One frame of the merge scene as the player has it: the real game started headless, both boards
// full, with the top bar, the order strip and the screen overlays: update, layout and the frame's
// draw list (goal: at most 0.15 ms in Release), and the same frame rasterised at 540 x 960 (goal:
// at most 1.2 ms). Each prints its goal and whether the run met it.
#include "app/DemoScreen.h"
#include "app/GameApp.h"
#include "app/OffscreenTarget.h"
#include "app/SdlRenderer.h"
#include "app/SoftRenderer.h"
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
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace {

// A record whose two boards hold 63 items each, of every kind the content has.
void FillBoards(game::DataController& dc, bool generatorAndOneGap = false) {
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
    if (!generatorAndOneGap) return;
    // A charged generator in the middle and one empty cell in the far corner.
    auto& board = data.IIDOnBoard;
    game::IngameItemData gen("1_2_4", game::Point(4, 3));
    gen.CurrentItemCandrop = 8;
    gen.Stack = 1;
    board[static_cast<size_t>(game::Point(4, 3).ToArrayIndex())] = gen;
    board.erase(board.begin());  // (0, 0)
}

struct BoardScene {
    engine::Engine eng{std::make_unique<engine::FakeClock>()};
    OffscreenTarget target{540, 960};
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "mg-bench-board";

    explicit BoardScene(bool generatorAndOneGap = false) {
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
        FillBoards(*dc, generatorAndOneGap);
        dc->SetEnergy(100);
        engine::Templates::InstantiateOrThrow("Merge");
        for (int i = 0; i < 60; ++i) eng.Step(1.0 / 60);
        engine::ui::DrawUi(target.renderer(), {0, 0, 0, 1});  // textures and glyphs made once
    }
    ~BoardScene() {
        engine::SetFontProvider(nullptr);
        std::filesystem::remove_all(dir);
    }
};

// The started game on the board: a new player's record with both boards filled before the play
// button, so that the scene builds every view from the record as a returning player's would.
struct RealBoard {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mg-bench-realboard-" + std::to_string(::getpid()));
    std::unique_ptr<GameApp> app;
    bool ok = false;

    RealBoard() {
        std::filesystem::remove_all(dir);
        std::string error;
        auto options = Options::Parse({"--headless", "--data-dir", (dir / "data").string(), "--log-level", "error",
                                       "--seed", "7", "--size", "540x960"},
                                      error);
        if (!options) return;
        app = std::make_unique<GameApp>(*options);
        app->StartHeadless();
        if (!Play("wait 6\n")) return;
        auto* dc = game::DataController::Instance();
        if (!dc) return;
        FillBoards(*dc);
        dc->SetEnergy(100);
        if (!Play("tap Tutorial10000000/PlayButton\nwait 3\n")) return;
        // Sprites resampled to the sizes they are drawn at, glyphs made: the steady state.
        for (int i = 0; i < 30; ++i) {
            app->HeadlessFrame();
            engine::ui::DrawUi(app->offscreen()->renderer(), {0.12f, 0.16f, 0.2f, 1});
        }
        ok = engine::Engine::Get().activeScene().FindRoot("TopBar") || FindAnywhere("TopBar");
    }
    ~RealBoard() {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    bool Play(const std::string& lines) {
        std::istringstream script(lines);
        std::ostringstream out;
        return app->RunScript(script, out) == 0;
    }
    static bool FindAnywhere(const std::string& name) {
        for (engine::Scene* s : engine::Engine::Get().scenes())
            if (s->FindRoot(name)) return true;
        return false;
    }
    static void Count(benchmark::State& state, const engine::ui::UiFrame& f) {
        state.counters["items"] = static_cast<double>(f.itemCount());
        state.counters["top_bar"] = FindAnywhere("TopBar") ? 1 : 0;
        state.counters["order_strip"] = FindAnywhere("OrderStrip") ? 1 : 0;
        auto* board = game::GamePlayController::Instance();
        state.counters["views"] = board ? static_cast<double>(board->ItemControllers.size()) : 0;
    }
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The goal is judged on the thread's own processor time per frame: on a busy machine the wall
// time also holds the waits for a core.
void Goal(benchmark::State& state, double goalSeconds, double cpuSeconds) {
    state.counters["goal_us"] = goalSeconds * 1e6;
    state.counters["cpu_us"] = cpuSeconds * 1e6;
    state.counters["met"] = cpuSeconds <= goalSeconds ? 1 : 0;
}

void BM_BoardFrame(benchmark::State& state) {
    RealBoard scene;
    if (!scene.ok) {
        state.SkipWithError("the game did not reach the board");
        return;
    }
    const double start = ThreadCpuSeconds();
    for (auto _ : state) {
        scene.app->engine().Step(1.0 / 60);
        benchmark::DoNotOptimize(engine::ui::BuildUi().itemCount());
    }
    const double each = (ThreadCpuSeconds() - start) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    RealBoard::Count(state, engine::ui::BuildUi());
    Goal(state, 0.15e-3, each);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

void BM_BoardFrameRasterised(benchmark::State& state) {
    RealBoard scene;
    if (!scene.ok) {
        state.SkipWithError("the game did not reach the board");
        return;
    }
    SoftRenderer& target = scene.app->offscreen()->renderer();
    const double start = ThreadCpuSeconds();
    for (auto _ : state) {
        scene.app->engine().Step(1.0 / 60);
        engine::ui::DrawUi(target, {0.12f, 0.16f, 0.2f, 1});
    }
    const double each = (ThreadCpuSeconds() - start) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    RealBoard::Count(state, engine::ui::BuildUi());
    Goal(state, 1.2e-3, each);
}
BENCHMARK(BM_BoardFrameRasterised)->Unit(benchmark::kMillisecond);

// The engine's template of the merge scene alone (no top bar or order strip), as before.
void BM_BoardTemplateFrame(benchmark::State& state) {
    BoardScene scene;
    for (auto _ : state) {
        scene.eng.Step(1.0 / 60);
        benchmark::DoNotOptimize(engine::ui::BuildUi().itemCount());
    }
}
BENCHMARK(BM_BoardTemplateFrame)->Unit(benchmark::kMicrosecond);

// One tap of a generator that drops into the only empty cell (model and view), on a nearly full
// board; each round then takes the drop away again and gives the charge and the energy back.
void BM_TapToDrop(benchmark::State& state) {
    BoardScene scene(true);
    auto* board = game::GamePlayController::Instance();
    auto* dc = game::DataController::Instance();
    game::IHolder* middle = board ? board->GetItemHolder(game::Point(4, 3)) : nullptr;
    game::IItem* gen = middle ? middle->GetIItem() : nullptr;
    if (!gen) {
        state.SkipWithError("no generator");
        return;
    }
    gen->OnSelectItem(false);  // selected once; every further tap drops
    for (auto _ : state) {
        gen->OnSelectItem(false);
        state.PauseTiming();
        if (game::IHolder* cell = board->GetItemHolder(game::Point(0, 0)); cell && !cell->IsEmptyHolder())
            board->DestroyItem(cell->GetChildIngameItemData()->InstanceID, false);
        gen->GetIngameItemData()->CurrentItemCandrop = 8;
        dc->SetEnergy(100);
        board->countSave = 0;  // every sixth add saves the record; measured on its own by save_load
        scene.eng.StepFor(0.6, 0.2);  // the drop's fly-in and pop end, as between two taps of a player
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapToDrop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
