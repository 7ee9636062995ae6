/*
 * Holds the partner SDK identifiers and versions in one process-wide state behind a mutex. Setters
 * replace a whole value and getters return copies, so no caller keeps a reference into the shared
 * state. A getter called before its setter returns the default.
 */
#include "platform/PartnerSdks.h"

#include <mutex>

namespace platform {

namespace {
struct State {
    std::mutex mutex;
    SocialSdkInfo social;
    // Present but blank at first, so Attribution() returns none only after
    // SetAttribution(std::nullopt).
    std::optional<AttributionSdkInfo> attribution = AttributionSdkInfo{};
    std::string deviceId;
    std::string mediationVersion;
};
// Built on first use, so it is ready even for calls made during static initialisation.
State& Get() {
    static State state;
    return state;
}
}  // namespace

SocialSdkInfo PartnerSdks::Social() {
    std::lock_guard lock(Get().mutex);
    return Get().social;
}
std::optional<AttributionSdkInfo> PartnerSdks::Attribution() {
    std::lock_guard lock(Get().mutex);
    return Get().attribution;
}
std::string PartnerSdks::AttributionDeviceId() {
    std::lock_guard lock(Get().mutex);
    return Get().deviceId;
}
std::string PartnerSdks::MediationSdkVersion() {
    std::lock_guard lock(Get().mutex);
    return Get().mediationVersion;
}
void PartnerSdks::SetSocial(SocialSdkInfo info) {
    std::lock_guard lock(Get().mutex);
    Get().social = std::move(info);
}
void PartnerSdks::SetAttribution(std::optional<AttributionSdkInfo> info) {
    std::lock_guard lock(Get().mutex);
    Get().attribution = std::move(info);
}
void PartnerSdks::SetAttributionDeviceId(std::string id) {
    std::lock_guard lock(Get().mutex);
    Get().deviceId = std::move(id);
}
void PartnerSdks::SetMediationSdkVersion(std::string version) {
    std::lock_guard lock(Get().mutex);
    Get().mediationVersion = std::move(version);
}

}  // namespace platform
