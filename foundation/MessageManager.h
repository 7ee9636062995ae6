#pragma once
// The process-wide message bus: components that hold no reference to each other announce what
// happened, and every handler subscribed to that type runs at once, synchronously, on the main
// thread. Subscribers are held weakly: one that is destroyed without unsubscribing is dropped,
// never called.
#include "engine/SingleInstance.h"
#include "engine/Subscription.h"
#include "engine/GameObject.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace game {

// Stored by number in scene data, so the values never change.
enum class QelMessageType : int32_t {
    OnGameStart = 0,
    OnGameEnd = 1,
    OnWinGame = 2,
    OnLoseGame = 3,
    OnDataChange = 4,
    OnGamePlay = 7,
    OnGamePause = 8,
    OnCollectibleSpend = 12,
    OnWatchAds = 13,
    OnUpgrade = 14,
    OnShareScreenShot = 15,
    OnBuyFurniture = 16,
    OnRelaxProgressChange = 17,
    OnGainExp = 18,
    OnItemServed = 19,
    OnSceneLoaded = 20,
    OnChangeFurnitureSkin = 21,    // [int furniture id, int skin (-1 = stored), bool appear effect, bool isTaskDecoration]
    OnDecorationStateEnable = 22,
    OnDecorationStateDisable = 23,
    OnLoadingCompleted = 24,
    OnItemMerged = 25,             // [text item id]
    OnItemSpawned = 26,            // [text item id, ITEM_STATUS]
    OnTutorial10000000 = 27,
    ShowTaskPopUp = 28,
    HideTaskPopUp = 29,
    TutorialDialog = 30,           // [int type, text] | [int, text, picture] | [int, text, int, pic, int, pic] | [int id]
    OnBannerStateChange = 31,      // [bool shown]
    OnItemOnBoardChange = 32,
    OnBackToMergeScene = 33,
    ActiveSelectSkin = 34,         // [int furniture id]
    OnTutorial20000000 = 35,
    OnBuyDailyPack = 36,
    OnFocusFurniture = 37,
    OnItemInShopChange = 38,
    OnRemoveAds = 39,
    OnFreeGiftClaim = 40,
};

// Every member, in value order (scene data and tools check stored numbers against it).
const std::vector<QelMessageType>& AllQelMessageTypes();
// The member's name ("OnDataChange"); empty for a number that is no member.
std::string QelMessageTypeName(QelMessageType type);
bool IsQelMessageType(int32_t value);

// A bus message: what happened, and an optional positional payload whose elements keep their
// exact types (int, bool, text, ITEM_STATUS ...).
struct Message {
    QelMessageType type;
    std::optional<std::vector<std::any>> data;  // absent for the types without payload

    explicit Message(QelMessageType t) : type(t) {}
    Message(QelMessageType t, std::vector<std::any> d) : type(t), data(std::move(d)) {}

    std::size_t Count() const { return data ? data->size() : 0; }
    // Element i as T; throws (std::out_of_range, std::bad_any_cast) on a wrong position or type,
    // which fails the receiving handler, as a bad payload should.
    template <class T>
    T Get(std::size_t i) const {
        if (!data || i >= data->size()) throw std::out_of_range("message payload has no element " + std::to_string(i));
        return std::any_cast<T>((*data)[i]);
    }
    template <class T>
    bool Is(std::size_t i) const {
        return data && i < data->size() && (*data)[i].type() == typeid(T);
    }
};

// Keeps a flag that flips when the object goes away, so holders can tell a live subscriber from a
// dangling one. A copy is a new object with its own flag.
class LifeToken {
public:
    LifeToken() : alive_(std::make_shared<bool>(true)) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    ~LifeToken() { *alive_ = false; }
    const std::shared_ptr<bool>& token() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
};

// The bus handler interface. One handler may take several types and tell them apart by type.
class IMessageHandle {
public:
    virtual ~IMessageHandle() = default;
    virtual void Handle(const Message& message) = 0;
    const std::shared_ptr<bool>& HandleAliveToken() const { return life_.token(); }

private:
    LifeToken life_;
};

namespace detail {
// A weak view of a subscriber: null once it is destroyed or, for a component, marked for
// destruction. Identity is the address, but only while the subscriber lives.
template <class I>
class WeakSubscriber {
public:
    WeakSubscriber() = default;
    WeakSubscriber(I* ptr, std::shared_ptr<bool> token) : ptr_(ptr), token_(std::move(token)) {
        if (auto* object = dynamic_cast<engine::Object*>(ptr)) {
            object_ = object;
            objectToken_ = object->AliveToken();
        }
    }
    I* Get() const {
        if (!ptr_ || !token_ || !*token_) return nullptr;
        if (object_ && (!*objectToken_ || object_->IsDestroying())) return nullptr;
        return ptr_;
    }
    bool Is(const I* p) const { return ptr_ == p && (p == nullptr || Get() != nullptr); }
    bool HasAddress(const I* p) const { return ptr_ == p; }

private:
    I* ptr_ = nullptr;
    std::shared_ptr<bool> token_;
    engine::Object* object_ = nullptr;
    std::shared_ptr<bool> objectToken_;
};
}  // namespace detail

class MessageManager;

// A subscription that ends when this object does (or at Reset), so a handler paired with a
// component's life cannot outlive it on the bus.
class MessageSubscription : public engine::Subscription<MessageManager> {
public:
    MessageSubscription() = default;
    MessageSubscription(MessageManager* bus, QelMessageType type, IMessageHandle* handle);
};

class MessageManager : public engine::Component, public engine::SingleInstance<MessageManager> {
public:
    // The one live bus (registered when it starts), or null.

    // Appends `handle` to the type's list unless that very handler is already there.
    void AddSubcriber(QelMessageType type, IMessageHandle* handle);
    void RemoveSubcriber(QelMessageType type, IMessageHandle* handle);
    // Adds and returns the subscription that removes it again.
    MessageSubscription Subscribe(QelMessageType type, IMessageHandle* handle);

    // Calls every live handler of the type, the most recently subscribed first. A handler removed
    // during the dispatch is not called afterwards, one added during it waits for the next
    // message, and none is called twice. A handler's exception leaves this call.
    void SendMessage(const Message& message);
    // Sends after `delay` seconds of game time (frozen while the time scale is 0).
    void SendMessageWithDelay(Message message, float delay);

    // Entries in the type's list, dead ones included until a dispatch prunes them.
    std::size_t SubscriberCount(QelMessageType type) const;

    void Start() override;

private:
    struct Entry {
        detail::WeakSubscriber<IMessageHandle> handler;
        uint64_t serial;  // grows with every subscription; a list stays sorted by it
    };
    engine::Routine DelayedSend(Message message, float delay);

    std::map<QelMessageType, std::vector<Entry>> subcribers;
    uint64_t nextSerial_ = 1;
};

// Sends one payload-less message of `qelMessageType` `delay` seconds of game time after it starts.
class DelaySendMessage : public engine::Component {
public:
    float delay = 0;
    QelMessageType qelMessageType = QelMessageType::OnGameStart;

    void Start() override;

private:
    engine::Routine Run();
};

// A handler made of a function, for code that is not itself a handler class.
class FunctionMessageHandle final : public IMessageHandle {
public:
    explicit FunctionMessageHandle(std::function<void(const Message&)> f) : f_(std::move(f)) {}
    void Handle(const Message& message) override {
        if (f_) f_(message);
    }

private:
    std::function<void(const Message&)> f_;
};

}  // namespace game
