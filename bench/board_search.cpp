// The board's searches that run on every drop and every hint tick: the nearest empty cell and the
// merge-hint pair, on a full and on a nearly empty board.
#include "board/BoardGeometry.h"
#include "board/MergeHint.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace game;

// A board holding `items` items of 12 kinds in index order (the origin's cell included).
std::vector<IngameItemData> Board(int items) {
    std::vector<IngameItemData> list;
    for (int i = 0; i < items; ++i) list.emplace_back("2_1_" + std::to_string(1 + i % 12), Point(i));
    return list;
}

void BM_NearestEmptyCell(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    auto list = Board(items);
    // A full board leaves one cell, the farthest from the origin, so the whole walk is taken.
    if (items == 63) list.erase(list.begin());
    for (auto _ : state) {
        EmptyCells empty(list);
        benchmark::DoNotOptimize(NearestEmptyPoint(Point(8, 6), empty));
    }
}
BENCHMARK(BM_NearestEmptyCell)->Arg(63)->Arg(2);

void BM_MergeHintSearch(benchmark::State& state) {
    const auto list = Board(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // What the board builds from its views at each hint tick, then the search itself.
        std::vector<HintCandidate> candidates;
        candidates.reserve(list.size());
        std::array<ITEM_STATUS, kBoardCells> status{};
        status.fill(ITEM_STATUS::NONE);
        for (const auto& r : list) status[static_cast<size_t>(r.Point.ToArrayIndex())] = r.ITEM_STATUS;
        for (const auto& r : list) {
            HintCandidate c;
            c.id = r.ID;
            c.status = r.ITEM_STATUS;
            bool carton = false;
            for (const Point& q : Neighbor4(r.Point))
                carton |= status[static_cast<size_t>(q.ToArrayIndex())] == ITEM_STATUS::SEAL_CARTON;
            c.priority = HintPriority(c.status, carton);
            candidates.push_back(std::move(c));
        }
        benchmark::DoNotOptimize(FindMergeHint(candidates));
    }
}
BENCHMARK(BM_MergeHintSearch)->Arg(63)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
