#pragma once
// The consent step before the first room: the ad mediation service starts (showing its consent form),
// and the step counts as done when the service reports ready, or after 30 s of real time at the latest.
namespace game {

class GDPRController {
public:
    static bool doneLoaded;
    static constexpr double kTimeoutSeconds = 30.0;

    static void ShowUMP();
};

}  // namespace game
