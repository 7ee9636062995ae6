/*
 * Holds the one listener registry behind the event manager's templates, built on first use, and
 * tells whether a listener is still subscribed, which TriggerEvent asks before each call.
 */
#include "engine/HmEvents.h"

#include <algorithm>

namespace engine::tools {

std::map<std::type_index, std::vector<HmEventListenerBase*>>& HmEventManager::Subscribers() {
    static std::map<std::type_index, std::vector<HmEventListenerBase*>> subscribers;
    return subscribers;
}

bool HmEventManager::SubscriptionExists(std::type_index type, const HmEventListenerBase* receiver) {
    auto it = Subscribers().find(type);
    return it != Subscribers().end() && std::find(it->second.begin(), it->second.end(), receiver) != it->second.end();
}

}  // namespace engine::tools
