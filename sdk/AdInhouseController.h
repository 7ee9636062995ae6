#pragma once
// The in-house ad channel's scene component: after every login it fetches the channel's
// configuration, trims the creative folder, restores its store of downloaded ads, preloads an
// icon, a full-screen image and a video, and shows them through the image and video views. It is
// one ad provider among others for the ad manager. Main thread only.
#include "engine/GameObject.h"
#include "sdk/VornAds.h"
#include "sdk/VornEvent.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

class VornInterstitialAds;
class VornVideoAds;

namespace ads {

// What an ad manager asks of every ad network.
class IAdsInterface {
public:
    virtual ~IAdsInterface() = default;
    virtual bool IsVideoRewardAdsReady() = 0;
    virtual bool IsInterstitialAdsReady() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowVideoAds(std::function<void()> onReward, std::function<void()> onClosed) = 0;
    virtual void ShowInterstitial(std::function<void()> onClosed) = 0;
};

}  // namespace ads

class AdInhouseController : public engine::Component, public ads::IAdsInterface {
public:
    using OpenHandler = std::function<void(const VornAdsData&)>;

    static inline VornEvent<const VornAdsData&> OnAdClickEvent;
    static inline VornEvent<const VornAdsData&> OnAdOpenedEvent;
    static inline VornEvent<const VornAdsData&> OnAdCloseEvent;
    static inline VornEvent<const VornAdsData&, const std::exception&> OnAdOpenFailEvent;
    static inline VornEvent<const std::exception&> OnAdLoadFailEvent;

    static constexpr const char* keyData = "vorn_ads_inhouse";
    // Creatives larger than this are refused; they are written to a temporary name, then renamed.
    static constexpr size_t kMaxCreativeBytes = 20u << 20;
    static constexpr double kDownloadTimeoutSeconds = 30;

    static AdInhouseController* Instance() { return instance; }

    std::filesystem::path adsFolder;
    VornAdsStore adsStore;
    VornVideoAds* landscapeVideoAdsTemplate = nullptr;
    VornVideoAds* verticalVideoAdsTemplate = nullptr;
    VornInterstitialAds* landscapeInterstitialAdsTemplate = nullptr;
    VornInterstitialAds* verticalInterstitialAdsTemplate = nullptr;

    // The provider operations.
    bool IsVideoRewardAdsReady() override;
    bool IsInterstitialAdsReady() override;
    void LoadRewardedVideo() override;
    void LoadInterstitial() override;
    void ShowVideoAds(std::function<void()> onReward, std::function<void()> onClosed) override;
    void ShowInterstitial(std::function<void()> onClosed) override;

    std::optional<VornAdsData> GetAdsData(int type) const { return adsStore.GetAdsData(type); }
    bool IsBannerAdsReady();
    static bool IsNetworkEnabled();
    static bool IsLandScape() { return VornAdsStore::IsLandScape(); }

    void LoadIconAd() { LoadAds(static_cast<int>(VornAdsType::Icon)); }
    void LoadBannerAd() { LoadAds(static_cast<int>(VornAdsType::Banner)); }
    void LoadAds(int type);

    void ShowAd(int type, OpenHandler open);
    void ShowAd(const std::optional<VornAdsData>& ad, const OpenHandler& open);
    void OnShowIconAd(OpenHandler open) { ShowAd(static_cast<int>(VornAdsType::Icon), std::move(open)); }
    void OnShowBannderAd(OpenHandler open) { ShowAd(static_cast<int>(VornAdsType::Banner), std::move(open)); }
    void OnShowSquareAd(OpenHandler open) { ShowAd(static_cast<int>(VornAdsType::Square), std::move(open)); }
    void OnShowInterstitialAd(OpenHandler open) { ShowAd(static_cast<int>(CurrentInterstitialType()), std::move(open)); }
    void OnShowVideoAd(OpenHandler open) { ShowAd(static_cast<int>(CurrentVideoType()), std::move(open)); }

    void OnClickAd(const VornAdsData& ad);
    void OnCLoseAd(const VornAdsData& ad);

    // Empties `folder` (files only) when it holds at least `limit` files and at least one.
    static void RemoveFile(const std::filesystem::path& folder, int limit);
    void LoadVornAdsData();
    void SaveVornAdsData();
    void DownloadFile(const AdsItem& item, const std::filesystem::path& folder, std::function<void(const AdsItem&)> done);

    // Fetches the configuration and runs the start-of-session steps (also on every login).
    void GetConfig();
    // Opens an install link: only https and store links, handed to the system's link opener.
    static bool OpenInstallLink(const std::string& url);
    // A creative may come over https, or over http from this machine (the local backend).
    static bool IsAllowedDownload(const std::string& url);

    void Start() override;
    void OnDestroy() override;

private:
    static inline AdInhouseController* instance = nullptr;
    // Answers arrive on the core's routines, which outlive this component: they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    VornEvent<>::Token loginToken_ = 0;
    bool subscribed_ = false;
};

}  // namespace vorn
