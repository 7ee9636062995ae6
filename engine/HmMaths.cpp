/*
 * Provides the tools library's maths: rounding, rotation about a point, random draws, range
 * mapping, plane angles and the real roots of polynomials up to degree three. Nothing is stored
 * here; the random functions draw from the shared Random instance and so advance it. Plane angles
 * are in degrees, converted through kDegrees. A cubic whose leading coefficient is zero goes to
 * the quadratic solver, which likewise falls back to the linear case.
 */
#include "engine/HmMaths.h"

#include <cfloat>
#include <cmath>
#include <numbers>

namespace engine::tools {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// Halves to the even neighbour whatever the caller's rounding mode.
float RoundHalfEven(float v) {
    // 2.5 has floor 2, which is even, and stays 2; 3.5 has floor 3 and becomes 4; -1.5 has floor
    // -2 and becomes -2.
    const float lower = std::floor(v);
    const float diff = v - lower;
    if (diff < 0.5f) return lower;
    if (diff > 0.5f) return lower + 1;
    return std::fmod(lower, 2.0f) == 0 ? lower : lower + 1;
}

std::vector<float> SolveQuadratic(double a, double b, double c) {
    if (a == 0) {
        // No x is singled out here, so the result is empty even when c is 0 as well.
        if (b == 0) return {};
        return {static_cast<float>(-c / b)};
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return {};
    if (disc == 0) return {static_cast<float>(-b / (2 * a))};
    // The form that avoids cancelling the larger root against b.
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    // For x² - 3x + 2, disc is 1 and q is -0.5 * (-3 - 1) = 2, giving 2 / 1 = 2 and 2 / 2 = 1. q
    // cannot be 0, because disc is positive here.
    return {static_cast<float>(q / a), static_cast<float>(c / q)};
}
}  // namespace

Vec3 HmMaths::RoundVector3(Vec3 v) { return {RoundHalfEven(v.x), RoundHalfEven(v.y), RoundHalfEven(v.z)}; }

Vec3 HmMaths::RandomVector3(Vec3 lo, Vec3 hi) {
    auto& r = Random::Instance();
    const float x = r.Range(lo.x, hi.x);
    const float y = r.Range(lo.y, hi.y);
    const float z = r.Range(lo.z, hi.z);
    return {x, y, z};
}

Vec3 HmMaths::RotatePointAroundPivot(Vec3 point, Vec3 pivot, float angle) {
    // Turns counter-clockwise in the xy plane and drops z: (2, 0) about (1, 0) by 90 gives (1, 1).
    const float rad = angle / kDegrees;
    const float c = std::cos(rad), s = std::sin(rad);
    const float dx = point.x - pivot.x, dy = point.y - pivot.y;
    return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c, 0};
}

Vec3 HmMaths::RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 angles) {
    return RotatePointAroundPivot(point, pivot, Quaternion::Euler(angles));
}

Vec3 HmMaths::RotatePointAroundPivot(Vec3 point, Vec3 pivot, const Quaternion& rotation) {
    return pivot + rotation * (point - pivot);
}

int HmMaths::Sum(std::span<const int> values) {
    int sum = 0;
    for (int v : values) sum += v;
    return sum;
}

int HmMaths::RollADice(int numberOfSides) { return Random::Instance().Range(1, numberOfSides + 1); }

bool HmMaths::Chance(int percent) { return percent >= Random::Instance().Range(0, 100); }

float HmMaths::Approach(float from, float to, float amount) {
    if (from < to) return std::min(from + amount, to);
    return std::max(from - amount, to);
}

// 5 in 0..10 maps to 150 in 100..200. The result is not clamped, and A and B must differ.
float HmMaths::Remap(float x, float A, float B, float C, float D) { return (x - A) / (B - A) * (D - C) + C; }

float HmMaths::RoundToClosest(float value, std::span<const float> values) {
    if (values.empty()) return 0;
    float best = values.front();
    // The strict comparison keeps the earlier value on a tie: 2 against {1, 3} gives 1.
    for (float v : values.subspan(1))
        if (std::abs(v - value) < std::abs(best - value)) best = v;
    return best;
}

float HmMaths::AngleBetween(Vec2 a, Vec2 b) {
    const float denom = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    // A zero vector has no direction and would divide by zero. The clamp below matters because
    // rounding can push the cosine just past 1, where acos gives NaN.
    if (denom < 1e-15f) return 0;
    const float cosine = std::clamp((a.x * b.x + a.y * b.y) / denom, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kDegrees;
    // Measured clockwise from a to b: for (1, 0) and (0, 1) acos gives 90 and the cross product is
    // positive, so the result is 270.
    return a.x * b.y - a.y * b.x > 0 ? 360.0f - angle : angle;
}

float HmMaths::CalculateAngle(Vec2 v) {
    //  up 0, up-right 0..-90, right 270, down-right -90..-180, down 180, down-left 90..180,
    //  left 90, up-left 0..90; still 0.
    if (v.y > 0) {
        if (v.x == 0) return 0;
        return v.x > 0 ? -std::atan(v.x / v.y) * kDegrees : std::atan(-v.x / v.y) * kDegrees;
    }
    if (v.y == 0) {
        if (v.x < 0) return 90;
        return v.x > 0 ? 270 : 0;
    }
    // (-1, -1) gives 45 + 90 = 135, and (1, -1) in the last line gives -90 - 45 = -135.
    if (v.x < 0) return std::atan(v.y / v.x) * kDegrees + 90;
    if (v.x == 0) return 180;
    return -90 - std::atan(-v.y / v.x) * kDegrees;
}

std::vector<float> HmMaths::SolveCubicFunction(float fa, float fb, float fc, float fd) {
    // Worked in double: the three-root branch loses several digits in single precision close
    // to a repeated root.
    const double a = fa, b = fb, c = fc, d = fd;
    if (a == 0) return SolveQuadratic(b, c, d);
    const double D = b * b - 3 * a * c;
    const double D1 = 2 * b * b * b - 9 * a * b * c + 27 * a * a * d;
    // Substituting t = 3ax + b removes the square term and leaves t³ - 3Dt + D1 = 0; this turns a
    // t back into x.
    auto root = [&](double t) { return static_cast<float>((t - b) / (3 * a)); };
    if (D > 0) {
        const double k = -D1 / (2 * std::sqrt(D * D * D));
        const double s = 2 * std::sqrt(D);
        // x³ - 6x² + 11x - 6 has D = 3 and D1 = 0, so k = 0 and theta is 30 degrees; t is 3, 0 and
        // -3, giving 3, 2 and 1. At |k| = 1 a repeated root appears more than once.
        if (std::abs(k) <= 1) {
            const double theta = std::acos(k) / 3;
            return {root(s * std::cos(theta)), root(s * std::cos(theta - 2 * kPi / 3)),
                    root(s * std::cos(theta + 2 * kPi / 3))};
        }
        // One real root: the hyperbolic continuation of the same formula.
        return {root(s * std::copysign(std::cosh(std::acosh(std::abs(k)) / 3), k))};
    }
    if (D == 0) return {root(-std::cbrt(D1))};  // D1 = 0 too: the triple root -b / 3a
    // With D negative there is just one real root. x³ + 3x - 4 has D = -9 and D1 = -108, so m =
    // -2, t = 3 and x = 1.
    const double m = D1 / (2 * std::sqrt(-D * -D * -D));
    return {root(-2 * std::sqrt(-D) * std::sinh(std::asinh(m) / 3))};
}

}  // namespace engine::tools
