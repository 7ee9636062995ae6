#pragma once
// App reports the core sends after each login.
#include "sdk/Records.h"

#include <functional>
#include <string>

namespace vorn {

class VornApp {
public:
    static constexpr const char* kSetSdkVersionPath = "/api/app/setSDKVersion";
    // Posts the versions; an answer other than "1" reaches onError as (200, "").
    static void SetSDKVersion(const SDKVersion& version, std::function<void()> onSuccess = {},
                              std::function<void(int64_t, const std::string&)> onError = {});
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
