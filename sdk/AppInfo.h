#pragma once
// The integration record of a tester's device: the partner SDKs' identifiers and ad units, the
// package name and the signing-certificate hash. Sent with the general codec (absent records null).
#include "sdk/VornJson.h"

#include <optional>
#include <string>
#include <vector>

namespace vorn {

std::string TrimBlanks(const std::string& s);

struct AdjustInfo {
    std::string appTokenKey, environment, sdkVersion;
    // Token and version trimmed of blanks, the environment as it is.
    AdjustInfo(const std::string& token, std::string env, const std::string& version)
        : appTokenKey(TrimBlanks(token)), environment(std::move(env)), sdkVersion(TrimBlanks(version)) {}
    OrderedJson ToJson() const { return {{"appTokenKey", appTokenKey}, {"environment", environment}, {"sdkVersion", sdkVersion}}; }
};

struct IronSourceInfo {
    std::string appKey, sdkVersion;
    IronSourceInfo(const std::string& key, const std::string& version) : appKey(TrimBlanks(key)), sdkVersion(TrimBlanks(version)) {}
    OrderedJson ToJson() const { return {{"appKey", appKey}, {"sdkVersion", sdkVersion}}; }
};

enum class MAXAdFormat { Banner = 1, Interstitial = 2, MREC = 3, Native = 4, Rewarded = 5, CollapsibleBanner = 6 };
enum class AdmobAdFormat { AppOpen = 1, Banner = 2, Interstitial = 3, Native = 4, Rewarded = 5, RewardedIntersitial = 6, CollapsibleBanner = 7 };

struct MAXAdUnit {
    std::string adUnitId;
    MAXAdFormat adFormat;
    MAXAdUnit(const std::string& id, MAXAdFormat format) : adUnitId(TrimBlanks(id)), adFormat(format) {}
};

struct MAXInfo {
    std::string sdkKey, sdkVersion;
    std::vector<MAXAdUnit> adUnits;
    MAXInfo(const std::string& key, const std::string& version, std::vector<MAXAdUnit> units)
        : sdkKey(TrimBlanks(key)), sdkVersion(TrimBlanks(version)), adUnits(std::move(units)) {}
    OrderedJson ToJson() const;
};

struct AdmobAdUnit {
    std::string adUnitId;
    AdmobAdFormat adFormat;
    AdmobAdUnit(const std::string& id, AdmobAdFormat format) : adUnitId(TrimBlanks(id)), adFormat(format) {}
};

struct AdmobInfo {
    std::string admobAppId;
    std::vector<AdmobAdUnit> adUnits;
    AdmobInfo(const std::string& id, std::vector<AdmobAdUnit> units) : admobAppId(TrimBlanks(id)), adUnits(std::move(units)) {}
    OrderedJson ToJson() const;
};

struct FacebookInfo {
    std::string appId, clientToken;
    OrderedJson ToJson() const { return {{"appId", appId}, {"clientToken", clientToken}}; }
};

struct AppInfo {
    std::optional<AdjustInfo> adjustInfo;
    std::optional<IronSourceInfo> ironSourceInfo;
    std::optional<MAXInfo> maxInfo;
    std::optional<AdmobInfo> admobInfo;
    std::optional<FacebookInfo> facebookInfo;
    std::string packageName;
    std::string keyhash;
    OrderedJson ToGeneralJson() const;
};

// The tester report.
class VornTester {
public:
    static constexpr const char* kCheckAppInfoPath = "/api/tester/check/appinfo";
    static void SendAppInfo(AppInfo appInfo);
};

// Two lowercase hexadecimal digits per byte.
std::string ToHexString(const std::string& bytes);
// The signing-certificate hash: only Android has one; "" here.
inline std::string GetKeyhash() { return ""; }

}  // namespace vorn
