#pragma once
// Stand-in for the ad services, as their clients see them: the mediation network (its start with
// an SDK key and the player's consent answer; interstitial, rewarded and banner units that load,
// report and show) and the network of app-open adverts (ad objects with their own events).
//
// It behaves as a real network client does: loads take time and may fail, as the settings say;
// every outcome is an event on the main thread, each at a frame of its own, so a rewarded video's
// "earned" and "closed" are two events that may come in either order. Shown adverts are drawn: a
// full-screen advert with a countdown and a close button, and a strip at the bottom for the banner.
// Nothing here knows the game's rules.
#include "engine/Handle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner };

// What the network says of an advert it filled or showed.
struct AdInfo {
    std::string networkName;
    std::string adUnitId;
    std::string adFormat;  // "INTER", "REWARDED" or "BANNER"
    std::string placement;
    double revenue = 0;    // of one impression, in US dollars
};

struct AdError {
    int code = 0;
    std::string name;
};

// The client's handlers of one format; any may be empty.
struct AdUnitEvents {
    std::function<void(const std::string& unit, const AdInfo&)> loaded;
    std::function<void(const std::string& unit, const AdError&)> loadFailed;
    std::function<void(const std::string& unit, const AdInfo&)> displayed;
    std::function<void(const std::string& unit, const AdInfo&)> clicked;
    std::function<void(const std::string& unit, const AdInfo&)> hidden;
    std::function<void(const std::string& unit, const AdError&, const AdInfo&)> displayFailed;
    std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
    std::function<void(const std::string& unit, const std::string& label, int amount, const AdInfo&)> receivedReward;
};

// How the loads of one format go: each answers after `seconds` of real time; the first `failures`
// fail (no fill); with `never` every one fails.
struct LoadScript {
    double seconds = 0.5;
    int failures = 0;
    bool never = false;
};

// An app-open advert the second network filled. Its handlers are the client's to set; they run on
// the main thread. Show it through AdMediation::ShowAppOpenAd.
class AppOpenAd {
public:
    std::function<void()> onOpened, onImpression, onClosed;
    std::function<void(const std::string& reason)> onFailedToShow;
    std::function<void(long long micros, const std::string& currency)> onPaid;
    // Which source filled it; none when the network sent no response information.
    std::optional<std::string> adapterSourceName;
    int id = 0;
    bool shown = false;
};

class AdMediation {
public:
    static AdMediation& Instance();

    // ---- The mediation network ----
    // The key the service issued; kept for the session, never written out.
    void SetSdkKey(const std::string& key) { sdkKey_ = key; }
    bool HasSdkKey() const { return !sdkKey_.empty(); }
    // The player's answer to the consent question: without consent adverts are requested as
    // non-personalised ones. Granted until told otherwise.
    void SetHasUserConsent(bool granted) { consent_ = granted; }
    bool HasUserConsent() const { return consent_; }
    // Starts the service; `initialised` runs when it reports ready (never, when so configured).
    void Initialize(std::function<void()> initialised);
    bool IsInitialized() const { return initialized_; }

    void SetEvents(AdFormat format, AdUnitEvents events);
    // The client's handlers, as the network holds them (a test may replay an event, as some
    // networks send one twice).
    const AdUnitEvents& EventsOf(AdFormat format) const { return events_[static_cast<int>(format)]; }
    // Asks for an advert of the unit; ignored while one is loading, loaded or showing, and before
    // the service is ready.
    void Load(AdFormat format, const std::string& unit);
    bool IsReady(AdFormat format, const std::string& unit) const;
    // A full-screen format: shows the loaded advert, or reports displayFailed when none is loaded.
    void Show(AdFormat format, const std::string& unit);
    // The banner: created at the bottom centre with a background colour (alpha kept as given);
    // it draws only while shown and loaded.
    void CreateBanner(const std::string& unit);
    void SetBannerBackground(float r, float g, float b, float a);
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    bool IsBannerShown() const { return bannerShown_; }
    bool IsBannerVisible() const;
    // Height of the banner strip in 1080 x 1920 reference units.
    float BannerHeight() const { return settings_.bannerHeight; }

    // ---- Rewarded videos without a client (the game without its shop) ----
    enum class RewardedOutcome { Earned, ClosedWithoutReward, NoneReady };
    bool IsRewardedVideoReady() const { return settings_.rewarded != RewardedOutcome::NoneReady; }
    // With a video ready: `earned` (only when the reward is earned) and then `closed` run, each at
    // most once. With none ready neither runs and false comes back.
    bool ShowRewardedVideo(std::function<void()> earned, std::function<void()> closed);
    // Reads "earned", "earned-after-close", "closed" or "none"; false for any other text.
    bool ParseRewardedOutcome(const std::string& text);
    static bool IsRewardedOutcome(const std::string& text);

    // ---- The app-open network ----
    void LoadAppOpenAd(const std::string& unit,
                       std::function<void(std::shared_ptr<AppOpenAd> ad, const std::string& error)> done);
    // Shows the advert: opened, impression and paid follow, then closed when it is dismissed;
    // failedToShow when it was shown before or the settings say it fails.
    void ShowAppOpenAd(const std::shared_ptr<AppOpenAd>& ad);

    // ---- The advert on screen ----
    bool IsShowingAd() const;
    // Seconds left on its countdown (0 when none shows).
    double ShownAdSecondsLeft() const;
    // The player presses the close button (ignored while it is hidden).
    void PressClose();
    engine::GameObject* ShownAdView() const;

    struct Settings {
        double initDelay = 0.3;           // seconds until the service reports ready
        bool initNeverCompletes = false;  // the service never reports ready
        LoadScript interstitialLoad, rewardedLoad, bannerLoad;
        RewardedOutcome rewarded = RewardedOutcome::Earned;
        bool rewardAfterClose = false;    // the reward event comes after the close event
        double rewardedSeconds = 2.0;     // running time of a rewarded video
        double interstitialSeconds = 3.0; // until an interstitial may be closed
        bool displayFails = false;        // a loaded full-screen advert fails to display
        // Seconds after the countdown until the viewer closes the advert; < 0: only the close
        // button closes it (the window, where a player is there to press it).
        double autoClose = 0.0;
        double revenue = 0.0015;          // per impression, US dollars
        float bannerHeight = 150;
        // App-open adverts.
        bool appOpenFills = false;
        double appOpenLoadDelay = 1.0;
        double appOpenShowSeconds = 5.0;  // until the viewer dismisses it (when autoClose >= 0)
        bool appOpenFailsToShow = false;
        long long appOpenMicros = 1234567;
        std::string appOpenCurrency = "EUR";
        bool appOpenResponseInfo = true;
    };
    Settings& settings() { return settings_; }
    // Applies "S" (seconds), "fail:N" and "never", comma-separated, to the loads of every format.
    bool ParseLoadScript(const std::string& text);

    // What the client asked for, for tests: each load request with the game time it was made at.
    struct LoadRequest {
        AdFormat format;
        std::string unit;
        double gameTime;
    };
    const std::vector<LoadRequest>& loadRequests() const { return loads_; }
    int rewardedShown() const { return rewardedShown_; }
    int interstitialsShown() const { return interstitialsShown_; }
    int appOpenShown() const { return appOpenShown_; }
    // Adverts requested without consent (non-personalised).
    int nonPersonalisedRequests() const { return nonPersonalised_; }

    void Reset();

    static const char* FormatName(AdFormat format);
    static constexpr const char* kNetworkName = "StandInNetwork";
    static constexpr const char* kAppOpenSourceName = "StandInAppOpen";
    static constexpr int kNoFill = 204;
    static constexpr int kNotReady = -24;
    static constexpr int kDisplayFailed = -23;

private:
    struct Unit {
        std::string name;
        enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
        int attempts = 0;
    };
    struct Shown;
    Unit& UnitOf(AdFormat format) { return units_[static_cast<int>(format)]; }
    const Unit& UnitOf(AdFormat format) const { return units_[static_cast<int>(format)]; }
    const LoadScript& ScriptOf(AdFormat format) const;
    AdInfo InfoOf(AdFormat format) const;
    // Runs `job` at a later frame unless a Reset came first.
    void Later(double seconds, std::function<void()> job);
    void Present(const std::string& title, double countdown, bool closableEarly, double autoClose,
                 std::function<void(bool watched)> closed);
    void CloseShown(bool watched);
    void UpdateBannerView();

    Settings settings_;
    std::string sdkKey_;
    bool consent_ = true;
    bool initialized_ = false;
    unsigned generation_ = 0;  // a Reset voids the answers still under way
    Unit units_[3];
    AdUnitEvents events_[3];
    bool bannerCreated_ = false, bannerShown_ = false;
    float bannerColour_[4] = {0.95f, 0.95f, 0.9f, 1};
    engine::Handle<engine::GameObject> bannerView_;
    std::shared_ptr<Shown> shown_;
    std::vector<LoadRequest> loads_;
    int rewardedShown_ = 0, interstitialsShown_ = 0, appOpenShown_ = 0, nonPersonalised_ = 0;
    int nextAppOpenId_ = 1;
};

}  // namespace platform
