/*
 * Keeps a six-slot shop shelf in the settings store and sells from it. GenerateItems has to run
 * before the slots hold anything: it either reloads the stored ids or calls Redraw, which picks
 * new items and writes ids, counts and the time stamp. Left and Price then read a slot, and
 * Purchase and GrantAdSlot both go through Grant, which lowers the stored count and credits the
 * item. The chosen items live in slots_, but the remaining counts live in the settings and are
 * read anew on each query.
 */
#include "shop/ItemFreebiesShelf.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/ProgressionSeam.h"
#include "progression/RewardGranter.h"
#include "shop/AdsController.h"

#include <algorithm>

namespace game {

using namespace freebies;

namespace {

constexpr int kMissionBuyItem = 10;
constexpr double kDay = 86400;

struct DayAndHour {
    int year, day, hour;
};

// The day is counted from 1 within its year: 1 January gives 0 + 1 = 1 and 1 February gives 31 + 1
// = 32.
DayAndHour Read(double stamp) {
    const engine::DateTime d = ToolHelper::ConvertFromUnixTime(stamp);
    const int day = static_cast<int>(engine::DaysFromCivil(d.year, d.month, d.day) - engine::DaysFromCivil(d.year, 1, 1)) + 1;
    return {d.year, day, d.hour};
}

// The pool must not be empty, because the pick is indexed without a check; the callers test for
// that first.
const ShopItemConfig& Draw(const std::vector<const ShopItemConfig*>& pool) {
    return *pool[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(pool.size())))];
}

void Notify(QelMessageType type) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(type));
}

}  // namespace

ItemFreebiesShelf::ItemFreebiesShelf(DataController& dc, std::vector<ShopItemConfig> items, Wanted wanted)
    : dc_(dc), wanted_(std::move(wanted)) {
    // The list may come from the remote configuration: entries without an id sell nothing.
    for (auto& entry : items)
        if (!entry.ID.empty()) {
            // A negative limit becomes 0, so such an entry is sold out from the start if it is
            // drawn.
            entry.Limit = std::max(0, entry.Limit);
            items_.push_back(std::move(entry));
        }
    for (int i = 0; i < kSlots; ++i) slots_[static_cast<size_t>(i)].currency = kCurrencies[static_cast<size_t>(i)];
}

const ShopItemConfig* ItemFreebiesShelf::Find(const std::string& id) const {
    for (const auto& entry : items_)
        if (entry.ID == id) return &entry;
    return nullptr;
}

bool ItemFreebiesShelf::ShouldRedrawAt(double stored, double now) {
    const DayAndHour then = Read(stored), today = Read(now);
    // The whole date is compared: a draw made on the same day a year ago is not today's.
    if (then.year != today.year || then.day != today.day) return true;
    // Within one day only a step across noon counts: stored at 11:59 and read at 12:00 gives true,
    // stored at 12:05 and read at 18:00 gives false.
    return then.hour <= 11 && today.hour >= 12;
}

bool ItemFreebiesShelf::GenerateItems(double now) {
    auto& settings = engine::Settings::Instance();
    std::vector<std::string> ids;
    // Missing keys are skipped, so a position in ids equals its slot only when all six are
    // present. With fewer, the size test below forces a redraw and ids is not used by index.
    for (int i = 0; i < kSlots; ++i)
        if (settings.HasKey(ShopShelf::IdKey(i))) ids.push_back(settings.GetString(ShopShelf::IdKey(i)));
    // A missing version reads as -1 and counts as an old layout. Clearing ids makes the size test
    // below ask for a redraw.
    if (settings.GetInt(kVersionKey, -1) != kLayoutVersion) {
        ids.clear();
        settings.SetInt(kVersionKey, kLayoutVersion);
    }
    bool redraw = ids.size() < static_cast<size_t>(kSlots) || ShouldRedrawAt(settings.GetDouble(kTimestampKey, 0), now);
    // An empty id is a slot whose pool was empty at the draw; an id the list lost needs a new draw.
    for (const auto& id : ids)
        if (!redraw && !id.empty() && !Find(id)) {
            engine::Log().warn("shop shelf: stored item {} is no longer sold; drawing a new shelf", id);
            redraw = true;
        }
    if (redraw) {
        Redraw(now);
    } else {
        // Every non-empty id was found in the check above, so an empty slot here is one that was
        // stored empty.
        for (int i = 0; i < kSlots; ++i) {
            const ShopItemConfig* entry = ids[static_cast<size_t>(i)].empty() ? nullptr : Find(ids[static_cast<size_t>(i)]);
            slots_[static_cast<size_t>(i)].item = entry ? std::optional<ShopItemConfig>(*entry) : std::nullopt;
        }
    }
    settings.Save();
    return redraw;
}

// Only sets values in the settings; GenerateItems saves them afterwards. The pools point into
// items_, which does not change after construction, and the slots take copies.
void ItemFreebiesShelf::Redraw(double now) {
    auto& settings = engine::Settings::Instance();
    settings.SetFloat(kTimestampKey, now);
    const int level = dc_.Level();
    std::vector<const ShopItemConfig*> adPool, coinPool, gemPool;
    // The pools are not exclusive: an entry with Ads at 1 and both costs is a candidate for every
    // kind of slot.
    for (const auto& entry : items_) {
        if (!entry.OnShelfAt(level)) continue;
        if (entry.Ads == 1) adPool.push_back(&entry);
        if (entry.GetCost("Coin")) coinPool.push_back(&entry);
        if (entry.GetCost("Gem")) gemPool.push_back(&entry);
    }
    // Gem slots favour what the orders want. An item counts when its own id is wanted or, unless
    // its record is a chain end, when the record's MergeID is. One match is enough to drop all
    // other entries from the pool; with none, the full pool stays.
    std::vector<const ShopItemConfig*> wantedGems;
    for (const ShopItemConfig* entry : gemPool) {
        bool wanted = wanted_ && wanted_(entry->ID);
        if (!wanted && wanted_)
            if (const ItemDataBase* record = dc_.GetItemDataBase(entry->ID); record && !record->IsChainEnd())
                wanted = wanted_(record->MergeID);
        if (wanted) wantedGems.push_back(entry);
    }
    if (!wantedGems.empty()) gemPool = std::move(wantedGems);

    // Cleared first so that a slot with an empty pool does not keep its previous item, and so that
    // the family test below sees this draw alone.
    for (auto& slot : slots_) slot.item.reset();
    auto put = [&](int i, const std::vector<const ShopItemConfig*>& pool) {
        if (pool.empty()) {
            engine::Log().warn("shop shelf: no item for slot {} at level {}; the slot stays empty", i, level);
            return;
        }
        slots_[static_cast<size_t>(i)].item = Draw(pool);
    };
    put(0, adPool);
    put(1, gemPool);
    // Both gem slots draw independently from one pool, so they can hold the same item, each with
    // its own count.
    put(2, gemPool);
    // The counter runs on across the three coin slots. If the pool has a single family and no
    // earlier slot holds it, slot 3 takes draw 1, slot 4 repeats until draw 99 and keeps that
    // entry, and slot 5 keeps draw 100 at once. Without the cap such a pool would loop forever.
    int draws = 0;
    for (int i = 3; i < kSlots; ++i) {
        if (coinPool.empty()) {
            put(i, coinPool);
            continue;
        }
        const ShopItemConfig* pick = nullptr;
        for (;;) {
            pick = &Draw(coinPool);
            ++draws;
            bool taken = false;
            for (int j = 0; j < i; ++j) {
                const auto& chosen = slots_[static_cast<size_t>(j)].item;
                taken |= chosen && chosen->Type_ID == pick->Type_ID;
            }
            if (!taken || draws >= kLastFamilyDraw) break;
        }
        slots_[static_cast<size_t>(i)].item = *pick;
    }
    for (int i = 0; i < kSlots; ++i) {
        const auto& item = slots_[static_cast<size_t>(i)].item;
        // An empty slot still gets its key, so the next GenerateItems counts six ids and does not
        // redraw just because one pool was empty.
        settings.SetString(ShopShelf::IdKey(i), item ? item->ID : "");
        settings.SetInt(ShopShelf::RemainKey(i), item ? item->Limit : 0);
    }
}

void ItemFreebiesShelf::RefreshItemList(double now, const std::string& adPlacement) {
    auto& settings = engine::Settings::Instance();
    settings.SetFloat(kTimestampKey, now - kDay);
    if (!adPlacement.empty()) AdsController::Instance().ResetAdsCoolDown(adPlacement);
    for (int i = 0; i < kSlots; ++i) {
        // With the ids gone, GenerateItems finds fewer than six keys and has to draw.
        settings.DeleteKey(ShopShelf::IdKey(i));
        settings.DeleteKey(ShopShelf::RemainKey(i));
    }
    settings.Save();
    GenerateItems(now);
    Notify(QelMessageType::OnItemInShopChange);
}

ItemFreebiesShelf::Refresh ItemFreebiesShelf::RefreshByGems(double now, const std::string& adPlacement) {
    if (dc_.Gem() < kRefreshCost) return Refresh::NotEnough;
    // The cost is taken and saved before the redraw. With 19 gems nothing changes; with exactly 20
    // the balance ends at 0.
    dc_.SetGem(dc_.Gem() - kRefreshCost);
    FirebaseServiceController::LogSpend("gem", kRefreshCost, "gem_shop_refresh");
    dc_.SaveData(false);
    Notify(QelMessageType::OnDataChange);
    RefreshItemList(now, adPlacement);
    return Refresh::Refreshed;
}

int ItemFreebiesShelf::Left(int slot) const {
    if (slot < 0 || slot >= kSlots) return 0;
    const auto& item = slots_[static_cast<size_t>(slot)].item;
    if (!item) return 0;
    return engine::Settings::Instance().GetInt(ShopShelf::RemainKey(slot), item->Limit);
}

std::optional<int> ItemFreebiesShelf::Price(int slot) const {
    if (slot < 0 || slot >= kSlots) return std::nullopt;
    const FreebieSlot& s = slots_[static_cast<size_t>(slot)];
    if (!s.item || s.currency == kAd) return std::nullopt;
    const auto cost = s.item->GetCost(s.currency == kCoins ? "Coin" : "Gem");
    if (!cost) return std::nullopt;
    const int price = DataController::SafeInt(cost->Value, "shop cost of " + s.item->ID);
    // A price of 0 passes and makes the item free; a negative one would add money on purchase, so
    // the slot is not offered.
    if (price < 0) return std::nullopt;
    return price;
}

bool ItemFreebiesShelf::Grant(int slot) {
    const int left = Left(slot);
    // Left() gives 0 for a bad index or an empty slot, so past this check the item exists and can
    // be dereferenced.
    if (left <= 0) return false;
    const ShopItemConfig& item = *slots_[static_cast<size_t>(slot)].item;
    auto& settings = engine::Settings::Instance();
    settings.SetInt(ShopShelf::RemainKey(slot), left - 1);
    RewardGranter(dc_).Grant(GrantFeature::ShopShelf, {KeyValue(item.ID, "1")});
    // The record holds the payment and the item together; the count follows it.
    dc_.SaveData(false);
    settings.Save();
    return true;
}

ItemFreebiesShelf::Buy ItemFreebiesShelf::Purchase(int slot) {
    const auto price = Price(slot);
    // Asked first because a bad index, an empty slot and the advert slot all have no price; the
    // slot reads below rely on that.
    if (!price) return Buy::NotOffered;
    if (Left(slot) <= 0) return Buy::SoldOut;
    const bool coins = slots_[static_cast<size_t>(slot)].currency == kCoins;
    const std::string id = slots_[static_cast<size_t>(slot)].item->ID;
    Buy result = Buy::NotEnough;
    // A balance equal to the price is enough. The payment must come off before Grant, which saves
    // the record and would otherwise store the item without its cost.
    if ((coins ? dc_.Gold() : dc_.Gem()) >= *price) {
        if (coins) {
            dc_.SetGold(dc_.Gold() - *price);
            FirebaseServiceController::LogSpend("coin", *price, "coin_spend_item_buy");
        } else {
            dc_.SetGem(dc_.Gem() - *price);
            FirebaseServiceController::LogSpend("gem", *price, "gem_spend_item_buy");
        }
        Grant(slot);
        if (coins) FirebaseServiceController::LogEventBuyItemCash(id, *price);
        else FirebaseServiceController::LogEventBuyItemGem(id, *price);
        Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(kMissionBuyItem, 1);
        result = Buy::Bought;
    }
    // A purchase refused for lack of money also arrives here, so the views are told to update then
    // too.
    dc_.SaveData(false);
    Notify(QelMessageType::OnDataChange);
    Notify(QelMessageType::OnItemInShopChange);
    return result;
}

bool ItemFreebiesShelf::GrantAdSlot(int slot) {
    // Only an advert slot passes, which is slot 0 in kCurrencies; otherwise a coin or gem item
    // could be given out unpaid.
    if (slot < 0 || slot >= kSlots || slots_[static_cast<size_t>(slot)].currency != kAd) return false;
    const bool granted = Grant(slot);
    if (granted) Notify(QelMessageType::OnItemInShopChange);
    return granted;
}

}  // namespace game
