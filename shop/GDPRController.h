#pragma once
// The consent step before the first room: the mediation network starts, and once it reports ready
// the game's own consent popup is offered to players whose device is 0 to 3 hours ahead of UTC and
// who have not agreed yet. The step counts as done when the network is ready, or after 30 s of
// real time at the latest. The answer ("gdpr" in the settings: 1 agreed, 0 declined) goes to the
// mediation network and to analytics, which collect nothing personal after a "no".
#include "engine/GameObject.h"

#include <string>

namespace game {

class GDPRController {
public:
    static bool doneLoaded;
    static constexpr double kTimeoutSeconds = 30.0;

    // Starts the network (and the 30-s bound); the popup follows its ready report.
    static void ShowUMP();
    // The popup routine: one frame later, the popup unless consent is established.
    static void ShowATT();
    // Hands a stored answer to the services at start-up (nothing when never answered).
    static void ApplyStoredAnswer();
    // Tells the mediation network and analytics.
    static void PassAnswer(bool agreed);
};

class GDPRPopup : public engine::Component {
public:
    static constexpr const char* GDPR = "gdpr";
    static constexpr const char* kTemplate = "GDPRPopup";
    std::string privacy = "https://example.org/privacy";

    // "gdpr" is 1, or the device's UTC offset is below 0 or above 3 hours.
    static bool IsUserAllowAdsConsent();
    static bool IsUserAllowAdsConsent(int gdpr, double utcOffsetHours);
    // Never answered (or -1) and the offset 0 to 3 hours.
    static bool CanDisplayGDPRPopup();
    static double UtcOffsetHours();
    // The popup now open, if any.
    static GDPRPopup* Current();

    void Start() override;
    void OnDestroy() override;
    void OnClickAgree();
    void OnClickDeny();
    void OnclickPrivacy();

private:
    void Answer(int value);
    bool answered_ = false;
};

void RegisterConsentComponents();

}  // namespace game
