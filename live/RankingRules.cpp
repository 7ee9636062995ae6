/*
 * Pure functions without shared state: each result follows from the arguments and the constants
 * alone.
 */
#include "live/RankingRules.h"

#include <algorithm>
#include <cstdlib>

namespace game {

namespace {
constexpr int kPosUpTop[5] = {622, 429, 230, 36, -160};
}

// On a board of 100, rank 10 gives cell 7, while ranks 98 to 100 give 95; rank 2 would give -1 and
// is raised to 0.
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

// With myCell 20 and startCell 0, the lower copy shows below position 15, the upper one above 19,
// and neither in between.
RankingPins PinnedCopies(int myCell, int startCell, double position, bool keepCell) {
    if (!keepCell || myCell == -1) return {};
    if (myCell - startCell - 5 > position) return {false, true};
    return {myCell - startCell - 1 < position, false};
}

std::optional<int> ParseTypedScore(const std::string& typed) {
    if (typed.size() > 16) return std::nullopt;
    size_t b = typed.find_first_not_of(' '), e = typed.find_last_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    const std::string t = typed.substr(b, e - b + 1);
    size_t i = 0;
    const bool negative = t[0] == '-';
    if (t[0] == '-' || t[0] == '+') i = 1;
    // Seven digits at most, leading zeros included, so the sum below cannot overflow an int.
    if (i == t.size() || t.size() - i > 7) return std::nullopt;
    int value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        value = value * 10 + (t[i] - '0');
    }
    if (value > kMaxTypedScore) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace game
