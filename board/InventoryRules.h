#pragma once
// The inventory's rules over the player record: what the inventory button accepts, storing, the
// panel's cells, buying a slot with gems and taking an item back out onto the board.
#include "board/InfoBarActions.h"
#include "records/IngameItemData.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class DataController;

namespace inventory {
inline constexpr const char* kFullNotice = "noti_inventory_full";
inline constexpr const char* kUnlockingChestNotice = "noti_cant_put_into_inventory";
inline constexpr int kMaxBoughtSlots = 32;  // slots owned beyond the granted ones
}  // namespace inventory

// What a drop on the inventory button does.
enum class StoreVerdict {
    Accepted,               // stored at the drag's end
    RefusedBoardSwitch,     // silently, no message
    RefusedUnlockingChest,  // notice "noti_cant_put_into_inventory", no message
    Full,                   // notice "noti_inventory_full" and the inventory pack
    NotPlain,               // room, but a bubble, cobweb or carton: nothing stored
};
StoreVerdict CheckStore(const DataController& dc, const IngameItemData& record);
// Whether the verdict ends with the inventory tutorial's message (35).
inline bool SendsTutorialMessage(StoreVerdict v) {
    return v != StoreVerdict::RefusedBoardSwitch && v != StoreVerdict::RefusedUnlockingChest;
}

// The record leaves the board for the inventory (point (999, 999), stamped now); one save.
bool StoreItem(DataController& dc, BoardEdit& board, const std::string& instanceId, double now);

// "Buy_Slot": the gem price of the next slot by InventorySlot - InventorySlotBought.
std::vector<int> LoadBuySlotPrices();
// The price of the next slot; none when every slot is bought or the list ends there.
std::optional<int> NextSlotPrice(DataController& dc, const std::vector<int>& prices);

struct InventoryCell {
    enum class Kind { Item, Empty, Buy } kind = Kind::Empty;
    std::string instanceId;  // Item
    std::string itemId;      // Item
    bool masked = false;     // an item of the other board: shown, not taken out
    bool newTag = false;
    int price = 0;           // Buy
};
// The panel's cells, in grid order. Marks the granted slots' "new" tags as shown.
std::vector<InventoryCell> BuildInventory(DataController& dc, const std::vector<int>& prices);
bool IsMaskedInInventory(DataController& dc, const IngameItemData& record);

enum class BuySlotResult { Bought, NotEnoughGems, NoSlotLeft };
BuySlotResult BuySlot(DataController& dc, const std::vector<int>& prices);

// The stored record onto a random empty cell of the board, clocks shifted by the stored time; none
// (the item stays stored) when the board is full, the record is unknown or of the other board.
std::optional<IngameItemData> TakeOut(DataController& dc, BoardEdit& board, const std::string& instanceId,
                                      double now);

}  // namespace game
