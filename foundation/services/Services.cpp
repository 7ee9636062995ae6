#include "foundation/services/Services.h"

#include "engine/Log.h"
#include "platform/AdMediation.h"

namespace game {

Services& Services::Get() {
    static Services services;
    return services;
}

Services::Services() { Reset(); }

void Services::Reset() {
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
    panels_ = std::make_unique<IPanels>();
    ads_ = std::make_unique<IAds>();
    startup_ = std::make_unique<IStartupSteps>();
}

namespace {
void NotYet(const char* panel) { engine::Log().info("{} is not available yet", panel); }
}  // namespace

void IPanels::OpenShop(const std::string& focusRegion) {
    engine::Log().info("the shop ({}) is not available yet", focusRegion.empty() ? "default" : focusRegion);
}
void IPanels::OpenEnergyPanel() { NotYet("the energy purchase panel"); }
void IPanels::OpenCashExchange() { NotYet("the cash exchange panel"); }
void IPanels::OpenLevelPanel() { NotYet("the level panel"); }
bool IAds::IsRewardVideoAdsReady() { return platform::AdMediation::Instance().IsRewardedVideoReady(); }

void IAds::ShowVideoReward(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) {
    platform::AdMediation::Instance().ShowRewardedVideo(std::move(onUserEarnedReward), std::move(onAdClosed));
}

void IPanels::OpenItemChain(const std::string& itemId) {
    engine::Log().info("the item-chain panel ({}) is not available yet", itemId);
}


}  // namespace game
