#pragma once
// Stand-in for the ad mediation service: its start (which runs the consent form), its app-open
// adverts, rewarded videos, interstitials and the banner. Nothing here shows a real advert; the delays and outcomes are settings that tests and the
// command line choose. Completions come on the main thread after their delay of real time.
#include <functional>
#include <string>

namespace platform {

class AdMediation {
public:
    static AdMediation& Instance();

    // Starts the service; `initialised` runs when it reports ready (never, when so configured).
    void Initialize(std::function<void()> initialised);
    bool IsInitialized() const { return initialized_; }

    // App-open adverts: a load reports whether one filled; a shown one is dismissed later.
    void LoadAppOpenAd(std::function<void(bool loaded)> done);
    bool IsAppOpenAdLoaded() const { return appOpenLoaded_; }
    // Shows the loaded advert; `closed(shown)` runs when it is dismissed, or at once with false when
    // none is loaded.
    void ShowAppOpenAd(std::function<void(bool shown)> closed);

    // Rewarded videos. How a shown video ends is a setting: the reward is earned, the player closes it
    // early, or no video is ready at all.
    enum class RewardedOutcome { Earned, ClosedWithoutReward, NoneReady };
    bool IsRewardedVideoReady() const { return settings_.rewarded != RewardedOutcome::NoneReady; }
    // With a video ready: after its running time, `earned` (only when the reward is earned) and then
    // `closed` run, each answer to the one request that showed its video. With none ready neither
    // runs and false comes back. While a video or an app-open advert is up, the game's input is
    // blocked (the advert covers the screen).
    bool ShowRewardedVideo(std::function<void()> earned, std::function<void()> closed);
    int rewardedShown() const { return rewardedShown_; }
    // Reads "earned", "closed" or "none"; false for any other text.
    static bool ParseRewardedOutcome(const std::string& text, RewardedOutcome& out);

    // Interstitials: one is loaded unless the setting says none fills; a shown one closes after its
    // running time (`closed` then runs). False, and nothing runs, when none is loaded.
    bool IsInterstitialReady() const { return settings_.interstitialFills; }
    bool ShowInterstitial(std::function<void()> closed);
    int interstitialsShown() const { return interstitialsShown_; }

    // The bottom banner: shown or hidden at once.
    void ShowBanner() { bannerShown_ = true; }
    void HideBanner() { bannerShown_ = false; }
    bool IsBannerShown() const { return bannerShown_; }

    struct Settings {
        double initDelay = 0.3;          // seconds until the service reports ready
        bool initNeverCompletes = false; // the consent form hangs
        bool appOpenFills = false;       // an app-open advert is available
        double appOpenLoadDelay = 1.0;
        double appOpenShowSeconds = 5.0; // how long a shown advert stays up
        RewardedOutcome rewarded = RewardedOutcome::Earned;
        double rewardedSeconds = 2.0;    // how long a rewarded video plays
        bool interstitialFills = true;   // an interstitial is available
        double interstitialSeconds = 3.0;
    };
    Settings& settings() { return settings_; }
    void Reset();

private:
    Settings settings_;
    bool initialized_ = false;
    bool appOpenLoaded_ = false;
    int rewardedShown_ = 0;
    int interstitialsShown_ = 0;
    bool bannerShown_ = false;
};

}  // namespace platform
