#pragma once
// The developer prize wheel: cumulative chance thresholds choose a sector, the wheel turns five
// full turns past it in 4 s on a smooth curve, and the result is announced once at the end.
#include <functional>
#include <optional>
#include <vector>

namespace game {

class FortuneWheel {
public:
    std::vector<int> RewardChance;  // cumulative thresholds 1..100, one per sector
    int Result = -1;
    std::function<void(int)> Complete;

    static constexpr double kSpinSeconds = 4;
    static constexpr float kExtraTurns = 1800;

    // s(t) = t^3 (t (6t - 15) + 10), t clamped to 0..1.
    static float Smooth(float t);
    // Starts a spin for the random draw r (1..100); false while spinning or without sectors.
    bool TurnWheel(int r);
    // Advances the spin; the wheel's angle in degrees.
    float Step(double dt);
    bool spinning() const { return spinning_; }
    float angle() const { return angle_; }

private:
    bool spinning_ = false;
    double time_ = 0;
    float start_ = 0, final_ = 0, angle_ = 0;
};

}  // namespace game
