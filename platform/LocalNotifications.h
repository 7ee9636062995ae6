#pragma once
// The local-notification service's stand-in: channels, scheduled notifications (kept in memory and
// logged: this machine has no notification centre) and the notification that opened the
// application, set from the command line ("--launch-notification id,channel,title,data,fireTime").
#include "engine/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct NotificationIntent {
    int32_t id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    std::string data;            // the intent data handed back when the notification is tapped
    engine::DateTime fireTime;   // the device's local wall-clock time
};

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;
};

class LocalNotifications {
public:
    // The notification that opened the application, or none (opened from its launcher icon).
    static std::optional<NotificationIntent> GetLastNotificationIntent();
    static void SetLaunchIntent(std::optional<NotificationIntent> intent);
    // Reads "id,channel,title,data,fireTime" (fireTime as "YYYY-MM-DDTHH:MM:SS"). Fields hold no
    // commas; each is at most kMaxFieldLength bytes of printable text. None when malformed.
    static std::optional<NotificationIntent> ParseLaunchSetting(const std::string& text);

    static void RegisterChannel(const NotificationChannel& channel);
    // False (nothing scheduled) when the channel is not registered.
    static bool Schedule(const NotificationIntent& notification);
    static std::vector<NotificationIntent> Scheduled();
    static bool HasPermission();
    static void RequestPermission();
    // Forgets channels, scheduled notifications, the permission and the launch intent.
    static void Reset();

    static constexpr size_t kMaxFieldLength = 256;
};

}  // namespace platform
