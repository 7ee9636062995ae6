#include "platform/AdMediation.h"

#include "engine/Delayed.h"
#include "engine/ui/Events.h"

namespace platform {

AdMediation& AdMediation::Instance() {
    static AdMediation instance;
    return instance;
}

void AdMediation::Initialize(std::function<void()> initialised) {
    if (settings_.initNeverCompletes) return;
    engine::RunAfterRealtime(settings_.initDelay, [this, initialised = std::move(initialised)] {
        initialized_ = true;
        if (initialised) initialised();
    });
}

void AdMediation::LoadAppOpenAd(std::function<void(bool)> done) {
    const bool fills = settings_.appOpenFills;
    engine::RunAfterRealtime(settings_.appOpenLoadDelay, [this, fills, done = std::move(done)] {
        appOpenLoaded_ = fills;
        if (done) done(fills);
    });
}

void AdMediation::ShowAppOpenAd(std::function<void(bool)> closed) {
    if (!appOpenLoaded_) {
        if (closed) closed(false);
        return;
    }
    appOpenLoaded_ = false;
    const int ticket = engine::ui::EventSystem::Current().PushInputBlock();
    engine::RunAfterRealtime(settings_.appOpenShowSeconds, [ticket, closed = std::move(closed)] {
        engine::ui::EventSystem::Current().PopInputBlock(ticket);
        if (closed) closed(true);
    });
}

bool AdMediation::ShowRewardedVideo(std::function<void()> earned, std::function<void()> closed) {
    if (!IsRewardedVideoReady()) return false;
    ++rewardedShown_;
    const bool earns = settings_.rewarded == RewardedOutcome::Earned;
    const int ticket = engine::ui::EventSystem::Current().PushInputBlock();
    engine::RunAfterRealtime(settings_.rewardedSeconds,
                             [ticket, earns, earned = std::move(earned), closed = std::move(closed)] {
                                 engine::ui::EventSystem::Current().PopInputBlock(ticket);
                                 if (earns && earned) earned();
                                 if (closed) closed();
                             });
    return true;
}

bool AdMediation::ShowInterstitial(std::function<void()> closed) {
    if (!IsInterstitialReady()) return false;
    ++interstitialsShown_;
    engine::RunAfterRealtime(settings_.interstitialSeconds, [closed = std::move(closed)] {
        if (closed) closed();
    });
    return true;
}

bool AdMediation::ParseRewardedOutcome(const std::string& text, RewardedOutcome& out) {
    if (text == "earned") out = RewardedOutcome::Earned;
    else if (text == "closed") out = RewardedOutcome::ClosedWithoutReward;
    else if (text == "none") out = RewardedOutcome::NoneReady;
    else return false;
    return true;
}

void AdMediation::Reset() {
    settings_ = Settings{};
    initialized_ = false;
    appOpenLoaded_ = false;
    rewardedShown_ = 0;
    interstitialsShown_ = 0;
    bannerShown_ = false;
}

}  // namespace platform
