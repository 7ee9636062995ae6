#pragma once
// The game's client of the ad mediation network: it starts the network when the consent step asks,
// keeps one interstitial, one rewarded video and one bottom banner loaded, reloads after every show
// and retries failed loads with a growing delay, shows them for the facade with the caller's
// callbacks (each at most once per request), tells the bus when the banner comes and goes, and
// hands every paid impression to the revenue tracking.
#include "shop/AdsProviders.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// The network's key and unit ids, read from "Ads_Config"; values of the wrong form are left empty
// (and the network then is not started). Never logged.
struct AdUnits {
    std::string sdkKey, interstitial, rewarded, banner, appOpen;
    static constexpr const char* kConfigName = "Ads_Config";
    static AdUnits Load();
    static AdUnits Parse(const std::string& text);
    // 86 letters, digits, "-" or "_"; 16 lower-case hexadecimal digits; digits "/" 10 digits.
    static bool IsSdkKey(const std::string& s);
    static bool IsUnitId(const std::string& s);
    static bool IsAppOpenUnitId(const std::string& s);
};

class MediationController final : public IAdsMediation {
public:
    explicit MediationController(AdUnits units);
    ~MediationController() override;

    // The first one made; null when none lives.
    static MediationController* Instance();

    // Seconds until the next load after `attempts` failures in a row: 2^min(6, attempts).
    static double RetryDelay(int attempts);

    // Starts the network; `callInitSuccess` runs once it reports ready, then the units load.
    void InitSDK(std::function<void()> callInitSuccess);
    bool IsInitialized() const { return initialized_; }
    // Whether the facade has asked for the banner yet: a banner loaded before that is hidden.
    void SetBannerRequested(std::function<bool()> requested) { bannerRequested_ = std::move(requested); }

    bool IsRewardedAdReady() override;
    void ShowRewardedAd(std::function<void()> onEarned, std::function<void()> onClosed,
                        std::function<void()> onFailed) override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(std::function<void()> onClosed, std::function<void()> onFailed) override;
    void ShowBanner() override;
    void HideBanner() override;
    void LoadInterstitial();
    void LoadRewardedAd();

    int retryAttemptInterstitial = 0;
    int retryAttemptReward = 0;

private:
    struct Once;
    void Subscribe();
    void RetryLater(bool interstitial);

    AdUnits units_;
    bool initialized_ = false;
    std::function<bool()> bannerRequested_;
    std::shared_ptr<Once> inter_, reward_;  // the callbacks of the current requests
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
