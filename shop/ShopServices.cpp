#include "shop/ShopServices.h"

#include "engine/GameObject.h"
#include "foundation/services/ShopSeam.h"
#include "shop/AppOpen.h"
#include "shop/GDPRController.h"

#include <memory>

namespace game {

namespace {

struct ShopStartupSteps final : IStartupSteps {
    void AddManagers(engine::GameObject& managers) override { managers.AddComponent<AppOpen>(); }
    void ShowConsentForm() override { GDPRController::ShowUMP(); }
    bool IsConsentDone() override { return GDPRController::doneLoaded; }
    void SkipFirstOpenAdvert() override { AppOpen::overload = true; }
    void StartCountDown(engine::Component& host) override { host.StartRoutine(AppOpen::IECountDown()); }
    void StartFirstOpenAdvert() override { AppOpen::Init(); }
    bool IsFirstOpenAdvertStepOver() override { return AppOpen::overload; }
    bool IsFirstOpenAdvertShowing() override { return AppOpen::firstOpenAds; }
};

}  // namespace

void RegisterShopServices() { Service<IStartupSteps>::Install(std::make_unique<ShopStartupSteps>()); }

}  // namespace game
