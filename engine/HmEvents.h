#pragma once
// The tools library's events: three small records, listeners keyed by the record's type, and the
// registry that hands a triggered record to every listener of its type.
#include "engine/Math.h"

#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine::tools {

enum class HmPossibleSwipeDirections { Up = 0, Down = 1, Left = 2, Right = 3 };

struct HmSwipeEvent {
    HmPossibleSwipeDirections SwipeDirection = HmPossibleSwipeDirections::Up;
    float SwipeAngle = 0;   // degrees
    float SwipeLength = 0;  // screen units
    Vec2 SwipeOrigin;
    Vec2 SwipeDestination;
    HmSwipeEvent() = default;
    HmSwipeEvent(HmPossibleSwipeDirections direction, float angle, float length, Vec2 origin, Vec2 destination)
        : SwipeDirection(direction), SwipeAngle(angle), SwipeLength(length), SwipeOrigin(origin), SwipeDestination(destination) {}
};

struct HmGameEvent {
    std::string EventName;
    HmGameEvent() = default;
    explicit HmGameEvent(std::string name) : EventName(std::move(name)) {}
};

// A sound clip by its name in the audio registry.
struct HmSfxEvent {
    std::string ClipToPlay;
    HmSfxEvent() = default;
    explicit HmSfxEvent(std::string clip) : ClipToPlay(std::move(clip)) {}
};

class HmEventListenerBase {
public:
    virtual ~HmEventListenerBase() = default;
};

template <class T>
class HmEventListener : public HmEventListenerBase {
public:
    virtual void OnTzEvent(T event) = 0;
};

// Listeners are held by address, not owned: a listener removes itself before it goes.
class HmEventManager {
public:
    template <class T>
    static void AddListener(HmEventListener<T>* listener) {
        auto& list = Subscribers()[typeid(T)];
        for (auto* l : list)
            if (l == listener) return;
        list.push_back(listener);
    }
    template <class T>
    static void RemoveListener(HmEventListener<T>* listener) {
        auto it = Subscribers().find(typeid(T));
        if (it == Subscribers().end()) return;
        std::erase(it->second, static_cast<HmEventListenerBase*>(listener));
        if (it->second.empty()) Subscribers().erase(it);
    }
    static bool SubscriptionExists(std::type_index type, const HmEventListenerBase* receiver);
    // Every listener of T in the order they were added. One added during the call hears from the
    // next one; one removed during the call is not called any more.
    template <class T>
    static void TriggerEvent(const T& event) {
        auto it = Subscribers().find(typeid(T));
        if (it == Subscribers().end()) return;
        const std::vector<HmEventListenerBase*> listeners = it->second;
        for (auto* l : listeners)
            if (SubscriptionExists(typeid(T), l)) static_cast<HmEventListener<T>*>(l)->OnTzEvent(event);
    }
    // Drops every listener (tests start from an empty registry).
    static void Clear() { Subscribers().clear(); }

private:
    static std::map<std::type_index, std::vector<HmEventListenerBase*>>& Subscribers();
};

}  // namespace engine::tools
