#pragma once
// Our stand-in for the app store's purchasing service. It knows the products it was started with
// (with prices in a local currency), becomes ready after a delay, and answers a purchase later on
// the main thread. A completed purchase is a transaction the store keeps in its own ledger on disk
// ("store_ledger.json" in the persistent folder) until the game confirms it; unconfirmed ones are
// delivered again after the next start, as a real store does.
//
// How it answers is steered by "store.json" in the persistent folder (or by settings() from code):
//   "init_delay_s"     seconds until ready (default 0.5)
//   "purchase_delay_s" seconds until a purchase is answered (default 1)
//   "outcome"          "succeed", "fail", "pending" (approved only at the next start) or "cancel"
//   "fail_reason"      the failure name for "fail" (default "PaymentDeclined")
//   "currency"         "USD", "EUR" or "GBP" for the price texts
//   "crash_at"         "none", "confirmed" (after the store took the payment), "granted" (after the
//                      game credited it) or "saved" (after the game saved it): the process ends there
// Anything else in the file is ignored with a warning; a broken file leaves the defaults.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
const char* FailureReasonName(PurchaseFailureReason reason);
std::optional<PurchaseFailureReason> FailureReasonByName(const std::string& name);

// Where a purchase may be made to end the process (crash tests).
enum class StoreCrashPoint { None, Confirmed, Granted, Saved };
const char* CrashPointName(StoreCrashPoint point);
std::optional<StoreCrashPoint> CrashPointByName(const std::string& name);

struct StoreProductDefinition {
    std::string id;
    double price = 0;  // in the catalog's money unit
};

struct StoreProduct {
    std::string id;
    std::string localizedPrice;
};

struct StoreTransaction {
    std::string transactionId;
    std::string productId;
    std::string localizedPrice;
};

class Store {
public:
    static constexpr const char* kSettingsFile = "store.json";
    static constexpr const char* kLedgerFile = "store_ledger.json";
    static constexpr size_t kMaxSettingsBytes = 4096;
    static constexpr size_t kMaxLedgerBytes = 64 * 1024;
    static constexpr size_t kMaxLedgerEntries = 64;
    static constexpr size_t kMaxProducts = 256;
    static constexpr int kCrashExitCode = 86;

    enum class Outcome { Succeed, Fail, Pending, Cancel };
    struct Settings {
        double initDelay = 0.5;
        double purchaseDelay = 1.0;
        Outcome outcome = Outcome::Succeed;
        PurchaseFailureReason failReason = PurchaseFailureReason::PaymentDeclined;
        std::string currency = "USD";
        StoreCrashPoint crashAt = StoreCrashPoint::None;
        // What a crash point does; empty: end the process at once (no destructors, no flushes).
        std::function<void(StoreCrashPoint)> crashAction;
    };

    struct Listener {
        std::function<void(const StoreTransaction&)> completed;
        std::function<void(const StoreProduct&, PurchaseFailureReason)> failed;
        // A purchase waits for approval (the "pending" outcome): no answer comes in this run.
        std::function<void(const StoreProduct&)> deferred;
    };

    static Store& Instance();

    // Reads store.json, then the ledger, and after the readiness delay becomes ready and delivers
    // every unconfirmed transaction of the ledger to `listener.completed`, oldest first. A product
    // id that is not a plain id is left out.
    void Initialize(const std::vector<StoreProductDefinition>& products, Listener listener);
    bool IsInitialized() const { return initialized_; }
    bool HasProduct(const std::string& id) const;
    // The price text of a known product once ready.
    std::optional<std::string> LocalizedPrice(const std::string& id) const;

    // Starts a purchase; it is answered later through the listener. Refused at once (through the
    // listener, on the main thread) with PurchasingUnavailable before ready, ProductUnavailable for
    // an unknown product and ExistingPurchasePending while another purchase is unanswered.
    void Purchase(const std::string& productId);
    bool PurchaseInFlight() const { return inFlight_.has_value(); }

    // The game holds the grant safely: the store forgets the transaction. False when the store
    // does not hold it (already confirmed, or unknown) or the ledger could not be written.
    bool ConfirmPendingPurchase(const std::string& transactionId);
    // The transactions the store still holds (paid, not confirmed), from memory.
    std::vector<StoreTransaction> PendingTransactions() const;

    // The game reached a crash point: ends the process there when so configured.
    void CrashPointReached(StoreCrashPoint point);

    Settings& settings() { return settings_; }
    // Every transaction the store took payment for during this process (test bookkeeping).
    const std::vector<StoreTransaction>& charged() const { return charged_; }
    // Forgets everything held in memory (as a process end does) but keeps charged() and the test
    // crash action; the settings go back to their defaults.
    void Restart();
    // Also forgets charged() and the crash action.
    void Reset();

    // Ids the store and the game accept from files: 1..100 characters of letters, digits, ".", "_"
    // and "-", not starting with "." or "-".
    static bool IsPlainId(const std::string& id);
    static std::string FormatPrice(double price, const std::string& currency);

private:
    struct LedgerEntry {
        StoreTransaction tx;
        bool deferred = false;  // "pending" outcome: paid only when approved at the next start
    };
    void ReadSettingsFile();
    void ReadLedger();
    bool WriteLedger() const;
    void Answer(const std::string& productId);
    void Fail(const std::string& productId, PurchaseFailureReason reason);
    std::string NewTransactionId();

    Settings settings_;
    Listener listener_;
    std::vector<StoreProductDefinition> products_;
    std::vector<LedgerEntry> ledger_;
    std::optional<std::string> inFlight_;
    std::vector<StoreTransaction> charged_;
    bool initialized_ = false;
    std::uint64_t serial_ = 0;
    std::uint64_t generation_ = 0;  // answers scheduled before a restart are dropped
};

}  // namespace platform
