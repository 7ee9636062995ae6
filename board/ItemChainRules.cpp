/*
 * Works out what the item chain panel shows for an item and sells that item from the shop shelf.
 * The contents come from the item's data row and its family's chain row, together with the highest
 * level the player has unlocked. The shelf is kept in the settings and not in the player record,
 * so a purchase changes both stores and saves both. An offer depends on the shelf slot, which also
 * fixes the currency.
 */
#include "board/ItemChainRules.h"

#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/services/ProgressionSeam.h"
#include "records/ItemAmountTables.h"
#include "records/ItemId.h"

#include <sstream>

namespace game {

using namespace itemchain;

namespace {

// Empty parts are dropped, so "a,,b," gives a and b, and an empty text gives an empty list. Spaces
// are kept as part of the id.
std::vector<std::string> SplitComma(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty()) out.push_back(part);
    return out;
}

constexpr int kMissionBuyItem = 10;

}  // namespace

std::optional<ItemChainContents> ComputeItemChain(DataController& dc, const std::string& itemId, bool showIds) {
    const ItemDataBase* idb = dc.GetItemDataBase(itemId);
    if (!idb) return std::nullopt;
    ItemChainContents out;
    const KeyValueMaxLevel* row = dc.GetInfoMaxLevel(idb->ItemTypeID);
    if (row) {
        for (const std::string& source : SplitComma(row->Source)) {
            SourceCell cell{"icon_" + source, ""};
            // A source that is not an item id keeps an empty text and shows its icon alone. An
            // item id that cannot be parsed is labelled with level 0.
            if (itemid::IsItemID(source)) {
                const auto parts = itemid::Parse(source);
                cell.text = "Lv. " + std::to_string(parts ? parts->ItemLevel : 0);
            }
            out.sources.push_back(std::move(cell));
        }
    }
    // A family without a chain row shows the item alone.
    const std::vector<std::string> chain = row ? SplitComma(row->Value) : std::vector<std::string>{itemId};
    // This level is compared with the position in the chain below, so the chain row has to list
    // its items in level order, starting at level 1.
    const int highest = dc.GetCurrentUnlockItemLevel(idb->ItemTypeID);
    for (size_t i = 0; i < chain.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        ChainCell cell;
        cell.itemId = chain[i];
        cell.label = showIds ? chain[i] : std::to_string(n);
        // Arrows join cells within rows of four. A chain of 6 has them after cells 1, 2, 3 and 5:
        // cell 4 ends its row and cell 6 ends the chain.
        cell.arrow = n % 4 != 0 && i + 1 < chain.size();
        cell.highlight = chain[i] == itemId;
        // Items above the highest unlocked level are hidden, except the one the panel was opened
        // for. With a highest level of 3 and item 5 opened, cells 4 and 6 are unknown and cell 5
        // shows its icon.
        cell.icon = (!cell.highlight && n > highest) ? kUnknownIcon : "icon_" + chain[i];
        out.chain.push_back(std::move(cell));
    }
    // Types 5, 6 and 7 list their drops, and the second value of a drop cell is true for type 5
    // alone.
    if (idb->ItemType == 5 || idb->ItemType == 6 || idb->ItemType == 7) {
        out.dropsShown = true;
        for (const auto& drop : idb->DropItem) out.drops.push_back(DropCell{drop.Key, idb->ItemType == 5});
    }
    out.descriptionShown = idb->ItemType == 4;
    out.descriptionKey = "des_" + idb->ID;
    return out;
}

// Reading and buying share these two key builders. Slot 2 uses "active_freebies_2" and
// "active_freebies_slot_2_remain"; a change to either text would lose touch with shelves already
// stored.
std::string ShopShelf::IdKey(int slot) { return "active_freebies_" + std::to_string(slot); }
std::string ShopShelf::RemainKey(int slot) { return "active_freebies_slot_" + std::to_string(slot) + "_remain"; }

ShopShelf ShopShelf::Read() {
    ShopShelf shelf;
    const auto& settings = engine::Settings::Instance();
    for (int n = 0; n < kShelfSlots; ++n) {
        shelf.ids[static_cast<size_t>(n)] = settings.GetString(IdKey(n));
        shelf.remain[static_cast<size_t>(n)] = settings.GetInt(RemainKey(n), 0);
    }
    return shelf;
}

// The lowest slot with stock wins, so an item on two shelf slots is sold from the first until that
// one runs out, and then from the second, perhaps in another currency.
int SlotInShop(const ShopShelf& shelf, const std::string& id) {
    // Slot 0 is the advert slot: the panel never sells from it.
    for (int n = 1; n < kShelfSlots; ++n)
        if (shelf.ids[static_cast<size_t>(n)] == id && shelf.remain[static_cast<size_t>(n)] > 0) return n;
    return -1;
}

std::optional<ChainOffer> OfferFor(const ShopShelf& shelf, const std::vector<ShopItemConfig>& configs,
                                   const std::string& id) {
    const int slot = SlotInShop(shelf, id);
    if (slot < 0) return std::nullopt;
    // Slots 1 and 2 sell for gems and the later ones for coins. An item without a cost in its
    // slot's currency has no offer; the other currency is not tried.
    const bool gems = slot < 3;
    for (const auto& config : configs) {
        if (config.ID != id) continue;
        const auto cost = config.GetCost(gems ? "Gem" : "Coin");
        if (!cost) return std::nullopt;
        return ChainOffer{slot, gems, DataController::SafeInt(cost->Value, "shop cost of " + id)};
    }
    return std::nullopt;
}

ChainBuyResult BuyChainItem(DataController& dc, const std::vector<ShopItemConfig>& configs, const std::string& id) {
    // The shelf is read afresh, so the purchase follows the current stock and not what the panel
    // showed earlier. The offer keeps its slot and price while the stock is lowered below.
    const auto offer = OfferFor(ShopShelf::Read(), configs, id);
    if (!offer) return ChainBuyResult::NotOffered;
    const int held = offer->gems ? dc.Gem() : dc.Gold();
    if (held < offer->price) return ChainBuyResult::NotEnough;
    if (offer->gems) {
        dc.SetGem(held - offer->price);
        FirebaseServiceController::LogSpend("gem", offer->price, "gem_spend_item_buy");
    } else {
        dc.SetGold(held - offer->price);
        FirebaseServiceController::LogSpend("coin", offer->price, "coin_spend_item_buy");
    }
    // The purchase itself.
    auto& settings = engine::Settings::Instance();
    const std::string remainKey = ShopShelf::RemainKey(offer->slot);
    settings.SetInt(remainKey, settings.GetInt(remainKey, 0) - 1);
    IngameItemData item(id, Point());
    const auto parts = itemid::Parse(id);
    // Energy is added to the player at once and does not pass through the item queue. A level
    // without an amount in the table adds 0.
    if (parts && parts->ItemTypeID == itemid::kEnergyFamily) {
        dc.AddEnergy(ItemAmountTables{}.Amount(parts->ItemTypeID, parts->ItemLevel).value_or(0), false);
    } else {
        dc.AddItemInQueue(std::move(item), true);
    }
    if (offer->gems) {
        FirebaseServiceController::LogEventBuyItemGem(id, offer->price);
    } else {
        FirebaseServiceController::LogEventBuyItemCash(id, offer->price);
    }
    Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(kMissionBuyItem, 1);
    // Payment and item are in the player record and the remaining stock is in the settings, so
    // both are saved before the messages let listeners read them.
    dc.SaveData(false);
    settings.Save();
    if (auto* bus = MessageManager::Instance()) {
        bus->SendMessage(Message(QelMessageType::OnDataChange));
        bus->SendMessage(Message(QelMessageType::OnItemInShopChange));
    }
    return ChainBuyResult::Bought;
}

}  // namespace game
