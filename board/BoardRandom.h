#pragma once
// The random source of the board's rules: the engine's seedable random, or a scripted sequence of
// draws that tests queue up (each draw takes the next value, clamped into its range).
#include <deque>

namespace game {

class BoardRandom {
public:
    // An integer in [minInclusive, maxExclusive); maxExclusive <= minInclusive gives minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);

    // Test hooks: the next integer draws return these values in order.
    static void Script(std::deque<int> values);
    static void ClearScript();
    static bool Scripted();
};

}  // namespace game
