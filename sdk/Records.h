#pragma once
// Records of the wire format shared by several SDK features.
#include "sdk/VornJson.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorn {

enum class Environment { Production = 0, Development = 1 };
enum class RequestContentType { Json = 0, MessagePack = 1 };
enum class EventType { SendNow = 0, SendBatch = 1 };

std::string EnvironmentName(Environment e);

// One text parameter of an analytics event.
struct Parameter {
    std::string name;
    std::string value;
    Parameter() = default;
    Parameter(std::string n, std::string text) : name(std::move(n)), value(std::move(text)) {}
    Parameter(std::string n, const char* text) : name(std::move(n)), value(text ? text : "") {}
    Parameter(std::string n, int v) : name(std::move(n)), value(std::to_string(v)) {}
    Parameter(std::string n, int64_t v) : name(std::move(n)), value(std::to_string(v)) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(FormatDouble(v)) {}
};

// One named counter of a counter event.
struct CounterItem {
    std::string paramterName;
    int64_t value = 0;
};

// One analytics event: a name and its parameters in the order added, and the identity it keeps
// from the moment it is made through every re-queue and the kept-events file, so that the backend
// can drop a repeated delivery.
class EventItem {
public:
    EventItem() = default;
    explicit EventItem(std::string eventName) : eventName_(std::move(eventName)), id_(NewEventId()) {}
    const std::string& eventName() const { return eventName_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::string& id() const { return id_; }
    void AddParameter(Parameter p) { parameters_.push_back(std::move(p)); }
    // {"eventName": name, "parameters": {name: value, ...}, "id": id}; a repeated parameter name
    // keeps its later value.
    OrderedJson ToJson() const;
    // Reads that form back; an event written without an id gets a new one.
    static EventItem FromJson(const Json& j);
    // 32 hex digits: a random prefix per process and a counter, unique across runs and devices.
    static std::string NewEventId();

private:
    std::string eventName_;
    std::vector<Parameter> parameters_;
    std::string id_;
};

// The body of a failed answer.
struct ErrorMessage {
    std::string Message;
    friend constexpr auto JsonFieldList(const ErrorMessage*) {
        return std::make_tuple(Field("Message", &ErrorMessage::Message));
    }
};

// The device and app description sent at login.
struct LoginInfo {
    std::string appId;
    std::string deviceId;
    std::string version;
    int os = 0;
    std::string pkName;
    std::string sdkVersion;
    std::string deviceName;
    std::string deviceModel;
    std::string deviceType;
    std::string operatingSystemFamily;
    std::string processorType;
    int processorCount = 0;
    int systemMemorySize = 0;

    LoginInfo();  // every text "" except sdkVersion
    explicit LoginInfo(const std::string& appId);
    LoginInfo(const std::string& appId, int os);

    bool IsValid() const { return !appId.empty() && !deviceId.empty() && !version.empty(); }
    static int GetOS() { return 1; }
    static std::string GetDeviceId();
    static std::string GetDeviceName();
    static std::string GetDeviceType();
    static std::string GetDeviceModel();
    static std::string GetOperatingSystemFamily();
    static std::string GetProcessorType();
    static int GetProcessorCount();
    static int GetSystemMemorySize();

    friend constexpr auto JsonFieldList(const LoginInfo*) {
        using T = LoginInfo;
        return std::make_tuple(Field("appId", &T::appId), Field("deviceId", &T::deviceId), Field("version", &T::version),
                               Field("os", &T::os), Field("pkName", &T::pkName), Field("sdkVersion", &T::sdkVersion),
                               Field("deviceName", &T::deviceName), Field("deviceModel", &T::deviceModel),
                               Field("deviceType", &T::deviceType),
                               Field("operatingSystemFamily", &T::operatingSystemFamily),
                               Field("processorType", &T::processorType), Field("processorCount", &T::processorCount),
                               Field("systemMemorySize", &T::systemMemorySize));
    }
};

// The login answer. Tunables that the answer leaves out keep their current values.
struct LoginResponse {
    std::string accessToken;
    int64_t utcTime = 0;
    std::string userId;
    int logBatchSize;
    int delayTimeSendScore;
    int delaySendTimePlay;
    bool isTest = false;
    bool isNew = false;
    bool allowTracking = false;

    LoginResponse();
    friend constexpr auto JsonFieldList(const LoginResponse*) {
        using T = LoginResponse;
        return std::make_tuple(Field("accessToken", &T::accessToken), Field("utcTime", &T::utcTime),
                               Field("userId", &T::userId), Field("logBatchSize", &T::logBatchSize),
                               Field("delayTimeSendScore", &T::delayTimeSendScore),
                               Field("delaySendTimePlay", &T::delaySendTimePlay), Field("isTest", &T::isTest),
                               Field("isNew", &T::isNew), Field("allowTracking", &T::allowTracking));
    }
};

// The SDK's remote configuration.
struct ConfigResponse {
    Environment environment = Environment::Production;
    std::string data;
    bool enableLogError = false;
    std::map<std::string, EventType> eventTypes;
    std::map<std::string, std::string> domains;

    // General codec: maps included. Throws on unreadable text.
    static ConfigResponse FromGeneralJson(const std::string& text);
    // Flat codec: the maps are neither written nor read.
    friend constexpr auto JsonFieldList(const ConfigResponse*) {
        using T = ConfigResponse;
        return std::make_tuple(Field("environment", &T::environment), Field("data", &T::data),
                               Field("enableLogError", &T::enableLogError));
    }
};

// Versions of the SDK and its partner SDKs, reported after every login.
struct SDKVersion {
    std::string vornSdk;
    std::string adjustSdk;
    std::string ironSourceSdk;
    std::string maxSdk;
    std::string admobSdk;
    std::string firebaseSdk;
    std::string facebookSdk;
    friend constexpr auto JsonFieldList(const SDKVersion*) {
        using T = SDKVersion;
        return std::make_tuple(Field("vornSdk", &T::vornSdk), Field("adjustSdk", &T::adjustSdk),
                               Field("ironSourceSdk", &T::ironSourceSdk), Field("maxSdk", &T::maxSdk),
                               Field("admobSdk", &T::admobSdk), Field("firebaseSdk", &T::firebaseSdk),
                               Field("facebookSdk", &T::facebookSdk));
    }
};

}  // namespace vorn
