#include "shop/ShopServices.h"

#include "engine/GameObject.h"
#include "foundation/services/ShopSeam.h"
#include "shop/AppOpen.h"
#include "shop/GDPRController.h"
#include "shop/PurchaseRouter.h"

#include <memory>

namespace game {

namespace {

struct ShopStartupSteps final : IStartupSteps {
    void AddManagers(engine::GameObject& managers) override {
        managers.AddComponent<AppOpen>();
        // The store is started before the record loads: what it delivers waits in the router.
        PurchaseRouter::Instance().Start();
    }
    void ShowConsentForm() override { GDPRController::ShowUMP(); }
    bool IsConsentDone() override { return GDPRController::doneLoaded; }
    void SkipFirstOpenAdvert() override { AppOpen::overload = true; }
    void StartCountDown(engine::Component& host) override { host.StartRoutine(AppOpen::IECountDown()); }
    void StartFirstOpenAdvert() override { AppOpen::Init(); }
    bool IsFirstOpenAdvertStepOver() override { return AppOpen::overload; }
    bool IsFirstOpenAdvertShowing() override { return AppOpen::firstOpenAds; }
};

// The record is loaded: the purchases the store completed meanwhile are granted now.
struct ShopLoadSteps final : IShopLoadSteps {
    void AllowSilentPurchases() override { PurchaseRouter::Instance().AllowSilentPurchases(); }
};

}  // namespace

void RegisterShopServices() {
    Service<IStartupSteps>::Install(std::make_unique<ShopStartupSteps>());
    Service<IShopLoadSteps>::Install(std::make_unique<ShopLoadSteps>());
}

}  // namespace game
