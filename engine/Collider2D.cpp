/*
 * Tests whether points lie in boxes and polygons and finds the nearest point of a shape. The
 * components build their shape anew from the object's world position for each query, so it follows
 * the object.
 */
#include "engine/Collider2D.h"

#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool Box2D::Contains(Vec2 p) const {
    const Vec2 half = size * 0.5f;
    return std::fabs(p.x - center.x) <= half.x && std::fabs(p.y - center.y) <= half.y;
}

Vec2 Box2D::ClosestPoint(Vec2 p) const {
    const Vec2 half = size * 0.5f;
    // The fabs keeps the clamp's bounds in order even for a negative size.
    return {std::clamp(p.x, center.x - std::fabs(half.x), center.x + std::fabs(half.x)),
            std::clamp(p.y, center.y - std::fabs(half.y), center.y + std::fabs(half.y))};
}

Vec2 ClosestPointOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = Dot(ab, ab);
    // Both ends coincide, and dividing by the zero length must be avoided.
    if (len2 <= 0) return a;
    // For a = (0, 0), b = (4, 0) and p = (6, 3) the ratio is 24 / 16 = 1.5, clamped to 1, which
    // gives b.
    return a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

bool Polygon2D::Contains(Vec2 p) const {
    const size_t n = points.size();
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = points[j], b = points[i];
        // On an edge: inside.
        if (std::fabs(Cross(b - a, p - a)) <= 1e-6f && Dot(p - a, p - b) <= 0) return true;
        // Each edge crossed to the right of p flips the result, so an odd count means inside. The
        // strict comparison on both ends counts a shared corner once and skips level edges, which
        // would divide by zero.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    }
    return inside;
}

Vec2 Polygon2D::ClosestPoint(Vec2 p) const {
    if (points.empty()) return p;
    if (Contains(p)) return p;
    Vec2 best = points.front();
    float bestD = std::numeric_limits<float>::infinity();
    const size_t n = points.size();
    // The modulo closes the outline. One or two corners also work, as a point or a segment.
    for (size_t i = 0; i < n; ++i) {
        const Vec2 c = ClosestPointOnSegment(p, points[i], points[(i + 1) % n]);
        const float d = (c - p).Length();
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

Vec2 Collider2D::Origin() const {
    const Vec3 p = WorldSpace::Position(gameObject());
    return Vec2{p.x, p.y} + offset;
}

Polygon2D PolygonCollider2D::Shape() const {
    Polygon2D shape;
    const Vec2 o = Origin();
    shape.points.reserve(points.size());
    for (const Vec2& p : points) shape.points.push_back(o + p);
    return shape;
}

}  // namespace engine
