#pragma once
// Stand-in for the device's local-notification service. Channels are registered; a notification is
// created, filled and scheduled; pending ones are kept by id in "notifications_pending.json" in the
// persistent folder (so they outlive the run, as on a device) and every scheduled one is logged.
// Nothing is ever shown on this machine: delivered and expired events come only from Deliver /
// Expire, which tests and the desktop tools call. The service also names the notification that
// opened the application, set from the command line ("--launch-notification
// id,channel,title,data,fireTime").
#include "engine/DateTime.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct NotificationChannel {
    std::string id, name, description;
    bool popUp = true;
    bool highPriority = false;
    bool showsBadge = true;
    bool lights = false;
    std::vector<int> vibrationMs{0, 100};
    bool publicOnLockScreen = true;
    int importance = 3;
    bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
    int id = 0;
    std::string title, body;
    engine::DateTime delivery;  // device local time
    std::optional<int> badgeNumber;
    bool reschedule = false;
    std::string channelId;
    std::string smallIcon, largeIcon;
    std::string data;  // handed back when the notification is tapped
    bool operator==(const LocalNotification&) const = default;
};

// The notification that opened the application.
struct NotificationIntent {
    int32_t id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    std::string data;
    engine::DateTime fireTime;  // the device's local wall-clock time
};

class LocalNotifications {
public:
    static constexpr const char* kPendingFile = "notifications_pending.json";
    static constexpr size_t kMaxFieldLength = 256;
    static LocalNotifications& Instance();

    // Registers the channels (replacing earlier ones) and reads the pending list of earlier runs.
    void Initialize(std::vector<NotificationChannel> channels);
    // Adds or replaces one channel, setting the service up first if it is not yet.
    void RegisterChannel(const NotificationChannel& channel);
    bool IsInitialized() const;
    std::vector<NotificationChannel> Channels() const;

    // A blank notification; none before Initialize, as the device service gives none then.
    std::optional<LocalNotification> CreateNotification() const;
    // Adds it to the pending list (an id already pending is replaced) and returns the pending copy;
    // nullopt (logged) when not initialised or the channel is not registered.
    std::optional<LocalNotification> Schedule(const LocalNotification& notification);
    // Marks a pending notification to be scheduled again after delivery.
    void SetReschedule(int id, bool reschedule);
    void Cancel(int id);
    void DismissAllShown();
    int DismissedCount() const;

    std::vector<LocalNotification> Pending() const;  // ordered by id
    std::optional<LocalNotification> PendingById(int id) const;

    using Handler = std::function<void(const LocalNotification&)>;
    void SetDeliveredHandler(Handler h);
    void SetExpiredHandler(Handler h);
    void ClearHandlers();
    // The device delivered / dropped a pending notification: it leaves the list and the handler runs.
    void Deliver(int id);
    void Expire(int id);

    bool HasPermission() const;
    void RequestPermission();  // the stand-in's user always agrees

    // The notification that opened the application (of the shared service), or none: opened from
    // its launcher icon.
    static std::optional<NotificationIntent> GetLastNotificationIntent();
    static void SetLaunchIntent(std::optional<NotificationIntent> intent);
    // Reads "id,channel,title,data,fireTime" (fireTime as "YYYY-MM-DDTHH:MM:SS"). Fields hold no
    // commas; each is at most kMaxFieldLength bytes of printable text. None when malformed.
    static std::optional<NotificationIntent> ParseLaunchSetting(const std::string& text);

    // Forgets everything in memory (channels, pending, permission, launch intent; tests); the file
    // stays unless `removeFile`.
    void Reset(bool removeFile = false);

private:
    void SaveLocked() const;
    void LoadLocked();
    std::optional<LocalNotification> TakeLocked(int id);

    mutable std::mutex mutex_;
    bool initialized_ = false;
    bool permission_ = false;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> pending_;
    std::optional<NotificationIntent> launchIntent_;
    int dismissed_ = 0;
    Handler delivered_, expired_;
};

}  // namespace platform
