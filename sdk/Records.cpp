/*
 * Converts analytics events to JSON and back, collects the device description for login and reads
 * the remote configuration. An event's id travels with it through ToJson and FromJson, so a stored
 * event keeps its identity when it is read again. Login answers start from the current values in
 * Constants, and a configuration is read in two steps, first the flat fields and then the two
 * maps.
 */
#include "sdk/Records.h"

#include "engine/Text.h"
#include "sdk/Constants.h"
#include "platform/DeviceInfo.h"

#include "engine/Random.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>

namespace vorn {

std::string EnvironmentName(Environment e) {
    switch (e) {
        case Environment::Production: return "Production";
        case Environment::Development: return "Development";
    }
    // Reached for a value outside the enumerators, which is named by its number: 2 gives "2".
    return std::to_string(static_cast<int>(e));
}

OrderedJson EventItem::ToJson() const {
    OrderedJson params = OrderedJson::object();
    for (const auto& p : parameters_) params[p.name] = p.value;
    OrderedJson o = OrderedJson::object();
    o["eventName"] = eventName_;
    o["parameters"] = std::move(params);
    o["id"] = id_;
    return o;
}

// The prefix is drawn once, at the first call, and the atomic counter gives concurrent callers
// different numbers. fetch_add returns the old value, so the first id ends in 1 after fifteen
// zeros.
std::string EventItem::NewEventId() {
    static const uint64_t prefix = [] {
        uint64_t v = 0;
        engine::CryptoRandomBytes(reinterpret_cast<unsigned char*>(&v), sizeof v);
        return v;
    }();
    static std::atomic<uint64_t> counter{0};
    return fmt::format("{:016x}{:016x}", prefix, counter.fetch_add(1) + 1);
}

EventItem EventItem::FromJson(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("an event is not a JSON object");
    // The constructor has already made a new id. It stays when the stored one is missing, empty or
    // not a string, and is overwritten otherwise.
    EventItem e(j.value("eventName", std::string()));
    if (auto it = j.find("id"); it != j.end() && it->is_string() && !it->get<std::string>().empty())
        e.id_ = it->get<std::string>();
    if (auto it = j.find("parameters"); it != j.end() && it->is_object())
        for (auto p = it->begin(); p != it->end(); ++p)
            e.AddParameter(Parameter(p.key(), p->is_string() ? p->get<std::string>() : p->dump()));
    return e;
}

LoginInfo::LoginInfo() : sdkVersion(Constants::kSdkVersion) {}

// Delegates first so that sdkVersion is set; the fields assigned here do not include it.
LoginInfo::LoginInfo(const std::string& id) : LoginInfo() {
    appId = engine::text::Trim(id);
    deviceId = GetDeviceId();
    deviceName = GetDeviceName();
    deviceModel = GetDeviceModel();
    deviceType = GetDeviceType();
    operatingSystemFamily = GetOperatingSystemFamily();
    processorType = GetProcessorType();
    processorCount = GetProcessorCount();
    systemMemorySize = GetSystemMemorySize();
    version = platform::DeviceInfo::AppVersion();
    os = GetOS();
    pkName = platform::DeviceInfo::PackageName();
}

LoginInfo::LoginInfo(const std::string& id, int osCode) : LoginInfo(id) {
    os = osCode;
    version = platform::DeviceInfo::AppVersion();
    if (os != 3) pkName = platform::DeviceInfo::PackageName();
}

std::string LoginInfo::GetDeviceId() { return platform::DeviceInfo::DeviceId(); }
std::string LoginInfo::GetDeviceName() { return platform::DeviceInfo::DeviceName(); }
std::string LoginInfo::GetDeviceType() { return platform::DeviceInfo::DeviceType(); }
std::string LoginInfo::GetDeviceModel() { return platform::DeviceInfo::DeviceModel(); }
std::string LoginInfo::GetOperatingSystemFamily() { return platform::DeviceInfo::OperatingSystemFamily(); }
std::string LoginInfo::GetProcessorType() { return platform::DeviceInfo::ProcessorType(); }
int LoginInfo::GetProcessorCount() { return platform::DeviceInfo::ProcessorCount(); }
int LoginInfo::GetSystemMemorySize() { return platform::DeviceInfo::SystemMemorySize(); }

LoginResponse::LoginResponse()
    : logBatchSize(Constants::LogBatchSize()),
      delayTimeSendScore(Constants::DelayTimeSendScore()),
      delaySendTimePlay(Constants::DelaySendTimePlay()) {}

ConfigResponse ConfigResponse::FromGeneralJson(const std::string& text) {
    const Json j = ParseBounded(text);
    if (!j.is_object()) throw std::runtime_error("configuration answer is not a JSON object");
    ConfigResponse c;
    // Fills only the fields named in JsonFieldList, which is why both maps are read by hand below.
    // A map that is absent or null stays empty.
    flat::ReadStrict(j, c, "");
    if (auto it = j.find("eventTypes"); it != j.end() && !it->is_null()) {
        for (auto e = it->begin(); e != it->end(); ++e) {
            const int v = ToInt(*e);  // throws on a value that is not a number or out of range
            // Only 0 selects SendNow; any other number, such as 7, falls to SendBatch instead of
            // failing.
            c.eventTypes[e.key()] = v == 0 ? EventType::SendNow : EventType::SendBatch;
        }
    }
    if (auto it = j.find("domains"); it != j.end() && !it->is_null()) {
        // A value that is not a string throws here. Which keys are present and whether the hosts
        // are acceptable is checked later, by DomainHelper::SetDomain.
        for (auto d = it->begin(); d != it->end(); ++d) c.domains[d.key()] = d->get<std::string>();
    }
    return c;
}

}  // namespace vorn
