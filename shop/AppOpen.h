#pragma once
// The advert that may show when the game first opens, for the player classes that get one.
#include "engine/SingleInstance.h"
#include "engine/GameObject.h"

namespace game {

class AppOpen : public engine::Component, public engine::SingleInstance<AppOpen> {
public:
    static bool overload;      // the first-open advert step is over
    static bool firstOpenAds;  // a first-open advert is on screen
    // A store purchase is under way: coming back from the store's screen shows no app-open advert.
    static bool isJustIAP;
    static constexpr double kAfterIAPSeconds = 5.0;
    // A purchase press: sets isJustIAP (and cancels an earlier purchase's clearing).
    static void StartIAP();
    // Clears isJustIAP 5 s of real time later unless another purchase is pressed meanwhile.
    static void CountDownAfterIAP();

    static constexpr double kCountDownSeconds = 10.0;

    // Starts the first-open advert sequence (does nothing without an AppOpen component).
    static void Init();
    // With a network: waits 10 s of real time, then ends the step; without one, ends it at once.
    // The caller runs it on its own component.
    static engine::Routine IECountDown();

    bool initialised = false;
    bool triedFirstOpen = false;  // once per run

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine FirstOpenSequence();
};

}  // namespace game
