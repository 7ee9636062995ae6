// Saving and loading a late-game player through the real save files: both boards full, 300 done
// orders, a full inventory and queue.
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

struct Game {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "mg-bench-save";
    std::unique_ptr<engine::Engine> eng;
    game::DataController* dc = nullptr;

    Game() {
        engine::SetLogLevel("off");
        std::filesystem::remove_all(dir);
        engine::Files::SetPersistentDataPath(dir);
        engine::Settings::Instance().Open(dir);
        eng = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
        dc = engine::GameObject::Create("DataController")->AddComponent<game::DataController>();
        eng->Step(0.016);
        dc->PrepareGameData();
        dc->LoadLocalData();
        auto& g = dc->GetGameData();
        for (auto* board : {&g.IIDOnBoard, &g.IIDOnBoard1}) {
            board->clear();
            for (int i = 0; i < 63; ++i) {
                game::IngameItemData item("2_1_" + std::to_string(1 + i % 8), game::Point(i / 7, i % 7));
                item.InstanceID = "inst-" + std::to_string(i);
                item.DropItemPoint = std::vector<game::KeyValue>{{"2_1_1", "4"}, {"2_1_2", "2"}};
                item.DropItemTimeStamp = 851234567.25 + i;
                board->push_back(std::move(item));
            }
        }
        for (int i = 0; i < 300; ++i) g.DoneTasks.push_back("0_" + std::to_string(i / 5) + "_" + std::to_string(i % 5));
        g.InventorySlot = 20;
        for (int i = 0; i < 20; ++i) g.IIDInInventory.emplace_back("3_1_" + std::to_string(1 + i % 5), game::Point(999, 999));
        for (int i = 0; i < 30; ++i) g.ListItemInQueue.emplace_back("204_4_" + std::to_string(1 + i % 3), game::Point());
        dc->SaveData(false);
    }
    ~Game() {
        eng.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_SaveLateGame(benchmark::State& state) {
    Game game;
    for (auto _ : state) benchmark::DoNotOptimize(game.dc->SaveData(false));
    state.SetLabel(std::to_string(std::filesystem::file_size(game.dir / "data.dat")) + " bytes");
}
BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMillisecond);

void BM_LoadLateGame(benchmark::State& state) {
    Game game;
    for (auto _ : state) game.dc->LoadLocalData();
}
BENCHMARK(BM_LoadLateGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
