#include "shop/AppOpen.h"

#include "engine/Delayed.h"
#include "engine/Log.h"
#include "foundation/services/ShopSeam.h"
#include "platform/AdMediation.h"
#include "platform/DeviceInfo.h"

namespace game {

bool AppOpen::overload = false;
bool AppOpen::firstOpenAds = false;
bool AppOpen::isJustIAP = false;

namespace {
unsigned iapSerial = 0;
}  // namespace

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

void AppOpen::Awake() { ClaimInstance(); }

void AppOpen::OnDestroy() { ReleaseInstance(); }

void AppOpen::Init() {
    auto* self = Instance();
    if (!self) return;
    self->initialised = true;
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
    const int playerClass = Service<IPlayerClass>::Get().GetPlayerClassifyLevel();
    auto& ads = platform::AdMediation::Instance();
    ads.LoadAppOpenAd({});
    if (playerClass != 2 && playerClass != 3) {
        overload = true;
        co_return;
    }
    StartRoutine(IECountDown());
    auto loadedOrOver = [&ads] { return ads.IsAppOpenAdLoaded() || overload; };
    co_await engine::Until(loadedOrOver);
    if (!platform::Network::IsReachable() || triedFirstOpen || !ads.IsAppOpenAdLoaded()) co_return;
    triedFirstOpen = true;
    firstOpenAds = true;
    engine::Log().info("first-open advert shown");
    ads.ShowAppOpenAd([](bool) { firstOpenAds = false; });
    co_await engine::WaitSeconds(0.1);
    overload = true;
}

}  // namespace game
