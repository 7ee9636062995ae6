// The ranking board's list arithmetic: target cells, the moving copy's heights, the animation's
// length and the pinned copies of the own row.
#include "live/RankingRules.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

TEST(RankingRules, TargetCellAndHeightFollowTheRankOnTheBoard) {
    struct Case {
        int rank, rows, cell, height;
    };
    const Case cases[] = {
        {1, 30, 0, 622},  {2, 30, 0, 429},  {3, 30, 0, 230},   {7, 30, 4, 230},  {27, 30, 24, 230},
        {28, 30, 25, 230}, {29, 30, 25, 36}, {30, 30, 25, -160}, {4, 5, 0, 36},   {5, 5, 0, -160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rank << " of " << c.rows);
        EXPECT_EQ(RankingTargetCell(c.rank, c.rows), c.cell);
        EXPECT_EQ(RankingTopPos(c.rank, c.rows), c.height);
    }
}

TEST(RankingRules, RankSevenOfThirtyMovesFromCellTwentyFiveToFourInTwoPointSixSeconds) {
    // The first look at a new event starts from the last place.
    ASSERT_TRUE(WantsRankAnimation(7, 30));
    const int from = RankingTargetCell(30, 30), to = RankingTargetCell(7, 30);
    EXPECT_EQ(from, 25);
    EXPECT_EQ(to, 4);
    EXPECT_DOUBLE_EQ(RankAnimationSeconds(from, to), 2.6);
    EXPECT_FALSE(WantsRankAnimation(2, 30));  // the top three have their own views
    EXPECT_FALSE(WantsRankAnimation(7, 3));
    EXPECT_FALSE(WantsRankAnimation(7, 7));
}

TEST(RankingRules, PinnedCopiesShowWhenTheOwnRowIsScrolledOut) {
    struct Case {
        int myCell;
        double position;
        bool keep, upper, lower;
    };
    // startCell 3: rank 20 is list cell 17; the list shows about five cells below its position.
    const Case cases[] = {
        {20, 0, true, false, true},     {20, 11.9, true, false, true}, {20, 12, true, false, false},
        {20, 16, true, false, false},   {20, 16.5, true, true, false}, {20, 30, true, true, false},
        {-1, 0, true, false, false},    {20, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.myCell << " at " << c.position);
        const auto pins = PinnedCopies(c.myCell, 3, c.position, c.keep);
        EXPECT_EQ(pins.upper, c.upper);
        EXPECT_EQ(pins.lower, c.lower);
    }
}

}  // namespace
