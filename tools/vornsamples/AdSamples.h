#pragma once
// The in-house ad scene's components: the scene's ad manager (one for the whole run), two other
// networks' placeholders that are never ready, the play-time label with its show buttons, and a
// logger of the channel's events.
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "sdk/AdInhouseController.h"
#include "sdk/VornAdViews.h"

#include <string>
#include <vector>

namespace samples {

class CustomAdsController : public vorn::VornAdManager {
public:
    static inline CustomAdsController* instance = nullptr;
    void OnStarted() override;
    void OnDestroy() override;
};

// Where a game plugs in another ad network: never ready, its loads and shows do nothing.
class SamplePlaceholderAdsController : public engine::Component, public vorn::ads::IAdsInterface {
public:
    bool IsVideoRewardAdsReady() override { return false; }
    bool IsInterstitialAdsReady() override { return false; }
    void LoadRewardedVideo() override {}
    void LoadInterstitial() override {}
    void ShowVideoAds(std::function<void()>, std::function<void()>) override {}
    void ShowInterstitial(std::function<void()>) override {}
};
class SampleIronSourceAdsController : public SamplePlaceholderAdsController {};
class SampleMAXAdsController : public SamplePlaceholderAdsController {};

class TestAdsController : public engine::Component {
public:
    std::string textTime;
    void Start() override;
    void ShowInterstitial();
    void ShowVideoAds();

private:
    engine::Routine CountTime();
};

class VornAdsEventController : public engine::Component {
public:
    std::vector<std::string> lines;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<uint64_t> tokens_;
    uint64_t loadFail_ = 0, openFail_ = 0;
};

}  // namespace samples
