/*
 * Reads the notification intent that opened the application, records a click event for it and
 * describes it through OnLog. Finding no intent is an ordinary outcome that is only announced. A
 * std::exception from these steps is logged and handed to OnException instead of reaching the
 * caller.
 */
#include "sdk/NotificationManager.h"

#include "engine/Log.h"
#include "platform/LocalNotifications.h"
#include "sdk/VornAnalytics.h"

#include <fmt/format.h>

namespace vorn {

namespace {
// The device's default date and time form.
std::string DefaultForm(const engine::DateTime& t) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}
}  // namespace

void NotificationManager::GetLastNotification() {
    try {
        const auto intent = platform::LocalNotifications::GetLastNotificationIntent();
        if (!intent) {
            OnLog.Raise("Last notification intent is null");
            return;
        }
        const std::string id = std::to_string(intent->id);
        // Recorded before OnLog is raised, so an exception from that call cannot prevent the click
        // from being recorded.
        VornAnalytics::NotificationLocalClickLog(intent->channelId, id, intent->data, intent->title, intent->fireTime);
        OnLog.Raise(fmt::format("Channel: {} - NotificationId: {} - {}", intent->channelId, intent->id, DefaultForm(intent->fireTime)));
    } catch (const std::exception& e) {
        engine::Log().error("NotificationManager: {}", e.what());
        // An exception thrown inside the handler above would not be caught by it and would leave
        // through Start.
        try {
            OnException.Raise(e);
        } catch (const std::exception& again) {
            engine::Log().error("NotificationManager: a subscriber threw: {}", again.what());
        }
    }
}

}  // namespace vorn
