/*
 * Carries a store purchase from the button press to a saved grant and its confirmation. Purchase
 * keeps the chosen item on disk, marks the purchase as running and hands it to the store; the
 * store's callbacks then go to the waiting handler, or a completed transaction is granted silently
 * when there is none. Transactions arriving before AllowSilentPurchases wait in held_. Grant
 * changes the record, saves it and only then confirms, and the transaction ids in the record stop
 * a redelivered purchase from being paid out twice.
 */
#include "shop/PurchaseRouter.h"

#include "engine/Delayed.h"
#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/ToolHelper.h"
#include "shop/IAPPackHelper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace game {

namespace {

using platform::PurchaseFailureReason;
using platform::Store;
using platform::StoreCrashPoint;

std::filesystem::path IntentPath() { return engine::Files::PersistentDataPath() / PurchaseRouter::kIntentFile; }

// The kept intents, validated: plain ids only, at most kMaxIntents.
std::map<std::string, std::string> ReadIntents() {
    std::map<std::string, std::string> out;
    const auto text = engine::Files::ReadRegular(IntentPath());
    if (!text) return out;
    engine::JsonLimits limits;
    limits.maxBytes = PurchaseRouter::kMaxIntentBytes;
    limits.maxDepth = 4;
    const auto j = engine::TryParseJson<nlohmann::json>(*text, PurchaseRouter::kIntentFile, limits);
    if (!j || !j->is_object()) return out;
    for (const auto& [product, item] : j->items()) {
        // The cap and the id checks apply on reading too, because the file's content may not be
        // what WriteIntents wrote.
        if (out.size() >= PurchaseRouter::kMaxIntents) break;
        if (!item.is_string() || !Store::IsPlainId(product) || !Store::IsPlainId(item.get<std::string>())) {
            engine::Log().warn("{}: an intent that is not a pair of plain ids; ignored", PurchaseRouter::kIntentFile);
            continue;
        }
        out[product] = item.get<std::string>();
    }
    return out;
}

bool WriteIntents(const std::map<std::string, std::string>& intents) {
    // Starting from an object makes an empty map come out as {} and not as null.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [product, item] : intents) j[product] = item;
    return engine::Files::WriteAtomic(IntentPath(), j.dump());
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

PurchaseRouter& PurchaseRouter::Instance() {
    static PurchaseRouter router;
    return router;
}

// Clears only the state in memory; the intent file stays, so a kept item choice survives a reset.
void PurchaseRouter::Reset() {
    started_ = false;
    allowed_ = false;
    held_.clear();
    active_.reset();
}

// The callbacks capture `this`, which stays valid for the instance from Instance() because it is a
// function-local static.
void PurchaseRouter::Start() {
    std::vector<platform::StoreProductDefinition> products;
    for (const auto& p : IAPPackHelper::Catalog().packs) products.push_back({p.PackID, p.Price});
    Store::Listener listener;
    listener.completed = [this](const platform::StoreTransaction& tx) { OnCompleted(tx); };
    listener.failed = [this](const platform::StoreProduct& p, PurchaseFailureReason r) { OnFailed(p, r); };
    listener.deferred = [this](const platform::StoreProduct& p) { OnDeferred(p); };
    Store::Instance().Initialize(products, std::move(listener));
    started_ = true;
}

void PurchaseRouter::AllowSilentPurchases() {
    allowed_ = true;
    IAPPackHelper::EnsureChecked();  // the catalog's problems are reported with the load
    // The list is moved out first because OnCompleted can reach Grant, which appends to held_ when
    // the save is not loaded; looping over held_ itself would then invalidate the iteration.
    auto waiting = std::move(held_);
    held_.clear();
    for (const auto& tx : waiting) OnCompleted(tx);
}

// An empty item removes the product's intent. Purchase relies on this: buying without an item
// clears a leftover choice, which Grant would otherwise add to the new purchase.
bool PurchaseRouter::WriteIntent(const std::string& productId, const std::string& itemId) {
    auto intents = ReadIntents();
    if (itemId.empty()) {
        // Nothing was stored, so the file is already right and no write is needed.
        if (!intents.erase(productId)) return true;
    } else {
        // A newer choice replaces the older one for the same product. When the cap is passed, the
        // entry dropped is the first other product in id order, not the oldest.
        intents[productId] = itemId;
        // Bounded: an intent of a purchase that never came back is dropped before a new one.
        while (intents.size() > kMaxIntents) intents.erase(std::find_if(intents.begin(), intents.end(), [&](const auto& kv) {
            return kv.first != productId;
        }));
    }
    return WriteIntents(intents);
}

std::string PurchaseRouter::IntentItem(const std::string& productId) const {
    const auto intents = ReadIntents();
    const auto it = intents.find(productId);
    return it == intents.end() ? std::string() : it->second;
}

void PurchaseRouter::Purchase(const std::string& productId, IPurchaseHandler* handler, const std::string& itemId) {
    // Refusals are answered at once, while the pressing panel surely exists.
    auto refuse = [handler, productId](PurchaseFailureReason reason) {
        if (handler) handler->OnPurchaseFailed({productId, Store::Instance().LocalizedPrice(productId).value_or("")}, reason);
    };
    if (!started_) Start();
    // This comes before the intent is written, so a second press cannot replace the item kept for
    // the purchase that is running.
    if (active_) return refuse(PurchaseFailureReason::ExistingPurchasePending);
    if (!IAPPackHelper::IsSellable(productId)) {
        engine::Log().error("purchase of \"{}\" refused: it is not a sellable catalog product", engine::Excerpt(productId, 100));
        return refuse(PurchaseFailureReason::ProductUnavailable);
    }
    if (!itemId.empty() && !Store::IsPlainId(itemId)) return refuse(PurchaseFailureReason::ProductUnavailable);
    // The item pack's item must survive a kill before the grant: it is kept before paying.
    if (!WriteIntent(productId, itemId)) return refuse(PurchaseFailureReason::PurchasingUnavailable);
    // Set before the store is called, so that a callback arriving during the call already finds
    // the running purchase and its handler.
    active_ = Active{productId, handler};
    Store::Instance().Purchase(productId);
}

// The router does not own the handler, so a handler must be forgotten before it is destroyed. Only
// the pointer is cleared: the purchase keeps running, and its completion then takes the silent
// path through Grant.
void PurchaseRouter::Forget(IPurchaseHandler* handler) {
    if (active_ && active_->handler == handler) active_->handler = nullptr;
}

void PurchaseRouter::OnCompleted(const platform::StoreTransaction& tx) {
    if (!allowed_) {
        // The same transaction may be delivered more than once while waiting, so it is held by id
        // only once.
        const bool known = std::any_of(held_.begin(), held_.end(), [&](const auto& h) { return h.transactionId == tx.transactionId; });
        if (!known && held_.size() < kMaxHeld) held_.push_back(tx);
        // The store keeps whatever is not held here and delivers it at the next start.
        return;
    }
    IPurchaseHandler* handler = nullptr;
    if (active_ && active_->productId == tx.productId) {
        handler = active_->handler;
        // Cleared before the handler runs, so the handler can start another purchase without being
        // refused as pending.
        active_.reset();
    }
    if (handler) {
        handler->OnCompletePurchase(tx);
        return;
    }
    // The silent path passes no item, so Grant looks for the one kept by Purchase.
    const auto granted = Grant(tx, false);
    if (granted.result == PurchaseGrant::Result::Granted || granted.result == PurchaseGrant::Result::GrantedNotSaved)
        engine::Log().info("silent grant of {} ({})", tx.productId, tx.transactionId);
}

void PurchaseRouter::OnFailed(const platform::StoreProduct& product, PurchaseFailureReason reason) {
    engine::Log().info("purchase of {} failed: {}", engine::Excerpt(product.id, 100), platform::FailureReasonName(reason));
    // A refusal of a second purchase belongs to that press, not to the purchase that runs.
    if (reason == PurchaseFailureReason::ExistingPurchasePending) return;
    IPurchaseHandler* handler = nullptr;
    // A failure for another product leaves the running purchase and its handler alone.
    if (active_ && active_->productId == product.id) {
        handler = active_->handler;
        active_.reset();
    }
    if (handler) handler->OnPurchaseFailed(product, reason);
}

void PurchaseRouter::OnDeferred(const platform::StoreProduct& product) {
    IPurchaseHandler* handler = nullptr;
    if (active_ && active_->productId == product.id) handler = active_->handler;
    // The purchase stays the running one: the store takes no other until it is approved.
    if (handler) handler->OnPurchaseDeferred(product);
}

PurchaseGrant PurchaseRouter::Grant(const platform::StoreTransaction& tx, bool fromPanel, const std::string& itemId) {
    PurchaseGrant out;
    auto* dc = DataController::Instance();
    // Without a loaded record there is nothing to grant into, so the transaction waits in held_
    // until AllowSilentPurchases goes through the list.
    if (!dc || !dc->isInitData) {
        out.result = PurchaseGrant::Result::Held;
        if (held_.size() < kMaxHeld) held_.push_back(tx);
        return out;
    }
    if (!Store::IsPlainId(tx.transactionId) || !Store::IsPlainId(tx.productId)) {
        engine::Log().error("a store transaction with an id that is not plain; not granted");
        return out;
    }
    GameData& record = dc->GetGameData();
    // Covers a purchase whose grant reached the disk but whose confirmation did not, for example
    // when the game was killed between the two. Granting again would pay out twice.
    if (Contains(record.GrantedTransactions, tx.transactionId)) {
        engine::Log().info("transaction {} was granted before; confirming it only", tx.transactionId);
        Store::Instance().ConfirmPendingPurchase(tx.transactionId);
        out.result = PurchaseGrant::Result::AlreadyGranted;
        return out;
    }
    const auto pack = IAPPackHelper::GetPack(tx.productId);
    if (!pack || !IAPPackHelper::IsSellable(tx.productId)) {
        // Kept unconfirmed: the store delivers it again once a catalog can grant it.
        engine::Log().error("transaction {} is for \"{}\", which the catalog cannot grant; left with the store",
                            tx.transactionId, tx.productId);
        return out;
    }
    // A copy, so the item added below goes into this grant only and not into the catalog's pack.
    out.pack = *pack;
    // The caller's item wins; the kept intent serves grants that come without one, such as a
    // delivery after a restart.
    const std::string item = !itemId.empty() ? itemId : IntentItem(tx.productId);
    if (!item.empty()) {
        if (dc->GetItemDataBase(item))
            out.pack.Items.emplace_back(item, "1");
        else
            engine::Log().error("item-pack item \"{}\" has no record; the pack is granted without it", engine::Excerpt(item, 60));
    }
    // Must be read before the price is added below, or a first purchase with a price would no
    // longer look like one.
    out.firstPurchase = dc->Total_IAP() == 0;

    // Everything the purchase changes goes into one save.
    if (fromPanel) dc->shopPopUpCoolDown = ToolHelper::ConvertToUnixTimeNow() + 60;
    RewardGranter granter(*dc);
    out.report = granter.Grant(GrantFeature::Purchase, out.pack.Items);
    dc->AddListIAP(tx.productId);
    // Adds the catalog price, not the localized one. PlayerClassifyController reads this total, so
    // a purchase can raise the player's class.
    dc->SetTotal_IAP(dc->Total_IAP() + pack->Price);
    // A bought progress pack ends at once, whichever path granted it.
    if (IAPPackHelper::IsProgressPack(tx.productId)) record.ProgressPackTimeStamp = -1;
    const bool firstPanelPurchase = fromPanel && dc->iapNum() == 0;
    if (firstPanelPurchase) dc->SetiapNum(1);
    // The id is stored in the same save as the rewards, so a saved record that holds the rewards
    // also shows that they were given.
    record.GrantedTransactions.push_back(tx.transactionId);
    record.TrimGrantedTransactions();
    // At this point the grant exists in memory only and the store still has the transaction
    // unconfirmed.
    Store::Instance().CrashPointReached(StoreCrashPoint::Granted);

    // A purchase is confirmed only once its grant is on disk, so the queued write is waited for.
    if (!dc->SaveData(fromPanel) || !dc->FlushSaves()) {
        engine::Log().error("transaction {} granted but not saved; the store keeps it until a start finds it saved",
                            tx.transactionId);
        out.result = PurchaseGrant::Result::GrantedNotSaved;
    } else {
        Store::Instance().CrashPointReached(StoreCrashPoint::Saved);
        // A failed confirmation does not undo the grant: the next delivery finds the id in
        // GrantedTransactions and only confirms.
        if (!Store::Instance().ConfirmPendingPurchase(tx.transactionId))
            engine::Log().warn("transaction {} could not be confirmed now; it is confirmed when delivered again",
                               tx.transactionId);
        // The intent goes only after the save. Removed earlier, a kill before the save would make
        // the redelivered purchase lose its item.
        if (!item.empty()) WriteIntent(tx.productId, {});
        out.result = PurchaseGrant::Result::Granted;
    }
    // Reached after a failed save as well, since the player has paid and holds the rewards in
    // memory either way.
    FirebaseServiceController::LogEventIAPOnTask(tx.productId);
    if (firstPanelPurchase) FirebaseServiceController::LogFirstIAP();
    return out;
}

}  // namespace game
