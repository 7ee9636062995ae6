#include "platform/AnalyticsService.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace platform {

AnalyticsService& AnalyticsService::Instance() {
    static AnalyticsService service;
    return service;
}

void AnalyticsService::LogEvent(const std::string& name, std::vector<AnalyticsParam> params) {
    std::lock_guard lock(mutex_);
    AnalyticsEvent event{name, std::move(params), userProperties_};
    if (writeToFile_) {
        nlohmann::ordered_json line;
        line["name"] = event.name;
        auto ps = nlohmann::ordered_json::array();
        for (const auto& p : event.params) {
            nlohmann::ordered_json entry;
            entry["name"] = p.name;
            std::visit([&](const auto& v) { entry["value"] = v; }, p.value);
            ps.push_back(entry);
        }
        line["params"] = ps;
        line["user_properties"] = event.userProperties;
        std::ofstream out(engine::Files::PersistentDataPath() / "analytics.log", std::ios::app | std::ios::binary);
        if (out) out << line.dump() << '\n';
        else engine::Log().warn("analytics.log cannot be written");
    }
    events_.push_back(std::move(event));
}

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

void AnalyticsService::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    userProperties_.clear();
}

void AnalyticsService::SetWriteToFile(bool enabled) {
    std::lock_guard lock(mutex_);
    writeToFile_ = enabled;
}

}  // namespace platform
