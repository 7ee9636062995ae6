#pragma once
// What the foundation and the board ask of orders, progression, rewards and tutorials. Progression
// installs each in its registration; an operation of a panel not built yet keeps its default.
#include "foundation/services/Seam.h"
#include "records/GameTask.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

// Daily timed orders.
struct IDailyTasksManager {
    virtual ~IDailyTasksManager() = default;
    virtual void SetUpListItemTaskRequiredType() { NotAvailable("IDailyTasksManager::SetUpListItemTaskRequiredType"); }
    virtual void ResetNewDayData() { NotAvailable("IDailyTasksManager::ResetNewDayData"); }
    virtual void CheckDailyTaskTimeOut() { NotAvailable("IDailyTasksManager::CheckDailyTaskTimeOut"); }
    virtual void ResetDailyTask() { NotAvailable("IDailyTasksManager::ResetDailyTask"); }
    virtual void CheckNewDailyUnlock() { NotAvailable("IDailyTasksManager::CheckNewDailyUnlock"); }
    // Whether a current daily order needs the item (its card marks the item on the board).
    virtual bool IsItemRequired(const std::string& /*itemId*/) {
        return NotAvailable("IDailyTasksManager::IsItemRequired", false);
    }
    // Whether the main orders need items of a family.
    virtual bool IsMainTaskRequiredFamily(int /*itemTypeId*/) {
        return NotAvailable("IDailyTasksManager::IsMainTaskRequiredFamily", false);
    }
    // The daily order record of a saved entry's key, or none.
    virtual std::optional<DailyGameTask> GetDailyGameTaskData(const std::string& /*taskId*/) {
        return NotAvailable("IDailyTasksManager::GetDailyGameTaskData", std::optional<DailyGameTask>());
    }
};

// Daily missions.
struct IDailyMissionsController {
    virtual ~IDailyMissionsController() = default;
    virtual void ReSetDailyMissions() { NotAvailable("IDailyMissionsController::ReSetDailyMissions"); }
    // Adds progress to one daily mission (the board counts taps, merges, time skips, openings).
    virtual void OnAddDailyMissionsDataValue(int /*missionId*/, int /*amount*/) {
        NotAvailable("IDailyMissionsController::OnAddDailyMissionsDataValue");
    }
    // Refreshes the main screen's marker of claimable missions; true when one is claimable.
    virtual bool CheckNotification() { return NotAvailable("IDailyMissionsController::CheckNotification", false); }
};

// The reward host of the open scene.
struct IUIController {
    virtual ~IUIController() = default;
    virtual void ShowDiscoveryReward(const std::string& /*itemId*/, int /*level*/) {
        NotAvailable("IUIController::ShowDiscoveryReward");
    }
    // The reward popup over rewards the caller has already credited: "Coin", "Gem", "Energy" with an
    // amount, or an item id with a number of units.
    virtual void ShowRewardPopup(const std::vector<KeyValue>& /*items*/) { NotAvailable("IUIController::ShowRewardPopup"); }
};

// The level panel (the top bar's level button).
struct ILevelPanel {
    virtual ~ILevelPanel() = default;
    virtual void Open() { NotAvailable("ILevelPanel::Open"); }
};

// The list of the current main orders (the Tasks buttons).
struct ITaskPanel {
    virtual ~ITaskPanel() = default;
    virtual void ShowTaskPanel() { NotAvailable("ITaskPanel::ShowTaskPanel"); }
};

// The task detail panel of a main order, shown over the room.
struct ITaskDetailPanel {
    virtual ~ITaskDetailPanel() = default;
    // False when there is no panel to open.
    virtual bool Spawn(const GameTask& /*task*/) { return NotAvailable("ITaskDetailPanel::Spawn", false); }
};

// The gift-code panel (the settings panel's gift-code button).
struct IGiftCode {
    virtual ~IGiftCode() = default;
    virtual void OpenGiftCodePanel() { NotAvailable("IGiftCode::OpenGiftCodePanel"); }
};

// The board's lucky-gift character.
struct ILuckyGift {
    virtual ~ILuckyGift() = default;
    // The shop closed on the board while the lucky-gift tutorial was not done.
    virtual void StartLuckyGiftTutorial() { NotAvailable("ILuckyGift::StartLuckyGiftTutorial"); }
};

// The board's tutorials, by their tutorial key, and its order strip.
struct IBoardHosts {
    virtual ~IBoardHosts() = default;
    virtual void ShowTutorial(const std::string& /*key*/) { NotAvailable("IBoardHosts::ShowTutorial"); }
    // Whether a tutorial is on screen (an opener that must not wait in a queue asks again later).
    virtual bool IsTutorialOpen() { return NotAvailable("IBoardHosts::IsTutorialOpen", false); }
    virtual void SetUpOrderStrip() { NotAvailable("IBoardHosts::SetUpOrderStrip"); }
};

}  // namespace game
