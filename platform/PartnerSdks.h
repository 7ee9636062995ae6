#pragma once
// Stand-ins for the partner SDKs whose identifiers and versions the backend SDK reports: the
// social SDK (app id, client token, version), the attribution SDK (app token, environment,
// version, device id) and the ad mediation SDK's version. None of them exists on a desktop: the
// values are empty until a build or a test sets them.
#include <optional>
#include <string>

namespace platform {

struct SocialSdkInfo {
    std::string appId, clientToken, version;
};

struct AttributionSdkInfo {
    std::string appToken;
    std::string environment = "Sandbox";  // "Sandbox" or "Production"
    std::string version;
};

class PartnerSdks {
public:
    static SocialSdkInfo Social();
    // None when the attribution SDK is not part of the game.
    static std::optional<AttributionSdkInfo> Attribution();
    static std::string AttributionDeviceId();
    static std::string MediationSdkVersion();

    static void SetSocial(SocialSdkInfo info);
    static void SetAttribution(std::optional<AttributionSdkInfo> info);
    static void SetAttributionDeviceId(std::string id);
    static void SetMediationSdkVersion(std::string version);
};

}  // namespace platform
