/*
 * Finds paths over a grid of walkable cells and moves objects along them. World points are mapped
 * to cells, A* searches between the cells, and the result is turned back into world points. A
 * walker keeps such a path and follows it a bit further on each update, searching again when its
 * destination has moved. The destination setter feeds a walker the position of a target object.
 */
#include "engine/NavGrid.h"

#include "engine/Camera.h"
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace engine {

// Negative sizes become 0 and a cell size that is not positive becomes 1, so later divisions by it
// are defined. walkable_ is sized from width_ and height_, so both must be declared before it.
NavGrid::NavGrid(int width, int height, float cellSize, Vec2 origin)
    : width_(std::max(0, width)), height_(std::max(0, height)), cellSize_(cellSize > 0 ? cellSize : 1), origin_(origin),
      walkable_(static_cast<size_t>(width_) * static_cast<size_t>(height_), true) {}

NavGrid NavGrid::FromRows(const std::vector<std::string>& rows, float cellSize, Vec2 origin) {
    size_t w = 0;
    for (const auto& r : rows) w = std::max(w, r.size());
    NavGrid grid(static_cast<int>(w), static_cast<int>(rows.size()), cellSize, origin);
    for (size_t row = 0; row < rows.size(); ++row) {
        // The first row is the top of the map and has the highest y: of three rows, row 0 becomes
        // y = 2.
        const int y = static_cast<int>(rows.size() - 1 - row);
        for (size_t x = 0; x < w; ++x) {
            // Rows shorter than the longest one are filled up with blocked cells.
            const bool blocked = x >= rows[row].size() || rows[row][x] == '#';
            grid.SetWalkable({static_cast<int>(x), y}, !blocked);
        }
    }
    return grid;
}

bool NavGrid::Walkable(GridCell c) const { return InBounds(c) && walkable_[Index(c)]; }

void NavGrid::SetWalkable(GridCell c, bool walkable) {
    if (InBounds(c)) walkable_[Index(c)] = walkable;
}

std::optional<GridCell> NavGrid::CellAt(Vec2 world) const {
    const float fx = (world.x - origin_.x) / cellSize_, fy = (world.y - origin_.y) / cellSize_;
    // Converting infinity or NaN to int is undefined, so they are turned away before the cast.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return std::nullopt;
    // floor, not truncation: with origin 0 and cell size 2, x = -1 gives cell -1, which is out of
    // bounds, where a plain cast would give cell 0.
    const GridCell c{static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy))};
    if (!InBounds(c)) return std::nullopt;
    return c;
}

Vec2 NavGrid::Center(GridCell c) const {
    return {origin_.x + (static_cast<float>(c.x) + 0.5f) * cellSize_, origin_.y + (static_cast<float>(c.y) + 0.5f) * cellSize_};
}

// Uses the cell under the point if it is walkable, otherwise scans the whole grid by distance to
// cell centers. On a tie the lowest y, then the lowest x, wins. Empty when no cell is walkable or
// the point is not finite.
std::optional<GridCell> NavGrid::NearestWalkableCell(Vec2 world) const {
    if (auto c = CellAt(world); c && Walkable(*c)) return c;
    std::optional<GridCell> best;
    float bestD = std::numeric_limits<float>::infinity();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const GridCell c{x, y};
            if (!walkable_[Index(c)]) continue;
            const float d = (Center(c) - world).Length();
            if (d < bestD) {
                bestD = d;
                best = c;
            }
        }
    return best;
}

std::optional<Vec2> NavGrid::NearestWalkable(Vec2 world) const {
    const auto c = NearestWalkableCell(world);
    if (!c) return std::nullopt;
    return Center(*c);
}

// A* over eight neighbours, with cost 1 for a straight step and about 1.414 for a diagonal one.
// The result includes both ends; it is empty when either end is blocked or no route exists.
std::vector<GridCell> NavGrid::FindPath(GridCell a, GridCell b) const {
    if (!Walkable(a) || !Walkable(b)) return {};
    if (a == b) return {a};
    constexpr float kDiagonal = 1.41421356f;
    const size_t n = walkable_.size();
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> from(n, -1);
    std::vector<bool> closed(n, false);
    auto heuristic = [&](GridCell c) {
        const float dx = static_cast<float>(std::abs(c.x - b.x)), dy = static_cast<float>(std::abs(c.y - b.y));
        // The cost on an open grid: as many diagonal steps as possible, then straight ones. For dx
        // = 3 and dy = 1 that is 3 + 0.414. It never exceeds the real cost, which the shortest
        // path depends on.
        return std::max(dx, dy) + (kDiagonal - 1) * std::min(dx, dy);
    };
    struct Open {
        float f;
        float g;
        int index;
        // With std::greater the queue yields the smallest f first; on equal f the larger g comes
        // first, which favours cells nearer the goal.
        bool operator>(const Open& o) const { return f != o.f ? f > o.f : g < o.g; }
    };
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    cost[Index(a)] = 0;
    open.push({heuristic(a), 0, static_cast<int>(Index(a))});
    const int goal = static_cast<int>(Index(b));
    while (!open.empty()) {
        const Open top = open.top();
        open.pop();
        // A cell is pushed again whenever a cheaper way to it is found, so outdated entries remain
        // in the queue and are dropped here.
        if (closed[static_cast<size_t>(top.index)]) continue;
        closed[static_cast<size_t>(top.index)] = true;
        if (top.index == goal) break;
        const GridCell c{top.index % width_, top.index / width_};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const GridCell nb{c.x + dx, c.y + dy};
                if (!Walkable(nb)) continue;
                // A diagonal step needs both sides open, so a path never squeezes past a blocked corner.
                if (dx != 0 && dy != 0 && (!Walkable({c.x + dx, c.y}) || !Walkable({c.x, c.y + dy}))) continue;
                const size_t ni = Index(nb);
                if (closed[ni]) continue;
                const float g = top.g + (dx != 0 && dy != 0 ? kDiagonal : 1.0f);
                if (g >= cost[ni]) continue;
                cost[ni] = g;
                from[ni] = top.index;
                open.push({g + heuristic(nb), g, static_cast<int>(ni)});
            }
    }
    if (!closed[static_cast<size_t>(goal)]) return {};
    std::vector<GridCell> cells;
    // Walks back from the goal; the start cell still has from = -1, which ends the loop.
    for (int i = goal; i >= 0; i = from[static_cast<size_t>(i)]) cells.push_back({i % width_, i / width_});
    std::reverse(cells.begin(), cells.end());
    return cells;
}

// Ends off the grid or in blocked cells are moved to the nearest walkable cell. The points leave
// out `from` itself.
std::vector<Vec2> NavGrid::FindPath(Vec2 from, Vec2 to) const {
    const auto start = NearestWalkableCell(from);
    const auto goal = NearestWalkableCell(to);
    if (!start || !goal) return {};
    const auto cells = FindPath(*start, *goal);
    if (cells.empty()) return {};
    std::vector<Vec2> points;
    const auto fromCell = CellAt(from);
    const bool startInside = fromCell && *fromCell == *start;
    // Inside the start cell already: head for the next cell; from outside, enter the start cell first.
    for (size_t i = startInside ? 1 : 0; i + 1 < cells.size(); ++i) points.push_back(Center(cells[i]));
    const auto toCell = CellAt(to);
    const bool goalInside = toCell && *toCell == *goal;
    points.push_back(goalInside ? to : Center(*goal));
    return points;
}

// ---- PathWalker ----

void PathWalker::SetDestination(Vec3 p) { destination_ = p; }

// Drops the path but keeps the destination, so the next Update that may move searches again from
// the new place.
void PathWalker::Teleport(Vec3 p) {
    WorldSpace::SetPosition(gameObject(), p);
    havePath_ = false;
    path_.clear();
    next_ = 0;
    velocity_ = {};
}

// Needs both a grid and a destination; Update checks them before calling.
void PathWalker::Repath(Vec2 from) {
    const Vec2 to{destination_->x, destination_->y};
    path_ = grid->FindPath(from, to);
    next_ = 0;
    pathFor_ = to;
    havePath_ = true;
    reached_ = path_.empty();
}

void PathWalker::Update() {
    // Cleared first, so each early return leaves the walker with no velocity.
    velocity_ = {};
    if (!canMove || !grid || !destination_) return;
    const Vec3 here = WorldSpace::Position(gameObject());
    const Vec2 pos{here.x, here.y};
    const Vec2 to{destination_->x, destination_->y};
    // pathFor_ is the destination the path was made for; comparing with it avoids a new search on
    // every update while the destination stands still.
    if (!havePath_ || (to - pathFor_).Length() > 1e-4f) Repath(pos);
    const double dt = Engine::Get().deltaTime();
    // Also keeps the division by dt below from dividing by zero.
    if (dt <= 0 || next_ >= path_.size()) {
        reached_ = next_ >= path_.size();
        return;
    }
    float budget = maxSpeed * static_cast<float>(dt);
    Vec2 cur = pos;
    // Spends this update's distance across as many points as it reaches. With maxSpeed 5 and dt
    // 0.1 the budget is 0.5; a point 0.3 away is passed and the other 0.2 goes towards the next
    // one.
    while (budget > 0 && next_ < path_.size()) {
        const Vec2 d = path_[next_] - cur;
        const float len = d.Length();
        if (len <= budget) {
            cur = path_[next_++];
            budget -= len;
        } else {
            cur = cur + d * (budget / len);
            budget = 0;
        }
    }
    reached_ = next_ >= path_.size();
    // Taken from the straight line between old and new position, so it can be below maxSpeed when
    // a corner is turned or the path ends.
    velocity_ = (cur - pos) * static_cast<float>(1.0 / dt);
    // Paths are flat; z stays as it was.
    WorldSpace::SetPosition(gameObject(), {cur.x, cur.y, here.z});
}

void DestinationSetter::Update() {
    GameObject* t = target.Get();
    if (!t) return;
    // Setting the destination on every update is cheap, as the walker searches again only once the
    // target has moved.
    if (auto* walker = gameObject().GetComponent<PathWalker>()) walker->SetDestination(WorldSpace::Position(*t));
}

}  // namespace engine
