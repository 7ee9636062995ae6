/*
 * Scans every unlock requirement without stopping early, so a later match replaces an earlier one.
 */
#include "records/GameTask.h"

namespace game {

int GameTask::GetRequiredLevel() const {
    int level = 0;
    for (const auto& kv : UnlockRequirements) {
        if (kv.Key == "2") level = kv.GetValueToInt();
    }
    return level;
}

}  // namespace game
