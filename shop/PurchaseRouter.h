#pragma once
// The one long-lived receiver of the store's answers. Every completed transaction goes to exactly
// one handler: the pack panel that started the purchase while it is alive, otherwise the silent
// grant; completions that arrive before the player record is loaded wait for it, in order.
//
// A transaction is granted exactly once, across kills: its id goes into the record's granted
// ledger in the same save as the grant (with the purchase count and the money spent), and the
// store is told to forget it only after that save is on disk. A kill before the save leaves the
// transaction with the store, which delivers it again at the next start; a kill after the save
// finds the id in the ledger, so the re-delivery is only confirmed.
#include "platform/Store.h"
#include "progression/RewardGranter.h"
#include "records/Pack.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

// A pack panel, as the router sees it.
struct IPurchaseHandler {
    virtual ~IPurchaseHandler() = default;
    virtual void OnCompletePurchase(const platform::StoreTransaction& tx) = 0;
    virtual void OnPurchaseFailed(const platform::StoreProduct& product, platform::PurchaseFailureReason reason) = 0;
    // The purchase waits for an approval; nothing was paid yet.
    virtual void OnPurchaseDeferred(const platform::StoreProduct& /*product*/) {}
};

struct PurchaseGrant {
    enum class Result {
        Granted,         // credited and saved; the store was told to forget the transaction
        GrantedNotSaved, // credited in memory, the save failed: the store keeps it and delivers it again
        AlreadyGranted,  // a re-delivery of a granted transaction: only confirmed
        Refused,         // no such product, not sellable, or a transaction that is not well formed
        Held,            // the player record is not loaded yet
    };
    Result result = Result::Refused;
    Pack pack;               // what was granted (with an item pack's item)
    GrantReport report;
    bool firstPurchase = false;  // no money was recorded before this purchase
};

class PurchaseRouter {
public:
    // The item chosen for an item pack, per product, kept until its transaction is granted.
    static constexpr const char* kIntentFile = "purchase_intents.json";
    static constexpr size_t kMaxIntents = 32;
    static constexpr size_t kMaxIntentBytes = 16 * 1024;
    static constexpr size_t kMaxHeld = 64;

    static PurchaseRouter& Instance();

    // Starts the store with every catalog product and becomes its listener.
    void Start();
    bool IsStarted() const { return started_; }
    // The player record is loaded: held completions are granted now, later ones at once.
    void AllowSilentPurchases();
    bool SilentPurchasesAllowed() const { return allowed_; }

    // A panel's buy press. Refused at once (through handler->OnPurchaseFailed, before returning)
    // while another purchase runs or when the product cannot be sold; otherwise the intent is kept
    // and the store asked.
    void Purchase(const std::string& productId, IPurchaseHandler* handler, const std::string& itemId = {});
    // A panel going away: its purchase, if answered later, goes to the silent grant.
    void Forget(IPurchaseHandler* handler);

    // The grant of one transaction (both paths). `fromPanel` adds the panel's own bookkeeping:
    // the first-purchase analytics count and the shop pop-up cool-down. `itemId` is an item
    // pack's item; empty: the kept intent's item, if any.
    PurchaseGrant Grant(const platform::StoreTransaction& tx, bool fromPanel, const std::string& itemId = {});

    // The kept item of an item pack's purchase, or "".
    std::string IntentItem(const std::string& productId) const;
    const std::vector<platform::StoreTransaction>& held() const { return held_; }

    void Reset();  // forgets everything in memory (a process end)

private:
    void OnCompleted(const platform::StoreTransaction& tx);
    void OnFailed(const platform::StoreProduct& product, platform::PurchaseFailureReason reason);
    void OnDeferred(const platform::StoreProduct& product);
    bool WriteIntent(const std::string& productId, const std::string& itemId);

    bool started_ = false;
    bool allowed_ = false;
    std::vector<platform::StoreTransaction> held_;
    struct Active {
        std::string productId;
        IPurchaseHandler* handler = nullptr;
    };
    std::optional<Active> active_;
};

}  // namespace game
