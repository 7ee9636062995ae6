#pragma once
// The room and main screen's meeting points with the rest of the game.
// - IDecorationService: what lower code (the data load, the task list and task panel) asks of the
//   furniture; the room installs it.
// - IRoomPanels: what the main screen and the skin chooser open or ask in panels and managers
//   owned by other code (top bar, level panel, reward popup, task detail, shop, adverts, offers,
//   live events, account); each owner installs its part. Every default does nothing and answers
//   "no", so the room works, quietly, while a panel does not exist yet.
#include "engine/Math.h"
#include "records/GameTask.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game {

struct IDecorationService {
    virtual ~IDecorationService() = default;
    virtual void LoadDecorationData() {}
    virtual void ShowTaskDetail(const GameTask& /*task*/) {}
    virtual void FocusTask(const GameTask& /*task*/) {}
    virtual void SetDecorationSkin(int /*id*/, int /*skin*/, bool /*isTaskDecoration*/) {}
};

struct IRoomPanels {
    virtual ~IRoomPanels() = default;
    // Orders and progression.
    // Opens the task detail panel of the task; false when there is no panel to open.
    virtual bool SpawnTaskDetailPanel(const GameTask& /*task*/) { return false; }
    // The reward popup over a list of item id -> count (it credits only type 210 and "901_10_1").
    virtual void SpawnRewardPanel(const std::vector<std::pair<std::string, std::string>>& /*items*/) {}
    virtual bool DailyMissionsCheckNotification() { return false; }
    virtual void OnAddDailyMissionsDataValue(int /*missionId*/, int /*increment*/) {}
    // Top bar.
    virtual void OpenLevelPanel() {}  // TopBarController.OnClickLevelBtn
    virtual void OpenShop(const std::string& /*region*/) {}  // TopBarController.OnClickOpenShop
    virtual bool IsShopPanelOpen() { return false; }
    virtual void ClearShopActionAfterClose() {}
    virtual void HideCloud3() {}  // TopBarController.HideCloud3
    // Flights from a point in interface space to the counters; false when no top bar is shown.
    virtual bool SpawnEarnGoldEffect(engine::Vec2 /*from*/, int /*amount*/) { return false; }
    virtual bool SpawnEarnRubyEffect(engine::Vec2 /*from*/, int /*amount*/) { return false; }
    virtual bool SpawnEarnEnergyEffect(engine::Vec2 /*from*/, int /*amount*/) { return false; }
    // Adverts.
    virtual bool IsInterstitialReady() { return false; }
    virtual bool IsRewardVideoAdsReady() { return false; }
    virtual bool IsBannerShowed() { return false; }
    virtual void SetActiveBanner(bool /*active*/) {}
    virtual void ShowBannerAds() {}
    virtual void HideBannerAds() {}
    virtual bool ShowStarter() { return false; }  // AdsController.ShowStarter
    virtual void AddDecorCount() {}               // AdsController.currentDecorCount += 1
    // The interstitial lead-in canvas with its continuation.
    virtual void ShowInterstitialLeadIn(std::function<void()> then) {
        if (then) then();
    }
    virtual void CountDownAfterAdsFull() {}  // AppOpen.CountDownAfterAdsFull
    // Offers.
    virtual bool HasStarterPackHub() { return false; }
    virtual bool IsPackActive() { return false; }
    virtual bool IsStarterPackActive() { return false; }
    virtual void OpenStarterPack() {}         // StarterPackIcon.OnClick without a callback
    virtual void CheckOpenPanelStater() {}    // StarterPackIcon.CheckOpenPanelStater
    // Live events.
    virtual void LiveopsCheckEvent() {}
    virtual void ShowEventPopups(int /*index*/) {}
    virtual bool CanShowEndLeaderboard() { return false; }
    virtual void ShowEventEndPopups() {}
    // Account.
    virtual bool IsLoggedIn() { return false; }
};

class RoomServices {
public:
    static RoomServices& Get();
    IDecorationService& decoration() { return *decoration_; }
    IRoomPanels& panels() { return *panels_; }
    void Install(std::unique_ptr<IDecorationService> s) { decoration_ = s ? std::move(s) : std::make_unique<IDecorationService>(); }
    void Install(std::unique_ptr<IRoomPanels> s) { panels_ = s ? std::move(s) : std::make_unique<IRoomPanels>(); }
    void Reset();  // back to the do-nothing defaults (tests)

private:
    RoomServices() { Reset(); }
    std::unique_ptr<IDecorationService> decoration_;
    std::unique_ptr<IRoomPanels> panels_;
};

}  // namespace game
