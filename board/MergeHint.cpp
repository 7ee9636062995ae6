/*
 * Ranks equal-id items and returns the pair worth hinting. FindMergeHint groups the usable
 * candidates by id, sorts a group by priority, builds one pair from it and keeps the best-scoring
 * pair over the groups. It reads the priority stored in the candidates and does not call
 * HintPriority itself.
 */
#include "board/MergeHint.h"

#include <algorithm>

namespace game {

int HintPriority(ITEM_STATUS status, bool cartonNeighbour) {
    int p = 0;
    if (status == ITEM_STATUS::COBWEBBED || status == ITEM_STATUS::SEAL_TO_NONE) p += 1000;
    if (cartonNeighbour) p += 1000;
    return p;
}

std::optional<std::pair<int, int>> FindMergeHint(const std::vector<HintCandidate>& candidates) {
    // Groups by id, in the order they were first formed.
    std::vector<std::pair<std::string, std::vector<int>>> groups;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        const auto& c = candidates[static_cast<size_t>(i)];
        if (c.maxLevel) continue;
        // A cobwebbed item joins even when an order needs it; a plain one joins if no order does.
        // Other statuses stay out.
        const bool joins = c.status == ITEM_STATUS::COBWEBBED || (c.status == ITEM_STATUS::NONE && !c.requiredByOrder);
        if (!joins) continue;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == c.id; });
        if (g == groups.end()) groups.push_back({c.id, {i}});
        else g->second.push_back(i);
    }
    std::optional<std::pair<int, int>> best;
    int bestScore = 0;
    for (auto& [id, members] : groups) {
        if (members.size() < 2) continue;
        std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
            return candidates[static_cast<size_t>(a)].priority > candidates[static_cast<size_t>(b)].priority;
        });
        // With cobwebbed item 2 at 1000 and plain item 5 at 0, the sorted order is 2, 5 and the
        // pair becomes (5, 2), scoring 1000.
        auto k = std::find_if(members.begin(), members.end(),
                              [&](int m) { return candidates[static_cast<size_t>(m)].status == ITEM_STATUS::NONE; });
        if (k == members.end()) continue;
        const std::pair<int, int> pair =
            k == members.begin() ? std::pair{members[0], members[1]} : std::pair{*k, members[0]};
        const int score = candidates[static_cast<size_t>(pair.first)].priority +
                          candidates[static_cast<size_t>(pair.second)].priority;
        // On a tie the group formed earlier wins; a first pair scoring 0 still counts.
        if (!best || score > bestScore) {
            best = pair;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace game
