/*
 * Loads, keeps and shows app-open adverts at start-up and on return to the foreground. AppOpen
 * decides when: Init starts FirstOpenSequence, which loads the first advert and settles overload
 * and firstLoad, while OnApplicationPause starts the resume routines. AppOpenAdManager holds the
 * advert, and its handlers clear the showing state and load a replacement. The static flags carry
 * the state between these routines and the code that waits for start-up or reports purchases and
 * interstitials.
 */
#include "shop/AppOpen.h"

#include "engine/Delayed.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/SceneController.h"
#include "foundation/services/ShopSeam.h"
#include "platform/DeviceInfo.h"
#include "shop/ImpressionTracking.h"
#include "shop/MediationController.h"

namespace game {

bool AppOpen::overload = false;
bool AppOpen::firstOpenAds = false;
bool AppOpen::firstLoad = false;
bool AppOpen::inited = false;
bool AppOpen::canShowOpenAds = true;
bool AppOpen::isJustAdsReward = false;
bool AppOpen::isJustAdsFull = false;
bool AppOpen::isJustIAP = false;

namespace {
// Each serial tells a delayed clearing whether it is still the latest. If CountDownAfterIAP takes
// serial 3 and StartIAP then raises it to 4, the timer finds 3 != 4 and leaves isJustIAP set for
// the newer purchase.
unsigned iapSerial = 0;
unsigned adsFullSerial = 0;

double UtcNow() { return engine::Engine::Exists() ? engine::Engine::Get().clock().UtcNow() : 0; }

int PlayerClass() { return Service<IPlayerClass>::Get().GetPlayerClassifyLevel(); }
bool GetsAppOpenAdverts(int playerClass) { return playerClass == 2 || playerClass == 3; }
}  // namespace

// ---- The manager ----

AppOpenAdManager& AppOpenAdManager::Instance() {
    static AppOpenAdManager manager;
    return manager;
}

void AppOpenAdManager::Reset() {
    // unitId is kept, so the next load does not read the ad units again.
    ad.reset();
    loadTime = 0;
    isShowingAd = false;
    hasOpenAds = 0;
}

void AppOpenAdManager::LoadAd() {
    engine::Log().info("Open ads Load");
    if (unitId.empty()) unitId = AdUnits::Load().appOpen;
    platform::AdMediation::Instance().LoadAppOpenAd(unitId, [this](std::shared_ptr<platform::AppOpenAd> loaded,
                                                                   const std::string& error) {
        if (!error.empty()) {
            // A failed load changes only hasOpenAds; an advert already held stays in place.
            hasOpenAds = -1;
            engine::Log().info("Failed to load the ad. (reason: {})", error);
            return;
        }
        if (!loaded) {
            hasOpenAds = -1;
            return;
        }
        ad = loaded;
        hasOpenAds = 1;
        loadTime = UtcNow();
        Attach(loaded);
    });
}

void AppOpenAdManager::Attach(const std::shared_ptr<platform::AppOpenAd>& loaded) {
    // The handlers are stored in the advert itself, so a shared pointer captured here would make
    // it own itself and never be freed.
    std::weak_ptr<platform::AppOpenAd> weak = loaded;
    // Each handler acts only while its advert is the one held, so a stale advert's late event
    // cannot drop a newer one.
    auto current = [this, weak] {
        auto mine = weak.lock();
        return mine && mine == ad;
    };
    loaded->onClosed = [this, current] {
        engine::Log().info("Closed app open ad");
        AppOpen::firstOpenAds = false;
        if (current()) ad.reset();
        isShowingAd = false;
        LoadAd();
    };
    loaded->onFailedToShow = [this, current](const std::string& reason) {
        engine::Log().info("Failed to present the ad (reason: {})", reason);
        AppOpen::firstOpenAds = false;
        if (current()) ad.reset();
        isShowingAd = false;
        LoadAd();
    };
    loaded->onOpened = [this] { isShowingAd = true; };
    loaded->onImpression = [] { engine::Log().debug("app-open impression recorded"); };
    loaded->onPaid = [weak](long long micros, const std::string& currency) {
        auto mine = weak.lock();
        ImpressionDimensions dims;
        dims.targetLevel = [] {
            auto* dc = DataController::Instance();
            return std::to_string(dc ? dc->Level() : 0);
        };
        AppOpenImpressionTracking::LogImpression(mine.get(), micros, currency, dims);
        engine::Log().info("Received paid event. (currency: {}, value: {}", currency, micros);
    };
}

// The limit itself is excluded: an advert 14,399 s old may show, one 14,400 s old may not.
bool AppOpenAdManager::IsAdAvailable() const { return ad && UtcNow() - loadTime < kMaxAgeSeconds; }

void AppOpenAdManager::ShowAdIfAvailable() {
    if (!IsAdAvailable() || isShowingAd) {
        engine::Log().info("Availble Ads: {} {}", IsAdAvailable(), isShowingAd);
        return;
    }
    engine::Log().info("Show Ads");
    platform::AdMediation::Instance().ShowAppOpenAd(ad);
    // The replacement is requested while this advert is up, so `ad` may already hold the newer one
    // when the close event arrives; the handlers' current() check covers that case.
    LoadAd();
}

// ---- The component ----

void AppOpen::ResetFlags() {
    overload = firstOpenAds = firstLoad = inited = false;
    canShowOpenAds = true;
    isJustAdsReward = isJustAdsFull = isJustIAP = false;
    // Raising both serials keeps timers of the previous run from clearing flags of the new one.
    ++iapSerial;
    ++adsFullSerial;
}

void AppOpen::StartIAP() {
    isJustIAP = true;
    ++iapSerial;
}

void AppOpen::CountDownAfterIAP() {
    const unsigned mine = ++iapSerial;
    engine::RunAfterRealtime(kAfterIAPSeconds, [mine] {
        if (mine == iapSerial) isJustIAP = false;
    });
}

void AppOpen::CountDownAfterAdsFull() {
    isJustAdsFull = true;
    const unsigned mine = ++adsFullSerial;
    // Game time here, unlike the real time of the purchase countdown.
    engine::RunAfterGameTime(kAfterAdsFullSeconds, [mine] {
        if (mine == adsFullSerial) isJustAdsFull = false;
    });
}

void AppOpen::Awake() { ClaimInstance(); }

void AppOpen::OnDestroy() { ReleaseInstance(); }

void AppOpen::Init() {
    auto* self = Instance();
    if (!self) return;
    engine::Log().info("Init Open ads");
    inited = true;
    if (self->IsActiveAndEnabled()) self->StartRoutine(self->FirstOpenSequence());
}

engine::Routine AppOpen::IECountDown() {
    if (!platform::Network::IsReachable()) {
        overload = true;
        co_return;
    }
    co_await engine::WaitRealtime(kCountDownSeconds);
    overload = true;
}

engine::Routine AppOpen::FirstOpenSequence() {
    co_await engine::WaitSeconds(0.1);
    const int playerClass = PlayerClass();
    engine::Log().info("Curr type user {}", playerClass);
    auto& manager = AppOpenAdManager::Instance();
    manager.LoadAd();
    // The load above is started for every player class; the classes without adverts only end the
    // start-up wait here.
    if (!GetsAppOpenAdverts(playerClass)) {
        firstLoad = true;
        overload = true;
        co_return;
    }
    StartRoutine(IECountDown());
    // Three things can end this wait: a filled load (1), a failed one (-1), or overload, which
    // IECountDown sets after 10 s or at once without a network.
    co_await engine::Until([&manager] { return manager.hasOpenAds != 0 || overload; });
    if (!platform::Network::IsReachable() || firstLoad || !manager.ad) {
        co_await engine::WaitSeconds(0.1);
        // overload is not touched on this exit; IECountDown, started above, sets it.
        firstLoad = true;
        co_return;
    }
    firstLoad = true;
    manager.ShowAdIfAvailable();
    // The loader waits while the advert is up; it clears this when the advert closes or fails.
    firstOpenAds = manager.isShowingAd || platform::AdMediation::Instance().IsShowingAd();
    // firstOpenAds is settled before overload is raised here, so code released by overload already
    // sees whether an advert is up.
    co_await engine::WaitSeconds(0.1);
    overload = true;
    co_await engine::WaitSeconds(0.1);
    firstLoad = true;
}

void AppOpen::OnApplicationPause(bool paused) {
    if (paused) return;
    if (isJustAdsReward) {
        // Used up by a single resume, whereas isJustAdsFull and isJustIAP below stay set until
        // their countdowns clear them.
        isJustAdsReward = false;
        engine::Log().info("open ads pause just reward ads");
        return;
    }
    auto* scenes = SceneController::Instance();
    if ((scenes && scenes->isLoading) || isJustAdsFull || isJustIAP) return;
    engine::Log().info("Show pause");
    if (!inited || !GetsAppOpenAdverts(PlayerClass())) return;
    // The lock covers a quick second resume: one that comes 3 s after the first still finds
    // canShowOpenAds false.
    if (!canShowOpenAds) return;
    StartRoutine(ResumeLock());
    StartRoutine(ResumeSetUp());
}

engine::Routine AppOpen::ResumeLock() {
    canShowOpenAds = false;
    co_await engine::WaitRealtime(kResumeLockSeconds);
    canShowOpenAds = true;
}

engine::Routine AppOpen::ResumeSetUp() {
    co_await engine::WaitRealtime(0.1);
    if (!platform::Network::IsReachable()) co_return;
    auto& manager = AppOpenAdManager::Instance();
    // An advert held before the start-up decision is over is neither shown nor reloaded. With none
    // held, the load serves a later resume.
    if (manager.ad && firstLoad) manager.ShowAdIfAvailable();
    else if (!manager.ad) manager.LoadAd();
}

}  // namespace game
