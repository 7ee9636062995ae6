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
    // The ad SDKs' account values (the repository holds none), reported in the tester record.
    bool isMaxEnable = false;
    std::string maxSdkKey, maxRewardUnitIdAndroid, maxInterstitialUnitIdAndroid, maxBannerUnitIdAndroid,
        maxNativeUnitIdAndroid, maxCollapsibleBannerUnitIdAndroid;
    std::string maxRewardUnitIdIOS, maxInterstitialUnitIdIOS, maxBannerUnitIdIOS, maxNativeUnitIdIOS,
        maxCollapsibleBannerUnitIdIOS;
    bool isAdmobEnable = false;
    std::string admobSDKVersion, AdMobAndroidAppId, admobAppOpenUnitIdAndroid, admobRewardUnitIdAndroid,
        admobInterstitialUnitIdAndroid, admobBannerUnitIdAndroid, admobNativeUnitIdAndroid,
        admobCollapsibleBannerUnitIdAndroid, admobRewardInterstitialUnitIdAndroid;
    std::string AdMobIosAppId, admobAppOpenUnitIdIOS, admobRewardUnitIdIOS, admobInterstitialUnitIdIOS,
        admobBannerUnitIdIOS, admobNativeUnitIdIOS, admobCollapsibleBannerUnitIdIOS, admobRewardInterstitialUnitIdIOS;

    // The scalar settings; the hosts are read apart, each one required and checked.
    friend constexpr auto JsonFieldList(const VornSettingsValues*) {
        using T = VornSettingsValues;
        return std::make_tuple(
            Field("autoInit", &T::autoInit), Field("appId", &T::appId), Field("loginRetry", &T::loginRetry),
            Field("logRuntime", &T::logRuntime), Field("requestTimeOut", &T::requestTimeOut),
            Field("isMaxEnable", &T::isMaxEnable), Field("maxSdkKey", &T::maxSdkKey),
            Field("maxRewardUnitIdAndroid", &T::maxRewardUnitIdAndroid),
            Field("maxInterstitialUnitIdAndroid", &T::maxInterstitialUnitIdAndroid),
            Field("maxBannerUnitIdAndroid", &T::maxBannerUnitIdAndroid),
            Field("maxNativeUnitIdAndroid", &T::maxNativeUnitIdAndroid),
            Field("maxCollapsibleBannerUnitIdAndroid", &T::maxCollapsibleBannerUnitIdAndroid),
            Field("maxRewardUnitIdIOS", &T::maxRewardUnitIdIOS), Field("maxInterstitialUnitIdIOS", &T::maxInterstitialUnitIdIOS),
            Field("maxBannerUnitIdIOS", &T::maxBannerUnitIdIOS), Field("maxNativeUnitIdIOS", &T::maxNativeUnitIdIOS),
            Field("maxCollapsibleBannerUnitIdIOS", &T::maxCollapsibleBannerUnitIdIOS),
            Field("isAdmobEnable", &T::isAdmobEnable), Field("admobSDKVersion", &T::admobSDKVersion),
            Field("AdMobAndroidAppId", &T::AdMobAndroidAppId),
            Field("admobAppOpenUnitIdAndroid", &T::admobAppOpenUnitIdAndroid),
            Field("admobRewardUnitIdAndroid", &T::admobRewardUnitIdAndroid),
            Field("admobInterstitialUnitIdAndroid", &T::admobInterstitialUnitIdAndroid),
            Field("admobBannerUnitIdAndroid", &T::admobBannerUnitIdAndroid),
            Field("admobNativeUnitIdAndroid", &T::admobNativeUnitIdAndroid),
            Field("admobCollapsibleBannerUnitIdAndroid", &T::admobCollapsibleBannerUnitIdAndroid),
            Field("admobRewardInterstitialUnitIdAndroid", &T::admobRewardInterstitialUnitIdAndroid),
            Field("AdMobIosAppId", &T::AdMobIosAppId), Field("admobAppOpenUnitIdIOS", &T::admobAppOpenUnitIdIOS),
            Field("admobRewardUnitIdIOS", &T::admobRewardUnitIdIOS),
            Field("admobInterstitialUnitIdIOS", &T::admobInterstitialUnitIdIOS),
            Field("admobBannerUnitIdIOS", &T::admobBannerUnitIdIOS), Field("admobNativeUnitIdIOS", &T::admobNativeUnitIdIOS),
            Field("admobCollapsibleBannerUnitIdIOS", &T::admobCollapsibleBannerUnitIdIOS),
            Field("admobRewardInterstitialUnitIdIOS", &T::admobRewardInterstitialUnitIdIOS));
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
