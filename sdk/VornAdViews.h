#pragma once
// What the in-house ad channel puts on the screen (an icon shown after a delay, a full-screen
// image with a 5 s close countdown, a full-screen video with a 15 s countdown that ends in the
// reward), and the ad manager that picks, per show, the in-house channel or the other networks
// first as the backend says. Countdowns run in real time, so a paused game still counts.
// Main thread only.
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "sdk/AdInhouseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class VornAdManager : public engine::Component {
public:
    AdInhouseController* adInhouseController = nullptr;
    std::vector<ads::IAdsInterface*> adOutHouseController;

    // Collects the providers on this object and its children, in child order, except the in-house one.
    virtual void OnStarted();
    virtual bool IsRewardVideoAdsReady();
    virtual bool IsInterstitialReady();
    virtual bool CanShowAds(const std::string& adName);
    virtual void ShowVideoAds(std::function<void()> onReward, std::function<void()> onClosed);
    virtual void ShowInterstitial(std::function<void()> onShown, std::function<void()> onClosed);

    bool ShowVideoAdsOutHouse(const std::function<void()>& onReward, const std::function<void()>& onClosed);
    bool ShowVideoAdsInHouse(const std::function<void()>& onReward, const std::function<void()>& onClosed);
    bool ShowInterstitialOutHouse(const std::function<void()>& onShown, const std::function<void()>& onClosed);
    bool ShowInterstitialInHouse(const std::function<void()>& onShown, const std::function<void()>& onClosed);

    void Start() override { OnStarted(); }
    void OnDestroy() override { *alive_ = false; }

protected:
    // The ad-source answer arrives on the core's routine, which outlives this component.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Shows a texture's stand-in for a creative: the file is named on the element (this build decodes
// no image formats into textures of its own), tinted so that it reads as an advert.
void ShowCreative(engine::ui::Image* image, engine::ui::Text* label, const VornAdsData& ad);

class VornAdsIcon : public engine::Component {
public:
    std::optional<VornAdsData> adsData;
    engine::ui::Image* adsImage = nullptr;
    engine::GameObject* iconBackground = nullptr;
    engine::ui::Text* label = nullptr;
    int delay = 10;

    void Start() override;
    void OnClickAds();

private:
    engine::Routine Appear();
};

class VornInterstitialAds : public engine::Component {
public:
    std::optional<VornAdsData> adsData;
    engine::ui::Image* adsImage = nullptr;
    engine::ui::Text* label = nullptr;
    engine::ui::Button* closeBtn = nullptr;
    engine::ui::Text* countDownText = nullptr;
    engine::ui::Image* countDownCircle = nullptr;
    bool shouldUpdateAdsStatus = false;
    float eslapseTime = 0;
    float waitTime = 5;
    std::function<void()> onClose;

    // A copy of the template's view (a built one when there is no template) showing `ad`.
    static VornInterstitialAds* Spawn(VornInterstitialAds* viewTemplate, const VornAdsData& ad, std::function<void()> closed);
    void Init(const VornAdsData& ad, std::function<void()> closed);
    void Start() override;
    void OnClickAds();
    void OnClickClose();

private:
    engine::Routine CountDown();
};

class VornVideoAds : public engine::Component {
public:
    std::optional<VornAdsData> adsData;
    // The player's image element: the video's first frame stands in for playback (no decoder here).
    engine::ui::Image* videoPlayer = nullptr;
    engine::ui::Text* label = nullptr;
    engine::ui::Button* closeBtn = nullptr;
    engine::ui::Button* installBtn = nullptr;
    engine::ui::Text* countDownText = nullptr;
    engine::ui::Image* countDownCircle = nullptr;
    bool renderTexture = false;  // a render target of width x height exists
    std::function<void()> onClose;
    std::function<void()> onUserEarnedReward;
    float eslapseTime = 0;
    float waitTime = 15;
    int width = 1920;
    int height = 1080;

    static VornVideoAds* Spawn(VornVideoAds* viewTemplate, const VornAdsData& ad, std::function<void()> reward,
                               std::function<void()> closed);
    void Init(const VornAdsData& ad, std::function<void()> reward, std::function<void()> closed);
    void Start() override;
    void OnClickAds();
    void OnClickClose();

private:
    engine::Routine CountDown();
};

// "15", "14.5": the float's shortest decimal text.
std::string FloatText(float value);

}  // namespace vorn
