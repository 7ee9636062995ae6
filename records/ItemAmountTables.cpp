#include "records/ItemAmountTables.h"

namespace game {

const std::vector<int>* ItemAmountTables::ForFamily(int itemTypeId) const {
    switch (itemTypeId) {
        case 202: return &EnergyItem;
        case 204: return &GoldItem;
        case 206: return &GemItem;
        case 209: return &TimeSipItem;
        case 210: return &UnlimitedEnergyItem;
        case 211: return &InventorySlot;
        case 2001:
        case 2002:
        case 2003:
        case 2004: return &CollectTokenItem;
        case 5001: return &LBTokenItem;
        default: return nullptr;
    }
}

std::optional<int> ItemAmountTables::Amount(int itemTypeId, int itemLevel) const {
    const auto* table = ForFamily(itemTypeId);
    if (!table || itemLevel < 1 || static_cast<size_t>(itemLevel) > table->size()) return std::nullopt;
    return (*table)[static_cast<size_t>(itemLevel - 1)];
}

}  // namespace game
