// How long writing and reading a full player record takes: the board saves it every few seconds.
#include "records/GameData.h"

#include <benchmark/benchmark.h>

namespace {

// Fills both boards to 63 items, each with two drop entries and a fractional timestamp. The kinds
// cycle through eight ids: i = 0 gives 2_1_1, i = 7 gives 2_1_8 and i = 8 starts again.
game::GameData FullRecord() {
    game::GameData g({{game::Collectible::kGold, 5000}, {game::Collectible::kGem, 300}});
    for (int board = 0; board < 2; ++board) {
        auto& list = board == 0 ? g.IIDOnBoard : g.IIDOnBoard1;
        for (int i = 0; i < 63; ++i) {
            game::IngameItemData item("2_1_" + std::to_string(1 + i % 8), game::Point(i));
            item.DropItemPoint = std::vector<game::KeyValue>{{"2_1_1", "4"}, {"2_1_2", "2"}};
            item.DropItemTimeStamp = 851234567.25 + i;
            list.push_back(std::move(item));
        }
    }
    // Three ids to a group: i = 5 gives 0_1_2, and the last, i = 199, gives 0_66_1.
    for (int i = 0; i < 200; ++i) g.DoneTasks.push_back("0_" + std::to_string(i / 3) + "_" + std::to_string(i % 3));
    for (int i = 0; i < 40; ++i) g.decorationStates.push_back({});
    return g;
}

// The record is built before the loop, so only the writing is timed.
void BM_WriteFullRecord(benchmark::State& state) {
    const game::GameData g = FullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(g.ToJsonText());
}
BENCHMARK(BM_WriteFullRecord);

// Parses the text the writer itself produced; the label shows its size beside the time.
void BM_ReadFullRecord(benchmark::State& state) {
    const std::string text = FullRecord().ToJsonText();
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state) benchmark::DoNotOptimize(game::GameData::FromJsonText(text));
}
BENCHMARK(BM_ReadFullRecord);

}  // namespace

BENCHMARK_MAIN();
