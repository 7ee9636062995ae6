/*
 * Connects the order, level, reward and gift screens to the rest of the game at startup.
 * RegisterProgressionScreens first registers the view components with the templates, then installs
 * small adapters as services so that other code can open panels without knowing their classes, and
 * last adds the overlays that instantiate those templates. The overlay callbacks for the board
 * look at the active scene themselves, because they are registered without naming a screen.
 */
#include "progression/ProgressionScreens.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "foundation/services/ProgressionSeam.h"
#include "progression/DailyMissionPanel.h"
#include "progression/DailytaskUIController.h"
#include "progression/DiscoveryRewardsPanel.h"
#include "progression/FreeGiftPanel.h"
#include "progression/GiftCodePanel.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/LuckyGiftViews.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/PanelLevelController.h"
#include "progression/RelaxCorner.h"
#include "progression/RewardPanelController.h"
#include "progression/TaskDetailPanel.h"
#include "progression/TaskPanelController.h"
#include "progression/UIController.h"

namespace game {

using engine::GameObject;

namespace {
// Used both to test for the template and to instantiate it, so the two calls cannot drift apart.
constexpr const char* kBoardMissionButton = "DailyMissionBoardButton";
struct LevelPanel final : ILevelPanel {
    void Open() override { PanelLevelController::Open(); }
};
struct TaskPanel final : ITaskPanel {
    void ShowTaskPanel() override { TaskPanelController::Open(); }
};
// Callers of the service learn whether a panel was created, not which one: the pointer from Spawn
// is reduced to true or false.
struct TaskDetail final : ITaskDetailPanel {
    bool Spawn(const GameTask& task) override { return TaskDetailPanel::Spawn(task) != nullptr; }
};
}  // namespace

void RegisterProgressionScreens() {
    using engine::Templates;
    RegisterItemDoneTask();
    RegisterRewardPopup();
    RegisterLevelPanel();
    RegisterOrderStrip();
    RegisterOrderCard();
    RegisterDailyOrderCard();
    RegisterTaskPanel();
    RegisterTaskDetailPanel();
    RegisterDailyMissionViews();
    RegisterFreeGiftViews();
    RegisterGiftCodePanel();
    RegisterDiscoveryRewardsPanel();
    RegisterRelaxCornerViews();
    RegisterLuckyGiftViews();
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
    // Each Install hands ownership of its adapter to the service slot; the adapters hold no state
    // and forward to static functions.
    Service<ILevelPanel>::Install(std::make_unique<LevelPanel>());
    Service<ITaskPanel>::Install(std::make_unique<TaskPanel>());
    Service<ITaskDetailPanel>::Install(std::make_unique<TaskDetail>());
    // No scene test here, unlike the three overlays below: this one is instantiated wherever the
    // callback runs.
    AddScreenOverlay("UIController", [] { Templates::Instantiate(UIController::kTemplate); });
    // The order strip belongs to the board: it is built with the board's screen.
    AddScreenOverlay("OrderStrip", [] {
        if (engine::Engine::Get().activeScene().name() != "Merge") return;
        // Instantiate may give null and the template may lack the component; in both cases
        // SetUpData is skipped and the strip is left unfilled.
        GameObject* go = Templates::Instantiate(NewTaskUIController::kTemplate);
        if (auto* strip = go ? go->GetComponent<NewTaskUIController>() : nullptr) strip->SetUpData();
    });
    // The board's lucky-gift character.
    AddScreenOverlay("IngameLuckyGift", [] {
        if (engine::Engine::Get().activeScene().name() != "Merge") return;
        // The template is optional: where it is not registered, the board simply comes up without
        // the character.
        if (engine::Templates::Exists(IngameLuckyGift::kTemplate)) Templates::Instantiate(IngameLuckyGift::kTemplate);
    });
    // The board's copy of the daily-mission button (the room's sits on its main screen).
    AddScreenOverlay("DailyMissionBoardButton", [] {
        if (engine::Engine::Get().activeScene().name() != "Merge") return;
        if (engine::Templates::Exists(kBoardMissionButton)) Templates::Instantiate(kBoardMissionButton);
    });
}

}  // namespace game
