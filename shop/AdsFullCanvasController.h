#pragma once
// The lead-in screen before every interstitial: it gives the player one gem, waits 1.5 s, asks the
// facade for the interstitial and may be closed 1 s after that. The step the trigger point handed
// over runs once: when the interstitial closes or when the player closes this screen.
#include "engine/GameObject.h"

#include <functional>

namespace game {

class AdsFullCanvasController : public engine::Component {
public:
    static constexpr const char* kTemplate = "AdsFullCanvas";
    static constexpr double kBeforeAdSeconds = 1.5;
    static constexpr double kClosableAfterSeconds = 1.0;

    std::function<void()> callBack;
    bool CanClick = false;
    engine::Handle<engine::GameObject> closeButton;

    void Init(std::function<void()> then);
    void Close();

private:
    engine::Routine ShowInterAds();
};

// Opens the lead-in before an interstitial; `then` runs exactly once. Without the screen's
// template the interstitial shows at once.
void ShowInterstitialLeadIn(std::function<void()> then);

void RegisterLeadInComponents();

}  // namespace game
