/*
 * Turns one paid impression into three reports, one for each destination struct. The mediation and
 * app-open structs are the entry points: they check their input, settle revenue and currency, then
 * call the analytics, attribution and Vorn structs in turn. Nothing is stored between calls, so an
 * impression logged twice is reported twice.
 */
#include "shop/ImpressionTracking.h"

#include "foundation/FirebaseServiceController.h"
#include "platform/Attribution.h"
#include "sdk/VornAnalytics.h"

namespace game {

namespace {
// Calling an empty std::function throws, so an absent dimension becomes an empty text here.
std::string Eval(const TextFunction& f) { return f ? f() : std::string(); }
}  // namespace

void AnalyticsImpressionTracking::LogImpression(const std::string& adPlatform, const std::string& adSource,
                                                const std::string& adUnitName, const std::string& adFormat,
                                                double revenue, const std::string& currencyCode) {
    FirebaseServiceController::LogAdImpression(adPlatform, adSource, adUnitName, adFormat, revenue, currencyCode);
}

void AttributionImpressionTracking::LogImpression(const std::string& sdkSource, const std::string& adSource,
                                                  const std::string& adUnitName, double revenue,
                                                  const std::string& currencyCode, const std::string& placement) {
    platform::AdRevenue r;
    r.source = sdkSource;
    r.revenue = revenue;
    r.currency = currencyCode;
    r.network = adSource;
    r.unit = adUnitName;
    // The app-open path passes an empty placement, which leaves this field at its default.
    if (!placement.empty()) r.placement = placement;
    platform::Attribution::Instance().TrackAdRevenue(std::move(r));
}

void VornImpressionTracking::LogImpression(const std::string& adPlatform, const std::string& adSource,
                                           const std::string& adFormat, double revenue, const ImpressionDimensions& dims) {
    // The target level is called directly below, without Eval, so it must be present; the other
    // three dimensions may be absent.
    if (!dims.targetLevel) return;
    vorn::VornAnalytics::AdImpressionLog(dims.targetLevel(), adPlatform, adSource, adFormat, revenue, Eval(dims.group),
                                         Eval(dims.userType), Eval(dims.subGroup));
}

void MediationImpressionTracking::LogImpression(const platform::AdInfo* info, const ImpressionDimensions& dims) {
    // Without the ad's info none of the three reports is made.
    if (!info) return;
    LogImpression(info->networkName, info->adUnitId, info->adFormat, info->placement, info->revenue, dims);
}

void MediationImpressionTracking::LogImpression(const std::string& adSource, const std::string& adUnitName,
                                                const std::string& adFormat, const std::string& placement,
                                                double revenue, const ImpressionDimensions& dims) {
    AnalyticsImpressionTracking::LogImpression(kAdPlatform, adSource, adUnitName, adFormat, revenue, kCurrency);
    AttributionImpressionTracking::LogImpression(kSdkSource, adSource, adUnitName, revenue, kCurrency, placement);
    VornImpressionTracking::LogImpression(kAdPlatform, adSource, adFormat, revenue, dims);
}

double AppOpenImpressionTracking::Revenue(long long micros) {
    // A float holds 24 significant bits: 2,500,000 micros give exactly 2.5, while counts above
    // 16,777,216 may be rounded before the division. Dividing in double would give slightly
    // different figures.
    return static_cast<double>(static_cast<float>(micros) / 1000000.0f);
}

void AppOpenImpressionTracking::LogImpression(const platform::AppOpenAd* ad, long long micros,
                                              const std::string& currency, const ImpressionDimensions& dims) {
    // The source name is dereferenced on the next line, so both checks must come first.
    if (!ad || !ad->adapterSourceName) return;
    const std::string& source = *ad->adapterSourceName;
    const double revenue = Revenue(micros);
    // Analytics gets the display name as the unit and the key as the format; attribution has no
    // format argument and takes the key as its unit.
    AnalyticsImpressionTracking::LogImpression(kAdPlatform, source, kFormatName, kFormatKey, revenue, currency);
    AttributionImpressionTracking::LogImpression(kSdkSource, source, kFormatKey, revenue, currency, "");
    VornImpressionTracking::LogImpression(kAdPlatform, source, kFormatKey, revenue, dims);
}

}  // namespace game
