#pragma once
// A rotation in three dimensions, for the few tools that turn points in space; the interface
// itself only rotates about the view axis.
#include "engine/Math.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static Quaternion Identity() { return {}; }
    static Quaternion AngleAxis(float degrees, Vec3 axis);
    // Euler angles in degrees, applied about z first, then x, then y.
    static Quaternion Euler(Vec3 degrees);

    Quaternion operator*(const Quaternion& o) const;
    Vec3 operator*(Vec3 v) const;
};

}  // namespace engine
