#include "live/RankingRules.h"

#include <algorithm>
#include <cstdlib>

namespace game {

namespace {
constexpr int kPosUpTop[5] = {622, 429, 230, 36, -160};
}

int RankingTargetCell(int rank, int rows) { return std::max(rows - 3 < rank ? rows - 5 : rank - 3, 0); }

int RankingTopPos(int rank, int rows) {
    int i = 2;
    if (rank == 1) i = 0;
    else if (rank == 2) i = 1;
    else if (rank == rows) i = 4;
    else if (rank == rows - 1) i = 3;
    return kPosUpTop[i];
}

bool WantsRankAnimation(int top, int lastTop) { return top >= 4 && lastTop >= 4 && top != lastTop; }

double RankAnimationSeconds(int fromCell, int toCell) { return std::abs(fromCell - toCell) * 0.1 + 0.5; }

RankingPins PinnedCopies(int myCell, int startCell, double position, bool keepCell) {
    if (!keepCell || myCell == -1) return {};
    if (myCell - startCell - 5 > position) return {false, true};
    return {myCell - startCell - 1 < position, false};
}

}  // namespace game
