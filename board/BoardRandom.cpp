/*
 * Serves integer draws from a scripted queue while it holds values, and from the engine's random
 * once it is empty. Float draws do not touch the queue.
 */
#include "board/BoardRandom.h"

#include "engine/Random.h"

#include <algorithm>

namespace game {

namespace {
std::deque<int>& Queue() {
    static std::deque<int> q;
    return q;
}
}  // namespace

int BoardRandom::Range(int minInclusive, int maxExclusive) {
    // Returns before the queue is read, so an empty range uses up no scripted value.
    if (maxExclusive <= minInclusive) return minInclusive;
    auto& q = Queue();
    if (!q.empty()) {
        const int v = q.front();
        q.pop_front();
        // A scripted 12 for Range(0, 5) comes out as 4.
        return std::clamp(v, minInclusive, maxExclusive - 1);
    }
    return engine::Random::Instance().Range(minInclusive, maxExclusive);
}

float BoardRandom::Range(float minInclusive, float maxInclusive) {
    return engine::Random::Instance().Range(minInclusive, maxInclusive);
}

void BoardRandom::Script(std::deque<int> values) { Queue() = std::move(values); }
void BoardRandom::ClearScript() { Queue().clear(); }
bool BoardRandom::Scripted() { return !Queue().empty(); }

}  // namespace game
