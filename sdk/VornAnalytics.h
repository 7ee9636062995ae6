/*
 * Declares the static calls that report game events, together with the enums they take. The class
 * holds no data but one constant key, so callers need no object of it. The core uses it too: on
 * creation it stores the table from InitEventType before it loads the kept events, a completed
 * scene load goes to CounterLog, and the physics step passes accumulated play time to
 * TimePlayRealTimeLog. Overloads differ in whether the caller supplies the duration, or in taking
 * enums or raw values.
 */
#pragma once
// The SDK's static analytics API: named events with ordered text parameters, each stamped with the
// server-corrected time and the SDK version, routed to the send-now or the batch queue of the core.
#include "engine/DateTime.h"
#include "sdk/Records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

enum class LevelTrackingStatus { start = 0, win = 1, lose = 2, quit = 3 };
enum class TaskQuestStatus { start = 0, candone = 1, done = 2 };
enum class AdPlatform { Ironsource = 1, Applovin = 2, GoogleMobileAds = 3 };
// Numbering starts at 1, so a zero-initialised AdType matches no enumerator.
enum class AdType {
    interstitial = 1,
    videoReward = 2,
    banner = 3,
    interstitialReward = 4,
    native = 5,
    appOpenAd = 6,
    collapsibleBanner = 7,
    MREC = 8,
    offerWall = 9
};
enum class AdActionType { show = 1, click = 2, view = 3 };
enum class FlowType { earn = 1, spend = 2 };

// Scoped enums do not convert to text or int by themselves, so these overloads give the names of
// both status enums and the platform.
std::string ToString(LevelTrackingStatus s);
std::string ToString(TaskQuestStatus s);
std::string ToString(AdPlatform p);

class VornAnalytics {
public:
    static void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters);

    // The argument count picks the overload: six with a duration, five without.
    static void LevelLog(const std::string& currentLevel, LevelTrackingStatus levelStatus, int duration,
                         const std::string& group, const std::string& userType, const std::string& subGroup);
    // The names and groups are all strings, so swapped arguments still compile; mainLevel comes
    // last, away from levelName.
    static void LevelLogForMiniGame(const std::string& miniGameName, const std::string& levelName,
                                    LevelTrackingStatus levelStatus, int duration, const std::string& group,
                                    const std::string& userType, const std::string& subGroup, const std::string& mainLevel);
    static void TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                             TaskQuestStatus status, int duration, const std::string& group, const std::string& userType,
                             const std::string& subGroup);
    // The measuring forms: the level, mini-game and task trackers supply the duration.
    static void LevelLog(const std::string& currentLevel, LevelTrackingStatus levelStatus, const std::string& group,
                         const std::string& userType, const std::string& subGroup);
    static void LevelLogForMiniGame(const std::string& miniGameName, const std::string& levelName,
                                    LevelTrackingStatus levelStatus, const std::string& group, const std::string& userType,
                                    const std::string& subGroup, const std::string& mainLevel);
    static void TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                             TaskQuestStatus status, const std::string& group, const std::string& userType,
                             const std::string& subGroup);
    // The type of the second argument picks the overload: text lands here, an AdPlatform value in
    // the next one, and a plain number such as 2 matches neither.
    static void AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform, const std::string& adSource,
                                const std::string& adType, double value, const std::string& group,
                                const std::string& userType, const std::string& subGroup);
    static void AdImpressionLog(const std::string& targetLevel, AdPlatform adPlatform, const std::string& adSource,
                                const std::string& adType, double value, const std::string& group,
                                const std::string& userType, const std::string& subGroup);
    static void AdsLog(const std::string& targetLevel, AdType adType, const std::string& adWhere, const std::string& group,
                       const std::string& userType, AdActionType actionType, const std::string& subGroup);
    // Takes raw numbers, so values outside the enums, such as ad type 10, compile here. Both
    // values must be of the same kind: AdType::banner with action 2 matches neither overload.
    static void AdsLog(const std::string& targetLevel, int adType, const std::string& adWhere, const std::string& group,
                       const std::string& userType, int actionType, const std::string& subGroup);
    // The amount is 64-bit, so currencies may pass 2147483647.
    static void ResourceLog(const std::string& targetLevel, FlowType flowType, const std::string& currency,
                            const std::string& source, const std::string& sourceDetail, int64_t amount,
                            const std::string& group, const std::string& userType, const std::string& subGroup);
    // Here and in CounterLog subGroup comes before userType, the reverse of the level, task,
    // advert and resource calls. Both are strings, so the compiler cannot catch a swap.
    static void FunnelLog(const std::string& funnelName, int priority, const std::string& actionName,
                          const std::string& group, const std::string& subGroup, const std::string& userType);
    // One call can carry several counters. For a loaded scene the core passes a single item, the
    // scene name with count 1, under the type "scene_active" and leaves the other four texts
    // empty.
    static void CounterLog(const std::vector<CounterItem>& counters, const std::string& counterType,
                           const std::string& group, const std::string& subGroup, const std::string& userType,
                           const std::string& mainLevel);
    static void SessionTimeLog(bool isNewUser);
    // At quit the report goes through the background sender.
    static void SessionTimeLog(bool isNewUser, bool atQuit);
    // The core passes the seconds gathered since its previous report and then restarts from 0, so
    // the values are to be added up, not read as running totals.
    static void TimePlayRealTimeLog(double timePlay);
    // `deliverTime` is the device's local wall-clock time of delivery.
    static void NotificationLocalClickLog(const std::string& channelId, const std::string& notificationId,
                                          const std::string& data, const std::string& title,
                                          const std::optional<engine::DateTime>& deliverTime);
    // The default routing table.
    static std::map<std::string, EventType> InitEventType();

    static constexpr const char* kFirstSessionKey = "is_first_session_time";
};

}  // namespace vorn
