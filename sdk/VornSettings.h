#pragma once
// The SDK's deployment settings: app id, login retries, time-out, logging switch and hosts. The
// repository holds placeholders only ("VornSettings.json" among the built-in config texts); a
// deployment names its real file in the VORN_SETTINGS environment variable.
#include "sdk/DomainHelper.h"
#include "sdk/VornJson.h"

#include <optional>
#include <string>

namespace vorn {

struct VornSettingsValues {
    std::string appId;
    int loginRetry = 3;
    int requestTimeOut = 2;
    bool logRuntime = false;
    bool autoInit = true;
    HostSet hosts = HostSet::Placeholders();

    // The scalar settings; the hosts are read apart, each one required and checked.
    friend constexpr auto JsonFieldList(const VornSettingsValues*) {
        using T = VornSettingsValues;
        return std::make_tuple(Field("appId", &T::appId), Field("loginRetry", &T::loginRetry),
                               Field("requestTimeOut", &T::requestTimeOut), Field("logRuntime", &T::logRuntime),
                               Field("autoInit", &T::autoInit));
    }

    // Throws on unreadable text, on a missing host and on a host that is not an accepted origin.
    static VornSettingsValues FromJson(const std::string& text);
    // VORN_SETTINGS if set, else the built-in placeholder file; none when neither can be read.
    static std::optional<VornSettingsValues> Load();
    // Puts the hosts into DomainHelper (all or nothing).
    void ApplyHosts() const { DomainHelper::SetBaseHosts(hosts); }

    static constexpr const char* kAssetName = "VornSettings.json";
    static constexpr const char* kEnvironmentVariable = "VORN_SETTINGS";
};

}  // namespace vorn
