#pragma once
// The advert sources behind the facade: the mediation client, asked first, and the child providers
// (a cross-promotion source, say), asked in their order.
#include <functional>
#include <memory>

namespace game {

// A child provider. The facade calls only the two readiness queries and the two shows.
struct IAdsInterface {
    virtual ~IAdsInterface() = default;
    virtual bool IsVideoRewardAdsReady() = 0;
    virtual void LoadRewardedVideo() {}
    // Runs exactly one of the two callbacks.
    virtual void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) = 0;
    virtual bool IsInterstitialAdsReady() = 0;
    virtual void LoadInterstitial() {}
    virtual void ShowInterstitial(std::function<void()> onIntersAdsClosed) = 0;
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual bool IsBannerShowwed() { return false; }
};

// The mediation client as the facade uses it. Its rewarded video reports the reward and the close
// as two events (both may run); a failed show runs `onFailed` only.
struct IAdsMediation {
    virtual ~IAdsMediation() = default;
    virtual bool IsRewardedAdReady() = 0;
    virtual void ShowRewardedAd(std::function<void()> onEarned, std::function<void()> onClosed,
                                std::function<void()> onFailed) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial(std::function<void()> onClosed, std::function<void()> onFailed) = 0;
    // Both tell the bus (OnBannerStateChange) whether the banner now shows.
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

// The mediation client over the platform's mediation stand-in.
std::unique_ptr<IAdsMediation> MakeStandInMediation();

}  // namespace game
