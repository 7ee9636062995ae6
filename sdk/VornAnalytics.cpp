#include "sdk/VornAnalytics.h"

namespace vorn {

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

}  // namespace vorn
