#pragma once
// The backend's per-player properties (display name, avatar, social and attribution ids...): set
// at once with a session, or left waiting (the latest set only) until a session and a network
// exist; read back, and the invite count. Main thread only.
#include "sdk/RequestInfo.h"
#include "sdk/VornJson.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

enum class PropertyPreset {
    name = 0,
    avatar = 1,
    facebookId = 2,
    email = 3,
    firebaseId = 4,
    lang = 5,
    userType = 6,
    fcmToken = 7,
    scene = 8,
    deviceName = 9,
    vornid = 10,
    receiveData = 11
};
std::string ToString(PropertyPreset p);

// One property: its name and a value of its own JSON kind (text, number or boolean).
struct Property {
    PropertyPreset name;
    OrderedJson value;
};

// The read-back record (general codec).
struct UserProperties {
    std::map<std::string, Json> data;
    double iapRevenue = 0;
    int iapCount = 0;
    double maxIAP = 0;
    double avgIAP = 0;
    static UserProperties FromGeneralJson(const std::string& text);
};

class VornUser {
public:
    static constexpr const char* kSetPath = "/api/user/set";
    static constexpr const char* kPropertiesPath = "/api/user/properties?fields={0}";
    static constexpr const char* kInviteCountPath = "/api/user/inviteCount";

    // A later property of the same name replaces an earlier one.
    static void SetUserProperties(const std::vector<Property>& properties);
    // `parameters` is a JSON object: property name to value, in order.
    static void SetUserProperties(const OrderedJson& parameters);
    static void GetProperties(const std::vector<PropertyPreset>& fields, std::function<void(const std::string&)> onSuccess,
                              std::function<void(int64_t, const std::string&)> errorCallBack);
    static void GetProperties(std::function<void(const UserProperties&)> onSuccess,
                              std::function<void(int64_t, const std::string&)> errorCallBack);
    static void GetInviteCount(std::function<void(int)> onComplete);
    // The property post; none when the core is gone.
    static std::optional<RequestInfo> ToRequestInfo(const OrderedJson& parameters);

    // The latest set that waits for a session, and whether its routine runs.
    static const OrderedJson& QueuedParams() { return queueParams; }
    static bool IsWaiting() { return waiting; }
    // Forgets the waiting set (a new core in the same process, as tests make).
    static void Reset() {
        queueParams = OrderedJson::object();
        waiting = false;
    }

private:
    static void StartWaiting();
    static inline OrderedJson queueParams = OrderedJson::object();
    static inline bool waiting = false;
};

}  // namespace vorn
