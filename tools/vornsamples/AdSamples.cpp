/*
 * Keeps one ad manager alive across scenes, drives its interstitial and rewarded shows from
 * buttons, and records the in-house ad channel's events as text. The shows reach the manager
 * through the static instance, so they do nothing visible until a manager has started. Around a
 * show the core is told first to expect a pause and, in the close callback, to resume. The event
 * logger works apart from this, through subscriptions it holds from Start to OnDestroy.
 */
#include "AdSamples.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/VornCore.h"

#include <fmt/format.h>

using namespace vorn;

namespace samples {

void CustomAdsController::OnStarted() {
    VornAdManager::OnStarted();
    // A second manager, such as one from a reloaded scene, destroys its own object here and leaves
    // the first in place.
    if (instance && instance != this) {
        engine::Engine::Get().Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::Engine::Get().DontDestroyOnLoad(&gameObject());
}

void CustomAdsController::OnDestroy() {
    VornAdManager::OnDestroy();
    // A duplicate being destroyed must not clear the pointer to the surviving manager, hence the
    // comparison.
    if (instance == this) instance = nullptr;
}

void TestAdsController::Start() { StartRoutine(CountTime()); }

engine::Routine TestAdsController::CountTime() {
    while (true) {
        // Without a core the label keeps its last text, and the loop looks again a second later.
        if (auto* core = VornCoreBase::GetInstance()) textTime = std::to_string(core->GetTotalTimePlay());
        co_await engine::WaitRealtime(1.0);
    }
}

void TestAdsController::ShowInterstitial() {
    auto* core = VornCoreBase::GetInstance();
    // Comes before the show so that the core already expects the pause when the ad covers the
    // game.
    if (core) core->OnExpectedPause();
    if (!CustomAdsController::instance) return;
    CustomAdsController::instance->ShowInterstitial([] { engine::Log().info("Ad Interstitial completed"); },
                                                    [] {
                                                        engine::Log().info("Ad Interstitial closed");
                                                        // The core is looked up again because the ad closes
                                                        // later, when the earlier pointer may no longer
                                                        // hold.
                                                        if (auto* c = VornCoreBase::GetInstance()) {
                                                            c->OnApplicationResume();
                                                            engine::Log().info("CurrentTime: {}", c->GetTotalTimePlay());
                                                        }
                                                    });
}

void TestAdsController::ShowVideoAds() {
    if (auto* core = VornCoreBase::GetInstance()) core->OnExpectedPause();
    if (!CustomAdsController::instance) return;
    CustomAdsController::instance->ShowVideoAds([] { engine::Log().info("User nhan thuong"); },
                                                [] {
                                                    engine::Log().info("Video Ad closed");
                                                    if (auto* c = VornCoreBase::GetInstance()) c->OnApplicationResume();
                                                });
}

void VornAdsEventController::Start() {
    // Each subscription copies this lambda, which holds a bare this, so the subscriptions must not
    // outlive the component.
    auto add = [this](const std::string& line) {
        lines.push_back(line);
        engine::Log().info("{}", line);
    };
    // The push order matters: OnDestroy takes index 0 as opened, 1 as close and 2 as click.
    tokens_.push_back(AdInhouseController::OnAdOpenedEvent.Subscribe([add](const VornAdsData& ad) { add("Opened Ad: " + ad.ToJson()); }));
    tokens_.push_back(AdInhouseController::OnAdCloseEvent.Subscribe([add](const VornAdsData& ad) { add("Close Ad: " + ad.ToJson()); }));
    tokens_.push_back(AdInhouseController::OnAdClickEvent.Subscribe([add](const VornAdsData& ad) { add("Click Ad: " + ad.ToJson()); }));
    loadFail_ = AdInhouseController::OnAdLoadFailEvent.Subscribe([add](const std::exception& e) { add(e.what()); });
    openFail_ = AdInhouseController::OnAdOpenFailEvent.Subscribe([add](const VornAdsData& ad, const std::exception& e) {
        add(fmt::format("Open Ad {} fail: {}", ad.fileName, e.what()));
    });
}

void VornAdsEventController::OnDestroy() {
    if (tokens_.size() != 3) return;  // never started
    AdInhouseController::OnAdOpenedEvent.Unsubscribe(tokens_[0]);
    AdInhouseController::OnAdCloseEvent.Unsubscribe(tokens_[1]);
    AdInhouseController::OnAdClickEvent.Unsubscribe(tokens_[2]);
    AdInhouseController::OnAdLoadFailEvent.Unsubscribe(loadFail_);
    AdInhouseController::OnAdOpenFailEvent.Unsubscribe(openFail_);
}

}  // namespace samples
