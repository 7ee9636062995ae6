#pragma once
// Device and application facts for the service SDK, as this Linux build can give them, and the
// network reachability switch (the desktop has no reachability service; tests turn it off).
#include <string>

namespace platform {

class DeviceInfo {
public:
    // A random identifier made on first use and kept in the persistent folder ("device_id"), so it
    // names this installation, not the machine.
    static std::string DeviceId();
    static std::string DeviceName();       // host name
    static std::string DeviceModel();      // "PC"
    static std::string DeviceType();       // "Desktop"
    static std::string OperatingSystemFamily();  // "Linux"
    static std::string ProcessorType();    // model name from /proc/cpuinfo, "" when unknown
    static int ProcessorCount();           // logical processors, 0 when unknown
    static int SystemMemorySize();         // megabytes, 0 when unknown

    // The application's facts; the start-up code may replace the defaults.
    static std::string AppVersion();
    static std::string PackageName();
    static void SetApplication(const std::string& version, const std::string& packageName);

    static constexpr const char* kDeviceIdFile = "device_id";
};

class Network {
public:
    static bool IsReachable();
    static void SetReachable(bool reachable);
};

}  // namespace platform
