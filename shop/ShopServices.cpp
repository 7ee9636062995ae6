#include "shop/ShopTutorial.h"
#include "shop/ShopServices.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/services/ShopSeam.h"
#include "shop/AdsController.h"
#include "shop/AdsFullCanvasController.h"
#include "shop/AppOpen.h"
#include "shop/GDPRController.h"
#include "shop/PackController.h"
#include "shop/PurchaseRouter.h"
#include "shop/PlayerClassifyController.h"
#include "shop/ItemFreebiesController.h"
#include "shop/ShopOfferElements.h"
#include "shop/ShopPanelController.h"
#include "engine/ui/Canvas.h"

#include <memory>
#include <mutex>

namespace game {

namespace {

struct ShopStartupSteps final : IStartupSteps {
    void AddManagers(engine::GameObject& managers) override {
        // A new run: the app-open flags and the advert held start afresh.
        AppOpen::ResetFlags();
        AppOpenAdManager::Instance().Reset();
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

// The advertising facade for the folders below.
struct ShopAds final : IAds {
    AdsController& ads = AdsController::Instance();

    bool CanShowAds(const std::string& placement) override { return ads.CanShowAds(placement); }
    bool CanShowAdsWithQuota(const std::string& placement) override { return ads.CanShowAdsWithQuota(placement); }
    bool HasCooldown(const std::string& placement) override { return ads.HasCooldown(placement); }
    bool IsRewardVideoAdsReady() override { return ads.IsRewardVideoAdsReady(); }
    void ShowVideoReward(std::function<void()> onEarned, std::function<void()> onClosed) override {
        ads.ShowVideoReward(std::move(onEarned), std::move(onClosed));
    }
    void OnWatchAdsCompleted(const std::string& placement) override { ads.OnWatchAdsCompleted(placement); }
    int GetAdsCount(const std::string& placement) override { return ads.GetAdsDataByName(placement).adsCount; }
    int GetAdsCooldownSecond(const std::string& placement) override { return ads.GetAdsCooldownSecond(placement); }
    bool IsInterstitialReady() override { return ads.IsInterstitialReady(); }
    void ShowInterstitialLeadIn(std::function<void()> then) override { game::ShowInterstitialLeadIn(std::move(then)); }
    void CountDownAfterAdsFull() override { AppOpen::CountDownAfterAdsFull(); }
    void AddToMapCount() override { ++ads.currentToMapCount; }
    void AddDoneLevelCount() override { ++ads.currentDoneLevelCount; }
    void AddDecorCount() override { ++ads.currentDecorCount; }
    bool ShowStarter() override { return ads.ShowStarter; }
    void SetShowStarter(bool show) override { ads.ShowStarter = show; }
    bool IsBannerShowed() override { return ads.IsBannerShowwed(); }
    void SetActiveBanner(bool active) override { ads.activeBanner = active; }
    void ShowBannerAds() override { ads.ShowBannerAds(); }
    void HideBannerAds() override { ads.HideBannerAds(); }
};

// The shop's steps of the data load: the player class first, then the advert counters.
struct ShopLoadSteps final : IShopLoadSteps {
    // The record is loaded: the purchases the store completed meanwhile are granted now.
    void AllowSilentPurchases() override { PurchaseRouter::Instance().AllowSilentPurchases(); }
    void LoadPlayerClassify() override { PlayerClassifyController::Instance().LoadData(); }
    void LoadAdsData() override { AdsController::Instance().LoadAdsData(); }
};

struct ShopPlayerClass final : IPlayerClass {
    int GetPlayerClassifyLevel() override { return PlayerClassifyController::Instance().GetPlayerClassifyLevel(); }
};

// The shop panel for the folders below.
struct ShopPanels final : IShopPanels {
    void OpenShop(const std::string& focusRegion) override {
        // One shop at a time: a second request turns the open one to the asked tab.
        if (auto* open = ShopPanelController::Find()) {
            open->focusRegion = focusRegion;  // when its opening has not run yet, it opens there
            open->ChooseShopElement(focusRegion);
            return;
        }
        ShopPanelController::Spawn(focusRegion);
    }
    bool IsShopPanelOpen() override { return ShopPanelController::Find() != nullptr; }
    void ClearShopActionAfterClose() override {
        if (auto* open = ShopPanelController::Find()) open->SetActionAfterClose(false);
    }
    bool ShopCounterPositions(engine::Vec2& coin, engine::Vec2& gem, engine::Vec2& energy) override {
        auto* open = ShopPanelController::Find();
        if (!open || !open->tfCoin || !open->tfRuby || !open->tfEnergy) return false;
        coin = engine::ui::WorldPosition(*open->tfCoin.Get());
        gem = engine::ui::WorldPosition(*open->tfRuby.Get());
        energy = engine::ui::WorldPosition(*open->tfEnergy.Get());
        return true;
    }
};

}  // namespace

void RegisterShopServices() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterConsentComponents();
        RegisterLeadInComponents();
    });
    RegisterPackComponents();
    RegisterShopPanelComponents();
    RegisterItemFreebiesComponents();
    RegisterShopOfferComponents();
    RegisterShopTutorial();
    Service<IShopPanels>::Install(std::make_unique<ShopPanels>());
    Service<IStartupSteps>::Install(std::make_unique<ShopStartupSteps>());
    AdsController::Instance().OnRegistration();
    Service<IAds>::Install(std::make_unique<ShopAds>());
    Service<IShopLoadSteps>::Install(std::make_unique<ShopLoadSteps>());
    Service<IPlayerClass>::Install(std::make_unique<ShopPlayerClass>());
}

}  // namespace game
