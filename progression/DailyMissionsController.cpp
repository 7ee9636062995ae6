/*
 * Keeps the day's mission progress and opened chests in the saved game data, and pays their
 * rewards. Progress comes in through OnAddDailyMissionsDataValue, which raises a saved count up to
 * its target; ClaimMission later replaces that count with the claimed marker and grants the
 * reward. The number of claimed missions decides which chest ClaimMilestone may open, one after
 * the other. A new day's list is made by ReSetDailyMissions, on request or when a lookup finds the
 * list empty. Progress and claims also refresh the badge on the mission buttons.
 */
#include "progression/DailyMissionsController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/AudioController.h"
#include "foundation/ConfigLoader.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ToolHelper.h"
#include "progression/DailyMissionPanel.h"
#include "progression/UIController.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {
DailyMissionsController* gInstance = nullptr;
constexpr double kDay = 86400;
// The clock starts the new day at 23:59:59 (its last second), and the panel one second before
// midnight: both belong to the day that starts a second later.
constexpr double kResetLead = 1;
// Asks for the same day's missions this close together are one reset (the panel's tick and the
// clock's run in the same second); a later ask, such as a loaded save of an earlier day, resets.
constexpr double kSameResetSeconds = 2;
}  // namespace

DailyMissionsController* DailyMissionsController::Instance() { return gInstance; }

// A configuration that cannot be read is logged and gives an empty list, so the game runs on
// without missions.
std::vector<DailyMissionsData> DailyMissionsController::LoadMissions() {
    try {
        return ParseBuiltInConfig<std::vector<DailyMissionsData>>(kConfigName, kConfigName);
    } catch (const std::exception& e) {
        engine::Log().error("daily missions: {}; no missions today", e.what());
        return {};
    }
}

DailyMissionsController::DailyMissionsController(std::vector<DailyMissionsData> missions)
    : missions_(std::move(missions)) {
    // The newest controller becomes the shared instance.
    gInstance = this;
}

DailyMissionsController::~DailyMissionsController() {
    // Cleared only if it still points here, so destroying an older controller does not remove a
    // newer one.
    if (gInstance == this) gInstance = nullptr;
}

double DailyMissionsController::Now() {
    return GlobalTimer::Now();
}

const DailyMissionsData* DailyMissionsController::GetDailyMissionsData(int id) const {
    for (const auto& m : missions_)
        if (m.ID == id) return &m;
    return nullptr;
}

// Returns a pointer into the saved list, so a caller can write through it. It must not be kept
// across a reset, which clears that list.
KeyValue* DailyMissionsController::GetDailyMissionsSave(int id) {
    auto* dc = DataController::Instance();
    if (!dc) return nullptr;
    auto& list = dc->GetGameData().ListDailyMission;
    // An empty list means no day has been started in this record. The reset refills the same list,
    // so the reference above stays good.
    if (list.empty()) ReSetDailyMissions();
    const std::string key = std::to_string(id);
    for (auto& kv : list)
        if (kv.Key == key) return &kv;
    return nullptr;
}

std::optional<int> DailyMissionsController::Progress(int id) {
    const KeyValue* saved = GetDailyMissionsSave(id);
    // Both a saved entry and a configured mission are required, so an entry left from an older
    // configuration counts as having no progress.
    if (!saved || !GetDailyMissionsData(id)) return std::nullopt;
    return DataController::SafeInt(saved->Value, "daily mission " + saved->Key);
}

void DailyMissionsController::ReSetDailyMissions() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    GameData& record = dc->GetGameData();
    const double now = Now();
    // The lead moves the last second into the next day: at 86399 the sum is 86400 and the day is
    // 1, while at 86398 it is still 0.
    const auto day = static_cast<long long>(std::floor((now + kResetLead) / kDay));
    // An empty list is always refilled, even right after a reset, since a newly loaded record may
    // have none.
    if (day == startedDay_ && now - startedAt_ <= kSameResetSeconds && !record.ListDailyMission.empty()) return;
    startedDay_ = day;
    startedAt_ = now;
    // Chests are earned by the day's claims, so their count starts over together with the list.
    record.DailyMissionMilstone = 0;
    record.ListDailyMission.clear();
    for (const auto& m : missions_) record.ListDailyMission.emplace_back(std::to_string(m.ID), "0");
    engine::Log().info("daily missions: a new day's missions");
    // Starting the day counts as the login. The list must be filled by now, or the lookup would
    // find it empty and call this method again; an unconfigured login mission is turned away
    // before that lookup.
    OnAddDailyMissionsDataValue(kLoginMission, 1);
}

void DailyMissionsController::OnAddDailyMissionsDataValue(int missionId, int amount) {
    const DailyMissionsData* mission = GetDailyMissionsData(missionId);
    KeyValue* saved = mission ? GetDailyMissionsSave(missionId) : nullptr;
    if (!saved) return;  // not configured, or not in today's list
    const int progress = DataController::SafeInt(saved->Value, "daily mission " + saved->Key);
    // A claimed mission stays claimed for the day, whatever is added later.
    if (progress == kClaimed) return;
    // Added in 64 bits, so a large amount cannot overflow before it is compared with the target.
    const long long total = static_cast<long long>(progress) + amount;
    if (total < mission->Count) {
        // A negative amount cannot take the count below zero: 1 plus -3 is stored as "0".
        saved->Value = std::to_string(std::max(0LL, total));
        CheckNotification();
        return;
    }
    saved->Value = std::to_string(mission->Count);  // never past the target
    // One finished, unclaimed mission is enough for the badge, so no scan is needed here.
    SetActiveNotification(true);
}

int DailyMissionsController::ClaimedCount() {
    int n = 0;
    for (const auto& m : missions_)
        if (Progress(m.ID) == kClaimed) ++n;
    return n;
}

int DailyMissionsController::Milestone() const {
    auto* dc = DataController::Instance();
    return dc ? dc->GetGameData().DailyMissionMilstone : 0;
}

// Returns the number of the next chest, from 1, if enough missions are claimed, else 0. After one
// opened chest, the second needs twice kMissionsPerChest claims.
int DailyMissionsController::ClaimableChest() {
    const int m = Milestone();
    if (m < 0 || m >= kChestCount) return 0;
    return ClaimedCount() >= kMissionsPerChest * (m + 1) ? m + 1 : 0;
}

bool DailyMissionsController::CheckNotification() {
    bool on = false;
    for (const auto& m : missions_) {
        const auto p = Progress(m.ID);
        if (p && *p != kClaimed && *p >= m.Count) {
            on = true;
            break;
        }
    }
    // The whole-number division gives the chests earned so far; the badge shows while fewer than
    // that have been opened.
    if (!on) on = Milestone() < ClaimedCount() / kMissionsPerChest;
    SetActiveNotification(on);
    return on;
}

void DailyMissionsController::SetActiveNotification(bool active) { DailyMissionBtn::SetActiveNotificationAll(active); }

// The amount to display, taken from the first reward only. Coins grow with the level: 200 at level
// 7 gives 1400, while 5 of another reward stays 5.
int DailyMissionsController::RewardAmount(const DailyMissionsData& mission, int level) {
    if (mission.Rewards.empty()) return 0;
    const KeyValue& reward = mission.Rewards.front();
    const int amount = DataController::SafeInt(reward.Value, "daily mission reward");
    return reward.Key == "Coin" ? amount * level : amount;
}

std::optional<GrantReport> DailyMissionsController::ClaimMission(int id) {
    auto* dc = DataController::Instance();
    const DailyMissionsData* mission = GetDailyMissionsData(id);
    KeyValue* saved = mission ? GetDailyMissionsSave(id) : nullptr;
    if (!dc || !saved) return std::nullopt;
    const int progress = DataController::SafeInt(saved->Value, "daily mission " + saved->Key);
    // Only a finished, unclaimed mission passes, which is what keeps a second click from paying
    // again.
    if (progress == kClaimed || progress < mission->Count) return std::nullopt;

    auto& settings = engine::Settings::Instance();
    // The time of the last logged start is kept in the settings, so the start event goes out only
    // when IsPassNextDay accepts that time, and not with each claim.
    const double started = DataController::SafeDouble(settings.GetString(kLogStartKey, "0"), kLogStartKey);
    if (ToolHelper::IsPassNextDay(started)) {
        settings.SetString(kLogStartKey, fmt::format("{}", Now()));
        settings.Save();
        FirebaseServiceController::LogStartDailyMission();
    }
    saved->Value = std::to_string(kClaimed);  // before the credit: the save below carries both
    GrantContext context;
    context.missionId = id;
    GrantReport report = RewardGranter(*dc).Grant(GrantFeature::DailyMission, mission->Rewards, context);
    // Refreshed after the marker is written, because this mission no longer asks for a badge but
    // its claim may have earned a chest.
    CheckNotification();
    FirebaseServiceController::LogFinishEachDailyMission(std::to_string(id));
    return report;
}

bool DailyMissionsController::ClaimMilestone(int id, engine::GameObject* from) {
    auto* dc = DataController::Instance();
    // ClaimableChest returns 0 when no chest is ready, so the test for id below 1 keeps an id of 0
    // from matching it. A match also proves that id is within the reward table.
    if (!dc || id < 1 || id != ClaimableChest()) return false;
    const std::string reward = kChestRewards[static_cast<size_t>(id - 1)];
    if (!dc->GetItemDataBase(reward)) {
        // The chest stays closed rather than being spent on nothing: it pays once the item exists.
        engine::Log().error("daily missions: chest {} gives \"{}\", which has no item record; not claimed", id, reward);
        return false;
    }
    // Raised before the grant, so this chest is already spent and the next one is now the
    // candidate.
    dc->GetGameData().DailyMissionMilstone += 1;
    const GrantReport report = RewardGranter(*dc).Grant(GrantFeature::Milestone, {KeyValue(reward, "1")});
    if (id == kChestCount) FirebaseServiceController::LogFinishDailyMission();
    // Saved after both the chest count and the reward have changed, so the two are written
    // together.
    dc->SaveData(false);
    if (auto* ui = UIController::Instance()) ui->ShowGranted(report, from);
    // The badge may have to stay on, as the claims can already cover the next chest.
    CheckNotification();
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(kChestSound);
    return true;
}

}  // namespace game
