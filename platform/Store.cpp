#include "platform/Store.h"

#include "engine/Delayed.h"
#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace platform {

namespace {

constexpr PurchaseFailureReason kAllReasons[] = {
    PurchaseFailureReason::PurchasingUnavailable, PurchaseFailureReason::ExistingPurchasePending,
    PurchaseFailureReason::ProductUnavailable,    PurchaseFailureReason::SignatureInvalid,
    PurchaseFailureReason::UserCancelled,         PurchaseFailureReason::PaymentDeclined,
    PurchaseFailureReason::DuplicateTransaction,  PurchaseFailureReason::Unknown,
};
constexpr StoreCrashPoint kAllPoints[] = {StoreCrashPoint::None, StoreCrashPoint::Confirmed, StoreCrashPoint::Granted,
                                          StoreCrashPoint::Saved};

}  // namespace

const char* FailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

std::optional<PurchaseFailureReason> FailureReasonByName(const std::string& name) {
    for (auto r : kAllReasons)
        if (name == FailureReasonName(r)) return r;
    return std::nullopt;
}

const char* CrashPointName(StoreCrashPoint point) {
    switch (point) {
        case StoreCrashPoint::None: return "none";
        case StoreCrashPoint::Confirmed: return "confirmed";
        case StoreCrashPoint::Granted: return "granted";
        case StoreCrashPoint::Saved: return "saved";
    }
    return "none";
}

std::optional<StoreCrashPoint> CrashPointByName(const std::string& name) {
    for (auto p : kAllPoints)
        if (name == CrashPointName(p)) return p;
    return std::nullopt;
}

Store& Store::Instance() {
    static Store instance;
    return instance;
}

bool Store::IsPlainId(const std::string& id) {
    if (id.empty() || id.size() > 100 || id[0] == '.' || id[0] == '-') return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

std::string Store::FormatPrice(double price, const std::string& currency) {
    const double p = std::isfinite(price) && price > 0 ? price : 0.0;
    if (currency == "EUR") {
        std::string text = fmt::format("{:.2f}", p);
        std::replace(text.begin(), text.end(), '.', ',');
        return text + " \u20ac";
    }
    if (currency == "GBP") return fmt::format("\u00a3{:.2f}", p);
    return fmt::format("${:.2f}", p);
}

void Store::Reset() {
    Restart();
    charged_.clear();
    settings_.crashAction = {};
}

void Store::Restart() {
    auto action = std::move(settings_.crashAction);
    settings_ = Settings{};
    settings_.crashAction = std::move(action);
    listener_ = {};
    products_.clear();
    ledger_.clear();
    inFlight_.reset();
    initialized_ = false;
    ++generation_;
}

void Store::ReadSettingsFile() {
    const auto path = engine::Files::PersistentDataPath() / kSettingsFile;
    std::string why;
    const auto text = engine::Files::ReadRegular(path, &why);
    if (!text) return;  // no file: the defaults, or what code has set
    engine::JsonLimits limits;
    limits.maxBytes = kMaxSettingsBytes;
    limits.maxDepth = 4;
    const auto j = engine::TryParseJson<nlohmann::json>(*text, kSettingsFile, limits);
    if (!j || !j->is_object()) {
        engine::Log().warn("{}: not a JSON object; the store keeps its defaults", kSettingsFile);
        return;
    }
    auto seconds = [](const nlohmann::json& v, double& out) {
        if (!v.is_number()) return false;
        const double s = v.get<double>();
        if (!std::isfinite(s) || s < 0 || s > 3600) return false;
        out = s;
        return true;
    };
    for (const auto& [key, value] : j->items()) {
        bool ok = false;
        if (key == "init_delay_s") {
            ok = seconds(value, settings_.initDelay);
        } else if (key == "purchase_delay_s") {
            ok = seconds(value, settings_.purchaseDelay);
        } else if (key == "outcome" && value.is_string()) {
            const auto s = value.get<std::string>();
            ok = true;
            if (s == "succeed") settings_.outcome = Outcome::Succeed;
            else if (s == "fail") settings_.outcome = Outcome::Fail;
            else if (s == "pending") settings_.outcome = Outcome::Pending;
            else if (s == "cancel") settings_.outcome = Outcome::Cancel;
            else ok = false;
        } else if (key == "fail_reason" && value.is_string()) {
            if (auto r = FailureReasonByName(value.get<std::string>())) settings_.failReason = *r, ok = true;
        } else if (key == "currency" && value.is_string()) {
            const auto c = value.get<std::string>();
            ok = c == "USD" || c == "EUR" || c == "GBP";
            if (ok) settings_.currency = c;
        } else if (key == "crash_at" && value.is_string()) {
            if (auto p = CrashPointByName(value.get<std::string>())) settings_.crashAt = *p, ok = true;
        }
        if (!ok) engine::Log().warn("{}: \"{}\" is not a known setting or has a bad value; ignored", kSettingsFile,
                                    engine::Excerpt(key, 40));
    }
}

void Store::ReadLedger() {
    ledger_.clear();
    const auto path = engine::Files::PersistentDataPath() / kLedgerFile;
    std::string why;
    const auto text = engine::Files::ReadRegular(path, &why);
    if (!text) return;
    engine::JsonLimits limits;
    limits.maxBytes = kMaxLedgerBytes;
    limits.maxDepth = 4;
    const auto j = engine::TryParseJson<nlohmann::json>(*text, kLedgerFile, limits);
    if (!j || !j->is_object() || !j->contains("transactions") || !(*j)["transactions"].is_array()) {
        engine::Log().error("{}: unreadable; its transactions are not delivered again", kLedgerFile);
        return;
    }
    for (const auto& e : (*j)["transactions"]) {
        if (ledger_.size() >= kMaxLedgerEntries) {
            engine::Log().error("{}: more than {} transactions; the rest are ignored", kLedgerFile, kMaxLedgerEntries);
            break;
        }
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("product") ||
            !e["product"].is_string()) {
            engine::Log().error("{}: an entry without a text id and product; skipped", kLedgerFile);
            continue;
        }
        LedgerEntry entry;
        entry.tx.transactionId = e["id"].get<std::string>();
        entry.tx.productId = e["product"].get<std::string>();
        if (e.contains("price") && e["price"].is_string()) entry.tx.localizedPrice = engine::Excerpt(e["price"].get<std::string>(), 24);
        entry.deferred = e.contains("deferred") && e["deferred"].is_boolean() && e["deferred"].get<bool>();
        if (!IsPlainId(entry.tx.transactionId) || !IsPlainId(entry.tx.productId)) {
            engine::Log().error("{}: an entry with an id that is not plain; skipped", kLedgerFile);
            continue;
        }
        ledger_.push_back(std::move(entry));
    }
}

bool Store::WriteLedger() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : ledger_)
        list.push_back({{"id", e.tx.transactionId},
                        {"product", e.tx.productId},
                        {"price", e.tx.localizedPrice},
                        {"deferred", e.deferred}});
    const nlohmann::json j = {{"transactions", std::move(list)}};
    return engine::Files::WriteAtomic(engine::Files::PersistentDataPath() / kLedgerFile, j.dump());
}

std::string Store::NewTransactionId() {
    static std::mt19937_64 random{std::random_device{}()};
    return fmt::format("T{:016x}{:04x}", random(), ++serial_ & 0xffff);
}

void Store::Initialize(const std::vector<StoreProductDefinition>& products, Listener listener) {
    ++generation_;
    initialized_ = false;
    inFlight_.reset();
    listener_ = std::move(listener);
    products_.clear();
    for (const auto& p : products) {
        if (products_.size() >= kMaxProducts) break;
        if (!IsPlainId(p.id) || HasProduct(p.id)) {
            engine::Log().warn("store: product \"{}\" is not a plain id or is listed twice; left out", engine::Excerpt(p.id, 60));
            continue;
        }
        products_.push_back(p);
    }
    ReadSettingsFile();
    ReadLedger();
    const auto generation = generation_;
    engine::RunAfterRealtime(settings_.initDelay, [this, generation] {
        if (generation != generation_) return;
        initialized_ = true;
        // Purchases that waited for approval are approved while the game was away.
        bool approved = false;
        for (auto& e : ledger_) {
            if (!e.deferred) continue;
            e.deferred = false;
            approved = true;
            charged_.push_back(e.tx);
        }
        if (approved && !WriteLedger()) engine::Log().error("store: the ledger could not be written");
        std::vector<StoreTransaction> unconfirmed;
        for (const auto& e : ledger_) unconfirmed.push_back(e.tx);
        for (const auto& tx : unconfirmed) {
            if (generation != generation_) return;
            engine::Log().info("store: delivering unconfirmed transaction {} of {}", tx.transactionId, tx.productId);
            if (listener_.completed) listener_.completed(tx);
        }
    });
}

bool Store::HasProduct(const std::string& id) const {
    return std::any_of(products_.begin(), products_.end(), [&](const auto& p) { return p.id == id; });
}

std::optional<std::string> Store::LocalizedPrice(const std::string& id) const {
    if (!initialized_) return std::nullopt;
    for (const auto& p : products_)
        if (p.id == id) return FormatPrice(p.price, settings_.currency);
    return std::nullopt;
}

void Store::Fail(const std::string& productId, PurchaseFailureReason reason) {
    const auto generation = generation_;
    StoreProduct product{productId, LocalizedPrice(productId).value_or("")};
    engine::RunAfterRealtime(0, [this, generation, product, reason] {
        if (generation != generation_) return;
        if (listener_.failed) listener_.failed(product, reason);
    });
}

void Store::Purchase(const std::string& productId) {
    if (!initialized_) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
    if (!HasProduct(productId)) return Fail(productId, PurchaseFailureReason::ProductUnavailable);
    if (inFlight_) return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
    inFlight_ = productId;
    const auto generation = generation_;
    engine::RunAfterRealtime(settings_.purchaseDelay, [this, generation, productId] {
        if (generation != generation_) return;
        Answer(productId);
    });
}

void Store::Answer(const std::string& productId) {
    const StoreProduct product{productId, LocalizedPrice(productId).value_or("")};
    switch (settings_.outcome) {
        case Outcome::Fail:
        case Outcome::Cancel:
            inFlight_.reset();
            if (listener_.failed)
                listener_.failed(product, settings_.outcome == Outcome::Cancel ? PurchaseFailureReason::UserCancelled
                                                                              : settings_.failReason);
            return;
        case Outcome::Pending:
            // Waits for an approval that comes at the next start; until then no other purchase.
            ledger_.push_back({{NewTransactionId(), productId, product.localizedPrice}, true});
            if (!WriteLedger()) {
                ledger_.pop_back();
                inFlight_.reset();
                if (listener_.failed) listener_.failed(product, PurchaseFailureReason::Unknown);
                return;
            }
            if (listener_.deferred) listener_.deferred(product);
            return;
        case Outcome::Succeed:
            break;
    }
    StoreTransaction tx{NewTransactionId(), productId, product.localizedPrice};
    ledger_.push_back({tx, false});
    if (!WriteLedger()) {
        // Not recorded, so not charged: the purchase fails as a whole.
        ledger_.pop_back();
        inFlight_.reset();
        engine::Log().error("store: the ledger could not be written; purchase of {} not taken", productId);
        if (listener_.failed) listener_.failed(product, PurchaseFailureReason::Unknown);
        return;
    }
    charged_.push_back(tx);
    inFlight_.reset();
    CrashPointReached(StoreCrashPoint::Confirmed);
    if (listener_.completed) listener_.completed(tx);
}

bool Store::ConfirmPendingPurchase(const std::string& transactionId) {
    const auto it = std::find_if(ledger_.begin(), ledger_.end(), [&](const LedgerEntry& e) {
        return !e.deferred && e.tx.transactionId == transactionId;
    });
    if (it == ledger_.end()) return false;
    const LedgerEntry kept = *it;
    ledger_.erase(it);
    if (!WriteLedger()) {
        ledger_.insert(ledger_.begin(), kept);
        engine::Log().error("store: the ledger could not be written; {} stays unconfirmed", transactionId);
        return false;
    }
    return true;
}

std::vector<StoreTransaction> Store::PendingTransactions() const {
    std::vector<StoreTransaction> out;
    for (const auto& e : ledger_)
        if (!e.deferred) out.push_back(e.tx);
    return out;
}

void Store::CrashPointReached(StoreCrashPoint point) {
    if (point == StoreCrashPoint::None || settings_.crashAt != point) return;
    engine::Log().warn("store: crash point \"{}\" reached; ending the process", CrashPointName(point));
    if (settings_.crashAction) {
        settings_.crashAction(point);
        return;
    }
    std::_Exit(kCrashExitCode);
}

}  // namespace platform
