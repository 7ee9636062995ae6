/*
 * Finds what a consumable is worth by choosing its family's table and reading the entry for its
 * level.
 */
#include "records/ItemAmountTables.h"
#include "records/ContentIds.h"

namespace game {

// The pointer leads into this object's own vector, so it must not outlive the tables.
const std::vector<int>* ItemAmountTables::ForFamily(int itemTypeId) const {
    switch (itemTypeId) {
        case content::kEnergyFamily: return &EnergyItem;
        case content::kCoinFamily: return &GoldItem;
        case content::kGemFamily: return &GemItem;
        case content::kTimeSkipFamily: return &TimeSipItem;
        case content::kUnlimitedEnergyFamily: return &UnlimitedEnergyItem;
        case content::kInventorySlotFamily: return &InventorySlot;
        case content::kCollectTokenFamily1:
        case content::kCollectTokenFamily2:
        case content::kCollectTokenFamily3:
        case content::kCollectTokenFamily4: return &CollectTokenItem;
        case content::kTrophyTokenFamily: return &LBTokenItem;
        default: return nullptr;
    }
}

std::optional<int> ItemAmountTables::Amount(int itemTypeId, int itemLevel) const {
    const auto* table = ForFamily(itemTypeId);
    // Level 0 would pass the size test and read index -1, so the lower bound is needed. With the
    // default tables a gem of level 4 reads index 3 and gives 16; level 5 gives none.
    if (!table || itemLevel < 1 || static_cast<size_t>(itemLevel) > table->size()) return std::nullopt;
    return (*table)[static_cast<size_t>(itemLevel - 1)];
}

}  // namespace game
