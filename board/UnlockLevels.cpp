/*
 * Stores levels in a flat list searched by the family id as decimal text. RaiseUnlockItemLevel
 * updates the matching entry or appends one, and UnlockItemLevel reads it back.
 */
#include "board/UnlockLevels.h"

#include "board/DropRules.h"

#include <string>

namespace game {

void RaiseUnlockItemLevel(std::vector<KeyValue>& levels, int itemTypeId, int level) {
    const std::string key = std::to_string(itemTypeId);
    for (auto& kv : levels) {
        if (kv.Key != key) continue;
        // An equal or lower level leaves the entry unchanged.
        if (level > CounterValue(kv)) kv.Value = std::to_string(level);
        return;
    }
    levels.emplace_back(key, std::to_string(level));
}

int UnlockItemLevel(const std::vector<KeyValue>& levels, int itemTypeId) {
    const std::string key = std::to_string(itemTypeId);
    for (const auto& kv : levels)
        if (kv.Key == key) return CounterValue(kv);
    // A family without an entry counts as level 0.
    return 0;
}

}  // namespace game
