// Start-up cost: from an empty process state to the first frame of the room, on a clock that follows
// the frames, so the waits the start-up prescribes (fetch fallbacks, curtain, bar) take no wall time
// and what is measured is the work itself.
#include "app/Subsystems.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "foundation/SceneController.h"
#include "foundation/Startup.h"
#include "foundation/services/Seam.h"
#include "platform/RemoteConfig.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_StartUpToTheRoom(benchmark::State& state) {
    engine::SetLogLevel("off");
    const auto dir = std::filesystem::temp_directory_path() / "mg-bench-start";
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        engine::Files::SetPersistentDataPath(dir);
        engine::Settings::Instance().Open(dir);
        platform::RemoteConfig::Instance().Reset();
        game::ResetServices();
        InstallSubsystems();
        engine::Templates::ClearCache();
        state.ResumeTiming();

        engine::Engine eng(std::make_unique<engine::FakeClock>());
        game::StartGame();
        frames = 0;
        while (engine::SceneManager::GetActiveScene().name() != "Decoration" || game::SceneController::Instance()->isLoading) {
            eng.Step(1.0 / 60);
            ++frames;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpToTheRoom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
