/*
 * Carries interface points between local and world space. An Affine moves the points of a Rect, a
 * product chains a child's matrix under its parent's, and an inverse can bring a point back for a
 * test against the local rectangle.
 */
#pragma once
// Rectangles, 2D affine transforms and colour parsing for the interface layer.
#include "engine/Math.h"

#include <algorithm>
#include <optional>
#include <string>

namespace engine::ui {

struct Rect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    Vec2 center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
    Vec2 size() const { return {width(), height()}; }
    // Edges are inclusive, so even a rectangle of zero width contains points on its line although
    // Empty() is true.
    bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    bool Empty() const { return xMax <= xMin || yMax <= yMin; }
    // Rectangles that do not meet give an inverted result, such as xMin 2 and xMax 1, which
    // Empty() detects.
    Rect Intersect(const Rect& o) const {
        return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
    }
    bool operator==(const Rect&) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // The right operand is applied first: (A * B).Apply(p) equals A.Apply(B.Apply(p)).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    std::optional<Affine> Inverse() const {
        const float det = a * d - b * c;
        // A zero scale on either axis flattens the plane, so there is no way back and callers must
        // handle nullopt.
        if (std::fabs(det) < 1e-12f) return std::nullopt;
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Length of a unit x vector: the uniform scale of an unrotated, unsheared transform.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    // Mirrored and half-turned transforms fail too, because a and d must be positive.
    bool AxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f && a > 0 && d > 0; }

    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise with y up: 90 degrees takes (1, 0) to (0, 1).
    static Affine RotateDegrees(float deg) {
        const float r = deg * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

// "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
std::optional<Color> ParseHexColor(const std::string& text);
std::string ToHex(const Color& c);

inline Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}
inline Color Multiply(Color c, Color o) { return {c.r * o.r, c.g * o.g, c.b * o.b, c.a * o.a}; }

}  // namespace engine::ui
