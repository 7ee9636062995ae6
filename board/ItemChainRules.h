#pragma once
// The item-chain panel's contents: a family's chain with the levels not yet reached hidden, where the
// family comes from, what its droppers drop, and the chain levels that the shop's daily free-item
// shelf sells right in the panel.
#include "records/Pack.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace game {

class DataController;

namespace itemchain {
inline constexpr const char* kUnknownIcon = "QuestionMask";
inline constexpr int kShelfSlots = 6;  // slot 0 is the advert slot; 1 and 2 sell for gems, 3 to 5 for coins
}  // namespace itemchain

struct ChainCell {
    std::string itemId;
    std::string icon;       // "icon_" + id, or "QuestionMask" above the highest level reached
    std::string label;      // the level (or the id)
    bool arrow = false;     // to the next cell
    bool highlight = false; // the item the panel was opened for
};
struct SourceCell {
    std::string icon;
    std::string text;  // "Lv. n" for an item source, empty for an icon
};
struct DropCell {
    std::string itemId;
    bool cobweb = false;  // drops of a cobweb dropper land cobwebbed
};
struct ItemChainContents {
    std::vector<ChainCell> chain;
    std::vector<SourceCell> sources;
    bool dropsShown = false;
    std::vector<DropCell> drops;
    bool descriptionShown = false;
    std::string descriptionKey;
};
// None for an id the item database does not know.
std::optional<ItemChainContents> ComputeItemChain(DataController& dc, const std::string& itemId, bool showIds);

// The shelf of the shop's daily free-item offer, as the shop stores it in the settings.
struct ShopShelf {
    std::array<std::string, itemchain::kShelfSlots> ids;
    std::array<int, itemchain::kShelfSlots> remain{};
    static ShopShelf Read();
    static std::string IdKey(int slot);
    static std::string RemainKey(int slot);
};
// The first of slots 1..5 that sells the id with purchases left; -1 when none.
int SlotInShop(const ShopShelf& shelf, const std::string& id);
inline bool CanBuyInShop(const ShopShelf& shelf, const std::string& id) { return SlotInShop(shelf, id) >= 0; }

struct ChainOffer {
    int slot = 0;
    bool gems = true;  // else coins
    int price = 0;
};
// The buy button of a chain cell: gems for slots 1 and 2, coins above; none when the shelf does not
// sell the id or its cost entry of that kind is missing (an explicit 0 stays free).
std::optional<ChainOffer> OfferFor(const ShopShelf& shelf, const std::vector<ShopItemConfig>& configs,
                                   const std::string& id);

enum class ChainBuyResult { Bought, NotEnough, NotOffered };
// Pays, takes one purchase off the slot, and credits the item (an energy item's energy at once,
// anything else into the waiting queue); saves.
ChainBuyResult BuyChainItem(DataController& dc, const std::vector<ShopItemConfig>& configs, const std::string& id);

}  // namespace game
