#pragma once
// The ranking board's list arithmetic: where the list scrolls for a rank, the heights of the
// moving own-row copy, how long the rank animation runs, and which pinned copy of the own row
// shows at a scroll position. The list begins at rank 4 (ranks 1 to 3 have their own views).

#include <optional>
#include <string>

namespace game {

// The developer score box accepts a whole number of at most this size either way.
inline constexpr int kMaxTypedScore = 1'000'000;

struct RankingPins {
    bool upper = false, lower = false;
};

// The cell the list scrolls to for a rank on a board of m rows (near the end: the list's end).
int RankingTargetCell(int rank, int rows);
// The moving copy's height for a rank: the first two places, the last two and the middle.
int RankingTopPos(int rank, int rows);
// The rank animation plays when the player is in the list now and was at the last look, elsewhere.
bool WantsRankAnimation(int top, int lastTop);
// Seconds of the move from one cell to another.
double RankAnimationSeconds(int fromCell, int toCell);
// Which pinned copy of the own row shows at scroll position p; myCell -1 or keepCell off: none.
RankingPins PinnedCopies(int myCell, int startCell, double position, bool keepCell);
// A score typed into the developer box: digits with an optional sign, spaces around them; too
// long, too large, empty or anything else gives none.
std::optional<int> ParseTypedScore(const std::string& typed);

}  // namespace game
