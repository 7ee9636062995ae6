#include "sdk/Records.h"

#include "engine/JsonText.h"

#include "sdk/Constants.h"
#include "platform/DeviceInfo.h"

#include <algorithm>

namespace vorn {

namespace {
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(first, last - first + 1);
}
}  // namespace

std::string EnvironmentName(Environment e) {
    switch (e) {
        case Environment::Production: return "Production";
        case Environment::Development: return "Development";
    }
    return std::to_string(static_cast<int>(e));
}

OrderedJson EventItem::ToJson() const {
    OrderedJson params = OrderedJson::object();
    for (const auto& p : parameters_) params[p.name] = p.value;
    OrderedJson o = OrderedJson::object();
    o["eventName"] = eventName_;
    o["parameters"] = std::move(params);
    return o;
}

EventItem EventItem::FromJson(const Json& j) {
    EventItem e(j.value("eventName", std::string()));
    if (auto it = j.find("parameters"); it != j.end() && it->is_object())
        for (auto p = it->begin(); p != it->end(); ++p)
            e.AddParameter(Parameter(p.key(), p->is_string() ? p->get<std::string>() : p->dump()));
    return e;
}

LoginInfo::LoginInfo() : sdkVersion(Constants::kSdkVersion) {}

LoginInfo::LoginInfo(const std::string& id) : LoginInfo() {
    appId = Trim(id);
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

void LoginInfo::ToFlat(OrderedJson& o) const {
    o["appId"] = appId;
    o["deviceId"] = deviceId;
    o["version"] = version;
    o["os"] = os;
    o["pkName"] = pkName;
    o["sdkVersion"] = sdkVersion;
    o["deviceName"] = deviceName;
    o["deviceModel"] = deviceModel;
    o["deviceType"] = deviceType;
    o["operatingSystemFamily"] = operatingSystemFamily;
    o["processorType"] = processorType;
    o["processorCount"] = processorCount;
    o["systemMemorySize"] = systemMemorySize;
}

void LoginInfo::FromFlat(const Json& j) {
    flat::Get(j, "appId", appId);
    flat::Get(j, "deviceId", deviceId);
    flat::Get(j, "version", version);
    flat::Get(j, "os", os);
    flat::Get(j, "pkName", pkName);
    flat::Get(j, "sdkVersion", sdkVersion);
    flat::Get(j, "deviceName", deviceName);
    flat::Get(j, "deviceModel", deviceModel);
    flat::Get(j, "deviceType", deviceType);
    flat::Get(j, "operatingSystemFamily", operatingSystemFamily);
    flat::Get(j, "processorType", processorType);
    flat::Get(j, "processorCount", processorCount);
    flat::Get(j, "systemMemorySize", systemMemorySize);
}

LoginResponse::LoginResponse()
    : logBatchSize(Constants::LogBatchSize()),
      delayTimeSendScore(Constants::DelayTimeSendScore()),
      delaySendTimePlay(Constants::DelaySendTimePlay()) {}

void LoginResponse::ToFlat(OrderedJson& o) const {
    o["accessToken"] = accessToken;
    o["utcTime"] = utcTime;
    o["userId"] = userId;
    o["logBatchSize"] = logBatchSize;
    o["delayTimeSendScore"] = delayTimeSendScore;
    o["delaySendTimePlay"] = delaySendTimePlay;
    o["isTest"] = isTest;
    o["isNew"] = isNew;
    o["allowTracking"] = allowTracking;
}

void LoginResponse::FromFlat(const Json& j) {
    flat::Get(j, "accessToken", accessToken);
    flat::Get(j, "utcTime", utcTime);
    flat::Get(j, "userId", userId);
    flat::Get(j, "logBatchSize", logBatchSize);
    flat::Get(j, "delayTimeSendScore", delayTimeSendScore);
    flat::Get(j, "delaySendTimePlay", delaySendTimePlay);
    flat::Get(j, "isTest", isTest);
    flat::Get(j, "isNew", isNew);
    flat::Get(j, "allowTracking", allowTracking);
}

ConfigResponse ConfigResponse::FromGeneralJson(const std::string& text) {
    const Json j = engine::ParseJson(text, "configuration answer");
    if (!j.is_object()) throw std::runtime_error("configuration answer is not a JSON object");
    ConfigResponse c;
    c.FromFlat(j);
    if (auto it = j.find("eventTypes"); it != j.end() && !it->is_null()) {
        for (auto e = it->begin(); e != it->end(); ++e) {
            const int v = e->get<int>();  // throws on a value that is not a number
            c.eventTypes[e.key()] = v == 0 ? EventType::SendNow : EventType::SendBatch;
        }
    }
    if (auto it = j.find("domains"); it != j.end() && !it->is_null()) {
        for (auto d = it->begin(); d != it->end(); ++d) c.domains[d.key()] = d->get<std::string>();
    }
    return c;
}

void ConfigResponse::ToFlat(OrderedJson& o) const {
    o["environment"] = static_cast<int>(environment);
    o["data"] = data;
    o["enableLogError"] = enableLogError;
}

void ConfigResponse::FromFlat(const Json& j) {
    int env = static_cast<int>(environment);
    flat::Get(j, "environment", env);
    environment = static_cast<Environment>(env);
    flat::Get(j, "data", data);
    flat::Get(j, "enableLogError", enableLogError);
}

void SDKVersion::ToFlat(OrderedJson& o) const {
    o["vornSdk"] = vornSdk;
    o["adjustSdk"] = adjustSdk;
    o["ironSourceSdk"] = ironSourceSdk;
    o["maxSdk"] = maxSdk;
    o["admobSdk"] = admobSdk;
    o["firebaseSdk"] = firebaseSdk;
    o["facebookSdk"] = facebookSdk;
}

void SDKVersion::FromFlat(const Json& j) {
    flat::Get(j, "vornSdk", vornSdk);
    flat::Get(j, "adjustSdk", adjustSdk);
    flat::Get(j, "ironSourceSdk", ironSourceSdk);
    flat::Get(j, "maxSdk", maxSdk);
    flat::Get(j, "admobSdk", admobSdk);
    flat::Get(j, "firebaseSdk", firebaseSdk);
    flat::Get(j, "facebookSdk", facebookSdk);
}

}  // namespace vorn
