#include "shop/ShopTutorial.h"
#include "shop/ShopServices.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "foundation/MessageManager.h"
#include "engine/Log.h"
#include "foundation/services/ShopSeam.h"
#include "shop/AdsController.h"
#include "shop/AdsFullCanvasController.h"
#include "shop/AppOpen.h"
#include "shop/BuyEnergyController.h"
#include "shop/CashExchangeController.h"
#include "shop/DailyPack.h"
#include "shop/RemoveAds.h"
#include "shop/GDPRController.h"
#include "shop/PackController.h"
#include "shop/PeltAdsController.h"
#include "shop/PeltAdsViews.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "foundation/MessageManager.h"
#include "shop/PurchaseRouter.h"
#include "shop/PlayerClassifyController.h"
#include "shop/ItemFreebiesController.h"
#include "shop/ShopOfferElements.h"
#include "shop/ShopPanelController.h"
#include "shop/StarterPackIcon.h"
#include "engine/ui/Canvas.h"

#include <memory>
#include <mutex>

namespace game {

namespace {

// Puts the offer buttons (starter and progress packs, daily offers, remove-ads) on the room's main
// screen each time the room has loaded; the room's own template knows nothing of the shop.
class RoomOffersHook final : public engine::Component, public IMessageHandle {
public:
    static constexpr const char* kTemplate = "RoomOffers";
    static constexpr const char* kPlace = "MainMenuState/Bottom";

    void Start() override {
        if (auto* bus = MessageManager::Instance()) loaded_ = bus->Subscribe(QelMessageType::OnLoadingCompleted, this);
    }
    void OnDestroy() override { loaded_ = {}; }
    void Handle(const Message&) override {
        if (!engine::Templates::Exists(kTemplate)) return;
        for (const auto& root : engine::Engine::Get().activeScene().roots()) {
            if (root->IsDestroying() || root->name != "MainCanvas") continue;
            engine::GameObject* place = root->Find(kPlace);
            if (!place || place->Find(kTemplate)) return;
            engine::Templates::Instantiate(kTemplate, place);
            return;
        }
    }

private:
    MessageSubscription loaded_;
};

std::string g_promoServer;

// Ticks the cross-promotion controller with game time (it lives with the managers, across scenes)
// and puts the promotion icon on the main screen each time the room's scene has loaded (the icon
// belongs to the shop, the screen to the room).
class PeltAdsUpdater final : public engine::Component, public IMessageHandle {
public:
    void Start() override {
        if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::OnLoadingCompleted, this);
    }
    void Update() override {
        if (auto* c = PeltAdsController::Instance()) c->Update(engine::Time::deltaTime());
    }
    void Handle(const Message& message) override {
        if (message.type == QelMessageType::OnLoadingCompleted) PeltAdsIcon::PlaceOnMainScreen();
    }

private:
    MessageSubscription subscription_;
};

// The game's cross-promotion controller, made at the first start of the game in this process and
// handed to the ad facade as a child provider (which owns it from then on).
void StartCrossPromotion() {
    static bool made = false;
    if (made) return;
    made = true;
    PeltAdsController::Options o;
    o.origin = g_promoServer;
    o.appKey = engine::Settings::Instance().GetString(PeltAdsController::kAppKeySetting, PeltAdsController::kDefaultAppKey);
    if (!PeltAdsController::IsAppKey(o.appKey)) {
        engine::Log().warn("cross-promotion: the stored app key is not 24 lower-case hexadecimal digits; the default is used");
        o.appKey = PeltAdsController::kDefaultAppKey;
    }
    o.os = 2;  // not Android
    auto controller = std::make_unique<PeltAdsController>(std::move(o));
    if (controller->IsInstance()) AdsController::Instance().AddChildProvider(std::move(controller));
}

struct ShopStartupSteps final : IStartupSteps {
    void AddManagers(engine::GameObject& managers) override {
        // A new run: the app-open flags and the advert held start afresh.
        AppOpen::ResetFlags();
        AppOpenAdManager::Instance().Reset();
        managers.AddComponent<AppOpen>();
        managers.AddComponent<RoomOffersHook>();
        StartCrossPromotion();
        managers.AddComponent<PeltAdsUpdater>();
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
    int GetAdsCooldownSetting(const std::string& placement) override {
        return ads.GetAdsSettingByName(placement).adsCooldown;
    }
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
    void OpenEnergyPanel() override { BuyEnergyController::Open(); }
    void TakeFirstFreeEnergy() override {
        if (auto* panel = BuyEnergyController::Find()) panel->OnBtnFree();
    }
    void OpenCashExchange() override { CashExchangeController::Open(); }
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

// The offer hub of the current scene for the folders below.
struct ShopOffers final : IOffers {
    void SpawnItemPack(const std::string& itemId) override {
        if (auto* hub = StarterPackIcon::Hub()) hub->SpawnItemPack(itemId);
    }
    bool HasStarterPackHub() override { return StarterPackIcon::Hub() != nullptr; }
    bool IsPackActive() override { return StarterPackIcon::IsPackActive(); }
    bool IsStarterPackActive() override { return StarterPackIcon::IsStarterPackActive(); }
    void OpenStarterPack() override {
        if (auto* hub = StarterPackIcon::Hub()) hub->OnClick({});
    }
    void CheckOpenPanelStater() override {
        if (auto* hub = StarterPackIcon::Hub()) hub->CheckOpenPanelStater();
    }
    void SpawnInventoryPack() override {
        if (auto* hub = StarterPackIcon::Hub()) hub->SpawnInventoryPack();
    }
    bool SpwanMiniPack(engine::GameObject& parent) override {
        auto* hub = StarterPackIcon::Hub();
        return hub && hub->SpwanMiniPack(parent);
    }

};

}  // namespace

void SetCrossPromoServer(const std::string& origin) { g_promoServer = origin; }

void RegisterShopServices() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterConsentComponents();
        RegisterLeadInComponents();
        RegisterPeltAdsComponents();
        promo::InstallCreativePictures();
    });
    RegisterPackComponents();
    RegisterShopPanelComponents();
    RegisterItemFreebiesComponents();
    RegisterShopOfferComponents();
    RegisterBuyEnergyComponents();
    RegisterCashExchangeComponents();
    RegisterStarterPackComponents();
    RegisterDailyPackComponents();
    RegisterRemoveAdsComponents();
    Service<IOffers>::Install(std::make_unique<ShopOffers>());
    RegisterShopTutorial();
    Service<IShopPanels>::Install(std::make_unique<ShopPanels>());
    Service<IStartupSteps>::Install(std::make_unique<ShopStartupSteps>());
    AdsController::Instance().OnRegistration();
    Service<IAds>::Install(std::make_unique<ShopAds>());
    Service<IShopLoadSteps>::Install(std::make_unique<ShopLoadSteps>());
    Service<IPlayerClass>::Install(std::make_unique<ShopPlayerClass>());
}

}  // namespace game
