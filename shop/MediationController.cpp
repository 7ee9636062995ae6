/*
 * Drives the ad network through its events. InitSDK starts it once a key is configured, and on the
 * answer the handlers are subscribed before the first loads, so their results are heard. A show
 * call puts its callbacks into a fresh Once; the hidden, reward and display-failed events run them
 * later, and the end of a show loads the next ad. Failed loads go through RetryLater, and a
 * successful load sets the matching counter back to 0. Handlers that touch the controller first
 * check a weak pointer, since they can outlive it.
 */
#include "shop/MediationController.h"

#include "engine/Assets.h"
#include "engine/Delayed.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "foundation/MessageManager.h"
#include "foundation/MessagePayloads.h"
#include "platform/AdMediation.h"
#include "shop/ImpressionTracking.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using platform::AdFormat;
using platform::AdMediation;

namespace {
MediationController* g_instance = nullptr;
constexpr size_t kMaxConfigBytes = 4096;

// True for an empty string, so the callers check lengths themselves.
bool AllOf(const std::string& s, bool (*ok)(char)) { return std::all_of(s.begin(), s.end(), ok); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Does nothing while no message bus exists.
void SendBannerState(bool shown) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(payload::BannerState{shown}.ToMessage());
}

// Every revenue event of the network: the target level is always "0".
void OnAdRevenuePaidEvent(const std::string&, const platform::AdInfo& info) {
    MediationImpressionTracking::LogImpression(&info, ImpressionDimensions{[] { return std::string("0"); }, {}, {}, {}});
    engine::Log().debug("mediation: revenue of a {} impression reported", info.adFormat);
}
}  // namespace

// ---- Configuration ----

bool AdUnits::IsSdkKey(const std::string& s) {
    return s.size() == 86 && AllOf(s, [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || Digit(c) || c == '-' || c == '_';
           });
}

bool AdUnits::IsUnitId(const std::string& s) {
    return s.size() == 16 && AllOf(s, [](char c) { return Digit(c) || (c >= 'a' && c <= 'f'); });
}

bool AdUnits::IsAppOpenUnitId(const std::string& s) {
    const auto slash = s.find('/');
    // One to 24 characters must stand before the slash and exactly 10 after it. In
    // "123/4567890123" the slash is at 3 and the size is 14, so 14 - 3 - 1 = 10 passes. A second
    // slash fails the digit test below.
    if (slash == std::string::npos || slash == 0 || slash > 24 || s.size() - slash - 1 != 10) return false;
    return AllOf(s.substr(0, slash), Digit) && AllOf(s.substr(slash + 1), Digit);
}

AdUnits AdUnits::Parse(const std::string& text) {
    AdUnits units;
    // Checked before parsing, so an oversized text costs no parse work.
    if (text.size() > kMaxConfigBytes) {
        engine::Log().error("{} is larger than {} bytes: no advert units", kConfigName, kMaxConfigBytes);
        return units;
    }
    // With exceptions turned off, a syntax error gives a discarded value. That is not an object
    // either, so broken text and a wrong top-level type leave by the same exit.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::Log().error("{} is not a JSON object: no advert units", kConfigName);
        return units;
    }
    // Each field stands alone: a missing or malformed one stays empty while the others are still
    // read. The string test has to come first, because get<std::string>() throws on another type.
    auto read = [&](const char* field, std::string& out, bool (*valid)(const std::string&)) {
        const auto it = j.find(field);
        if (it == j.end() || !it->is_string()) {
            engine::Log().error("{}: {} is missing", kConfigName, field);
            return;
        }
        // The value itself is never written to the log.
        if (valid(it->get<std::string>())) out = it->get<std::string>();
        else engine::Log().error("{}: {} is not of the network's form", kConfigName, field);
    };
    read("sdkKey", units.sdkKey, IsSdkKey);
    read("interstitialUnit", units.interstitial, IsUnitId);
    read("rewardedUnit", units.rewarded, IsUnitId);
    read("bannerUnit", units.banner, IsUnitId);
    read("appOpenUnit", units.appOpen, IsAppOpenUnitId);
    return units;
}

AdUnits AdUnits::Load() {
    const auto text = engine::Assets::LoadText(kConfigName);
    if (!text) {
        engine::Log().error("{} is missing: no advert units", kConfigName);
        return {};
    }
    return Parse(*text);
}

// ---- The client ----

// The callbacks of one request; each runs at most once, whatever the network repeats.
struct MediationController::Once {
    std::function<void()> earned, closed, error;
    static void Run(std::function<void()>& f) {
        // The callback is moved out and the member cleared before the call, so a repeated event,
        // or one raised from inside the callback, finds nothing left to run. The explicit null is
        // needed because a moved-from std::function has an unspecified state.
        auto job = std::move(f);
        f = nullptr;
        if (job) job();
    }
};

MediationController::MediationController(AdUnits units) : units_(std::move(units)) {
    // Only the first living controller registers; a second one made beside it works but is not
    // reached through Instance().
    if (!g_instance) g_instance = this;
}

MediationController::~MediationController() {
    *alive_ = false;
    if (g_instance == this) g_instance = nullptr;  // the network's handlers check `alive_`
}

MediationController* MediationController::Instance() { return g_instance; }

// One failure gives 2 seconds, three give 8, and six or more stay at 64.
double MediationController::RetryDelay(int attempts) { return std::pow(2.0, std::clamp(attempts, 0, 6)); }

void MediationController::InitSDK(std::function<void()> callInitSuccess) {
    auto& network = AdMediation::Instance();
    // On this path the callback runs before InitSDK returns; on a first start it runs from the
    // network's answer.
    if (initialized_ && network.IsInitialized()) {  // started before: ready at once
        if (callInitSuccess) callInitSuccess();
        return;
    }
    initialized_ = false;
    if (units_.sdkKey.empty()) units_ = AdUnits::Load();  // the configuration may have come late
    // callInitSuccess is dropped here without being called, so a caller must not depend on it
    // arriving. A later InitSDK call tries the configuration again.
    if (units_.sdkKey.empty()) {
        engine::Log().error("mediation: no SDK key configured; the network is not started");
        return;
    }
    network.SetSdkKey(units_.sdkKey);
    // alive_ is the only shared owner, so this weak pointer expires when the controller's members
    // are destroyed. The test has to come before any use of `this`.
    std::weak_ptr<bool> alive = alive_;
    network.Initialize([this, alive, callInitSuccess = std::move(callInitSuccess)] {
        if (alive.expired()) return;
        // On a first start initialized_ is still false while this callback runs, so a readiness
        // query made from inside it gets false.
        if (callInitSuccess) callInitSuccess();
        if (initialized_) return;  // a second start's answer: the units are set up already
        initialized_ = true;
        engine::Log().info("mediation network is initialized");
        Subscribe();
        LoadInterstitial();
        LoadRewardedAd();
        auto& n = AdMediation::Instance();
        n.CreateBanner(units_.banner);
        n.SetBannerBackground(1, 1, 1, 0);  // the game's colour, alpha forced to 0
        n.Load(AdFormat::Banner, units_.banner);
    });
}

void MediationController::Subscribe() {
    auto& network = AdMediation::Instance();
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return !alive.expired(); };

    platform::AdUnitEvents inter;
    inter.loaded = [this, live](const std::string&, const platform::AdInfo&) {
        // Ends the row of failures: the next failed load waits 2 seconds again.
        if (live()) retryAttemptInterstitial = 0;
    };
    inter.loadFailed = [this, live](const std::string&, const platform::AdError&) {
        if (live()) RetryLater(true);
    };
    inter.hidden = [this, live](const std::string&, const platform::AdInfo&) {
        if (!live()) return;
        // The local copy keeps the request alive while its callback runs, since that callback may
        // start another show and replace inter_.
        if (auto req = inter_) {
            // A request ends either closed or in error; dropping the other callback first keeps a
            // later event from reporting both.
            req->error = nullptr;
            Once::Run(req->closed);
        }
        engine::Log().info("interstitial closed");
        LoadInterstitial();
    };
    inter.displayFailed = [this, live](const std::string&, const platform::AdError&, const platform::AdInfo&) {
        if (!live()) return;
        if (auto req = inter_) {
            req->closed = nullptr;
            Once::Run(req->error);
        }
        LoadInterstitial();
    };
    inter.revenuePaid = OnAdRevenuePaidEvent;
    network.SetEvents(AdFormat::Interstitial, std::move(inter));

    platform::AdUnitEvents reward;
    reward.loaded = [this, live](const std::string&, const platform::AdInfo&) {
        if (live()) retryAttemptReward = 0;
    };
    reward.loadFailed = [this, live](const std::string&, const platform::AdError&) {
        if (live()) RetryLater(false);
    };
    reward.receivedReward = [this, live](const std::string&, const std::string& label, int amount, const platform::AdInfo&) {
        if (!live()) return;
        engine::Log().info("Rewarded user: {} {}", amount, engine::Excerpt(label, 40));
        // The reward may come after the close: the earned callback stays until it has run.
        if (auto req = reward_) Once::Run(req->earned);
    };
    reward.hidden = [this, live](const std::string&, const platform::AdInfo&) {
        if (!live()) return;
        if (auto req = reward_) {
            req->error = nullptr;
            Once::Run(req->closed);
        }
        LoadRewardedAd();
    };
    reward.displayFailed = [this, live](const std::string&, const platform::AdError&, const platform::AdInfo&) {
        if (!live()) return;
        if (auto req = reward_) {
            // The video was not displayed, so the earned callback goes as well and a stray reward
            // event finds nothing to run.
            req->earned = req->closed = nullptr;
            Once::Run(req->error);
        }
        LoadRewardedAd();
    };
    reward.revenuePaid = OnAdRevenuePaidEvent;
    network.SetEvents(AdFormat::Rewarded, std::move(reward));

    platform::AdUnitEvents banner;
    banner.loaded = [this, live](const std::string&, const platform::AdInfo&) {
        if (!live()) return;
        // The query is optional: with none set, a loaded banner is left as it is. When it answers
        // false, HideBanner also tells the bus.
        if (bannerRequested_ && !bannerRequested_()) HideBanner();
        engine::Log().info("Banner ad loaded");
    };
    banner.loadFailed = [](const std::string&, const platform::AdError& e) {
        engine::Log().info("Banner ad failed to load with error code: {}", engine::Excerpt(e.name, 40));
    };
    banner.clicked = [](const std::string&, const platform::AdInfo&) { engine::Log().info("Banner ad clicked"); };
    banner.revenuePaid = OnAdRevenuePaidEvent;
    network.SetEvents(AdFormat::Banner, std::move(banner));
}

void MediationController::RetryLater(bool interstitial) {
    int& attempts = interstitial ? retryAttemptInterstitial : retryAttemptReward;
    // Counted up before the delay is worked out, so the first failure waits RetryDelay(1) = 2
    // seconds and not 1.
    attempts += 1;
    const double delay = RetryDelay(attempts);
    std::weak_ptr<bool> alive = alive_;
    engine::RunAfterGameTime(delay, [this, alive, interstitial] {
        if (alive.expired()) return;
        if (interstitial) LoadInterstitial();
        else LoadRewardedAd();
    });
}

void MediationController::LoadInterstitial() { AdMediation::Instance().Load(AdFormat::Interstitial, units_.interstitial); }

void MediationController::LoadRewardedAd() { AdMediation::Instance().Load(AdFormat::Rewarded, units_.rewarded); }

bool MediationController::IsRewardedAdReady() {
    // The flag is tested first, so the network is not asked about a unit before the set-up has
    // run.
    return initialized_ && AdMediation::Instance().IsReady(AdFormat::Rewarded, units_.rewarded);
}

bool MediationController::IsInterstitialReady() {
    return initialized_ && AdMediation::Instance().IsReady(AdFormat::Interstitial, units_.interstitial);
}

void MediationController::ShowRewardedAd(std::function<void()> onEarned, std::function<void()> onClosed,
                                         std::function<void()> onFailed) {
    auto req = std::make_shared<Once>();
    req->error = std::move(onFailed);
    reward_ = req;  // the previous request's callbacks can no longer run
    if (!IsRewardedAdReady()) {
        // Only the error callback has been stored so far, so a request that cannot show has no
        // earned or closed callback for a later event to run. onFailed runs before this method
        // returns.
        Once::Run(req->error);
        // Before the network has started there is nothing to load; the answer to InitSDK makes the
        // first load.
        if (initialized_) LoadRewardedAd();
        return;
    }
    // Stored before Show, because events may arrive as soon as it is called.
    req->earned = std::move(onEarned);
    req->closed = std::move(onClosed);
    engine::Log().info("Show rewarded video");
    AdMediation::Instance().Show(AdFormat::Rewarded, units_.rewarded);
}

void MediationController::ShowInterstitial(std::function<void()> onClosed, std::function<void()> onFailed) {
    auto req = std::make_shared<Once>();
    req->closed = std::move(onClosed);
    req->error = std::move(onFailed);
    // Replacing the request drops whatever callbacks the previous interstitial has not run yet.
    inter_ = req;
    if (!IsInterstitialReady()) {
        engine::Log().info("NoAdsInter");
        // Dropped so that a late hidden event of an earlier interstitial cannot run this request's
        // closed callback.
        req->closed = nullptr;
        Once::Run(req->error);
        if (initialized_) LoadInterstitial();
        return;
    }
    engine::Log().info("Show interstitial");
    AdMediation::Instance().Show(AdFormat::Interstitial, units_.interstitial);
}

// The bus is told on every call, whether or not a banner has finished loading.
void MediationController::ShowBanner() {
    AdMediation::Instance().ShowBanner();
    SendBannerState(true);
}

void MediationController::HideBanner() {
    AdMediation::Instance().HideBanner();
    SendBannerState(false);
}

}  // namespace game
