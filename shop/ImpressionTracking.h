#pragma once
// Every paid advert impression is reported three times: to the analytics facade as
// "ad_impression", to the attribution service as ad revenue, and to the backend SDK's
// ad-impression log. One entry point per advert source (the mediation network and the app-open
// network) and one per destination.
#include "platform/AdMediation.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// Texts evaluated when the report is made; any may be empty (absent).
using TextFunction = std::function<std::string()>;
struct ImpressionDimensions {
    TextFunction targetLevel, group, subGroup, userType;
};

struct AnalyticsImpressionTracking {
    static void LogImpression(const std::string& adPlatform, const std::string& adSource, const std::string& adUnitName,
                              const std::string& adFormat, double revenue, const std::string& currencyCode);
};

struct AttributionImpressionTracking {
    // `sdkSource` names the SDK the revenue came from; the placement goes along only when given.
    static void LogImpression(const std::string& sdkSource, const std::string& adSource, const std::string& adUnitName,
                              double revenue, const std::string& currencyCode, const std::string& placement);
};

struct VornImpressionTracking {
    // Skipped without a target-level function.
    static void LogImpression(const std::string& adPlatform, const std::string& adSource, const std::string& adFormat,
                              double revenue, const ImpressionDimensions& dims);
};

// The mediation network's impressions: always in US dollars.
struct MediationImpressionTracking {
    static constexpr const char* kAdPlatform = "MediationNetwork";
    static constexpr const char* kSdkSource = "mediation_sdk";
    static constexpr const char* kCurrency = "USD";
    static void LogImpression(const platform::AdInfo* info, const ImpressionDimensions& dims);
    static void LogImpression(const std::string& adSource, const std::string& adUnitName, const std::string& adFormat,
                              const std::string& placement, double revenue, const ImpressionDimensions& dims);
};

// The app-open network's impressions: the value in micros of its currency.
struct AppOpenImpressionTracking {
    static constexpr const char* kAdPlatform = "AppOpenNetwork";
    static constexpr const char* kSdkSource = "app_open_sdk";
    static constexpr const char* kFormatKey = "app_open";
    static constexpr const char* kFormatName = "App Open Ads";
    // micros / 1,000,000 in single precision, then widened, as the network's own figure is.
    static double Revenue(long long micros);
    // Nothing without the ad or without its response information.
    static void LogImpression(const platform::AppOpenAd* ad, long long micros, const std::string& currency,
                              const ImpressionDimensions& dims);
};

}  // namespace game
