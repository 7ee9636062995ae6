// The developer item spawner on the merge scene: a known id lands on an empty cell; a full board, an
// unknown id or no board change nothing.
#include "BoardSceneFixture.h"

#include "board/CheatController.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using boardtest::BoardSceneFixture;

TEST_F(BoardSceneFixture, SpawnerPutsAKnownItemOnAnEmptyCellUntilTheBoardIsFull) {
    auto& items = board->IIDOnBoard();
    const size_t before = items.size();
    auto count = [&items] {
        return std::count_if(items.begin(), items.end(), [](const game::IngameItemData& d) { return d.ID == "1_1_1"; });
    };
    const auto ones = count();
    const size_t cells = static_cast<size_t>(game::BoardController::MaxX * game::BoardController::MaxY);
    ASSERT_LT(before, cells);
    EXPECT_FALSE(game::CheatController::OnBtnAddClick("no_such_item", {0, 0}));
    EXPECT_FALSE(game::CheatController::OnBtnAddClick("", {0, 0}));
    EXPECT_EQ(items.size(), before);
    ASSERT_TRUE(game::CheatController::OnBtnAddClick("1_1_1", {0, 0}));
    eng->StepFor(0.2, 0.05);
    EXPECT_EQ(count(), ones + 1);
    while (board->GetRandomEmptyItemHolder()) {
        ASSERT_TRUE(game::CheatController::OnBtnAddClick("1_1_1", {0, 0}));
        eng->Step(0.016);
    }
    const size_t full = items.size();
    EXPECT_FALSE(game::CheatController::OnBtnAddClick("1_1_1", {0, 0}));
    eng->StepFor(0.2, 0.05);
    EXPECT_EQ(items.size(), full);
}

}  // namespace
