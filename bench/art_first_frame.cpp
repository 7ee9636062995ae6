// The first frames a player sees, from cold picture caches: the start-up to the room (the main
// screen) with its first frame drawn, and the first frame of the merge scene with both boards full,
// each drawn headless at 540 x 960 with the procedural pictures (0) and with the SVG art (1). The
// art is rasterised when a picture is first drawn, so these are what the art adds to start-up.
#include "app/DemoScreen.h"
#include "app/OffscreenTarget.h"
#include "app/SdlRenderer.h"
#include "app/Subsystems.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "engine/ui/Frame.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/SceneController.h"
#include "foundation/SmartPool.h"
#include "foundation/Startup.h"
#include "foundation/services/Seam.h"
#include "platform/RemoteConfig.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Chooses how pictures are made from here on. The cache is cleared after the switch, since
// pictures already made under the other setting would otherwise be drawn again and the run would
// measure the wrong mode.
void UseArt(bool art) {
    if (art) engine::Sprites::SetVectorLoader([](const std::filesystem::path& p, int w, int h) { return LoadVectorPicture(p.string(), w, h); });
    else engine::Sprites::SetVectorLoader(nullptr);
    engine::Sprites::ClearCache();
}

// Times the whole start: building the engine and the render target, loading up to the room, and
// the first draw. Emptying the data folder and resetting the services stay outside the clock.
void BM_StartUpToFirstRoomFrame(benchmark::State& state) {
    engine::SetLogLevel("off");
    const auto dir = std::filesystem::temp_directory_path() / "mg-bench-art-room";
    for (auto _ : state) {
        state.PauseTiming();
        // Saved data from the previous round would turn the next one into a returning player's
        // start.
        std::filesystem::remove_all(dir);
        engine::Files::SetPersistentDataPath(dir);
        engine::Settings::Instance().Open(dir);
        platform::RemoteConfig::Instance().Reset();
        game::ResetServices();
        engine::Templates::RegisterEngineTypes();
        InstallSubsystems();
        RegisterAppComponents();
        engine::Templates::ClearCache();
        UseArt(state.range(0) != 0);
        engine::ui::Screen::SetSize(540, 960);
        state.ResumeTiming();

        // Both objects live inside the timed part, so their construction and their destruction at
        // the end of the round count too.
        engine::Engine eng(std::make_unique<engine::FakeClock>());
        OffscreenTarget target(540, 960);
        engine::SetFontProvider(&target.renderer());
        game::StartGame();
        // Steps on while either the room is not yet the active scene or a load is still running;
        // both must be settled before the frame is drawn.
        while (engine::SceneManager::GetActiveScene().name() != "Decoration" || game::SceneController::Instance()->isLoading)
            eng.Step(1.0 / 60);
        engine::ui::DrawUi(target.renderer(), {0, 0, 0, 1});
        // The provider points into this round's target, so it is detached before the target goes
        // out of scope.
        engine::SetFontProvider(nullptr);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpToFirstRoomFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both boards full, 63 items each, of every kind the content has: every item picture at once.
void FillBoards(game::DataController& dc) {
    auto& data = dc.GetGameData();
    const auto& items = *dc.ItemDataBases;
    // Steps through the item list seven entries at a time and wraps round: with 100 entries, cell
    // 14 takes entry 98 and cell 15 takes entry 5. The item list must be there before the call, as
    // it is read straight away.
    for (auto* list : {&data.IIDOnBoard, &data.IIDOnBoard1}) {
        list->clear();
        for (int i = 0; i < 63; ++i) list->push_back(game::IngameItemData(items[static_cast<size_t>(i * 7 % items.size())].ID, game::Point(i)));
    }
}

// Unlike the start-up run, this times a single draw call; building the scene and tearing it down
// are both paused.
void BM_FirstFullBoardFrame(benchmark::State& state) {
    engine::SetLogLevel("off");
    const auto dir = std::filesystem::temp_directory_path() / "mg-bench-art-board";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Files::SetPersistentDataPath(dir);
        engine::Settings::Instance().Open(dir);
        game::ResetServices();
        engine::Templates::RegisterEngineTypes();
        InstallSubsystems();
        RegisterAppComponents();
        engine::ui::Screen::SetSize(540, 960);
        // Held by pointer so that both can be destroyed by hand while the clock is paused.
        auto eng = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
        auto target = std::make_unique<OffscreenTarget>(540, 960);
        engine::SetFontProvider(&target->renderer());
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<game::MessageManager>();
        managers->AddComponent<game::GlobalTimer>();
        auto* dc = managers->AddComponent<game::DataController>();
        managers->AddComponent<game::SmartPool>();
        eng->Step(0.016);
        dc->PrepareGameData();
        dc->GetItemDataBase("1_1_1");
        dc->isInitData = true;
        // The boards are filled before the scene is created, so that it is built from a full
        // record.
        FillBoards(*dc);
        engine::Templates::InstantiateOrThrow("Merge");
        // One simulated second in 60 steps, with nothing drawn, so the scene is under way before
        // the measured frame.
        for (int i = 0; i < 60; ++i) eng->Step(1.0 / 60);
        // Done last before the clock starts, so that no picture made during the set-up is left in
        // the cache.
        UseArt(state.range(0) != 0);
        state.ResumeTiming();

        engine::ui::DrawUi(target->renderer(), {0, 0, 0, 1});

        state.PauseTiming();
        // Detached first, because the next line destroys the renderer it points to.
        engine::SetFontProvider(nullptr);
        target.reset();
        eng.reset();
        // The clock has to be running again when the round ends, since the next round begins by
        // pausing it.
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstFullBoardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
