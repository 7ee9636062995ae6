#include "foundation/services/Services.h"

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
    startup_ = std::make_unique<IStartupSteps>();
}

}  // namespace game
