#pragma once
// What one consumable item of a given level is worth, per family: the per-level amount tables.
// Index = ItemLevel - 1.
#include <optional>
#include <vector>

namespace game {

struct ItemAmountTables {
    std::vector<int> ExpItem{1, 3, 8, 20, 50};  // carried; no rule reads it
    std::vector<int> EnergyItem{1, 6, 15, 40, 100};
    std::vector<int> UnlimitedEnergyItem{300, 600, 900, 1800, 3600, 7200};  // seconds
    std::vector<int> GoldItem{1, 3, 8, 20, 50, 120};
    std::vector<int> GemItem{1, 3, 7, 16};
    std::vector<int> InventorySlot{1, 0, 0, 0};
    std::vector<int> TimeSipItem{30, 60, 120, 240, 480};  // seconds
    std::vector<int> CollectTokenItem{1, 3, 7, 15, 32};
    std::vector<int> LBTokenItem{1, 3, 8, 20, 50};

    // The table of a consumable family (202, 204, 206, 209, 210, 211, 2001-2004, 5001), or null.
    const std::vector<int>* ForFamily(int itemTypeId) const;
    // The amount of one item of that family and level; none outside the table.
    std::optional<int> Amount(int itemTypeId, int itemLevel) const;
};

}  // namespace game
