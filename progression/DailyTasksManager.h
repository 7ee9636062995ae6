#pragma once
// The timed daily orders: their records ("DailyTask"), the saved list of current ones (one per item
// group, each with the time it was given), the choice of new ones that keeps clear of the item kinds
// the main orders still lack, the climb through the twelve sets on a finish and the fall on a time-out.
#include "foundation/services/ProgressionSeam.h"
#include "records/GameTask.h"
#include "records/KeyValue.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class DailyTasksManager final : public IDailyTasksManager {
public:
    static constexpr int kMaxSet = 12;
    static constexpr int kNoItemType = -999;
    static constexpr int kFewCap = 6, kFullCap = 12, kFewCapBelowLevel = 95;

    // The installed manager, or null when the daily orders are not installed.
    static DailyTasksManager* Instance();

    std::vector<DailyGameTask> ListDailyGameTask;
    // Item id -> how many current main orders list it among their needs (decimal text).
    std::vector<KeyValue> ListItemTaskRequired;

    void PrepareGameData();
    const DailyGameTask* GetDailyGameTask(const std::string& taskId);
    int GetItemTypeID(const std::string& id);
    bool IsMainTaskRequiredItemTypeID(int itemTypeId);
    bool IsMainTaskRequiredItemID(const std::string& itemId);
    bool DailyTaskConditionContainItem(const std::string& itemId);

    // Replaces the order of a saved entry (matched by its id): a set up after a finish, a set down
    // after a time-out; the entry leaves the list when its group has nothing at that set.
    void ResetDailyTask1Type(const std::string& entryKey, bool IsDoneTask);

    // Seconds left of a saved entry at `now`; nullopt when the entry has no record.
    std::optional<long long> Remaining(const KeyValue& entry, double now);
    // "mm:ss" with the minutes unbounded (an hour reads 60:00).
    static std::string FormatTime(long long seconds);
    static double Now();
    static long long ParseStamp(const std::string& text);

    // IDailyTasksManager
    void SetUpListItemTaskRequiredType() override;
    void ResetNewDayData() override;
    void CheckDailyTaskTimeOut() override;
    void ResetDailyTask() override;
    void CheckNewDailyUnlock() override;
    bool IsItemRequired(const std::string& itemId) override { return DailyTaskConditionContainItem(itemId); }
    bool IsMainTaskRequiredFamily(int itemTypeId) override { return IsMainTaskRequiredItemTypeID(itemTypeId); }
    std::optional<DailyGameTask> GetDailyGameTaskData(const std::string& taskId) override;

private:
    void EnsureLoaded();
    // Drops saved entries whose id has no record, with one log line for all of them.
    void DropUnknownEntries(const char* when);
    void ChooseForGroups(const std::vector<int>& groups);
    std::vector<int> EligibleGroups();
    static void RefreshBoardMarkers();
    bool loaded_ = false;
};

}  // namespace game
