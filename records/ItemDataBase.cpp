#include "records/ItemDataBase.h"

#include "records/DoubleBubbleConfig.h"

#include <algorithm>

namespace game {

namespace {
// The configuration is outside input: an index it does not cover counts as 0, never as a crash.
int At(const std::vector<int>& list, size_t index) { return index < list.size() ? list[index] : 0; }
}  // namespace

int ItemDataBase::GetDropDoubleBubblePercent(bool isTaskConditionContainItem, const DoubleBubbleConfig& config) const {
    switch (ItemType) {
        case 1:
            return std::min(At(config.Max, 0),
                            (isTaskConditionContainItem ? At(config.BasePercent, 0) : 0) + ItemLevel * At(config.PerLevel, 0));
        case 2:
            return std::min(At(config.Max, 1), ItemLevel * At(config.PerLevel, 1));
        case 3:
            return isTaskConditionContainItem ? At(config.BasePercent, 2) : 0;
        case 4:
            return ItemTypeID == itemid::kNeverInBubbleFamily ? 0 : At(config.BasePercent, 3);
        default:
            return 0;
    }
}

}  // namespace game
