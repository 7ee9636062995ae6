#pragma once
// Device facts as this build can give them.
#include <string>

namespace platform {

class DeviceInfo {
public:
    // A random identifier made on first use and kept in the persistent folder ("device_id"), so it
    // names this installation, not the machine.
    static std::string DeviceId();
    static constexpr const char* kDeviceIdFile = "device_id";
};

class Network {
public:
    static bool IsReachable();
    static void SetReachable(bool reachable);
};

}  // namespace platform
