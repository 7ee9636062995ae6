#pragma once
// The merge hint: which pair of items on the board the player is shown as mergeable. Pure over a
// description of the views in the board's view order.
#include "records/ItemStatus.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

struct HintCandidate {
    std::string id;
    ITEM_STATUS status = ITEM_STATUS::NONE;
    bool maxLevel = false;        // at the top of its chain: skipped entirely
    bool requiredByOrder = false; // a main or daily order needs it (only plain items are spared)
    int priority = 0;
};

// Merge-hint priority of one item: 1000 when cobwebbed or a carton opening into a free item, and a
// further 1000 (once) when an orthogonal neighbour is a sealed carton.
int HintPriority(ITEM_STATUS status, bool cartonNeighbour);

// Indices (into the candidates) of the hinted pair; the first is always a plain item. None when no
// group of equal ids yields a pair.
std::optional<std::pair<int, int>> FindMergeHint(const std::vector<HintCandidate>& candidates);

}  // namespace game
