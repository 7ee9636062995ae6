#pragma once
// The screens that put cross-promotion creatives in front of the player: a full-screen image (an
// interstitial: game time stops until its close button, which appears after 3 s of real time), a
// video (a rewarded advert: a 10-s real-time countdown before close and install; the reward only
// after it) and a small icon on the main screen. Each reports "shown" when it puts a creative on
// screen and "clicked" once when the player comes back after following the creative's link.
#include "engine/GameObject.h"
#include "platform/VideoPlayer.h"
#include "shop/PromoCampaigns.h"

#include <functional>
#include <optional>
#include <string>

namespace game {

// What the views share: the creative, the link and the pending "clicked" report.
class PeltAdsView : public engine::Component {
public:
    AdsElement adsData;
    bool shouldUpdateAdsStatus = false;  // a click waits to be reported

    // Opens the creative's link (web or store only); the click is reported when the player is back.
    void OnClickAds();
    void OnApplicationPause(bool paused) override;

protected:
    // Reports the creative as shown (act 1).
    void ReportShown() const;
};

class PeltInterstitialAds final : public PeltAdsView {
public:
    static constexpr double kWaitSeconds = 3;

    engine::Handle<engine::GameObject> adsImage;
    engine::Handle<engine::GameObject> closeBtn;
    std::function<void()> onIntersAdsClosed;
    float eslapseTime = 0;
    float waitTime = static_cast<float>(kWaitSeconds);

    // A copy of the template showing the element; null when the template cannot be built.
    static PeltInterstitialAds* Spawn(const std::string& templateName, const AdsElement& element,
                                      std::function<void()> onIntersAdsClosed);
    void Init(const AdsElement& element, std::function<void()> onIntersAdsClosed);
    void OnClickClose();
    void OnDestroy() override;

private:
    void Show();
    void RestoreTimeScale();
    engine::Routine CloseButtonRoutine();
    std::optional<double> savedTimeScale_;  // the scale found on creation, until given back
    bool closed_ = false;
};

class PeltVideoAds final : public PeltAdsView {
public:
    static constexpr double kWaitSeconds = 10;

    platform::VideoPlayer videoPlayer;
    engine::Handle<engine::GameObject> closeBtn;
    engine::Handle<engine::GameObject> installBtn;
    engine::Handle<engine::GameObject> countDownText;    // a Text
    engine::Handle<engine::GameObject> countDownCircle;  // an Image filled radially
    engine::Handle<engine::GameObject> still;            // the stand-in player's picture
    std::function<void()> onClose;
    std::function<void()> onCloseAndReward;
    float eslapseTime = 0;
    float waitTime = static_cast<float>(kWaitSeconds);

    static PeltVideoAds* Spawn(const std::string& templateName, const AdsElement& element,
                               std::function<void()> onCloseAndReward, std::function<void()> onClose);
    void Init(const AdsElement& element, std::function<void()> onCloseAndReward, std::function<void()> onClose);
    // Closes the view and runs the reward when the countdown ended, the close otherwise: one of
    // the two, once.
    void OnClickClose();

private:
    engine::Routine CountDownRoutine();
    bool closed_ = false;
};

class PeltAdsIcon final : public PeltAdsView {
public:
    static constexpr int kMinLevelExclusive = 6;  // shown from level 7
    static constexpr const char* kTemplate = "PromoIcon";
    // Where the icon goes on the main screen (the room's scene), from its canvas.
    static constexpr const char* kCanvas = "MainCanvas";
    static constexpr const char* kParent = "MainMenuState/Bottom";

    // Puts the icon on the main screen of the active scene unless it has one; null when there is no
    // main screen.
    static PeltAdsIcon* PlaceOnMainScreen();

    engine::Handle<engine::GameObject> adsImage;  // the Image showing the creative
    engine::Handle<engine::GameObject> frame;     // what the player sees and taps
    int delay = 10;                               // seconds of game time before a creative shows

    void Start() override;

private:
    engine::Routine ShowRoutine();
};

namespace promo {
// The sprite name that shows a cached image creative, after its bytes passed the size and pixel
// caps and decoded; nullopt otherwise.
std::optional<std::string> CreativeSprite(const AdsElement& element);
// Draws the "promo_" sprites from the cache folder (installed once by the shop).
void InstallCreativePictures();
}  // namespace promo

void RegisterPeltAdsComponents();

}  // namespace game
