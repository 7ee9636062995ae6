#pragma once
// App-open adverts: at a cold start (the loader waits up to 10 s of real time for one) and when the
// game comes back to the foreground, for player classes 2 and 3 only. A return right after a
// rewarded video, an interstitial or a store purchase shows none. AppOpenAdManager loads, keeps and
// shows the advert; one loaded 4 hours ago or more is stale.
#include "engine/GameObject.h"
#include "engine/SingleInstance.h"
#include "platform/AdMediation.h"

#include <memory>
#include <string>

namespace game {

class AppOpenAdManager {
public:
    static AppOpenAdManager& Instance();
    static constexpr double kMaxAgeSeconds = 4 * 3600.0;

    void LoadAd();
    bool IsAdAvailable() const;
    void ShowAdIfAvailable();
    std::string GetAdID() const { return unitId; }

    std::string unitId;          // from "Ads_Config"
    std::shared_ptr<platform::AppOpenAd> ad;
    double loadTime = 0;         // UTC seconds of the last successful load
    bool isShowingAd = false;
    int hasOpenAds = 0;          // 0 nothing finished yet, 1 the last load filled, -1 it failed
    // Forgets the advert and the state (a new run, or a test).
    void Reset();

private:
    // Every loaded advert carries the handlers, not only the first one of the run.
    void Attach(const std::shared_ptr<platform::AppOpenAd>& loaded);
};

class AppOpen : public engine::Component, public engine::SingleInstance<AppOpen> {
public:
    static bool overload;          // the start-up wait is over: the scene loader may go on
    static bool firstOpenAds;      // the start-up advert is on screen
    static bool firstLoad;         // the start-up decision is over; resume adverts may show
    static bool inited;            // Init has run
    static bool canShowOpenAds;    // false for 5 s of real time after a resume that asks for one
    static bool isJustAdsReward;   // a rewarded video was started
    static bool isJustAdsFull;     // an interstitial was started or has just ended
    // A store purchase is under way: coming back from the store's screen shows no app-open advert.
    static bool isJustIAP;
    static constexpr double kAfterIAPSeconds = 5.0;
    static constexpr double kAfterAdsFullSeconds = 5.0;
    static constexpr double kResumeLockSeconds = 5.0;
    static constexpr double kCountDownSeconds = 10.0;
    // A purchase press: sets isJustIAP (and cancels an earlier purchase's clearing).
    static void StartIAP();
    // Clears isJustIAP 5 s of real time later unless another purchase is pressed meanwhile.
    static void CountDownAfterIAP();
    // After an interstitial's hand-over: isJustAdsFull now, cleared 5 s of game time later.
    static void CountDownAfterAdsFull();

    // Starts the first-open routine (does nothing without an AppOpen component).
    static void Init();
    // With a network: waits 10 s of real time, then ends the start-up wait; without one, at once.
    // The caller runs it on its own component.
    static engine::Routine IECountDown();
    // The flags of a new run.
    static void ResetFlags();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine FirstOpenSequence();
    engine::Routine ResumeLock();
    engine::Routine ResumeSetUp();
};

}  // namespace game
