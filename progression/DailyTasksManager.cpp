/*
 * Keeps the saved list of daily orders filled and moving. A new day empties the list and draws
 * set-1 orders for the unlocked item groups, a later re-check fills in groups that are absent, and
 * a finish or a time-out swaps one entry in place. An entry holds an order id and the second it
 * was given; the record found by that id supplies group, set and time limit. The choices judge
 * item kinds against a shared snapshot of the main orders' needs, which must be rebuilt first.
 * Nothing here saves the game data, so a change lasts only once a caller saves it.
 */
#include "progression/DailyTasksManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/ConfigLoader.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/services/BoardSeam.h"
#include "progression/NewTaskUIController.h"

#include <algorithm>
#include <charconv>

namespace game {

namespace {
bool Has(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The fraction is cut off, so 1700.9 is stored as "1700"; Remaining cuts the current time the same
// way, and both sides count whole seconds.
std::string StampText(double now) { return std::to_string(static_cast<long long>(now)); }
}  // namespace

// The cast yields null when the installed service is another implementation, so callers have to
// check the result.
DailyTasksManager* DailyTasksManager::Instance() {
    return dynamic_cast<DailyTasksManager*>(&Service<IDailyTasksManager>::Get());
}

double DailyTasksManager::Now() {
    // The load runs before the clock's first cycle: until then the device's own time stands in.
    return GlobalTimer::Now();
}

// Reads the leading number and ignores what follows it: "170x" gives 170, while an empty text or a
// number too large for the type gives 0.
long long DailyTasksManager::ParseStamp(const std::string& text) {
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p == text.data()) return 0;  // a damaged stamp counts as long ago: it times out
    return v;
}

// Negative input is shown as 00:00. The minutes get their leading zero below 600 seconds, so 125
// reads 02:05 and 600 reads 10:00.
std::string DailyTasksManager::FormatTime(long long seconds) {
    const long long t = std::max(0LL, seconds);
    const long long m = t / 60, s = t % 60;
    return (t < 600 ? "0" : "") + std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

void DailyTasksManager::PrepareGameData() {
    ListDailyGameTask = LoadConfig<std::vector<DailyGameTask>>("DailyTask");
    loaded_ = true;
}

void DailyTasksManager::EnsureLoaded() {
    if (!loaded_) PrepareGameData();
}

// The pointer leads into ListDailyGameTask and is good until that list is loaded again. The first
// lookup loads the records, so callers need no set-up call.
const DailyGameTask* DailyTasksManager::GetDailyGameTask(const std::string& taskId) {
    EnsureLoaded();
    for (const auto& d : ListDailyGameTask)
        if (d.GameTask.TaskID == taskId) return &d;
    return nullptr;
}

// Hands out a copy, so the caller's data does not depend on the record list staying as it is.
std::optional<DailyGameTask> DailyTasksManager::GetDailyGameTaskData(const std::string& taskId) {
    if (const DailyGameTask* d = GetDailyGameTask(taskId)) return *d;
    return std::nullopt;
}

// An unknown item gives kNoItemType. The choices below skip that value, so such an item neither
// rules an order out nor makes it preferred.
int DailyTasksManager::GetItemTypeID(const std::string& id) {
    auto* dc = DataController::Instance();
    const ItemDataBase* record = dc ? dc->GetItemDataBase(id) : nullptr;
    return record ? record->ItemTypeID : kNoItemType;
}

// Rebuilds the snapshot from the current main orders. It counts the need entries that name an
// item, not the units asked for: two orders that each list the same item give "2". It does not
// follow later changes to the main orders, so both choosing methods call it before they judge
// anything.
void DailyTasksManager::SetUpListItemTaskRequiredType() {
    ListItemTaskRequired.clear();
    auto* dc = DataController::Instance();
    if (!dc) return;
    for (const auto& task : dc->ListGameCurrentTasks) {
        if (!task) continue;
        for (const auto& need : task->CompleteCondition) {
            auto it = std::find_if(ListItemTaskRequired.begin(), ListItemTaskRequired.end(),
                                   [&](const KeyValue& kv) { return kv.Key == need.Key; });
            if (it == ListItemTaskRequired.end()) ListItemTaskRequired.emplace_back(need.Key, "1");
            else it->Value = std::to_string(DataController::SafeInt(it->Value, "required count") + 1);
        }
    }
}

// A kind is lacking when at least one listed item of that kind is owned fewer times than its entry
// count. With a count of 2 and one owned, 1 < 2 makes the whole kind lacking. The owned number is
// read live, but the list is the last snapshot.
bool DailyTasksManager::IsMainTaskRequiredItemTypeID(int itemTypeId) {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    for (const auto& kv : ListItemTaskRequired) {
        const ItemDataBase* record = dc->GetItemDataBase(kv.Key);
        if (record && record->ItemTypeID == itemTypeId && dc->CountItem(kv.Key) < DataController::SafeInt(kv.Value, "required count"))
            return true;
    }
    return false;
}

// Asks about one exact item, where the type check accepts any item of the kind. The snapshot holds
// an item id once, so the first match settles the answer.
bool DailyTasksManager::IsMainTaskRequiredItemID(const std::string& itemId) {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    for (const auto& kv : ListItemTaskRequired)
        if (kv.Key == itemId) return dc->CountItem(kv.Key) < DataController::SafeInt(kv.Value, "required count");
    return false;
}

bool DailyTasksManager::DailyTaskConditionContainItem(const std::string& itemId) {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    for (const auto& entry : dc->GetGameData().ListCurrentDailyTasks)
        if (const DailyGameTask* d = GetDailyGameTask(entry.Key))
            for (const auto& need : d->GameTask.CompleteCondition)
                if (need.Key == itemId) return true;
    return false;
}

// Collects the distinct groups in record order. One record at or below the player's level is
// enough to unlock its group, whichever set that record belongs to.
std::vector<int> DailyTasksManager::EligibleGroups() {
    EnsureLoaded();
    std::vector<int> groups;
    auto* dc = DataController::Instance();
    if (!dc) return groups;
    for (const auto& d : ListDailyGameTask)
        if (d.LevelUnlock <= dc->Level() && !Has(groups, d.ItemType)) groups.push_back(d.ItemType);
    return groups;
}

void DailyTasksManager::RefreshBoardMarkers() {
    if (auto& board = Service<IBoardScene>::Get(); board.IsLoaded()) board.CheckItemOnBoardTask();
}

// Appends at most one set-1 order for each given group and does not look for existing entries, so
// callers must pass groups that are not in the list. A group without a suitable order is skipped;
// the re-check will find it missing and try again.
void DailyTasksManager::ChooseForGroups(const std::vector<int>& groups) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    SetUpListItemTaskRequiredType();
    const std::string now = StampText(Now());
    for (int group : groups) {
        std::vector<const DailyGameTask*> candidates;
        for (const auto& d : ListDailyGameTask) {
            if (d.ItemType != group || d.SetNo != 1 || d.LevelUnlock > dc->Level()) continue;
            // A single need of a lacking kind rules the order out, so that daily orders do not
            // compete with the main orders for the same items.
            const bool clear = std::none_of(d.GameTask.CompleteCondition.begin(), d.GameTask.CompleteCondition.end(),
                                            [&](const KeyValue& need) {
                                                const int type = GetItemTypeID(need.Key);
                                                return type != kNoItemType && IsMainTaskRequiredItemTypeID(type);
                                            });
            if (clear) candidates.push_back(&d);
        }
        if (candidates.empty()) continue;
        const DailyGameTask* chosen = nullptr;
        // The first candidate in record order that pays out an item the main orders still lack
        // wins outright. The random draw below applies when no candidate does.
        for (const DailyGameTask* c : candidates) {
            for (const auto& reward : c->GameTask.Rewards)
                if (IsMainTaskRequiredItemID(reward.Key)) {
                    chosen = c;
                    break;
                }
            if (chosen) break;
        }
        if (!chosen)
            chosen = candidates[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(candidates.size())))];
        dc->GetGameData().ListCurrentDailyTasks.emplace_back(chosen->GameTask.TaskID, now);
    }
    RefreshBoardMarkers();
    if (auto* strip = engine::FindObjectOfType<NewTaskUIController>()) strip->ResetCurrentDailyTasks();
}

void DailyTasksManager::ResetDailyTask() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // The list must be emptied first, because ChooseForGroups appends and would otherwise leave a
    // second order in a group.
    dc->GetGameData().ListCurrentDailyTasks.clear();
    ChooseForGroups(EligibleGroups());
}

void DailyTasksManager::CheckNewDailyUnlock() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // Entries without a record must go before the count is taken. Below level 95, six entries with
    // one unknown would look full; after the drop there are five and the top-up goes ahead.
    DropUnknownEntries("the re-check");
    const auto& current = dc->GetGameData().ListCurrentDailyTasks;
    // Equality on purpose: a list already grown past six below level 95 is still topped up.
    const int n = static_cast<int>(current.size());
    // Six entries are enough at level 94 but not at 95, where the search for missing groups goes
    // on until there are twelve.
    if ((n == kFewCap && dc->Level() < kFewCapBelowLevel) || n == kFullCap) return;
    std::vector<int> present;
    for (const auto& entry : current)
        if (const DailyGameTask* d = GetDailyGameTask(entry.Key)) present.push_back(d->ItemType);
    std::vector<int> missing;
    for (int group : EligibleGroups())
        if (!Has(present, group)) missing.push_back(group);
    if (!missing.empty()) ChooseForGroups(missing);
}

void DailyTasksManager::DropUnknownEntries(const char* when) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    auto& list = dc->GetGameData().ListCurrentDailyTasks;
    std::string dropped;
    std::erase_if(list, [&](const KeyValue& entry) {
        if (GetDailyGameTask(entry.Key)) return false;
        dropped += (dropped.empty() ? "" : ", ") + entry.Key;
        return true;
    });
    if (!dropped.empty()) engine::Log().warn("daily orders without a record dropped at {}: {}", when, dropped);
}

void DailyTasksManager::CheckDailyTaskTimeOut() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    DropUnknownEntries("load");
    // The ids are copied first because ResetDailyTask1Type may rewrite or erase entries, which
    // would upset a loop over the list itself. Each id is then looked up afresh. A replacement is
    // stamped with the present time, so an order falls one set here however long the player was
    // away.
    std::vector<std::string> keys;
    for (const auto& entry : dc->GetGameData().ListCurrentDailyTasks) keys.push_back(entry.Key);
    const double now = Now();
    for (const auto& key : keys) {
        auto& list = dc->GetGameData().ListCurrentDailyTasks;
        auto it = std::find_if(list.begin(), list.end(), [&](const KeyValue& e) { return e.Key == key; });
        if (it == list.end()) continue;
        const auto left = Remaining(*it, now);
        if (left && *left <= 0) ResetDailyTask1Type(key, false);
    }
}

// The time limit less the seconds since the stamp: a limit of 3600, given at 1000 and asked at
// 5000, leaves -400. Zero or less means timed out.
std::optional<long long> DailyTasksManager::Remaining(const KeyValue& entry, double now) {
    const DailyGameTask* d = GetDailyGameTask(entry.Key);
    if (!d) return std::nullopt;
    return static_cast<long long>(d->TimeLimit) - (static_cast<long long>(now) - ParseStamp(entry.Value));
}

// Works on the saved entry with this id and does nothing when there is none. The new order comes
// from the same group, one set away.
void DailyTasksManager::ResetDailyTask1Type(const std::string& entryKey, bool IsDoneTask) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    SetUpListItemTaskRequiredType();
    auto& list = dc->GetGameData().ListCurrentDailyTasks;
    auto entry = std::find_if(list.begin(), list.end(), [&](const KeyValue& e) { return e.Key == entryKey; });
    if (entry == list.end()) return;
    const DailyGameTask* current = GetDailyGameTask(entryKey);
    if (!current) {
        engine::Log().warn("daily order {} has no record; dropped", entryKey);
        list.erase(entry);
        return;
    }
    const int group = current->ItemType;
    // The ends hold: a finish at set 12 draws from set 12 again, and a time-out at set 1 draws
    // from set 1.
    const int target = std::clamp(current->SetNo + (IsDoneTask ? 1 : -1), 1, kMaxSet);

    // Remembers the kinds already found lacking, so later records are rejected without another
    // scan. The reward pass below reads the same list, which turns a kind that blocks as a need
    // into a reason to prefer as a reward.
    std::vector<int> blocked;
    std::vector<const DailyGameTask*> candidates;
    for (const auto& d : ListDailyGameTask) {
        if (d.ItemType != group || d.SetNo != target) continue;
        bool rejected = false;
        for (const auto& need : d.GameTask.CompleteCondition) {
            const int type = GetItemTypeID(need.Key);
            if (type == kNoItemType) continue;
            if (Has(blocked, type)) {
                rejected = true;
                break;
            }
            if (IsMainTaskRequiredItemTypeID(type)) {
                blocked.push_back(type);
                rejected = true;
                break;
            }
        }
        if (!rejected) candidates.push_back(&d);
    }
    if (candidates.empty()) {
        // The group comes back with a set-1 order at a later re-check.
        list.erase(entry);
        RefreshBoardMarkers();
        return;
    }
    // Unlike the set-1 choice, which takes the first match, this gathers every candidate that
    // rewards a lacking kind and draws among them. With no such candidate, the draw covers them
    // all.
    std::vector<const DailyGameTask*> preferred;
    for (const DailyGameTask* c : candidates) {
        for (const auto& reward : c->GameTask.Rewards) {
            const int type = GetItemTypeID(reward.Key);
            if (type == kNoItemType) continue;
            bool prefer = Has(blocked, type);
            if (!prefer && IsMainTaskRequiredItemTypeID(type)) {
                blocked.push_back(type);
                prefer = true;
            }
            if (prefer) {
                preferred.push_back(c);
                break;
            }
        }
    }
    const auto& pool = preferred.empty() ? candidates : preferred;
    const DailyGameTask* chosen = pool[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(pool.size())))];
    // Overwriting the entry keeps its place in the list. The new stamp restarts the countdown even
    // if the same order is drawn again, which can happen at sets 1 and 12.
    entry->Key = chosen->GameTask.TaskID;
    entry->Value = StampText(Now());
    RefreshBoardMarkers();
}

void DailyTasksManager::ResetNewDayData() {
    if (auto* dc = DataController::Instance()) dc->GetGameData().BuyEnergyByGem = 0;
    ResetDailyTask();
    Service<IDailyMissionsController>::Get().ReSetDailyMissions();
}

}  // namespace game
