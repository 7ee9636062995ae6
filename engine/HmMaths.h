#pragma once
// The tools library's maths toolbox: vector helpers, turning points about a pivot, dice and
// chances on the engine's random source, easing helpers, angles and a cubic solver, and random
// picks from lists. General pieces with no game rules in them.
#include "engine/Math.h"
#include "engine/Quaternion.h"
#include "engine/Random.h"

#include <algorithm>
#include <span>
#include <stack>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine::tools {

class HmMaths {
public:
    static Vec2 Vector3ToVector2(Vec3 v) { return {v.x, v.y}; }
    static Vec3 Vector2ToVector3(Vec2 v) { return {v.x, v.y, 0}; }
    static Vec3 Vector2ToVector3(Vec2 v, float z) { return {v.x, v.y, z}; }
    // Each component to the nearest whole number, halves to the even neighbour.
    static Vec3 RoundVector3(Vec3 v);
    // Each component drawn between the two bounds.
    static Vec3 RandomVector3(Vec3 minimum, Vec3 maximum);

    // Turned by `angle` degrees about the pivot in the x-y plane; the result lies at z 0.
    static Vec3 RotatePointAroundPivot(Vec3 point, Vec3 pivot, float angle);
    // Turned by Euler angles in degrees (z, then x, then y) about the pivot.
    static Vec3 RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 angles);
    static Vec3 RotatePointAroundPivot(Vec3 point, Vec3 pivot, const Quaternion& rotation);

    static int Sum(std::span<const int> values);
    // A whole number from 1 to numberOfSides, each equally likely; fewer than one side gives 1.
    static int RollADice(int numberOfSides);
    // True when `percent` is at least a whole number drawn from 0 to 99: Chance(0) holds about
    // once in a hundred, Chance(99) always.
    static bool Chance(int percent);
    // `from` moved towards `to` by `amount`, never beyond it.
    static float Approach(float from, float to, float amount);
    // x mapped from [A, B] onto [C, D].
    static float Remap(float x, float A, float B, float C, float D);
    // The element nearest to value, the earliest on a tie; 0 for an empty list.
    static float RoundToClosest(float value, std::span<const float> values);
    // The angle from b round to a in degrees, 0..360: the unsigned angle, or 360 minus it when a
    // lies clockwise of b (y up). 0 when either vector is (nearly) zero.
    static float AngleBetween(Vec2 a, Vec2 b);
    // The heading of a velocity in degrees counted from straight up, the left half positive (see
    // the table in the source for the axes).
    static float CalculateAngle(Vec2 velocity);
    // The real roots of a x³ + b x² + c x + d, grouped by D = b² − 3ac: three roots (largest
    // first) when D > 0 and the cubic crosses three times, otherwise its one real root (a
    // repeated root appears once per multiplicity in the three-root case). With a = 0 the roots
    // of the lower-degree equation; none when every coefficient is 0.
    static std::vector<float> SolveCubicFunction(float a, float b, float c, float d);

    // A deep copy.
    template <class T>
    static T Clone(const T& source) {
        static_assert(std::is_copy_constructible_v<T>, "The type must be serializable.");
        return source;
    }

    // `number` elements of a copy of the list, each drawn with equal chance, repeats allowed.
    template <class T>
    static std::vector<T> GetRandom(const std::vector<T>& list, int number) {
        std::vector<T> copy = Clone(list), out;
        if (number <= 0) return out;
        if (copy.empty()) throw std::invalid_argument("GetRandom: cannot draw from an empty list");
        out.reserve(static_cast<size_t>(number));
        for (int i = 0; i < number; ++i) out.push_back(copy[Index(copy.size())]);
        return out;
    }

    // `number` distinct elements of a copy of the list, each draw equally likely among the
    // elements not yet collected. Throws when the list has fewer distinct elements than that.
    template <class T>
    static std::vector<T> GetRandomNoDuplicate(const std::vector<T>& list, int number) {
        std::vector<T> copy = Clone(list), out;
        if (number <= 0) return out;
        std::vector<size_t> candidates;
        while (static_cast<int>(out.size()) < number) {
            // Drawing an index again whenever it repeats a collected element is the same as
            // drawing among those that do not: done directly, it cannot spin.
            candidates.clear();
            for (size_t i = 0; i < copy.size(); ++i)
                if (std::find(out.begin(), out.end(), copy[i]) == out.end()) candidates.push_back(i);
            if (candidates.empty())
                throw std::invalid_argument("GetRandomNoDuplicate: fewer distinct elements than asked for");
            const size_t pick = candidates[Index(candidates.size())];
            out.push_back(std::move(copy[pick]));
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        return out;
    }

    // Puts the stack's elements in a random order, every order equally likely.
    template <class T>
    static void Shuffle(std::stack<T>& stack) {
        std::vector<T> items;
        items.reserve(stack.size());
        while (!stack.empty()) {
            items.push_back(std::move(stack.top()));
            stack.pop();
        }
        for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[Index(i)]);
        for (auto& item : items) stack.push(std::move(item));
    }

private:
    static size_t Index(size_t count) {
        return static_cast<size_t>(Random::Instance().Range(0, static_cast<int>(count)));
    }
};

}  // namespace engine::tools
