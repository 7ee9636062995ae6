/*
 * Delivers typed messages to the handlers subscribed to them. Subscribing appends an entry with a
 * rising serial to the list of its type, and a send walks that list from the highest serial down,
 * dropping entries whose handler is gone. The walk finds its place again by serial after each
 * call, so handlers may subscribe, unsubscribe or send while a message is out. Delayed sends wait
 * in a routine and then take the same path. The name table here also decides which numbers count
 * as message types.
 */
#include "foundation/MessageManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {


struct TypeName {
    QelMessageType type;
    const char* name;
};

// The list of all types, the names and the validity check all read this table, so a type without a
// row has an empty name and IsQelMessageType rejects it.
constexpr TypeName kTypeNames[] = {
    {QelMessageType::OnGameStart, "OnGameStart"},
    {QelMessageType::OnGameEnd, "OnGameEnd"},
    {QelMessageType::OnWinGame, "OnWinGame"},
    {QelMessageType::OnLoseGame, "OnLoseGame"},
    {QelMessageType::OnDataChange, "OnDataChange"},
    {QelMessageType::OnGamePlay, "OnGamePlay"},
    {QelMessageType::OnGamePause, "OnGamePause"},
    {QelMessageType::OnCollectibleSpend, "OnCollectibleSpend"},
    {QelMessageType::OnWatchAds, "OnWatchAds"},
    {QelMessageType::OnUpgrade, "OnUpgrade"},
    {QelMessageType::OnShareScreenShot, "OnShareScreenShot"},
    {QelMessageType::OnBuyFurniture, "OnBuyFurniture"},
    {QelMessageType::OnRelaxProgressChange, "OnRelaxProgressChange"},
    {QelMessageType::OnGainExp, "OnGainExp"},
    {QelMessageType::OnItemServed, "OnItemServed"},
    {QelMessageType::OnSceneLoaded, "OnSceneLoaded"},
    {QelMessageType::OnChangeFurnitureSkin, "OnChangeFurnitureSkin"},
    {QelMessageType::OnDecorationStateEnable, "OnDecorationStateEnable"},
    {QelMessageType::OnDecorationStateDisable, "OnDecorationStateDisable"},
    {QelMessageType::OnLoadingCompleted, "OnLoadingCompleted"},
    {QelMessageType::OnItemMerged, "OnItemMerged"},
    {QelMessageType::OnItemSpawned, "OnItemSpawned"},
    {QelMessageType::OnTutorial10000000, "OnTutorial10000000"},
    {QelMessageType::ShowTaskPopUp, "ShowTaskPopUp"},
    {QelMessageType::HideTaskPopUp, "HideTaskPopUp"},
    {QelMessageType::TutorialDialog, "TutorialDialog"},
    {QelMessageType::OnBannerStateChange, "OnBannerStateChange"},
    {QelMessageType::OnItemOnBoardChange, "OnItemOnBoardChange"},
    {QelMessageType::OnBackToMergeScene, "OnBackToMergeScene"},
    {QelMessageType::ActiveSelectSkin, "ActiveSelectSkin"},
    {QelMessageType::OnTutorial20000000, "OnTutorial20000000"},
    {QelMessageType::OnBuyDailyPack, "OnBuyDailyPack"},
    {QelMessageType::OnFocusFurniture, "OnFocusFurniture"},
    {QelMessageType::OnItemInShopChange, "OnItemInShopChange"},
    {QelMessageType::OnRemoveAds, "OnRemoveAds"},
    {QelMessageType::OnFreeGiftClaim, "OnFreeGiftClaim"},
};

}  // namespace

const std::vector<QelMessageType>& AllQelMessageTypes() {
    static const std::vector<QelMessageType> all = [] {
        std::vector<QelMessageType> v;
        for (const auto& t : kTypeNames) v.push_back(t.type);
        return v;
    }();
    return all;
}

std::string QelMessageTypeName(QelMessageType type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return t.name;
    return {};
}

bool IsQelMessageType(int32_t value) { return !QelMessageTypeName(static_cast<QelMessageType>(value)).empty(); }

// ---- Subscription ----

MessageSubscription::MessageSubscription(MessageManager* bus, QelMessageType type, IMessageHandle* handle)
    : Subscription(bus && handle ? bus : nullptr, [type, handle](MessageManager& b) { b.RemoveSubcriber(type, handle); }) {
    if (bus && handle) bus->AddSubcriber(type, handle);
}

// ---- Bus ----

void MessageManager::Start() {
    if (!ClaimInstance()) {
        // One bus for the whole run: the start-up scene's copy stays, a later one goes.
        DestroyDuplicate("message bus", true);
        return;
    }
    // Only the registered bus gets here; the return above keeps a duplicate from being carried
    // across scene loads.
    engine::Engine::Get().DontDestroyOnLoad(&gameObject());
}

void MessageManager::AddSubcriber(QelMessageType type, IMessageHandle* handle) {
    // Creates the list on the type's first subscription. A live handler added again keeps its old
    // entry, and so its place in the send order.
    auto& list = subcribers[type];
    for (const auto& e : list)
        if (e.handler.Is(handle)) return;
    // A dead entry at the same address belonged to an earlier object; the next dispatch drops it.
    list.push_back({detail::WeakSubscriber<IMessageHandle>(handle, handle ? handle->HandleAliveToken() : nullptr),
                    nextSerial_++});
}

void MessageManager::RemoveSubcriber(QelMessageType type, IMessageHandle* handle) {
    auto found = subcribers.find(type);
    if (found == subcribers.end()) return;
    auto& list = found->second;
    auto it = std::find_if(list.begin(), list.end(), [handle](const Entry& e) { return e.handler.Is(handle); });
    // A handler leaving from its own destroy call no longer counts as live; its entry goes all the same.
    if (it == list.end())
        it = std::find_if(list.begin(), list.end(), [handle](const Entry& e) { return e.handler.HasAddress(handle); });
    // Erasing keeps the remaining entries in serial order, which the binary search in SendMessage
    // depends on; an unknown handler changes nothing.
    if (it != list.end()) list.erase(it);
}

MessageSubscription MessageManager::Subscribe(QelMessageType type, IMessageHandle* handle) {
    return MessageSubscription(this, type, handle);
}

void MessageManager::SendMessage(const Message& message) {
    auto it = subcribers.find(message.type);
    if (it == subcribers.end()) return;
    // Lists are never removed from the map, so this reference holds through nested sends.
    auto& list = it->second;
    // Walk by falling serial: the newest subscriber first; entries added from now on have larger
    // serials and wait for the next message; removed ones are simply no longer found.
    uint64_t cursor = nextSerial_;
    for (;;) {
        // Finds the first serial not below the cursor; the entry before it is the next to call.
        // With serials 2, 5, 9 and a cursor of 10 the order is 9, 5, 2; if 5 leaves during the
        // call to 9, the next search lands on 2.
        auto pos = std::lower_bound(list.begin(), list.end(), cursor,
                                    [](const Entry& e, uint64_t s) { return e.serial < s; });
        if (pos == list.begin()) return;
        --pos;
        cursor = pos->serial;
        IMessageHandle* handler = pos->handler.Get();
        if (!handler) {
            list.erase(pos);
            continue;
        }
        // The handler may change this list, so pos must not be used after the call; the next round
        // searches afresh.
        handler->Handle(message);
    }
}

// The message is taken by value and moved into the routine, which keeps it through the wait. The
// receivers are those subscribed when the delay ends, not when this is called.
void MessageManager::SendMessageWithDelay(Message message, float delay) {
    StartRoutine(DelayedSend(std::move(message), delay));
}

engine::Routine MessageManager::DelayedSend(Message message, float delay) {
    co_await engine::WaitSeconds(delay);
    SendMessage(message);
}

// Counts entries, including those of handlers already gone that no send has dropped yet.
std::size_t MessageManager::SubscriberCount(QelMessageType type) const {
    auto it = subcribers.find(type);
    return it == subcribers.end() ? 0 : it->second.size();
}

// ---- Delayed sender placed in scenes ----

void DelaySendMessage::Start() { StartRoutine(Run()); }

// Looks the bus up only after the wait, so one that appears during the delay is used.
engine::Routine DelaySendMessage::Run() {
    co_await engine::WaitSeconds(delay);
    if (auto* bus = MessageManager::Instance())
        bus->SendMessage(Message(qelMessageType));
    else
        engine::Log().warn("DelaySendMessage: no message bus for {}", QelMessageTypeName(qelMessageType));
}

}  // namespace game
