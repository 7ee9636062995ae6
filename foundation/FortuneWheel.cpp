/*
 * Fixes the result sector from a random draw first, then lets repeated Step calls ease the wheel
 * to that sector's angle and report it through Complete.
 */
#include "foundation/FortuneWheel.h"

#include <algorithm>
#include <cmath>

namespace game {

float FortuneWheel::Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * t * (t * (6 * t - 15) + 10);
}

bool FortuneWheel::TurnWheel(int r) {
    if (spinning_ || RewardChance.empty()) return false;
    const size_t n = RewardChance.size();
    for (size_t i = 0; i < n; ++i)
        if (RewardChance[i] >= r) {
            Result = static_cast<int>(i);
            break;
        }
    // No threshold reached: the last result stands (the first spin lands on sector 0).
    const int sector = std::max(0, Result);
    // With thresholds 50, 80, 100 a draw of 60 gives sector 1, so the target is 120 * 2 + 1800 =
    // 2040 degrees, which comes to rest as 240.
    final_ = 360.0f / static_cast<float>(n) * static_cast<float>(sector + 1) + kExtraTurns;
    time_ = 0;
    spinning_ = true;
    return true;
}

float FortuneWheel::Step(double dt) {
    if (!spinning_) return angle_;
    time_ += dt;
    angle_ = start_ + (final_ - start_) * Smooth(static_cast<float>(time_ / kSpinSeconds));
    if (time_ > kSpinSeconds || angle_ == final_) {
        // Cleared before Complete runs, so the callback can already start another spin from the
        // resting angle.
        spinning_ = false;
        angle_ = start_ = std::fmod(final_, 360.0f);
        if (Complete) Complete(Result);
    }
    return angle_;
}

}  // namespace game
