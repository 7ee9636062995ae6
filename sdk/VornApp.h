#pragma once
// App reports the core sends after each login.
#include "sdk/Records.h"

#include <functional>
#include <string>

namespace vorn {

// The update check's request (flat JSON, fields in this order).
struct GetUpdateAppRequest {
    std::string appId;
    int os = 0;
    std::string version;
    std::string lang;
    std::string sdkVersion;
    friend constexpr auto JsonFieldList(const GetUpdateAppRequest*) {
        using T = GetUpdateAppRequest;
        return std::make_tuple(Field("appId", &T::appId), Field("os", &T::os), Field("version", &T::version),
                               Field("lang", &T::lang), Field("sdkVersion", &T::sdkVersion));
    }
};

// The update check's answer (flat JSON).
struct UpdateInfo {
    int forceUpdate = 0;
    std::string version;
    std::string message;
    std::string link;
    friend constexpr auto JsonFieldList(const UpdateInfo*) {
        using T = UpdateInfo;
        return std::make_tuple(Field("forceUpdate", &T::forceUpdate), Field("version", &T::version),
                               Field("message", &T::message), Field("link", &T::link));
    }
};

class VornApp {
public:
    static constexpr const char* kSetSdkVersionPath = "/api/app/setSDKVersion";
    static constexpr const char* kGetUpdatePath = "/api/app/getUpdate";
    static std::string SetSDKVersionUrl();
    static std::string GetUpdateUrl();
    // Posts the versions; an answer other than "1" reaches onError as (200, "").
    static void SetSDKVersion(const SDKVersion& version, std::function<void()> onSuccess = {},
                              std::function<void(int64_t, const std::string&)> onError = {});
    // Asks whether an update exists: an empty answer calls nothingUpdateCallBack, any other is read
    // as UpdateInfo for onSuccess (a failure there reaches errorCallback as 200 with its message).
    static void GetUpdate(const std::string& lang, std::function<void(const UpdateInfo&)> onSuccess,
                          std::function<void()> nothingUpdateCallBack,
                          std::function<void(int64_t, const std::string&)> errorCallback);
};

class VornTime {
public:
    static std::string TimeUrl();
    // The server's UTC time (needs a session): onSuccess gets the date-time of the answer's ticks.
    static void GetUTCTime(std::function<void(const struct UtcTime&)> onSuccess, std::function<void(const std::string&)> onFail);
};

// A UTC instant read from ticks (100 ns units since 0001-01-01 00:00).
struct UtcTime {
    int64_t ticks = 0;
    double epochSeconds() const;
};

constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
int64_t TicksFromEpochSeconds(double seconds);
double EpochSecondsFromTicks(int64_t ticks);

}  // namespace vorn
