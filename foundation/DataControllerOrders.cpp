// Current and finished orders, the level and its progress, tutorials, free gifts and discoveries.
#include "foundation/DataController.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"

#include <algorithm>

namespace game {

namespace {
constexpr int kLastLevel = 168;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void EraseFirst(std::vector<std::string>& list, const std::string& id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void DataController::ReSetListGameCurrentTasks() {
    ListGameCurrentTasks.clear();
    auto& settings = engine::Settings::Instance();
    for (const auto& id : gameData->CurrentTasks) {
        ListGameCurrentTasks.push_back(GetGameTaskData(id));  // an unknown id keeps an empty slot
        if (!settings.HasKey(id + "start")) FirebaseServiceController::LogEventTaskStart(id);
    }
    settings.Save();
    CheckCanDropBubble();
}

bool DataController::ReCheckGameTaskSteps() {
    if (isFinishGame()) return false;
    if (const PlayerLevelData* level = GetPlayerLevelData(gameData->Level); level && level->TaskRequire) {
        for (const auto& id : *level->TaskRequire) {
            if (IsDoneTask(id) || Contains(gameData->CurrentTasks, id)) continue;
            gameData->CurrentTasks.push_back(id);
            ListGameCurrentTasks.push_back(GetGameTaskData(id));
            FirebaseServiceController::LogEventTaskStart(id);
        }
    }
    CheckCanDropBubble();
    Service<IDailyTasksManager>::Get().CheckNewDailyUnlock();
    return true;
}

engine::Routine DataController::MarkBoardTasksLater() {
    co_await engine::WaitRealtime(0.1);
    // The scene may have changed during the wait: ask for the board afresh.
    if (auto& board = Service<IBoardScene>::Get(); board.IsLoaded()) board.CheckItemOnBoardTask();
}

void DataController::ReCheckGameTask() {
    bool go = false;
    engine::Engine::Guard("ReCheckGameTask", [&] { go = ReCheckGameTaskSteps(); });
    if (go && IsActiveAndEnabled()) StartRoutine(MarkBoardTasksLater());
}

void DataController::AddGameDataCurrentTask(const std::string& id) { gameData->CurrentTasks.push_back(id); }

const GameTask* DataController::GetCurrentTaskData(const std::string& id) const {
    for (const auto& task : ListGameCurrentTasks)
        if (task && task->TaskID == id) return &*task;
    return nullptr;
}

bool DataController::IsInCurrentTask(const std::string& id) const { return Contains(gameData->CurrentTasks, id); }
bool DataController::IsDoneTask(const std::string& id) const { return Contains(gameData->DoneTasks, id); }

bool DataController::IsTaskUnlocked(const GameTask& task) const {
    if (task.TaskType != 4 && task.TaskType != 5) return true;
    for (const auto& req : task.UnlockRequirements) {
        if (req.Key == "1" && !IsDoneTask(req.Value)) return false;
        if (req.Key == "2" && gameData->Level < SafeInt(req.Value, "UnlockRequirements")) return false;
    }
    return true;
}

bool DataController::IsCompleteTask(const std::string& id) {
    if (IsDoneTask(id)) return false;
    const GameTask* task = GetCurrentTaskData(id);
    if (!task) return false;
    if (!IsTaskUnlocked(*task)) return false;
    if (task->CompleteCondition.empty()) return true;
    for (const auto& need : task->CompleteCondition) {
        if (CountItem(need.Key) < SafeInt(need.Value, "CompleteCondition")) {
            RemoveCheckFADoneTasks(id);
            return false;
        }
    }
    if (!Contains(gameData->CheckFADoneTasks, id)) gameData->CheckFADoneTasks.push_back(id);
    return true;
}

void DataController::RemoveCheckFADoneTasks(const std::string& id) { EraseFirst(gameData->CheckFADoneTasks, id); }

void DataController::OnFinishTask(const GameTask& order) {
    const std::string id = order.TaskID;  // `order` may live in the list we are about to change
    for (auto it = ListGameCurrentTasks.begin(); it != ListGameCurrentTasks.end(); ++it)
        if (*it && (*it)->TaskID == id) {
            ListGameCurrentTasks.erase(it);
            break;
        }
    EraseFirst(gameData->CurrentTasks, id);
    gameData->DoneTasks.push_back(id);
    ReCheckGameTask();
    RemoveCheckFADoneTasks(id);
    Service<IDailyTasksManager>::Get().SetUpListItemTaskRequiredType();
}

bool DataController::TaskConditionContainItem(const std::string& itemId) const {
    for (const auto& task : ListGameCurrentTasks) {
        if (!task) continue;
        for (const auto& need : task->CompleteCondition)
            if (need.Key == itemId) return true;
    }
    return false;
}

void DataController::SetLevel(int value) {
    gameData->Level = value;
    gameData->ListCurrentDailyTasks.clear();
    // The device's highest known level follows once a save carrying this level is written.
}

bool DataController::isFinishGame() const { return gameData->Level > kLastLevel; }

bool DataController::CanLevelUp() {
    const PlayerLevelData* level = GetPlayerLevelData(gameData->Level);
    return level && EXP() >= level->Exp;
}

float DataController::GetTaskLevelProgress() {
    if (isFinishGame()) return 0;
    const PlayerLevelData* level = GetPlayerLevelData(gameData->Level);
    if (!level) return 0;
    if (!level->TaskRequire || level->TaskRequire->empty()) return 1;  // nothing required: complete
    const auto& ids = *level->TaskRequire;
    const auto done = std::count_if(ids.begin(), ids.end(), [&](const std::string& id) { return IsDoneTask(id); });
    return static_cast<float>(done) / static_cast<float>(ids.size());
}

bool DataController::CanPreLoadRanking() {
    const PlayerLevelData* level = GetPlayerLevelData(gameData->Level);
    if (!level) return false;
    if (!level->TaskRequire) return true;
    const auto& ids = *level->TaskRequire;
    return std::count_if(ids.begin(), ids.end(), [&](const std::string& id) { return !IsDoneTask(id); }) < 3;
}

bool DataController::IsDoneTutorial(const std::string& id) const { return Contains(gameData->Tutorials, id); }

void DataController::AddDoneTutorial(const std::string& id) {
    if (IsDoneTutorial(id)) return;
    gameData->Tutorials.push_back(id);
    SaveData(false);
    Service<IAdjustTrackingController>::Get().TrackCompleteTUT(std::to_string(gameData->Level));
}

void DataController::SetFreeGift(int id, int progress, int quota) {
    for (auto& gift : gameData->ListFreeGift)
        if (gift.ID == id) {
            gift.Progress = progress;
            gift.Quota = quota;
            return;
        }
    gameData->ListFreeGift.emplace_back(id, progress, quota);
}

FreeGiftData& DataController::GetFreeGiftData(int id) {
    for (auto& gift : gameData->ListFreeGift)
        if (gift.ID == id) return gift;
    gameData->ListFreeGift.emplace_back(id, 0, 0);
    return gameData->ListFreeGift.back();
}

int DataController::GetFreeGiftType() const {
    const auto& levels = FreeGiftConfig.LevelThresholds;
    const auto& iaps = FreeGiftConfig.IAPThresholds;
    const int L = static_cast<int>(levels.size());
    const int I = static_cast<int>(iaps.size());
    if (I >= 1 && gameData->Total_IAP > 0) {
        for (int i = I - 1; i >= 0; --i)
            if (gameData->Total_IAP >= iaps[static_cast<size_t>(i)]) return L + 2 + i;
        return L + 1;
    }
    if (L == 0) return 0;
    for (int i = L - 1; i >= 0; --i)
        if (gameData->Level >= levels[static_cast<size_t>(i)]) return i + 1;
    return 0;
}

void DataController::CheckGetReward(const std::string& itemId, int level) {
    if (Contains(gameData->ListDiscoveryID, itemId) || !Contains(DiscoveryList, itemId)) return;
    gameData->ListDiscoveryID.push_back(itemId);
    Service<IUIController>::Get().ShowDiscoveryReward(itemId, level);
}

}  // namespace game
