/*
 * Decides what may enter the inventory, moves records between it and the board, lists the panel's
 * cells and sells slots. Storing and taking out work on a copy of the record, change the board and
 * the player record together, and save once at the end. The stored time stamp links the two: it is
 * written on the way in, ahead of the clock shift on the way out. Listing the cells is not a pure
 * read, since it also updates the new tag counter.
 */
#include "board/InventoryRules.h"

#include "board/BoardGeometry.h"
#include "board/DropRules.h"
#include "engine/Log.h"
#include "foundation/ConfigLoader.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "records/ItemId.h"

namespace game {

using namespace inventory;

// The order decides which answer wins: with no room even a bubble gives Full, and an item with a
// status is NotPlain before its type is looked at. A chest of type 6 is refused only while
// UnlockStart is 1.
StoreVerdict CheckStore(const DataController& dc, const IngameItemData& record) {
    if (!dc.CanPutItemInInventory()) return StoreVerdict::Full;
    if (record.ITEM_STATUS != ITEM_STATUS::NONE) return StoreVerdict::NotPlain;
    const std::string type = itemid::TypePart(record.ID);
    if (type == "10") return StoreVerdict::RefusedBoardSwitch;
    if (record.UnlockStart == 1 && type == "6") return StoreVerdict::RefusedUnlockingChest;
    return StoreVerdict::Accepted;
}

bool StoreItem(DataController& dc, BoardEdit& board, const std::string& instanceId, double now) {
    const IngameItemData* r = board.Find(instanceId);
    // The check is made again here, so a caller cannot store an item on the strength of an
    // outdated verdict.
    if (!r || CheckStore(dc, *r) != StoreVerdict::Accepted) return false;
    // Copied before the removal, because r points to the board's own record.
    IngameItemData stored = *r;
    stored.Point = Point::Inventory();
    stored.InInventoryTimeStamp = now;
    board.Remove(instanceId);
    dc.AddItemInventory(std::move(stored));
    dc.SaveData(false);
    return true;
}

std::vector<int> LoadBuySlotPrices() {
    try {
        return ParseBuiltInConfig<std::vector<int>>("Buy_Slot", "Buy_Slot");
    } catch (const ConfigLoadError&) {
        return {};  // logged by the loader; no slot can be bought
    }
}

// The index counts the slots owned beyond InventorySlotBought. With InventorySlot 7 and
// InventorySlotBought 5 it is 2, the third price; at InventorySlot 37 the limit of 32 is reached
// and there is no price.
std::optional<int> NextSlotPrice(DataController& dc, const std::vector<int>& prices) {
    auto& data = dc.GetGameData();
    if (data.InventorySlot >= data.InventorySlotBought + kMaxBoughtSlots) return std::nullopt;
    const int index = data.InventorySlot - data.InventorySlotBought;
    if (index < 0 || index >= static_cast<int>(prices.size())) return std::nullopt;  // no cell past the list
    return prices[static_cast<size_t>(index)];
}

// A BoardConfig of -1 fits either board. An item without a data row is not masked.
bool IsMaskedInInventory(DataController& dc, const IngameItemData& record) {
    const ItemDataBase* idb = dc.GetItemDataBase(record.ID);
    return idb && idb->BoardConfig != -1 && idb->BoardConfig != dc.CurrentBoard;
}

std::vector<InventoryCell> BuildInventory(DataController& dc, const std::vector<int>& prices) {
    auto& data = dc.GetGameData();
    std::vector<InventoryCell> cells;
    for (const auto& r : data.IIDInInventory) {
        InventoryCell c;
        c.kind = InventoryCell::Kind::Item;
        c.instanceId = r.InstanceID;
        c.itemId = r.ID;
        c.masked = IsMaskedInInventory(dc, r);
        cells.push_back(std::move(c));
    }
    while (static_cast<int>(cells.size()) < data.InventorySlot) cells.push_back(InventoryCell{});
    if (data.InventorySlotBoughtNewActive < data.InventorySlotBought) {
        // The tags go to the last cells before the buy cell is added. With counters 6 and 4 and 8
        // cells, fresh is 2 and cells 6 and 7 are tagged. With fewer cells than fresh the loop
        // starts at 0, which avoids an unsigned wrap.
        const size_t fresh = static_cast<size_t>(data.InventorySlotBought - data.InventorySlotBoughtNewActive);
        for (size_t i = cells.size() > fresh ? cells.size() - fresh : 0; i < cells.size(); ++i) cells[i].newTag = true;
        data.InventorySlotBoughtNewActive = data.InventorySlotBought;
    }
    if (const auto price = NextSlotPrice(dc, prices)) {
        InventoryCell buy;
        buy.kind = InventoryCell::Kind::Buy;
        buy.price = *price;
        cells.push_back(buy);
    }
    return cells;
}

BuySlotResult BuySlot(DataController& dc, const std::vector<int>& prices) {
    // The price is fixed before InventorySlot grows, since the same call would afterwards return
    // the next slot's price.
    const auto price = NextSlotPrice(dc, prices);
    if (!price) return BuySlotResult::NoSlotLeft;
    if (dc.Gem() < *price) return BuySlotResult::NotEnoughGems;
    dc.GetGameData().InventorySlot += 1;
    dc.SetGem(dc.Gem() - *price);
    FirebaseServiceController::LogSpend("gem", *price, "gem_spend_inventory");
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    dc.SaveData(false);
    return BuySlotResult::Bought;
}

std::optional<IngameItemData> TakeOut(DataController& dc, BoardEdit& board, const std::string& instanceId,
                                      double now) {
    auto& inv = dc.GetGameData().IIDInInventory;
    const IngameItemData* stored = nullptr;
    for (const auto& r : inv)
        if (r.InstanceID == instanceId) stored = &r;
    if (!stored || IsMaskedInInventory(dc, *stored)) return std::nullopt;
    const auto cell = RandomEmptyPoint(EmptyCells(board.List()));
    if (!cell) return std::nullopt;
    // Nothing has changed up to this point, so the returns above leave the item stored. The copy
    // must come before the removal, as stored points into the list.
    IngameItemData out = *stored;
    out.Point = *cell;
    dc.RemoveItemInventory(stored);
    ShiftClocksAfterInventory(out, now);
    board.Place(out);
    dc.SaveData(false);
    return out;
}

}  // namespace game
