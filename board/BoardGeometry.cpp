/*
 * Turns a list of board records into a bitset of free cells and searches it, either at random or
 * outward in square rings from a point. RandomEmptyPoint draws a rank below the free count and
 * NthIndex turns that rank into a cell index. NearestEmptyPoint and RingWalk drive the same Walk,
 * one with a visitor that stops at the first free cell, the other with one that records every
 * step. Walk itself does not check the board's edges, so RingWalk's output can hold off-board
 * points.
 */
#include "board/BoardGeometry.h"

#include "board/BoardRandom.h"

#include <algorithm>

namespace game {

EmptyCells::EmptyCells(const std::vector<IngameItemData>& boardList) {
    // Start with all cells free, then clear the taken ones; a second record on the same cell
    // clears the same bit again, and Take ignores off-board points.
    free_.set();
    for (const auto& item : boardList) Take(item.Point);
}

int EmptyCells::NthIndex(int n) const {
    // n goes down only on free cells, because && skips the decrement on taken ones. With free
    // indices 2, 5 and 9 and n = 1, index 2 lowers n to 0 and index 5 is returned.
    for (int i = 0; i < kBoardCells; ++i)
        if (free_.test(static_cast<size_t>(i)) && n-- == 0) return i;
    return -1;
}

std::optional<Point> RandomEmptyPoint(const EmptyCells& empty) {
    const int count = empty.Count();
    if (count == 0) return std::nullopt;
    const int index = empty.NthIndex(BoardRandom::Range(0, count));
    if (index < 0) return std::nullopt;
    return Point(index);
}

namespace {
// Calls visit(point) for each point of the walk until it answers true.
template <class F>
bool Walk(const Point& p, F visit) {
    const int x = p.X, y = p.Y;
    // The largest distance to an edge, so the rings reach every cell even from a corner. Parts of
    // a ring that fall off the board are still visited.
    const int rings = std::max({y, Point::MaxY - y, x, Point::MaxX - x});
    for (int r = 1; r <= rings; ++r) {
        // Each ring starts and ends at (x + r, y), and the sides share their corners, so a visitor
        // sees some points twice. Around (4, 3) with r = 1 the walk begins (5, 3), (5, 4), (5, 4),
        // (4, 4).
        for (int j = y; j <= y + r; ++j)
            if (visit(Point(x + r, j))) return true;
        for (int i = x + r; i >= x - r; --i)
            if (visit(Point(i, y + r))) return true;
        for (int j = y + r; j >= y - r; --j)
            if (visit(Point(x - r, j))) return true;
        for (int i = x - r; i <= x + r; ++i)
            if (visit(Point(i, y - r))) return true;
        for (int j = y - r; j <= y; ++j)
            if (visit(Point(x + r, j))) return true;
    }
    return false;
}
}  // namespace

void RingWalk(const Point& p, std::vector<Point>& out) {
    out.clear();
    Walk(p, [&](const Point& q) {
        out.push_back(q);
        return false;
    });
}

std::optional<Point> NearestEmptyPoint(const Point& p, const EmptyCells& empty) {
    if (empty.Count() == 0) return std::nullopt;
    std::optional<Point> found;
    Walk(p, [&](const Point& q) {
        if (!empty.IsEmpty(q)) return false;
        found = q;
        return true;
    });
    if (found) return found;
    return RandomEmptyPoint(empty);
}

std::vector<size_t> RecordsWithoutPlace(const std::vector<IngameItemData>& boardList) {
    std::vector<size_t> out;
    std::bitset<kBoardCells> taken;
    for (size_t i = 0; i < boardList.size(); ++i) {
        const Point& p = boardList[i].Point;
        // OnBoard must come first: an off-board point could give an index that std::bitset::test
        // throws on. With three records on one cell, the first keeps it and the other two are
        // listed.
        if (!EmptyCells::OnBoard(p) || taken.test(static_cast<size_t>(p.ToArrayIndex()))) {
            out.push_back(i);
            continue;
        }
        taken.set(static_cast<size_t>(p.ToArrayIndex()));
    }
    return out;
}

std::vector<Point> Neighbor4(const Point& p) {
    std::vector<Point> out;
    for (const Point q : {Point(p.X - 1, p.Y), Point(p.X, p.Y - 1), Point(p.X, p.Y + 1), Point(p.X + 1, p.Y)})
        if (EmptyCells::OnBoard(q)) out.push_back(q);
    return out;
}

std::vector<Point> Neighbor8(const Point& p) {
    std::vector<Point> out;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const Point q(p.X + dx, p.Y + dy);
            if (EmptyCells::OnBoard(q)) out.push_back(q);
        }
    return out;
}

}  // namespace game
