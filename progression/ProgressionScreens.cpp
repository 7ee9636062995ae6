#include "progression/ProgressionScreens.h"

#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/RewardPanelController.h"
#include "progression/UIController.h"

namespace game {

void RegisterProgressionScreens() {
    using engine::Templates;
    RegisterItemDoneTask();
    RegisterRewardPopup();
    Templates::Register<UIController>("UIController")
        .Field("AniRight", &UIController::AniRight)
        .Field("AniBotRight", &UIController::AniBotRight)
        .Field("AniBotLeft", &UIController::AniBotLeft)
        .Field("AniTopRight", &UIController::AniTopRight)
        .Field("AniLeft", &UIController::AniLeft)
        .Field("tfInQueue", &UIController::tfInQueue)
        .Field("QueueObject", &UIController::QueueObject)
        .Field("goBtnPlay", &UIController::goBtnPlay)
        .Field("MainMenuItemTarget", &UIController::MainMenuItemTarget)
        .Field("flyLayer", &UIController::flyLayer);
    AddScreenOverlay("UIController", [] { Templates::Instantiate(UIController::kTemplate); });
}

}  // namespace game
