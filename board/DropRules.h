#pragma once
// Drops and charges of sources and auto-droppers: the weighted drop tables corrected by the pity
// counters each item keeps, the recharge of charges by whole elapsed periods, and the scripted
// first drops of a generator's chain root. Pure rules over the records; "now" is handed in.
#include "records/IngameItemData.h"
#include "records/InitItemIDs.h"
#include "records/ItemDataBase.h"

#include <string>
#include <vector>

namespace game {

// The next tap drop of a source; updates its tap counters. Draws its roll from BoardRandom (1..99).
std::string GetItemCanDropID(IngameItemData& item, const ItemDataBase& idb);
// The next auto-drop, or "" when the weights come up short; updates the auto-drop counters.
std::string GetItemSubTypeCanDropID(IngameItemData& item, const ItemDataBase& idb);
// Adds the tap charges of the whole recharge periods since DropItemTimeStamp.
void SetCurrentItemCandrop(IngameItemData& item, const ItemDataBase& idb, double now);
// The same for the auto-drop charges.
void SetCurrentSubTypeItemCandrop(IngameItemData& item, const ItemDataBase& idb, double now);
// The next scripted first drop of a chain root ("<ItemTypeID>_<ItemType>"), removed from the list;
// "" when the root has none left.
std::string GetInitItemID(std::vector<InitItemIDs>& list, const std::string& rootId);

// Taking an item out of the inventory: its recharge and auto-drop stamps (when not 0) move later by
// the time it was stored, so clocks resume where they stood.
void ShiftClocksAfterInventory(IngameItemData& item, double now);

// Counter values are decimal texts; one that is not a number reads as 0.
int CounterValue(const KeyValue& kv);

}  // namespace game
