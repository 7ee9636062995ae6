/*
 * Gathers named events in memory and, while file writing is on, also appends each one to a log as
 * a line of JSON. Declined consent stops an event before both steps and only raises a counter. One
 * non-recursive mutex guards all the state, so a method that holds it must not call another that
 * locks it.
 */
#include "platform/AnalyticsService.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>


namespace platform {

AnalyticsService& AnalyticsService::Instance() {
    static AnalyticsService service;
    return service;
}

void AnalyticsService::LogEvent(const std::string& name, std::vector<AnalyticsParam> params) {
    std::lock_guard lock(mutex_);
    if (!consent_) {
        ++dropped_;
        return;
    }
    // The properties are copied here, so a later SetUserProperty affects only events logged after
    // it.
    AnalyticsEvent event{name, std::move(params), userProperties_};
    if (writeToFile_) {
        nlohmann::ordered_json line;
        line["name"] = event.name;
        auto ps = nlohmann::ordered_json::array();
        for (const auto& p : event.params) {
            nlohmann::ordered_json entry;
            entry["name"] = p.name;
            // The value keeps its type in the JSON: a string 3 is written as "3", an integer as 3
            // and a double as 3.0.
            std::visit([&](const auto& v) { entry["value"] = v; }, p.value);
            ps.push_back(entry);
        }
        line["params"] = ps;
        line["user_properties"] = event.userProperties;
        // Parameters may carry outside text: bytes that are not UTF-8 are replaced, never thrown on.
        const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
        if (!engine::Files::Append(engine::Files::PersistentDataPath() / "analytics.log", text))
            engine::Log().warn("analytics.log cannot be written");
    }
    // Reached even when the append failed, so memory still has the event. The move comes last
    // because the JSON above reads from it.
    events_.push_back(std::move(event));
}

void AnalyticsService::SetConsent(bool granted) {
    std::lock_guard lock(mutex_);
    if (consent_ != granted) engine::Log().info("analytics: collection {}", granted ? "on (consent given)" : "off (consent declined)");
    consent_ = granted;
}

bool AnalyticsService::HasConsent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

int AnalyticsService::droppedForConsent() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

// Stored whatever the consent; a repeated name replaces the earlier value.
void AnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    userProperties_[name] = value;
}

std::vector<AnalyticsEvent> AnalyticsService::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> AnalyticsService::EventNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& e : events_) names.push_back(e.name);
    return names;
}

// Consent returns to granted, so a refusal must be set again afterwards. The file switch keeps its
// setting.
void AnalyticsService::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    userProperties_.clear();
    consent_ = true;
    dropped_ = 0;
}

void AnalyticsService::SetWriteToFile(bool enabled) {
    std::lock_guard lock(mutex_);
    writeToFile_ = enabled;
}

}  // namespace platform
