#pragma once
// Flat areas in world units with point containment and the nearest point on them: the pure shapes,
// and components that place a shape around their object's world position (unrotated, unscaled).
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <vector>

namespace engine {

struct Box2D {
    Vec2 center;
    Vec2 size;
    bool Contains(Vec2 p) const;
    // The point itself when inside, else the nearest point of the edge.
    Vec2 ClosestPoint(Vec2 p) const;
};

// A simple polygon (convex or not) given by its corners in order.
struct Polygon2D {
    std::vector<Vec2> points;
    bool Contains(Vec2 p) const;  // edges count as inside
    Vec2 ClosestPoint(Vec2 p) const;  // the point itself when inside; p when there are no corners
};

// The nearest point to p on the segment a-b.
Vec2 ClosestPointOnSegment(Vec2 p, Vec2 a, Vec2 b);

class Collider2D : public Component {
public:
    Vec2 offset;
    virtual bool OverlapPoint(Vec2 world) const = 0;
    virtual Vec2 ClosestPoint(Vec2 world) const = 0;

protected:
    Vec2 Origin() const;  // the object's world position plus the offset
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    Box2D Shape() const { return {Origin(), size}; }
    bool OverlapPoint(Vec2 world) const override { return Shape().Contains(world); }
    Vec2 ClosestPoint(Vec2 world) const override { return Shape().ClosestPoint(world); }
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;  // around the object's position
    Polygon2D Shape() const;
    bool OverlapPoint(Vec2 world) const override { return Shape().Contains(world); }
    Vec2 ClosestPoint(Vec2 world) const override { return Shape().ClosestPoint(world); }
};

}  // namespace engine
