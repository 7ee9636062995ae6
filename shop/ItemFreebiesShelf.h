#pragma once
// The shop's item shelf as rules over the settings store: six slots drawn from the shop's item
// list by the player's level (slot 0 for a rewarded advert, 1 and 2 for gems, 3 to 5 for coins),
// kept until local noon or a new day, redrawn on demand, with a purchase count per slot. The
// item-chain panel sells from the same keys (board/ItemChainRules.h), so both lower one counter.
#include "board/ItemChainRules.h"
#include "records/Pack.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

class DataController;

namespace freebies {
inline constexpr int kSlots = itemchain::kShelfSlots;
inline constexpr const char* kTimestampKey = "freebies_timestamp";
inline constexpr const char* kVersionKey = "reset_freebies";
inline constexpr int kLayoutVersion = 11;
inline constexpr int kRefreshCost = 20;
// Coin slots redraw an entry of a family already on the shelf; from this draw on, any entry stays.
inline constexpr int kLastFamilyDraw = 99;
enum Currency { kCoins = 0, kGems = 1, kAd = 2 };
inline constexpr std::array<int, kSlots> kCurrencies{kAd, kGems, kGems, kCoins, kCoins, kCoins};
}  // namespace freebies

struct FreebieSlot {
    std::optional<ShopItemConfig> item;  // none: the pool was empty; the slot is hidden
    int currency = freebies::kCoins;
};

class ItemFreebiesShelf {
public:
    // Whether the current main orders want an item id.
    using Wanted = std::function<bool(const std::string&)>;

    ItemFreebiesShelf(DataController& dc, std::vector<ShopItemConfig> items, Wanted wanted);

    // Keeps the stored shelf or draws a new one (a new day, the first look after local noon, an
    // incomplete or old-layout store, or a stored id the list no longer has). `now` is a time
    // stamp (seconds since 2000-01-01, local wall clock). True when it drew.
    bool GenerateItems(double now);
    // A new draw on demand; `adPlacement`'s cool-down ends with it.
    void RefreshItemList(double now, const std::string& adPlacement);

    enum class Refresh { Refreshed, NotEnough };
    // The paid redraw: 20 gems.
    Refresh RefreshByGems(double now, const std::string& adPlacement);

    enum class Buy { Bought, NotEnough, SoldOut, NotOffered };
    // A coin or gem slot's purchase. The count left is checked here, not only by the button, so two
    // presses in one frame never buy past the limit. Saves either way.
    Buy Purchase(int slot);
    // The advert slot's grant after its video; false when nothing is left to grant.
    bool GrantAdSlot(int slot);

    const std::array<FreebieSlot, freebies::kSlots>& Slots() const { return slots_; }
    // Purchases left in a slot (its item's limit while the count is not stored).
    int Left(int slot) const;
    // The slot's price in its own currency; none for the advert slot or a missing cost.
    std::optional<int> Price(int slot) const;

    static bool ShouldRedrawAt(double stored, double now);

private:
    void Redraw(double now);
    // Lowers the count and credits the item; false when the slot has nothing left.
    bool Grant(int slot);
    const ShopItemConfig* Find(const std::string& id) const;

    DataController& dc_;
    std::vector<ShopItemConfig> items_;
    Wanted wanted_;
    std::array<FreebieSlot, freebies::kSlots> slots_{};
};

}  // namespace game
