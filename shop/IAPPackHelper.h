#pragma once
// The purchase catalog: what every store product grants and costs ("IAP_Config", read once for
// the run), the progress-pack schedule ("ProgressPackConfig") and the first-seen stamps of timed
// offers. The catalog is checked once against the item records before anything is sold: a pack
// that could not be granted whole is never offered to the store, so nobody pays for it.
#include "records/ItemAmountTables.h"
#include "records/KeyValue.h"
#include "records/Pack.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class DataController;

class IAPPackHelper {
public:
    static constexpr const char* kDefaultPackId = "marrowick.merge.ondrel.coinpack1";
    // The starter packs: timed offers whose countdown repeats, so they need a positive life time.
    static constexpr const char* kStarterPackIds[2] = {"marrowick.merge.quillfen.newstarter1",
                                                      "marrowick.merge.quillfen.newstarter2"};
    static constexpr int kMaxUnitsPerEntry = 100;
    static constexpr int kMaxAmount = 1000000;

    // The catalog, parsed at the first call; an unreadable built-in text gives an empty catalog.
    static const Packs& Catalog();
    static std::optional<Pack> GetPack(const std::string& productId);
    static float GetPackPrice(const std::string& productId);
    static std::string GetTimeStampKey(const std::string& id) { return id + "_timestamp"; }
    static int GetInventoryOfferCooldown() { return Catalog().InventoryOfferCooldown; }
    static int GetItemOfferCooldown() { return Catalog().ItemOfferCooldown; }

    // The progress packs in offer order: Key = the level from which it may start, Value = product.
    static const std::vector<KeyValue>& ProgressPacks();
    static bool IsProgressPack(const std::string& productId);

    // A timed offer is open while now is earlier than its first sight plus its life time; the
    // first call stores the first-seen stamp. Packs without a life time are always open.
    static bool IsOfferOpen(DataController& dc, const std::string& productId);

    // The load-time check: every product id the game names (the default panel product and the
    // progress packs) is in the catalog, a starter pack it lists has a positive life time, and every
    // entry of every pack resolves (a currency with a positive amount, or an item with a record and,
    // for the consumable families, a level inside its amount table). Returns the problems found; packs with a problem are not sellable.
    static std::vector<std::string> Validate(DataController& dc, const ItemAmountTables& tables = {});
    // Runs the check once (it needs the data controller for the item records); true when it has run.
    static bool EnsureChecked();
    // The pack is in the catalog and passed the check (the check runs here once when it has not).
    static bool IsSellable(const std::string& productId);

    // Tests: use this catalog (and schedule) instead of the built-in texts, check not yet run.
    static void SetCatalogForTests(Packs catalog, std::vector<KeyValue> progressPacks = {});
    static void Reset();
};

}  // namespace game
