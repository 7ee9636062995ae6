#pragma once
// What the lower folders ask of the shop, its offers and its advertising, and the shop's steps of
// the start-up and the data load. The shop installs each in its registration; until it provides an
// operation, that operation's default answers as the game does without a shop: no adverts, no
// quotas, no offers, every start-up step done at once, rewarded videos straight from the mediation
// stand-in.
#include "engine/Math.h"
#include "foundation/services/Seam.h"

#include <functional>
#include <string>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

// The shop's panels: the shop itself, energy purchase and cash exchange.
struct IShopPanels {
    virtual ~IShopPanels() = default;
    // The shop on "GemsShop", "CoinShop", "ItemsShop" or "" (the shop's own default).
    virtual void OpenShop(const std::string& /*focusRegion*/) { NotAvailable("IShopPanels::OpenShop"); }
    // The energy purchase panel with its after-close follow-up switched on.
    virtual void OpenEnergyPanel() { NotAvailable("IShopPanels::OpenEnergyPanel"); }
    // The open energy panel's first free energy (its free button), as a tutorial's tap forwards it.
    virtual void TakeFirstFreeEnergy() { NotAvailable("IShopPanels::TakeFirstFreeEnergy"); }
    virtual void OpenCashExchange() { NotAvailable("IShopPanels::OpenCashExchange"); }
    virtual bool IsShopPanelOpen() { return NotAvailable("IShopPanels::IsShopPanelOpen", false); }
    // Drops the follow-up the open shop panel would run when it closes.
    virtual void ClearShopActionAfterClose() { NotAvailable("IShopPanels::ClearShopActionAfterClose"); }
    // With a shop panel open: the world positions of its own coin, gem and energy counters.
    virtual bool ShopCounterPositions(engine::Vec2& /*coin*/, engine::Vec2& /*gem*/, engine::Vec2& /*energy*/) {
        return NotAvailable("IShopPanels::ShopCounterPositions", false);
    }
};

// The advertising facade: placements, quotas, cool-downs, interstitials and the banner.
struct IAds {
    virtual ~IAds() = default;
    virtual bool CanShowAds(const std::string& /*placement*/) { return NotAvailable("IAds::CanShowAds", false); }
    virtual bool CanShowAdsWithQuota(const std::string& /*placement*/) {
        return NotAvailable("IAds::CanShowAdsWithQuota", true);
    }
    virtual bool HasCooldown(const std::string& /*placement*/) { return NotAvailable("IAds::HasCooldown", false); }
    virtual bool IsRewardVideoAdsReady();
    // Shows a rewarded video: onEarned when the reward is earned, onClosed (may be empty) when it
    // closes; with no video ready neither runs.
    virtual void ShowVideoReward(std::function<void()> onEarned, std::function<void()> onClosed);
    // A completed view of the placement (its count and cool-down; the "ads_viewed" event).
    virtual void OnWatchAdsCompleted(const std::string& /*placement*/) { NotAvailable("IAds::OnWatchAdsCompleted"); }
    // The placement's views counted on the day of its last view; ask CanShowAds first so that a
    // count from an earlier day reads 0.
    virtual int GetAdsCount(const std::string& /*placement*/) { return NotAvailable("IAds::GetAdsCount", 0); }
    // Seconds left of the placement's cool-down; 0 when none runs.
    virtual int GetAdsCooldownSecond(const std::string& /*placement*/) {
        return NotAvailable("IAds::GetAdsCooldownSecond", 0);
    }
    // The placement's configured cool-down in seconds (1800 unless its setting says otherwise).
    virtual int GetAdsCooldownSetting(const std::string& /*placement*/) {
        return NotAvailable("IAds::GetAdsCooldownSetting", 1800);
    }
    virtual bool IsInterstitialReady() { return NotAvailable("IAds::IsInterstitialReady", false); }
    // The interstitial lead-in; `then` runs when it has closed.
    virtual void ShowInterstitialLeadIn(std::function<void()> then) {
        NotAvailable("IAds::ShowInterstitialLeadIn");
        if (then) then();
    }
    virtual void AddToMapCount() { NotAvailable("IAds::AddToMapCount"); }        // a claimed order
    virtual void AddDoneLevelCount() { NotAvailable("IAds::AddDoneLevelCount"); }  // a level-up
    virtual void AddDecorCount() { NotAvailable("IAds::AddDecorCount"); }          // the decoration button
    // The app-open advert's pause after a full-screen advert.
    virtual void CountDownAfterAdsFull() { NotAvailable("IAds::CountDownAfterAdsFull"); }
    // The starter pack shown by the advertising rules; false when none was shown.
    virtual bool ShowStarter() { return NotAvailable("IAds::ShowStarter", false); }
    // The board's menu button took the player back to the room: the room may offer the starter pack.
    virtual void SetShowStarter(bool /*show*/) { NotAvailable("IAds::SetShowStarter"); }
    virtual bool IsBannerShowed() { return NotAvailable("IAds::IsBannerShowed", false); }
    virtual void SetActiveBanner(bool /*active*/) { NotAvailable("IAds::SetActiveBanner"); }
    virtual void ShowBannerAds() { NotAvailable("IAds::ShowBannerAds"); }
    virtual void HideBannerAds() { NotAvailable("IAds::HideBannerAds"); }
};

// The offers: item packs, the starter pack and its hub.
struct IOffers {
    virtual ~IOffers() = default;
    // The item-pack offer after a merge into the item.
    virtual void SpawnItemPack(const std::string& /*itemId*/) { NotAvailable("IOffers::SpawnItemPack"); }
    virtual bool HasStarterPackHub() { return NotAvailable("IOffers::HasStarterPackHub", false); }
    virtual bool IsPackActive() { return NotAvailable("IOffers::IsPackActive", false); }
    virtual bool IsStarterPackActive() { return NotAvailable("IOffers::IsStarterPackActive", false); }
    virtual void OpenStarterPack() { NotAvailable("IOffers::OpenStarterPack"); }
    virtual void CheckOpenPanelStater() { NotAvailable("IOffers::CheckOpenPanelStater"); }
    // The inventory-pack offer when the inventory is full.
    virtual void SpawnInventoryPack() { NotAvailable("IOffers::SpawnInventoryPack"); }
    // Places the small view of the offer on show under `parent`; false when none was placed.
    virtual bool SpwanMiniPack(engine::GameObject& /*parent*/) { return NotAvailable("IOffers::SpwanMiniPack", false); }
};

// The shop's steps of the game-data load.
struct IShopLoadSteps {
    virtual ~IShopLoadSteps() = default;
    // The silent purchase processor may deliver.
    virtual void AllowSilentPurchases() { NotAvailable("IShopLoadSteps::AllowSilentPurchases"); }
    virtual void LoadPlayerClassify() { NotAvailable("IShopLoadSteps::LoadPlayerClassify"); }
    virtual void LoadAdsData() { NotAvailable("IShopLoadSteps::LoadAdsData"); }
};

// The shop's start-up steps: its long-lived managers, the consent form and the first-open advert
// before the first room.
struct IStartupSteps {
    virtual ~IStartupSteps() = default;
    // On the (switched-off) managers object.
    virtual void AddManagers(engine::GameObject& /*managers*/) { NotAvailable("IStartupSteps::AddManagers"); }
    virtual void ShowConsentForm() { NotAvailable("IStartupSteps::ShowConsentForm"); }
    virtual bool IsConsentDone() { return NotAvailable("IStartupSteps::IsConsentDone", true); }
    // No network: the advert step is over.
    virtual void SkipFirstOpenAdvert() { NotAvailable("IStartupSteps::SkipFirstOpenAdvert"); }
    // The step's time limit, run on `host`.
    virtual void StartCountDown(engine::Component& /*host*/) { NotAvailable("IStartupSteps::StartCountDown"); }
    virtual void StartFirstOpenAdvert() { NotAvailable("IStartupSteps::StartFirstOpenAdvert"); }
    virtual bool IsFirstOpenAdvertStepOver() { return NotAvailable("IStartupSteps::IsFirstOpenAdvertStepOver", true); }
    virtual bool IsFirstOpenAdvertShowing() { return NotAvailable("IStartupSteps::IsFirstOpenAdvertShowing", false); }
};

// The player's class 0..6, which chooses the advertising rules.
struct IPlayerClass {
    virtual ~IPlayerClass() = default;
    virtual int GetPlayerClassifyLevel() { return NotAvailable("IPlayerClass::GetPlayerClassifyLevel", 0); }
};

}  // namespace game
