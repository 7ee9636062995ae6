/*
 * Owns one implementation of each service interface behind a single process-wide object and
 * supplies the defaults that do more than return a fixed value. The constructor fills the slots
 * through Reset, and Install swaps a null for a fresh default, so the accessors can dereference
 * without a check. Default panel requests are only logged, while rewarded-video calls go on to the
 * ad mediation.
 */
#include "foundation/services/Services.h"

#include "engine/Log.h"
#include "platform/AdMediation.h"

namespace game {

Services& Services::Get() {
    static Services services;
    return services;
}

Services::Services() { Reset(); }

// Destroys whatever was installed, so a reference taken from an accessor earlier dangles
// afterwards. A new service needs its line here too, or its slot stays null until an Install.
void Services::Reset() {
    notifications_ = std::make_unique<INotifications>();
    boardHosts_ = std::make_unique<IBoardHosts>();
    dailyTasks_ = std::make_unique<IDailyTasksManager>();
    dailyMissions_ = std::make_unique<IDailyMissionsController>();
    api_ = std::make_unique<IAPIController>();
    liveops_ = std::make_unique<ILiveopsController>();
    adjust_ = std::make_unique<IAdjustTrackingController>();
    ui_ = std::make_unique<IUIController>();
    board_ = std::make_unique<IBoardScene>();
    topBar_ = std::make_unique<ITopBar>();
    loadSteps_ = std::make_unique<ILoadSteps>();
    playerClass_ = std::make_unique<IPlayerClass>();
    shopPanels_ = std::make_unique<IShopPanels>();
    itemChain_ = std::make_unique<IItemChainPanel>();
    room_ = std::make_unique<IRoomScreen>();
    levelPanel_ = std::make_unique<ILevelPanel>();
    ads_ = std::make_unique<IAds>();
    startup_ = std::make_unique<IStartupSteps>();
}

void PanelNotAvailable(const std::string& panel) { engine::Log().info("{} is not available yet", panel); }

void IShopPanels::OpenShop(const std::string& focusRegion) {
    // An empty region logs "the shop (default) is not available yet".
    engine::Log().info("the shop ({}) is not available yet", focusRegion.empty() ? "default" : focusRegion);
}
void IShopPanels::OpenEnergyPanel() { PanelNotAvailable("the energy purchase panel"); }
void IShopPanels::OpenCashExchange() { PanelNotAvailable("the cash exchange panel"); }
void ILevelPanel::Open() { PanelNotAvailable("the level panel"); }
void IItemChainPanel::Open(const std::string& itemId) {
    engine::Log().info("the item-chain panel ({}) is not available yet", itemId);
}
bool IAds::IsRewardVideoAdsReady() { return platform::AdMediation::Instance().IsRewardedVideoReady(); }
void IAds::ShowVideoReward(std::function<void()> onEarned, std::function<void()> onClosed) {
    platform::AdMediation::Instance().ShowRewardedVideo(std::move(onEarned), std::move(onClosed));
}


}  // namespace game
