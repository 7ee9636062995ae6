#pragma once
// Walking on a grid of square cells in world units: which cells are walkable, the shortest path
// between two points (A*, eight directions, no cutting of blocked corners) and the nearest walkable
// cell to a point. PathWalker moves an object along such paths towards a destination and gives its
// velocity; DestinationSetter hands it the position of a target object every frame.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct GridCell {
    int x = 0, y = 0;
    bool operator==(const GridCell&) const = default;
};

class NavGrid {
public:
    NavGrid(int width, int height, float cellSize = 1, Vec2 origin = {});
    // Rows from the top one down: '#' blocked, anything else walkable.
    static NavGrid FromRows(const std::vector<std::string>& rows, float cellSize = 1, Vec2 origin = {});

    int width() const { return width_; }
    int height() const { return height_; }
    float cellSize() const { return cellSize_; }
    Vec2 origin() const { return origin_; }  // the lower-left corner of cell (0, 0)

    bool InBounds(GridCell c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
    bool Walkable(GridCell c) const;
    void SetWalkable(GridCell c, bool walkable);
    std::optional<GridCell> CellAt(Vec2 world) const;
    Vec2 Center(GridCell c) const;

    // The centre of the walkable cell nearest to the point, or none when no cell is walkable.
    std::optional<Vec2> NearestWalkable(Vec2 world) const;
    std::optional<GridCell> NearestWalkableCell(Vec2 world) const;
    // Cells from a to b, both included; empty when either is blocked or b cannot be reached.
    std::vector<GridCell> FindPath(GridCell a, GridCell b) const;
    // Way points from `from` to `to`: the cell centres between them and then `to` itself (or the
    // centre of the walkable cell nearest to it). A blocked start walks from its nearest walkable
    // cell. Empty when there is no way.
    std::vector<Vec2> FindPath(Vec2 from, Vec2 to) const;

private:
    size_t Index(GridCell c) const { return static_cast<size_t>(c.y) * static_cast<size_t>(width_) + static_cast<size_t>(c.x); }
    int width_, height_;
    float cellSize_;
    Vec2 origin_;
    std::vector<bool> walkable_;
};

class PathWalker : public Component {
public:
    std::shared_ptr<const NavGrid> grid;
    float maxSpeed = 2;    // world units per second of game time
    bool canMove = true;   // false pauses it where it stands

    void SetDestination(Vec3 p);
    std::optional<Vec3> destination() const { return destination_; }
    // Places the object at once and drops the path.
    void Teleport(Vec3 p);
    // The movement of the last frame per second (zero while paused or arrived).
    Vec2 velocity() const { return velocity_; }
    bool reachedEndOfPath() const { return reached_; }
    const std::vector<Vec2>& path() const { return path_; }

    void Update() override;

private:
    void Repath(Vec2 from);
    std::optional<Vec3> destination_;
    Vec2 pathFor_;
    bool havePath_ = false;
    bool reached_ = true;
    std::vector<Vec2> path_;
    size_t next_ = 0;
    Vec2 velocity_;
};

// Hands the walker on its object the position of `target` every frame; the target can be replaced.
class DestinationSetter : public Component {
public:
    Handle<GameObject> target;
    void Update() override;
};

}  // namespace engine
