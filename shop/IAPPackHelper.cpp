/*
 * Answers what is in the product catalog and what may be sold. The catalog and the progress-pack
 * list are read from built-in configs on first use and kept in one shared state. IsSellable needs
 * Validate to have run once; EnsureChecked sees to that as soon as a DataController exists.
 * Validate checks each pack against the item records, logs what it finds and leaves the set of
 * barred product ids in the state.
 */
#include "shop/IAPPackHelper.h"

#include "engine/Log.h"
#include "engine/JsonText.h"
#include "engine/Text.h"
#include "foundation/ConfigLoader.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ToolHelper.h"
#include "platform/Store.h"

#include <fmt/format.h>

#include <cmath>
#include <set>

namespace game {

namespace {

// An empty optional means not loaded yet, which differs from loaded but empty. A failed read
// stores an empty value, so it is neither repeated nor logged again.
struct CatalogState {
    std::optional<Packs> catalog;
    std::optional<std::vector<KeyValue>> progress;
    std::optional<std::set<std::string>> unsellable;  // set once the check has run
};

CatalogState& State() {
    static CatalogState state;
    return state;
}

// Entries with these keys are checked as plain amounts; every other key must name an item record.
bool IsCurrencyKey(const std::string& key) { return key == "Coin" || key == "Gem" || key == "Energy"; }

}  // namespace

// The reference points into the shared state and ends with Reset or SetCatalogForTests, so callers
// should not keep it.
const Packs& IAPPackHelper::Catalog() {
    auto& s = State();
    if (!s.catalog) {
        try {
            s.catalog = ParseBuiltInConfig<Packs>("IAP_Config", "IAP_Config");
        } catch (const std::exception& e) {
            // Nothing can be sold without a catalog; the game itself goes on.
            engine::Log().error("IAP_Config cannot be read: {}; nothing is for sale", engine::Excerpt(e.what(), 200));
            s.catalog = Packs{};
        }
    }
    return *s.catalog;
}

std::optional<Pack> IAPPackHelper::GetPack(const std::string& productId) { return Catalog().GetPackById(productId); }

float IAPPackHelper::GetPackPrice(const std::string& productId) { return Catalog().GetPackPrice(productId); }

// In each entry Key is the start level as text and Value the product id. A config that cannot be
// read leaves the list empty, so no product counts as a progress pack.
const std::vector<KeyValue>& IAPPackHelper::ProgressPacks() {
    auto& s = State();
    if (!s.progress) {
        try {
            s.progress = ParseBuiltInConfig<std::vector<KeyValue>>("ProgressPackConfig", "ProgressPackConfig");
        } catch (const std::exception& e) {
            engine::Log().error("ProgressPackConfig cannot be read: {}", engine::Excerpt(e.what(), 200));
            s.progress = std::vector<KeyValue>{};
        }
    }
    return *s.progress;
}

bool IAPPackHelper::IsProgressPack(const std::string& productId) {
    for (const auto& kv : ProgressPacks())
        if (kv.Value == productId) return true;
    return false;
}

// An unknown product is closed, and a lifetime of 0 or less never runs out. Otherwise the end is
// exclusive: first seen at 1000 with a lifetime of 3600, the offer is open at 4599 and closed at
// 4600.
bool IAPPackHelper::IsOfferOpen(DataController& dc, const std::string& productId) {
    const auto pack = GetPack(productId);
    if (!pack) return false;
    if (pack->packLifeTime <= 0) return true;
    const double firstSeen = dc.GetTimeStamp(GetTimeStampKey(productId));
    return GlobalTimer::Now() < firstSeen + pack->packLifeTime;
}

// Collects every problem instead of stopping at the first, so one run reports the whole catalog.
std::vector<std::string> IAPPackHelper::Validate(DataController& dc, const ItemAmountTables& tables) {
    std::vector<std::string> problems;
    std::set<std::string> bad;
    std::set<std::string> seen;
    for (const auto& pack : Catalog().packs) {
        const std::string where = "IAP_Config pack \"" + engine::Excerpt(pack.PackID, 100) + "\"";
        // Reports the problem and also bars the product from sale; a bare push_back to problems
        // only reports it.
        auto fault = [&](const std::string& what) {
            problems.push_back(where + ": " + what);
            bad.insert(pack.PackID);
        };
        if (!seen.insert(pack.PackID).second) {
            // Lookups take the first; the later one can never be sold as written.
            problems.push_back(where + ": listed twice; the first entry is used");
            // Skips the remaining checks, since a fault in the later entry would bar the id under
            // which the first one is sold.
            continue;
        }
        if (!platform::Store::IsPlainId(pack.PackID)) fault("the product id is not a plain id");
        // The finite test is needed because NaN < 0 is false and would pass the sign test.
        if (!std::isfinite(pack.Price) || pack.Price < 0) fault("the price is not a non-negative number");
        if (pack.Items.empty()) fault("no items");
        for (const auto& entry : pack.Items) {
            const auto n = engine::text::ToInt(entry.Value);
            if (IsCurrencyKey(entry.Key)) {
                if (!n || *n <= 0 || *n > kMaxAmount) fault(entry.Key + " has no positive amount");
                continue;
            }
            // No `continue` here, so the record is still checked and one entry can report both a
            // bad count and an unknown item.
            if (!n || *n <= 0 || *n > kMaxUnitsPerEntry) fault(fmt::format("\"{}\" has no unit count 1..{}", engine::Excerpt(entry.Key, 40), kMaxUnitsPerEntry));
            const ItemDataBase* record = dc.GetItemDataBase(entry.Key);
            if (!record) {
                fault(fmt::format("\"{}\" is no item", engine::Excerpt(entry.Key, 40)));
                continue;
            }
            const int t = record->ItemTypeID;
            const bool consumable = t == 202 || t == 204 || t == 206 || t == 210 || t == 211;
            // For these item types the table must hold an amount for the record's level; otherwise
            // the pack is barred.
            if (consumable && !tables.Amount(t, record->ItemLevel))
                fault(fmt::format("\"{}\" has no amount for its level {}", entry.Key, record->ItemLevel));
        }
    }
    // Only reports: a product missing from the catalog is already refused by IsSellable, so there
    // is nothing to bar.
    auto named = [&](const std::string& id, const std::string& by) {
        if (!Catalog().GetPackById(id)) problems.push_back(by + " names product \"" + engine::Excerpt(id, 100) + "\", which is not in IAP_Config");
    };
    named(kDefaultPackId, "the pack panel");
    for (const auto& kv : ProgressPacks()) {
        named(kv.Value, "ProgressPackConfig");
        if (!engine::text::ToInt(kv.Key)) problems.push_back("ProgressPackConfig: start level \"" + engine::Excerpt(kv.Key, 20) + "\" is not a number");
    }
    for (const auto& p : problems) engine::Log().error("{}", p);
    // Set last, and even when no pack is barred, because EnsureChecked takes its presence as the
    // sign that the check has run.
    State().unsellable = std::move(bad);
    return problems;
}

bool IAPPackHelper::EnsureChecked() {
    if (State().unsellable) return true;
    auto* dc = DataController::Instance();
    // Nothing is recorded in this case, so a later call tries again once the controller exists.
    if (!dc) return false;
    Validate(*dc);
    return true;
}

bool IAPPackHelper::IsSellable(const std::string& productId) {
    if (!GetPack(productId)) return false;
    if (!EnsureChecked()) return false;  // without item records nothing is known to be grantable
    // EnsureChecked returned true, so the optional holds a set and can be dereferenced.
    return State().unsellable->count(productId) == 0;
}

void IAPPackHelper::SetCatalogForTests(Packs catalog, std::vector<KeyValue> progressPacks) {
    auto& s = State();
    s.catalog = std::move(catalog);
    s.progress = std::move(progressPacks);
    // The old result belongs to the old catalog; clearing it makes the next IsSellable validate
    // the new one.
    s.unsellable.reset();
}

// The next lookup reads the configs again and the next IsSellable repeats the check.
void IAPPackHelper::Reset() { State() = CatalogState{}; }

}  // namespace game
