/*
 * Decides which of the collect, achievement, rush and ranking events run now and leads the player
 * to their panels, popups, points and rewards. Time windows come from the Monday of the week, or
 * from the backend for rush and ranking; CheckEvent compares them with the clocks, the player's
 * level and the configuration, keeps the answers as flags and refreshes the widgets. Collect and
 * achievement follow local time, rush and ranking the server's. The flags are cached, so a changed
 * window or configuration counts only after another CheckEvent. Progress lives in DataController's
 * live record, without which most methods do nothing.
 */
#include "live/LiveopsController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "live/APIController.h"
#include "live/EventAchievement.h"
#include "live/EventCollect.h"
#include "live/EventLeaderboard.h"
#include "live/EventPopups.h"
#include "live/EventRush.h"
#include "foundation/ui/SmallPanels.h"
#include "live/MainMenuEventButtons.h"
#include "board/GamePlayController.h"
#include "progression/RewardGranter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game {

namespace {
// A saved number; an unreadable one counts as absent (the record is outside input).
bool ParseInt(const std::string& text, int& out) {
    // The whole text must be a number: "12" passes, while "", " 12" and "12a" fail. After a
    // failure `out` may already hold the leading digits, so callers must not use it.
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Seconds from 1 January 1970 to 1 January 2000: 10957 days of 86400 seconds.
constexpr double kEpoch2000 = 946684800.0;

// An epoch that has no calendar date becomes 1 January 2000, so the callers need no failure path.
engine::DateTime DateOf(double epoch) {
    return engine::DateTime::FromEpochSeconds(epoch).value_or(engine::DateTime::Make(2000, 1, 1));
}

// Rounds down rather than towards zero, so a time before 1970 also lands on the start of its own
// day.
double MidnightOf(double epoch) { return std::floor(epoch / LiveopsController::kDay) * LiveopsController::kDay; }

// Monday 00:00 of the week holding this date (weeks run Monday to Sunday).
double MondayOf(double epoch) {
    const int weekday = DateOf(epoch).DayOfWeek();  // 0 Sunday
    // Sunday is 0 but closes the week, so it goes back six days; Wednesday is 3 and goes back 1 -
    // 3 = -2 days.
    return MidnightOf(epoch) + (weekday == 0 ? -6 : 1 - weekday) * static_cast<double>(LiveopsController::kDay);
}

// Counts from 1: 1 January gives 1 and 1 February gives 32.
int DayOfYearOf(double epoch) {
    const auto d = DateOf(epoch);
    return static_cast<int>(engine::DaysFromCivil(d.year, d.month, d.day) - engine::DaysFromCivil(d.year, 1, 1)) + 1;
}

// A configuration text into its record: a text that is not valid keeps what the record held.
template <class T>
void ParseInto(T& record, const std::string& text, const char* name) {
    // An empty text is skipped without an error in the log.
    if (text.empty()) return;
    try {
        // Parsing ends before the assignment starts, so a text that throws halfway can't leave a
        // half-filled record.
        record = FromJsonText<T>(text, name);
    } catch (const std::exception& e) {
        engine::Log().error("{} is not valid ({}); the previous values stay", name, e.what());
    }
}
}  // namespace

namespace {
LiveopsController* g_current = nullptr;
}

LiveopsController* LiveopsController::Current() { return g_current; }

LiveopsController::~LiveopsController() {
    // Clears the pointer only if it is still this instance: a newer controller may have taken it
    // over before this one is destroyed.
    if (g_current == this) g_current = nullptr;
}

LiveopsController::LiveopsController() {
    g_current = this;
    // Without an engine there is no clock to ask, so the windows stay uncomputed here. Setting
    // DayOfYear first keeps a CheckEvent on the same day from rebuilding them.
    if (engine::Engine::Exists()) {
        DayOfYear = DayOfYearOf(LocalNow());
        InitTime();
    }
}

// Saved times and popup times count seconds from 2000, while the window members count from 1970.
// Convert before comparing one kind with the other.
double LiveopsController::Stamp(double epoch) { return epoch - kEpoch2000; }
double LiveopsController::LocalNow() const { return engine::Engine::Get().clock().LocalNow(); }
double LiveopsController::UtcNow() const { return engine::Engine::Get().clock().UtcNow(); }
// Seconds to add to the device's UTC time to get the server's; 0 without an API controller, which
// makes the device clock count as the server's.
int64_t LiveopsController::DiffTime() const { return APIController::Current() ? APIController::Current()->DiffTime : 0; }
double LiveopsController::ServerNow() const { return UtcNow() + static_cast<double>(DiffTime()); }

void LiveopsController::SetCollectWidget(EventCollectTaskController* widget) {
    collectWidget_ = engine::Handle<EventCollectTaskController>(widget);
}
EventCollectTaskController* LiveopsController::collectWidget() const { return collectWidget_.Get(); }

void LiveopsController::Init() {
    CheckEvent();
    auto* fb = FirebaseServiceController::Instance();
    if (fb) {
        ParseInto(liveopsConfig, fb->GetLiveopsConfig(), "liveops_config");
        ParseInto(eventCollectConfig, fb->GetEventCollectConfig(), "event_collect_config");
        ParseInto(eventAchievementConfig, fb->GetEventAchievementConfig(), "event_achievement_config");
    }
    // The first check ran on the texts' defaults: the chances and switches now come from the texts.
    CheckEvent();
}

// Lays out the week. In local time collect runs from Monday 00:00 to Thursday 00:00 and
// achievement from Friday 00:00 to the next Monday. In UTC rush runs from Tuesday to Thursday and
// ranking from Thursday to the next Monday, unless the backend has given a window. The base starts
// are kept apart so that CheatDay can shift from them.
void LiveopsController::InitTime() {
    const double localMonday = MondayOf(LocalNow());
    baseCollectStart_ = localMonday;
    baseAchievementStart_ = localMonday + 4.0 * kDay;
    CollectStartTime = baseCollectStart_;
    CollectEndTime = baseCollectStart_ + 3.0 * kDay;
    AchievementStartTime = baseAchievementStart_;
    AchievementEndTime = baseAchievementStart_ + 3.0 * kDay;
    const double utcMonday = MondayOf(UtcNow());
    // A window the backend reported stays until it reports again: a local midnight must not bring
    // back an event that ended early.
    RushStartTime = rushFromBackend_ ? backendRushStart_ : utcMonday + 1.0 * kDay;
    RushEndTime = rushFromBackend_ ? backendRushEnd_ : utcMonday + 3.0 * kDay;
    LBStartTime = lbFromBackend_ ? backendLBStart_ : utcMonday + 3.0 * kDay;
    LBEndTime = lbFromBackend_ ? backendLBEnd_ : utcMonday + 7.0 * kDay;
    // Taken from the Monday, so the index holds for the whole week: a Monday on day 29 gives 29 /
    // 7 = 4, index 0, and the next one on day 36 gives 5, index 1. The item table needs an entry
    // for each index from 0 to 3.
    CollectIndex = (DayOfYearOf(localMonday) / 7) % 4;
    collectItem_ = kCollectItems[CollectIndex];
}

// Moves only the two local events. The shift is added to the base starts, not to the current
// windows, so repeated calls don't add up and a shift of 0 restores the normal week.
void LiveopsController::CheatDay() {
    const double shift = (APIController::Current() ? APIController::Current()->CheatDay : 0) * static_cast<double>(kDay);
    CollectStartTime = baseCollectStart_ + shift;
    CollectEndTime = baseCollectStart_ + 3.0 * kDay + shift;
    AchievementStartTime = baseAchievementStart_ + shift;
    AchievementEndTime = baseAchievementStart_ + 3.0 * kDay + shift;
}

// Only one of the two events counts as reported at a time, so a report for one drops the other's
// mark. The other's window keeps its values until the next InitTime puts it back on the weekly
// plan.
void LiveopsController::SetServerWindow(bool ranking, double utcStart, double utcEnd) {
    if (ranking) {
        lbFromBackend_ = true;
        rushFromBackend_ = false;
        backendLBStart_ = LBStartTime = utcStart;
        backendLBEnd_ = LBEndTime = utcEnd;
    } else {
        rushFromBackend_ = true;
        lbFromBackend_ = false;
        backendRushStart_ = RushStartTime = utcStart;
        backendRushEnd_ = RushEndTime = utcEnd;
    }
}

// The order matters: windows first, then resets of outdated progress, then the flags, the drop
// chances derived from them, and last the widgets, which are told once the new state is complete.
void LiveopsController::CheckEvent() {
    const int today = DayOfYearOf(LocalNow());
    if (today != DayOfYear) {
        DayOfYear = today;
        InitTime();
        // InitTime has just written unshifted windows, so the test shift has to be applied again.
        if (auto* api = APIController::Current(); api && api->CheatDay != 0) CheatDay();
    }
    auto& settings = engine::Settings::Instance();
    IsCheatShowCollect = settings.GetString(kCheatCollect, "false") == "true";
    IsCheatShowAchievement = settings.GetString(kCheatAchievement, "false") == "true";
    auto* dc = DataController::Instance();
    // Without the save record the event flags and drop chances keep their earlier values; the
    // windows and cheat switches are already updated.
    if (!dc) return;
    auto& live = dc->LiveopsData();
    const double local = LocalNow();
    const double now = Stamp(local);
    // Progress is dropped when the clock stands before the last check or past the end stored with
    // that progress. Once collect is over, the stored end stays in the past until the window moves
    // on, so each check resets again and the reset must bear repetition. A cheat switch holds its
    // reset back.
    if (!IsCheatShowCollect && (now < live.TimeStamp || now > live.CollectEndTime)) ResetEventCollect();
    if (!IsCheatShowAchievement && (now < live.TimeStamp || now > live.AchievementEndTime)) ResetEventAchievement();
    // Written only after both tests above, which need the stamp of the previous check.
    live.TimeStamp = now;
    const int level = dc->Level();
    // The cheat switch bypasses the configuration, the level and the window; otherwise all three
    // must agree, and both ends of the window belong to it.
    isInCollectEvent_ = IsCheatShowCollect ||
                        (liveopsConfig.Collect && level >= kEventLevel && CollectStartTime <= local && local <= CollectEndTime);
    isInAchievementEvent_ = IsCheatShowAchievement || (liveopsConfig.Achievement && level >= kEventLevel &&
                                                       AchievementStartTime <= local && local <= AchievementEndTime);
    const double server = ServerNow();
    const auto* api = APIController::Current();
    // Without an API controller both events count as available, which leaves the decision to the
    // windows, levels and switches.
    const bool hasRanking = !api || api->HasEventRanking;
    const bool hasRush = !api || api->HasEventRush;
    // A window the backend reported starts when it was reported, whatever the clocks' offset.
    isInLBEvent_ = liveopsConfig.Ranking && level >= kRankingLevel && hasRanking &&
                   (lbFromBackend_ || LBStartTime <= server) && server <= LBEndTime;
    isInRushEvent_ = liveopsConfig.Rush && level >= kRushLevel && hasRush && (rushFromBackend_ || RushStartTime <= server) &&
                     server <= RushEndTime;
    // A finished collect drops no more tokens.
    if (!isInCollectEvent_ || IsEndCollect()) {
        collectMergePercent = 0;
        collectSpawnPercent = 0;
    } else if (CollectIndex == 0 || CollectIndex == 2) {
        // Items 0 and 2 drop from merges, items 1 and 3 from spawns. Only the chance of the
        // current kind is written here; zeroing both is left to the branch above.
        collectMergePercent = eventCollectConfig.MergePercent;
    } else {
        collectSpawnPercent = eventCollectConfig.SpawnPercent;
    }
    // The main screen's event buttons and the strip's event cards follow every check (a level-up,
    // the backend's answers).
    if (auto* buttons = MainMenuEventButtons::Current()) buttons->CheckEvent();
    // The task cards are looked up only while a board is in play.
    if (GamePlayController::Instance()) {
        if (auto* w = engine::FindObjectOfType<EventLeaderboardTaskController>()) w->UpdateData();
        if (auto* w = engine::FindObjectOfType<EventRushTaskController>()) w->UpdateData();
        if (auto* w = engine::FindObjectOfType<EventAchievementTaskController>()) w->UpdateData();
    }
}

// Counts points that are still on their way to the rush card; OnRushPointsLanded takes them off
// again.
void LiveopsController::AddRushPointsInFlight(int points) {
    if (points > 0) rushPointsInFlight_ += points;
}

void LiveopsController::OnRushPointsLanded(int points) {
    // The count never drops below zero: with 30 in flight, a landing of 50 leaves 0. A negative
    // landing takes nothing off, but the card is still refreshed.
    rushPointsInFlight_ = std::max(rushPointsInFlight_ - std::max(points, 0), 0);
    if (auto* card = engine::FindObjectOfType<EventRushTaskController>()) card->UpdateData();
}

// Clamped before rounding, so a configured 150 gives 100 and 12.5 gives 13.
int LiveopsController::CollectSpawnPercent() { return static_cast<int>(std::lround(std::clamp(collectSpawnPercent, 0.0f, 100.0f))); }
int LiveopsController::CollectMergePercent() { return static_cast<int>(std::lround(std::clamp(collectMergePercent, 0.0f, 100.0f))); }

// Starts collect progress afresh. Storing the current window's end is what keeps later checks from
// resetting again while that window runs.
void LiveopsController::ResetEventCollect() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    auto& live = dc->LiveopsData();
    live.CollectThreshold = 0;
    live.CollectPoint = 0;
    live.IsShowCollectTut = false;
    live.CollectEndTime = Stamp(CollectEndTime);
    // Last window's tokens in the saved boards, the inventories and the queue become coins.
    dc->OnEndEventCollect(true);
}

// Leaves the mission list empty; GetAchievementSave fills it again from the configuration when an
// entry is next asked for.
void LiveopsController::ResetEventAchievement() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    auto& live = dc->LiveopsData();
    live.AchievementPoint = 0;
    live.AchievementThreshold = 0;
    live.ListAchievement.clear();
    live.IsShowAchievementTut = false;
    live.AchievementEndTime = Stamp(AchievementEndTime);
}

bool LiveopsController::IsPreLeaderboard() const {
    auto* dc = DataController::Instance();
    // An event the backend reports is running, whatever the clocks say.
    if (!dc || !liveopsConfig.Ranking || dc->Level() <= 10 || lbFromBackend_) return false;
    // Seconds until the start in server time. Five hours ahead shows the teaser; a full day or
    // more, or a start already reached, doesn't.
    const double left = (LBStartTime - UtcNow()) - static_cast<double>(DiffTime());
    return left > 0 && left < kDay;
}

bool LiveopsController::IsPreRush() const {
    auto* dc = DataController::Instance();
    // The rush teaser needs level 7 or higher and stops once the backend has reported the rush.
    if (!dc || !liveopsConfig.Rush || dc->Level() <= 6 || rushFromBackend_) return false;
    const double left = (RushStartTime - UtcNow()) - static_cast<double>(DiffTime());
    return left > 0 && left < kDay;
}

// The threshold counts reached reward steps, so with five steps the event ends at 5. An empty step
// list counts as ended at once.
bool LiveopsController::IsEndCollect() const {
    auto* dc = DataController::Instance();
    return dc && dc->LiveopsData().CollectThreshold >= static_cast<int>(eventCollectConfig.RewardThresholds.size());
}

bool LiveopsController::IsEndAchievement() const {
    auto* dc = DataController::Instance();
    return dc && dc->LiveopsData().AchievementThreshold >= static_cast<int>(eventAchievementConfig.RewardThresholds.size());
}

// Unlike the two checks above, a missing save record counts as ended here, so no rush is offered
// without one.
bool LiveopsController::IsEndRush() {
    auto* dc = DataController::Instance();
    return !dc || dc->LiveopsData().IsEndRush;
}

void LiveopsController::AddCollectPoints(int amount) {
    auto* dc = DataController::Instance();
    if (!dc || amount <= 0) return;
    auto& live = dc->LiveopsData();
    // Added in 64 bits so that the sum can't overflow before the cap: 999,999,990 plus 50 is
    // stored as 1,000,000,000.
    live.CollectPoint = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(live.CollectPoint) + amount, 1'000'000'000));
    if (auto* widget = collectWidget()) widget->OnAddPoint();
}

void LiveopsController::OnClickEventCollectBtn() { EventCollectPanelController::Open(*this); }

// Uses the flag of the last CheckEvent. A running ranking needs a connection, the teaser doesn't,
// and outside both the click does nothing.
void LiveopsController::OnClickEventLBBtn() {
    if (isInLBEvent_) {
        if (!NoInternetPanel::ShowIfOffline()) LeaderboardPanelController::Open();
    }
    else if (IsPreLeaderboard()) OpenPopup({"ranking_teaser", Stamp(LBStartTime), true}, {});
}

// Works like the ranking button, except that a rush the player has already ended no longer opens
// its panel.
void LiveopsController::OnClickEventRushBtn() {
    if (isInRushEvent_ && !IsEndRush()) {
        if (!NoInternetPanel::ShowIfOffline()) EventRushPanelController::Open();
    }
    else if (IsPreRush()) OpenPopup({"rush_teaser", Stamp(RushStartTime), true}, {});
}

void LiveopsController::OnClickEventAchievementBtn() {
    if (isInAchievementEvent_) EventAchievementPanelController::Open();
}

// The pointer leads into the configuration's list, so don't keep it across an Init, which may
// replace that list.
const EventAchievementMission* LiveopsController::GetEventAchievementMission(int ID) const {
    for (const auto& m : eventAchievementConfig.Missions)
        if (m.ID == ID) return &m;
    return nullptr;
}

// Writes one entry per configured mission with progress zero, as text: mission 3 becomes "3" with
// "0". Points and the stored end time stay as they are.
void LiveopsController::ReSetAchievement() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    auto& live = dc->LiveopsData();
    live.AchievementThreshold = 0;
    live.ListAchievement.clear();
    for (const auto& m : eventAchievementConfig.Missions) live.ListAchievement.emplace_back(std::to_string(m.ID), "0");
}

// Fills an empty list first, which also sets the threshold back to 0. A mission missing from a
// filled list gives null. The pointer leads into the saved list and dies when that list is cleared
// or rebuilt.
KeyValue* LiveopsController::GetAchievementSave(int ID) {
    auto* dc = DataController::Instance();
    if (!dc) return nullptr;
    auto& list = dc->LiveopsData().ListAchievement;
    if (list.empty()) ReSetAchievement();
    const std::string key = std::to_string(ID);
    for (auto& entry : list)
        if (entry.Key == key) return &entry;
    return nullptr;
}

// Counts the value for mission ID and for the one after it, each with its own target. Returns the
// first of the two that was updated, with its stored progress in toastCount, or 0 if neither was.
int LiveopsController::AddAchievementProgress(int ID, int value, int* toastCount) {
    if (!isInAchievementEvent_ || value <= 0) return 0;
    int toast = 0;
    for (int id : {ID, ID + 1}) {
        const auto* mission = GetEventAchievementMission(id);
        KeyValue* entry = GetAchievementSave(id);
        int progress = 0;
        // A mission without configuration or entry, or with unreadable or negative progress, is
        // skipped without blocking its partner.
        if (!mission || !entry || !ParseInt(entry->Value, progress) || progress < 0) continue;
        const int64_t added = static_cast<int64_t>(progress) + value;
        // Progress stops at the target: 8 plus 5 against a target of 10 stores 10. The sum is
        // 64-bit, so a large value can't wrap.
        const int stored = added < mission->Count ? static_cast<int>(added) : mission->Count;
        entry->Value = std::to_string(stored);
        if (added >= mission->Count && GamePlayController::Instance())
            if (auto* widget = engine::FindObjectOfType<EventAchievementTaskController>()) widget->UpdateData();
        if (toast == 0) {
            toast = id;
            if (toastCount) *toastCount = stored;
        }
    }
    return toast;
}

// Progress is stored even when no board is in play; only the notification needs one.
void LiveopsController::OnAddAchievementDataValue(int ID, int value) {
    int count = 0;
    const int toast = AddAchievementProgress(ID, value, &count);
    if (toast == 0 || !GamePlayController::Instance()) return;
    const auto* mission = GetEventAchievementMission(toast);
    if (auto* widget = engine::FindObjectOfType<FloatNotificationController>(); widget && mission)
        widget->OnShow(toast, count, mission->Count);
}

// A false from the two checks leaves callBack uncalled, so the caller has to carry on by itself.
bool LiveopsController::CanShowEndLeaderboard(std::function<void()> callBack) {
    auto* api = APIController::Current();
    if (!api || !api->EventFinishData || api->EventFinishData->top <= 0) return false;
    const auto milestones = APIController::ParseMilestones(api->EventFinishData->milestones);
    // Lists whose last milestone is 5 or less are turned away: 1, 3, 5 returns false, while 1, 10,
    // 50 goes on to the panel. An empty list goes on as well.
    if (!milestones.empty() && milestones.back() <= 5) return false;
    return LeaderboardEndPanelController::Open(std::move(callBack)) != nullptr;
}

bool LiveopsController::CheckAchievementDone() const {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    for (const auto& entry : dc->LiveopsData().ListAchievement) {
        int id = 0, progress = 0;
        // Saved entries that can't be read, have negative progress or carry an ID outside 1 to 8
        // don't count towards a finished mission.
        if (!ParseInt(entry.Key, id) || !ParseInt(entry.Value, progress) || id < 1 || id > 8 || progress < 0) continue;
        for (const auto& mission : eventAchievementConfig.Missions)
            if (mission.ID == id && progress >= mission.Count) return true;
    }
    return false;
}

void LiveopsController::OpenPopup(const EventPopup& popup, std::function<void()> onClose) {
    // Recorded before opening, so a popup without a template is listed too.
    shownPopups.push_back(popup);
    // UTC times are compared with the server's clock and need its offset; local times take none.
    const auto offset = popup.isUTC ? DiffTime() : 0;
    if (!EventIntroPanelController::Open(popup, offset, std::move(onClose)))
        engine::Log().warn("event popup {} has no template", popup.kind);
}

// Shows the popups one after another: a step that opens one returns, and closing it calls the next
// step, while a step with nothing to show falls through. With collect finished and achievement
// running, step 0 falls to step 1, and closing that popup continues at step 2. The close callbacks
// hold `this`, so the controller must outlive the open popup.
void LiveopsController::ShowEventPopups(int step) {
    switch (step) {
        case 0:
            if (isInCollectEvent_ && !IsEndCollect() && !hasShowIntroCollectThis) {
                // Set before opening, so a later run of the chain skips the collect intro; the
                // other intros have no such mark.
                hasShowIntroCollectThis = true;
                OpenPopup({"collect_intro", Stamp(CollectEndTime), false}, [this] { ShowEventPopups(1); });
                return;
            }
            [[fallthrough]];
        case 1:
            if (isInAchievementEvent_ && !IsEndAchievement()) {
                OpenPopup({"achievement_intro", Stamp(AchievementEndTime), false}, [this] { ShowEventPopups(2); });
                return;
            }
            [[fallthrough]];
        case 2:
            if (isInLBEvent_) {
                OpenPopup({"ranking_intro", Stamp(LBEndTime), true}, [this] { ShowEventPopups(3); });
                return;
            }
            if (IsPreLeaderboard()) {
                OpenPopup({"ranking_teaser", Stamp(LBStartTime), true}, [this] { ShowEventPopups(3); });
                return;
            }
            [[fallthrough]];
        case 3:
            if (isInRushEvent_ && !IsEndRush()) {
                OpenPopup({"rush_intro", Stamp(RushEndTime), true}, [this] { ShowEventEndPopups(); });
                return;
            }
            if (IsPreRush()) OpenPopup({"rush_teaser", Stamp(RushStartTime), true}, [this] { ShowEventEndPopups(); });
            return;
        default:
            return;
    }
}

// Shows at most one end popup per call, in the order of the table, and clears its mark first so
// that it isn't shown twice. With collect and rush both pending, the first call shows collect and
// rush waits for the next call.
void LiveopsController::ShowEventEndPopups() {
    bool* pending[] = {&IsShowEndCollect, &IsShowEndAchievement, &IsShowEndRush};
    const char* kinds[] = {"collect_end", "achievement_end", "rush_end"};
    for (size_t i = 0; i < 3; ++i) {
        if (!*pending[i]) continue;
        *pending[i] = false;
        OpenPopup({kinds[i], 0, false}, {});
        return;
    }
}

void LiveopsController::GrantEventRewards(const std::vector<KeyValue>& rewards, EventRewardSource source) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    // Each source other than Collect is granted under the ranking feature.
    RewardGranter(*dc).Grant(source == EventRewardSource::Collect ? GrantFeature::EventCollect : GrantFeature::EventRanking,
                             rewards);
}

}  // namespace game
