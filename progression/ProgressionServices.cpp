/*
 * Installs the progression implementations behind the service interfaces, so that lower layers can
 * show rewards, open the gift code panel and reach tasks and missions. The two hosts are stateless
 * forwarders, while the task manager and the missions controller are objects owned by their
 * service slots.
 */
#include "progression/ProgressionServices.h"

#include "engine/Sprites.h"
#include "progression/NewTaskUIItemController.h"

#include "foundation/services/ProgressionSeam.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailyTasksManager.h"
#include "progression/DiscoveryRewardsPanel.h"
#include "progression/GiftCodePanel.h"
#include "progression/ProgressionScreens.h"
#include "progression/RewardPanelController.h"
#include "progression/Tutorials.h"
#include "records/Pack.h"

#include <memory>

namespace game {

namespace {
// The reward and discovery popups for the code below this folder (the board's lucky bubble, merges).
struct RewardHost final : IUIController {
    // The popup takes a Pack, so the bare list is wrapped in one with its other fields left at
    // their defaults.
    void ShowRewardPopup(const std::vector<KeyValue>& items) override {
        Pack pack;
        pack.Items = items;
        RewardPanelController::Spawn(RewardPanelController::kTemplate, pack);
    }
    void ShowDiscoveryReward(const std::string& itemId, int level) override { DiscoveryRewardsPanel::Show(itemId, level); }
};

struct GiftCodeHost final : IGiftCode {
    void OpenGiftCodePanel() override { GiftCodePanelController::Open(); }
};
}  // namespace

void RegisterProgressionServices() {
    // The order cards' customers are drawn from data/art/people.
    engine::Sprites::SetVectorFolder(NewTaskUIItemController::kCustomerPicturePrefix, "art/people");
    RegisterProgressionScreens();
    RegisterTutorials();
    Service<IUIController>::Install(std::make_unique<RewardHost>());
    Service<IGiftCode>::Install(std::make_unique<GiftCodeHost>());
    Service<IDailyTasksManager>::Install(std::make_unique<DailyTasksManager>());
    // The missions are loaded during this call, so whatever LoadMissions reads must be ready
    // before registration.
    Service<IDailyMissionsController>::Install(
        std::make_unique<DailyMissionsController>(DailyMissionsController::LoadMissions()));
}

}  // namespace game
