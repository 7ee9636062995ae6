/*
 * Turns game events into named parameters and hands them to the SDK core, which queues them for
 * sending at once or in a batch. The typed methods end in LogEvent, which adds the time and SDK
 * version and picks the queue by event name. Level and task overloads without a duration get it
 * from the duration helpers, so the start status has to be logged before the status that ends it.
 * SessionTimeLog goes another way: it sends its own request and keeps a first-session marker in
 * the settings. While no core exists, no event is queued.
 */
#include "sdk/VornAnalytics.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "sdk/VornApp.h"
#include "sdk/VornCore.h"
#include "sdk/VornDuration.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vorn {

namespace {
// Empty text counts as blank too, since all_of is true for an empty range. The unsigned char
// parameter matters: std::isspace is undefined for the negative values that a plain char can hold.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

// The text is sent as the levelStatus parameter, so a changed spelling changes the reported data.
std::string ToString(LevelTrackingStatus s) {
    switch (s) {
        case LevelTrackingStatus::start: return "start";
        case LevelTrackingStatus::win: return "win";
        case LevelTrackingStatus::lose: return "lose";
        case LevelTrackingStatus::quit: return "quit";
    }
    // A status without a case above is reported as its number and not dropped.
    return std::to_string(static_cast<int>(s));
}

std::string ToString(TaskQuestStatus s) {
    switch (s) {
        case TaskQuestStatus::start: return "start";
        case TaskQuestStatus::candone: return "candone";
        case TaskQuestStatus::done: return "done";
    }
    return std::to_string(static_cast<int>(s));
}

std::string ToString(AdPlatform p) {
    switch (p) {
        case AdPlatform::Ironsource: return "Ironsource";
        case AdPlatform::Applovin: return "Applovin";
        case AdPlatform::GoogleMobileAds: return "GoogleMobileAds";
    }
    return std::to_string(static_cast<int>(p));
}

// The keys must match the names the log methods pass to LogEvent exactly. There, only SendNow
// changes the route: a name that is missing from the table, such as time_play_realtime_log, is
// batched just like one marked SendBatch.
std::map<std::string, EventType> VornAnalytics::InitEventType() {
    return {{"level_log", EventType::SendBatch},
            {"level_log_for_mini_game", EventType::SendBatch},
            {"task_quest_log", EventType::SendBatch},
            {"ad_impression_log", EventType::SendBatch},
            {"ads_log", EventType::SendBatch},
            {"resource_log", EventType::SendBatch},
            {"session_time_log", EventType::SendBatch},
            {"funnel_log", EventType::SendNow},
            {"counter_log", EventType::SendNow},
            {"notification_local_click", EventType::SendNow}};
}

// A blank event name drops the whole event, while a parameter without a name is left out and the
// rest still goes.
void VornAnalytics::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    if (IsBlank(eventName)) {
        engine::Log().error("eventName is null or empty!!");
        return;
    }
    EventItem item(eventName);
    // Taken when the event is logged, not when it is sent, so time spent in a queue does not shift
    // it. It is the core's server time, not the device clock.
    item.AddParameter(Parameter("utcTime", core->GetServerUtcTicks()));
    item.AddParameter(Parameter("sdkVersion", VornCoreBase::GetVornSDKVersion()));
    for (const auto& p : parameters) {
        if (p.name.empty()) {
            engine::Log().error("Parameter name is null or empty!!");
            continue;
        }
        item.AddParameter(p);
    }
    const auto& table = core->EventTypes();
    // Only an entry marked SendNow takes the immediate queue; an unknown name falls through to the
    // batch.
    const auto it = table.find(eventName);
    if (it != table.end() && it->second == EventType::SendNow) core->AddLogRequestNowToQueue(std::move(item));
    else core->AddLogRequestToQueue(std::move(item));
}

// Sends the duration as given and touches no timer. The type of the third argument picks the
// overload: an int is a ready duration, a string is the group and has the duration measured.
void VornAnalytics::LevelLog(const std::string& currentLevel, LevelTrackingStatus levelStatus, int duration,
                             const std::string& group, const std::string& userType, const std::string& subGroup) {
    LogEvent("level_log", {{"currentLevel", currentLevel},
                           {"levelStatus", ToString(levelStatus)},
                           {"duration", duration},
                           {"group", group},
                           {"subGroup", subGroup},
                           {"userType", userType}});
}

void VornAnalytics::LevelLog(const std::string& currentLevel, LevelTrackingStatus levelStatus, const std::string& group,
                             const std::string& userType, const std::string& subGroup) {
    // Checked before the timer is touched. LogEvent would drop the event without a core anyway,
    // but by then a level would have been started or ended for nothing.
    if (!VornCoreBase::GetInstance()) return;
    int duration = 0;
    // A start reports 0. Win, lose and quit all end the level's timer and report what EndLevel
    // returns.
    if (levelStatus == LevelTrackingStatus::start) VornLevelDuration::StartLevel(currentLevel);
    else duration = VornLevelDuration::EndLevel(currentLevel);
    // The int duration selects the overload above, so this is not a recursive call.
    LevelLog(currentLevel, levelStatus, duration, group, userType, subGroup);
}

// The timer is identified by the game and the level name together, so both have to be the same at
// the start and at the end. mainLevel is only reported and plays no part in the timing.
void VornAnalytics::LevelLogForMiniGame(const std::string& miniGameName, const std::string& levelName,
                                        LevelTrackingStatus levelStatus, const std::string& group,
                                        const std::string& userType, const std::string& subGroup,
                                        const std::string& mainLevel) {
    if (!VornCoreBase::GetInstance()) return;
    int duration = 0;
    if (levelStatus == LevelTrackingStatus::start) VornLevelMiniGameDuration::StartLevel(miniGameName, levelName);
    else duration = VornLevelMiniGameDuration::EndLevel(miniGameName, levelName);
    LevelLogForMiniGame(miniGameName, levelName, levelStatus, duration, group, userType, subGroup, mainLevel);
}

void VornAnalytics::TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                                 TaskQuestStatus status, const std::string& group, const std::string& userType,
                                 const std::string& subGroup) {
    if (!VornCoreBase::GetInstance()) return;
    // The overload with a duration checks this again, but here it has to come before the switch,
    // or a timer would be started or removed under a blank name.
    if (IsBlank(taskName)) {
        engine::Log().error("taskName is null or empty!!");
        return;
    }
    int duration = 0;
    switch (status) {
        case TaskQuestStatus::start: VornTaskQuestDuration::StartTask(taskName); break;
        // Reads the duration without removing the task, so a later done can still be measured.
        case TaskQuestStatus::candone: duration = VornTaskQuestDuration::GetTaskDuration(taskName); break;
        case TaskQuestStatus::done:
            // Read before RemoveTask, because the duration is asked for by the task's name.
            duration = VornTaskQuestDuration::GetTaskDuration(taskName);
            VornTaskQuestDuration::RemoveTask(taskName);
            break;
    }
    TaskQuestLog(targetLevel, taskName, taskPriority, status, duration, group, userType, subGroup);
}

// Callers that measure time themselves can use this directly; it touches no timer. miniGameName is
// sent as gameName.
void VornAnalytics::LevelLogForMiniGame(const std::string& miniGameName, const std::string& levelName,
                                        LevelTrackingStatus levelStatus, int duration, const std::string& group,
                                        const std::string& userType, const std::string& subGroup,
                                        const std::string& mainLevel) {
    LogEvent("level_log_for_mini_game", {{"gameName", miniGameName},
                                         {"mainLevel", mainLevel},
                                         {"levelName", levelName},
                                         {"levelStatus", ToString(levelStatus)},
                                         {"duration", duration},
                                         {"group", group},
                                         {"subGroup", subGroup},
                                         {"userType", userType}});
}

// Can be called directly with a ready duration, so it checks the name for itself. It needs no core
// check, as LogEvent makes one.
void VornAnalytics::TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                                 TaskQuestStatus status, int duration, const std::string& group,
                                 const std::string& userType, const std::string& subGroup) {
    if (IsBlank(taskName)) {
        engine::Log().error("taskName is null or empty!!");
        return;
    }
    LogEvent("task_quest_log", {{"targetLevel", targetLevel},
                                {"taskName", taskName},
                                {"taskPriority", taskPriority},
                                {"status", ToString(status)},
                                {"duration", duration},
                                {"group", group},
                                {"subGroup", subGroup},
                                {"userType", userType}});
}

// The platform is free text here and is sent as it is. The overload below gives the fixed
// spellings of AdPlatform.
void VornAnalytics::AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                                    const std::string& adSource, const std::string& adType, double value,
                                    const std::string& group, const std::string& userType, const std::string& subGroup) {
    LogEvent("ad_impression_log", {{"targetLevel", targetLevel},
                                   {"adPlatform", adPlatform},
                                   {"adSource", adSource},
                                   {"adType", adType},
                                   {"value", value},
                                   {"group", group},
                                   {"subGroup", subGroup},
                                   {"userType", userType}});
}

void VornAnalytics::AdImpressionLog(const std::string& targetLevel, AdPlatform adPlatform, const std::string& adSource,
                                    const std::string& adType, double value, const std::string& group,
                                    const std::string& userType, const std::string& subGroup) {
    AdImpressionLog(targetLevel, ToString(adPlatform), adSource, adType, value, group, userType, subGroup);
}

// Both enums are sent as numbers, unlike the statuses of levels and tasks. Renumbering AdType or
// AdActionType would therefore change the meaning of reported data, while renaming an enumerator
// would not.
void VornAnalytics::AdsLog(const std::string& targetLevel, AdType adType, const std::string& adWhere,
                           const std::string& group, const std::string& userType, AdActionType actionType,
                           const std::string& subGroup) {
    AdsLog(targetLevel, static_cast<int>(adType), adWhere, group, userType, static_cast<int>(actionType), subGroup);
}

// Takes any code, including those without an enumerator, and sends it unchecked.
void VornAnalytics::AdsLog(const std::string& targetLevel, int adType, const std::string& adWhere,
                           const std::string& group, const std::string& userType, int actionType,
                           const std::string& subGroup) {
    LogEvent("ads_log", {{"targetLevel", targetLevel},
                         {"adType", adType},
                         {"adWhere", adWhere},
                         {"group", group},
                         {"subGroup", subGroup},
                         {"userType", userType},
                         {"actionType", actionType}});
}

// The flow type goes out as its number, and the amount keeps the sign it was given: neither is
// derived from the other or checked against it.
void VornAnalytics::ResourceLog(const std::string& targetLevel, FlowType flowType, const std::string& currency,
                                const std::string& source, const std::string& sourceDetail, int64_t amount,
                                const std::string& group, const std::string& userType, const std::string& subGroup) {
    LogEvent("resource_log", {{"targetLevel", targetLevel},
                              {"flowType", static_cast<int>(flowType)},
                              {"currency", currency},
                              {"source", source},
                              {"sourceDetail", sourceDetail},
                              {"amount", amount},
                              {"group", group},
                              {"subGroup", subGroup},
                              {"userType", userType}});
}

// subGroup comes before userType here and in CounterLog, but after it in LevelLog, TaskQuestLog
// and ResourceLog. All are strings, so swapped arguments compile without a word.
void VornAnalytics::FunnelLog(const std::string& funnelName, int priority, const std::string& actionName,
                              const std::string& group, const std::string& subGroup, const std::string& userType) {
    LogEvent("funnel_log", {{"funnelName", funnelName},
                            {"actionName", actionName},
                            {"priority", priority},
                            {"group", group},
                            {"subGroup", subGroup},
                            {"userType", userType}});
}

void VornAnalytics::CounterLog(const std::vector<CounterItem>& counters, const std::string& counterType,
                               const std::string& group, const std::string& subGroup, const std::string& userType,
                               const std::string& mainLevel) {
    std::vector<std::pair<std::string, int64_t>> sums;  // in order of each name's first occurrence
    // Adds up counters of the same name, so each name is sent once: coin 5, gem 1, coin 3 become
    // coin 8, gem 1. The linear search keeps the order of first occurrence, at a cost that grows
    // with the square of the number of distinct names.
    for (const auto& c : counters) {
        auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == c.paramterName; });
        if (it == sums.end()) sums.emplace_back(c.paramterName, c.value);
        else it->second += c.value;
    }
    std::vector<Parameter> params = {{"counterType", counterType},
                                     {"group", group},
                                     {"subGroup", subGroup},
                                     {"userType", userType},
                                     {"mainLevel", mainLevel}};
    // Each sum becomes a parameter named after its counter, behind the five fixed ones. A counter
    // with an empty name is left out by LogEvent, and the others still go.
    for (const auto& [name, sum] : sums) params.emplace_back(name, sum);
    LogEvent("counter_log", params);
}

void VornAnalytics::SessionTimeLog(bool isNewUser) { SessionTimeLog(isNewUser, false); }

void VornAnalytics::SessionTimeLog(bool isNewUser, bool atQuit) {
    auto* core = VornCoreBase::GetInstance();
    // A missing core or a missing provider counts as a duration of 0.
    const int duration = core && core->sessionDurationProvider ? core->sessionDurationProvider() : 0;
    // Leaves before the marker is touched, so a session without a duration does not use up the
    // first-session flag.
    if (duration <= 0) return;
    if (!core) return;
    auto& settings = engine::Settings::Instance();
    bool first = false;
    // The presence of the key is the marker; its value 0 is never looked at here. It is saved
    // before the request goes out, so whatever becomes of that request, later calls no longer
    // count as first.
    if (!settings.HasKey(kFirstSessionKey)) {
        settings.SetInt(kFirstSessionKey, 0);
        settings.Save();
        first = true;
    }
    // The flag is true only for a new user on the call that sets the marker. If that call comes
    // with isNewUser false, the marker is set all the same, and a later call with true still
    // reports false.
    const std::string path = FillUrl("/api/analytic/log/sessiontime?duration={0}&isFirstSessionTime={1}",
                                     {std::to_string(duration), FormatBool(isNewUser && first)});
    RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainSessionTime(), path), "GET");
    // At quit no frame is left to finish a main-thread request: the worker sends it within the
    // quit's grace.
    if (atQuit) core->PostBackgroundRequest(std::move(request));
    else core->StartRoutine(core->SendRequest<std::string>(request, {}, {}, true));
}

// Cuts to whole units and sends nothing below one: 59.9 is reported as 59, while 0.9 and negative
// values are dropped.
void VornAnalytics::TimePlayRealTimeLog(double timePlay) {
    const int seconds = static_cast<int>(std::trunc(timePlay));
    if (seconds <= 0) return;
    engine::Log().info("TimePlayRealTimeLog: {}", seconds);
    LogEvent("time_play_realtime_log", {{"duration", seconds}});
}

void VornAnalytics::NotificationLocalClickLog(const std::string& channelId, const std::string& notificationId,
                                              const std::string& data, const std::string& title,
                                              const std::optional<engine::DateTime>& deliverTime) {
    // Stays empty without a delivery time; the pushTime parameter is sent all the same. That is
    // why it is text, while clickTime is a number.
    std::string pushTime;
    if (deliverTime) {
        // The delivery time is read as local wall time, so the clock's UTC offset is taken off: at
        // UTC+7 the offset is 25200 s, and 10:00 becomes 03:00 UTC.
        const double utc = deliverTime->ToEpochSeconds() - engine::Engine::Get().clock().UtcOffsetSeconds();
        pushTime = std::to_string(TicksFromEpochSeconds(utc));
    }
    // clickTime comes from the device clock, whereas the utcTime that LogEvent adds is server
    // time, so the two can differ when the device clock is off.
    LogEvent("notification_local_click", {{"channelId", channelId},
                                          {"notificationId", notificationId},
                                          {"data", data},
                                          {"title", title},
                                          {"pushTime", pushTime},
                                          {"clickTime", TicksFromEpochSeconds(VornCoreBase::DeviceUtcNow())}});
}

}  // namespace vorn
