#pragma once
// The empty cells of a 9 x 7 board and the searches over them. The empty cells are the indices
// 0..62 minus the points of the records in the board's list: the list is trusted, not the cells.
#include "records/IngameItemData.h"
#include "records/Point.h"

#include <array>
#include <bitset>
#include <optional>
#include <vector>

namespace game {

constexpr int kBoardCells = Point::MaxX * Point::MaxY;

class EmptyCells {
public:
    explicit EmptyCells(const std::vector<IngameItemData>& boardList);
    EmptyCells() { free_.set(); }

    bool IsEmpty(const Point& p) const { return OnBoard(p) && free_.test(static_cast<size_t>(p.ToArrayIndex())); }
    int Count() const { return static_cast<int>(free_.count()); }
    void Take(const Point& p) {
        if (OnBoard(p)) free_.reset(static_cast<size_t>(p.ToArrayIndex()));
    }
    void Free(const Point& p) {
        if (OnBoard(p)) free_.set(static_cast<size_t>(p.ToArrayIndex()));
    }
    // The n-th empty index in ascending order (0-based).
    int NthIndex(int n) const;

    static bool OnBoard(const Point& p) { return p.X >= 0 && p.X < Point::MaxX && p.Y >= 0 && p.Y < Point::MaxY; }

private:
    std::bitset<kBoardCells> free_;
};

// A uniformly drawn empty cell (BoardRandom), none on a full board.
std::optional<Point> RandomEmptyPoint(const EmptyCells& empty);
// The ring walk around p (p itself is never tested); falls back to the random search when no ring
// yields a point, so p comes back only when it is the only empty cell.
std::optional<Point> NearestEmptyPoint(const Point& p, const EmptyCells& empty);
// The points the ring walk tests, in order (tests and the walk share it).
void RingWalk(const Point& p, std::vector<Point>& out);

// The records a board build cannot place, by position in the list: a point off the board (no cell)
// or a cell an earlier record already holds. They go to the waiting queue.
std::vector<size_t> RecordsWithoutPlace(const std::vector<IngameItemData>& boardList);

// Orthogonal neighbours: (x-1, y), (x, y-1), (x, y+1), (x+1, y); off-board points left out.
std::vector<Point> Neighbor4(const Point& p);
// All eight: (x-1, y-1), (x-1, y), (x-1, y+1), (x, y-1), (x, y+1), (x+1, y-1), (x+1, y), (x+1, y+1).
std::vector<Point> Neighbor8(const Point& p);

}  // namespace game
