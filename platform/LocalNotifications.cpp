#include "platform/LocalNotifications.h"

#include "engine/Log.h"

#include <charconv>
#include <map>
#include <mutex>

namespace platform {

namespace {
std::mutex mutex;
std::optional<NotificationIntent> launchIntent;
std::map<std::string, NotificationChannel> channels;
std::vector<NotificationIntent> scheduled;
bool permission = false;

bool Printable(const std::string& s) {
    if (s.size() > LocalNotifications::kMaxFieldLength) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

std::optional<NotificationIntent> LocalNotifications::GetLastNotificationIntent() {
    std::lock_guard lock(mutex);
    return launchIntent;
}

void LocalNotifications::SetLaunchIntent(std::optional<NotificationIntent> intent) {
    std::lock_guard lock(mutex);
    launchIntent = std::move(intent);
}

std::optional<NotificationIntent> LocalNotifications::ParseLaunchSetting(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 5) return std::nullopt;
    for (const auto& p : parts)
        if (!Printable(p)) return std::nullopt;
    NotificationIntent intent;
    const auto& id = parts[0];
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), intent.id);
    if (id.empty() || ec != std::errc() || end != id.data() + id.size()) return std::nullopt;
    auto fire = engine::DateTime::Parse(parts[4]);
    if (!fire) return std::nullopt;
    intent.channelId = parts[1];
    intent.title = parts[2];
    intent.data = parts[3];
    intent.fireTime = *fire;
    return intent;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    std::lock_guard lock(mutex);
    channels[channel.id] = channel;
}

bool LocalNotifications::Schedule(const NotificationIntent& notification) {
    std::lock_guard lock(mutex);
    if (!channels.contains(notification.channelId)) {
        engine::Log().warn("notification {} refused: channel '{}' is not registered", notification.id, notification.channelId);
        return false;
    }
    std::erase_if(scheduled, [&](const NotificationIntent& n) { return n.id == notification.id; });
    scheduled.push_back(notification);
    engine::Log().info("notification {} '{}' scheduled for {}", notification.id, notification.title, notification.fireTime.ToIso());
    return true;
}

std::vector<NotificationIntent> LocalNotifications::Scheduled() {
    std::lock_guard lock(mutex);
    return scheduled;
}

bool LocalNotifications::HasPermission() {
    std::lock_guard lock(mutex);
    return permission;
}

void LocalNotifications::RequestPermission() {
    std::lock_guard lock(mutex);
    permission = true;  // the stand-in's user always agrees
}

void LocalNotifications::Reset() {
    std::lock_guard lock(mutex);
    launchIntent.reset();
    channels.clear();
    scheduled.clear();
    permission = false;
}

}  // namespace platform
