/*
 * Records tracked events and advert revenues in two separate lists, and while file writing is on
 * appends both kinds to one log, a JSON line each. Events must pass a token check first; revenues
 * are taken as they come. Start only notes the environment and that it ran. A single mutex covers
 * the lists and the flags, and the getters return copies made under it, so callers can read them
 * without the lock.
 */
#include "platform/Attribution.h"

#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

namespace platform {

Attribution& Attribution::Instance() {
    static Attribution service;
    return service;
}

// The length is checked in bytes: "abc123" passes, while "ABC123", "abc12" and an empty text fail.
bool Attribution::IsValidToken(const std::string& token) {
    if (token.size() != 6) return false;
    for (char c : token)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

void Attribution::Start(const std::string& appToken, const std::string& environment) {
    std::lock_guard lock(mutex_);
    started_ = true;
    environment_ = environment;
    // The token is not stored, and the log tells only whether one was given.
    engine::Log().info("attribution started ({}, app token {})", environment, appToken.empty() ? "missing" : "set");
}

bool Attribution::IsStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::string Attribution::Environment() const {
    std::lock_guard lock(mutex_);
    return environment_;
}

// The token is checked before the lock is taken, as that check touches no shared state.
bool Attribution::TrackEvent(const std::string& token, std::vector<std::pair<std::string, std::string>> callbackParams) {
    if (!IsValidToken(token)) {
        engine::Log().warn("attribution: event token \"{}\" is not a valid token; not sent", engine::Excerpt(token, 40));
        return false;
    }
    std::lock_guard lock(mutex_);
    AttributionEvent event{token, std::move(callbackParams)};
    if (writeToFile_) {
        nlohmann::ordered_json line;
        line["token"] = event.token;
        auto params = nlohmann::ordered_json::object();
        // Keys of a JSON object are unique: the pairs a=1 and a=2 are written as a single "a":"2",
        // while the event in memory keeps both.
        for (const auto& [name, value] : event.callbackParams) params[name] = value;
        line["callback_params"] = params;
        // With the default handler, dump would throw on bytes that are not UTF-8; here they are
        // replaced.
        const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
        if (!engine::Files::Append(engine::Files::PersistentDataPath() / "attribution.log", text))
            engine::Log().warn("attribution.log cannot be written");
    }
    events_.push_back(std::move(event));
    return true;
}

void Attribution::TrackAdRevenue(AdRevenue revenue) {
    std::lock_guard lock(mutex_);
    if (writeToFile_) {
        nlohmann::ordered_json line;
        line["ad_revenue"] = revenue.source;
        line["revenue"] = revenue.revenue;
        line["currency"] = revenue.currency;
        line["network"] = revenue.network;
        line["unit"] = revenue.unit;
        // An empty placement leaves its key out of the line, whereas network and unit are written
        // even when empty.
        if (!revenue.placement.empty()) line["placement"] = revenue.placement;
        const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
        if (!engine::Files::Append(engine::Files::PersistentDataPath() / "attribution.log", text))
            engine::Log().warn("attribution.log cannot be written");
    }
    revenues_.push_back(std::move(revenue));
}

std::vector<AdRevenue> Attribution::AdRevenues() const {
    std::lock_guard lock(mutex_);
    return revenues_;
}

std::vector<AttributionEvent> Attribution::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

// The started flag, the environment and the file switch survive this.
void Attribution::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    revenues_.clear();
}

void Attribution::SetWriteToFile(bool enabled) {
    std::lock_guard lock(mutex_);
    writeToFile_ = enabled;
}

}  // namespace platform
