// Saving and loading a late-game player through the real save files: both boards full, 300 done
// orders, a full inventory and queue.
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/SaveFiles.h"

#include <fcntl.h>
#include <unistd.h>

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

// The main thread's part of a save as the running game makes it (goal: no step over 2 ms): the
// record copied and handed to the save thread; each round waits for the write outside the timing.
void BM_SaveLateGameMainThreadStep(benchmark::State& state) {
    Game game;
    game::DataController::SetBackgroundSaves(true);
    double worst = 0, worstCpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        benchmark::DoNotOptimize(game.dc->SaveData(false));
        worstCpu = std::max(worstCpu, ThreadCpuSeconds() - cpu);
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        game.dc->FlushSaves();
        state.ResumeTiming();
    }
    game::DataController::SetBackgroundSaves(false);
    // The worst step in wall time includes the waits of a busy machine; in the thread's own
    // processor time it is the work the step does.
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["worst_cpu_ms"] = worstCpu * 1e3;
    state.counters["goal_ms"] = 2;
    state.counters["met"] = worstCpu <= 2e-3 ? 1 : 0;
    state.SetLabel(std::to_string(std::filesystem::file_size(game.dir / "data.dat")) + " bytes");
}
BENCHMARK(BM_SaveLateGameMainThreadStep)->Unit(benchmark::kMicrosecond);

// The floor a save cannot go under: the same bytes written, fsynced and renamed over the file
// (and the folder fsynced), with no record, text or scramble work.
void BM_RawWriteSameBytes(benchmark::State& state) {
    Game game;
    const auto file = game.dir / "raw.dat";
    const auto tmp = game.dir / "raw.dat.tmp";
    const std::string bytes = *engine::Files::ReadAll(game.dir / "data.dat");
    for (auto _ : state) {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) state.SkipWithError("write");
        ::fsync(fd);
        ::close(fd);
        ::rename(tmp.c_str(), file.c_str());
        const int dfd = ::open(game.dir.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dfd);
        ::close(dfd);
    }
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);

// What a start does with the main save before the backup write: read, check, unscramble, parse,
// validate.
void BM_ReadValidateLateGame(benchmark::State& state) {
    Game game;
    const auto path = game.dir / "data.dat";
    for (auto _ : state) {
        const auto text = game::SaveFiles::Read(path);
        const game::GameData record = game::GameData::FromJsonText(*text);
        benchmark::DoNotOptimize(game::DataController::ValidationFailures(record, 1));
    }
}
BENCHMARK(BM_ReadValidateLateGame)->Unit(benchmark::kMillisecond);

void BM_LoadLateGame(benchmark::State& state) {
    Game game;
    for (auto _ : state) game.dc->LoadLocalData();
}
BENCHMARK(BM_LoadLateGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
