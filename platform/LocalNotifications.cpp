/*
 * Keeps the pending notifications in memory and mirrors them to a JSON file, so the list outlives
 * the run. The first Initialize or RegisterChannel loads that file; Schedule refuses work until
 * then, and a change to the list by Schedule, Cancel or delivery rewrites the file whole. Deliver
 * and Expire take an entry out under the lock and hand it to a handler once the lock is released.
 * One mutex guards the fields: public methods that touch them take it, while the methods ending in
 * Locked need the caller to hold it already, because it is not recursive.
 */
#include "platform/LocalNotifications.h"

#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace platform {

namespace {
// A device keeps a few dozen pending notifications per app at most; a longer file is not ours.
constexpr std::size_t kMaxPending = 64;
// Limit for one text field read back from the file, in bytes, so a non-ASCII character counts more
// than once.
constexpr std::size_t kMaxText = 512;

engine::fs::path PendingPath() { return engine::Files::PersistentDataPath() / LocalNotifications::kPendingFile; }

// The ordered type writes the members in the order they are assigned here. Badge and data are left
// out when unset; FromJson turns their absence back into no badge and an empty string.
nlohmann::ordered_json ToJson(const LocalNotification& n) {
    nlohmann::ordered_json j;
    j["id"] = n.id;
    j["title"] = n.title;
    j["body"] = n.body;
    j["delivery"] = n.delivery.ToIso();
    if (n.badgeNumber) j["badge"] = *n.badgeNumber;
    j["reschedule"] = n.reschedule;
    j["channel"] = n.channelId;
    j["smallIcon"] = n.smallIcon;
    j["largeIcon"] = n.largeIcon;
    if (!n.data.empty()) j["data"] = n.data;
    return j;
}

// Returns nullopt when the id, title, body, delivery or channel is missing or malformed, and
// LoadLocked then rejects the whole list. Icons and data are optional and fall back to "".
std::optional<LocalNotification> FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        if (!j.contains(key) || !j[key].is_string()) return std::nullopt;
        auto s = j[key].get<std::string>();
        if (s.size() > kMaxText) return std::nullopt;
        return s;
    };
    LocalNotification n;
    if (!j.contains("id") || !j["id"].is_number_integer()) return std::nullopt;
    n.id = j["id"].get<int>();
    auto title = text("title"), body = text("body"), delivery = text("delivery"), channel = text("channel");
    if (!title || !body || !delivery || !channel) return std::nullopt;
    auto when = engine::DateTime::Parse(*delivery);
    if (!when) return std::nullopt;
    n.title = *title;
    n.body = *body;
    n.delivery = *when;
    n.channelId = *channel;
    if (j.contains("badge") && j["badge"].is_number_integer()) n.badgeNumber = j["badge"].get<int>();
    // A member of another type makes value() throw; the catch in LoadLocked handles that like any
    // other unreadable entry.
    n.reschedule = j.value("reschedule", false);
    n.smallIcon = text("smallIcon").value_or("");
    n.largeIcon = text("largeIcon").value_or("");
    n.data = text("data").value_or("");
    return n;
}

bool Printable(const std::string& s) {
    if (s.size() > LocalNotifications::kMaxFieldLength) return false;
    // The unsigned type matters: UTF-8 bytes from 0x80 up would be negative in a signed char and
    // fail the test below, whereas here they pass.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

LocalNotifications& LocalNotifications::Instance() {
    static LocalNotifications service;
    return service;
}

void LocalNotifications::Initialize(std::vector<NotificationChannel> channels) {
    std::lock_guard lock(mutex_);
    channels_ = std::move(channels);
    // Only the first call reads the file. A later call replaces the channels but keeps the pending
    // list as it stands in memory.
    if (!initialized_) LoadLocked();
    initialized_ = true;
    engine::Log().info("notifications: {} channels, {} pending from earlier runs", channels_.size(), pending_.size());
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    std::lock_guard lock(mutex_);
    // Loading here means a later Initialize will not read the file again, though it does replace
    // the channel list, this channel included.
    if (!initialized_) LoadLocked();
    initialized_ = true;
    std::erase_if(channels_, [&](const auto& c) { return c.id == channel.id; });
    channels_.push_back(channel);
}

bool LocalNotifications::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

std::vector<NotificationChannel> LocalNotifications::Channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

// The blank has id 0 and no channel. The caller must fill in both: two notifications left at id 0
// would replace each other in Schedule.
std::optional<LocalNotification> LocalNotifications::CreateNotification() const {
    std::lock_guard lock(mutex_);
    if (!initialized_) return std::nullopt;
    return LocalNotification{};
}

std::optional<LocalNotification> LocalNotifications::Schedule(const LocalNotification& notification) {
    std::lock_guard lock(mutex_);
    if (!initialized_) {
        engine::Log().warn("notifications: not initialised; notification {} not scheduled", notification.id);
        return std::nullopt;
    }
    // Checked before the list is touched, so a refused notification leaves an earlier one with the
    // same id pending.
    if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == notification.channelId; })) {
        engine::Log().warn("notifications: channel \"{}\" is not registered; notification {} not scheduled",
                           engine::Excerpt(notification.channelId, 40), notification.id);
        return std::nullopt;
    }
    // Removing the old entry before the size check lets a full list still accept a replacement:
    // with 64 pending and id 7 among them, 63 remain and the new id 7 fits. A 65th id is refused.
    std::erase_if(pending_, [&](const auto& p) { return p.id == notification.id; });
    if (pending_.size() >= kMaxPending) {
        engine::Log().warn("notifications: {} pending already; notification {} not scheduled", kMaxPending, notification.id);
        return std::nullopt;
    }
    pending_.push_back(notification);
    std::sort(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    engine::Log().info("notification scheduled: id {} on {} at {}: \"{}\" / \"{}\"", notification.id,
                       notification.channelId, notification.delivery.ToIso(), engine::Excerpt(notification.title, 80),
                       engine::Excerpt(notification.body, 80));
    // A failed write is only logged; the notification stays pending in memory and is returned all
    // the same.
    SaveLocked();
    return notification;
}

void LocalNotifications::SetReschedule(int id, bool reschedule) {
    std::lock_guard lock(mutex_);
    for (auto& p : pending_)
        if (p.id == id) p.reschedule = reschedule;
    SaveLocked();
}

void LocalNotifications::Cancel(int id) {
    std::lock_guard lock(mutex_);
    if (!initialized_) return;
    // An unknown id changes nothing, so the file is not rewritten.
    if (std::erase_if(pending_, [&](const auto& p) { return p.id == id; }) > 0) SaveLocked();
}

// Only counts the calls, for DismissedCount; the pending list is not affected.
void LocalNotifications::DismissAllShown() {
    std::lock_guard lock(mutex_);
    ++dismissed_;
}

int LocalNotifications::DismissedCount() const {
    std::lock_guard lock(mutex_);
    return dismissed_;
}

// Returns a copy, so the caller can walk it without the lock but does not see later changes.
std::vector<LocalNotification> LocalNotifications::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

std::optional<LocalNotification> LocalNotifications::PendingById(int id) const {
    std::lock_guard lock(mutex_);
    for (const auto& p : pending_)
        if (p.id == id) return p;
    return std::nullopt;
}

void LocalNotifications::SetDeliveredHandler(Handler h) {
    std::lock_guard lock(mutex_);
    delivered_ = std::move(h);
}

void LocalNotifications::SetExpiredHandler(Handler h) {
    std::lock_guard lock(mutex_);
    expired_ = std::move(h);
}

void LocalNotifications::ClearHandlers() {
    std::lock_guard lock(mutex_);
    delivered_ = nullptr;
    expired_ = nullptr;
}

// Saves at once, so a notification that was taken does not come back as pending in the next run.
// An unknown id returns nullopt; when two threads take the same id, only one gets the entry.
std::optional<LocalNotification> LocalNotifications::TakeLocked(int id) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.id == id; });
    if (it == pending_.end()) return std::nullopt;
    LocalNotification n = *it;
    pending_.erase(it);
    SaveLocked();
    return n;
}

// Does not act on the reschedule flag itself: the handler receives it with the notification.
// Without a handler the entry still leaves the list.
void LocalNotifications::Deliver(int id) {
    Handler h;
    std::optional<LocalNotification> n;
    {
        std::lock_guard lock(mutex_);
        n = TakeLocked(id);
        // Copied under the lock, so SetDeliveredHandler or ClearHandlers can replace the stored
        // handler while this copy is running.
        h = delivered_;
    }
    if (n && h) h(*n);  // outside the lock: a handler may schedule again
}

void LocalNotifications::Expire(int id) {
    Handler h;
    std::optional<LocalNotification> n;
    {
        std::lock_guard lock(mutex_);
        n = TakeLocked(id);
        h = expired_;
    }
    if (n && h) h(*n);
}

bool LocalNotifications::HasPermission() const {
    std::lock_guard lock(mutex_);
    return permission_;
}

// The answer is kept in memory only, and Schedule does not consult it.
void LocalNotifications::RequestPermission() {
    std::lock_guard lock(mutex_);
    permission_ = true;
}

// Reading does not consume the intent: repeated calls return the same one until SetLaunchIntent or
// Reset changes it. Initialize is not needed first.
std::optional<NotificationIntent> LocalNotifications::GetLastNotificationIntent() {
    auto& self = Instance();
    std::lock_guard lock(self.mutex_);
    return self.launchIntent_;
}

void LocalNotifications::SetLaunchIntent(std::optional<NotificationIntent> intent) {
    auto& self = Instance();
    std::lock_guard lock(self.mutex_);
    self.launchIntent_ = std::move(intent);
}

std::optional<NotificationIntent> LocalNotifications::ParseLaunchSetting(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Keeps empty fields: "7,news,Hi,,T" splits into 7, news, Hi, an empty data field and T. A
    // trailing comma adds a sixth, empty part, which the count check then refuses.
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
    // The whole field must be a number that fits 32 bits. For "12x" from_chars stops at the x, so
    // end falls short and the text is refused; a leading space or plus sign is refused too.
    if (id.empty() || ec != std::errc() || end != id.data() + id.size()) return std::nullopt;
    auto fire = engine::DateTime::Parse(parts[4]);
    if (!fire) return std::nullopt;
    intent.channelId = parts[1];
    intent.title = parts[2];
    intent.data = parts[3];
    intent.fireTime = *fire;
    return intent;
}

// Does not save, as that would overwrite the file with an empty list. With the file kept, clearing
// initialized_ makes the next Initialize load it again, much like a restart.
void LocalNotifications::Reset(bool removeFile) {
    std::lock_guard lock(mutex_);
    initialized_ = false;
    permission_ = false;
    launchIntent_.reset();
    channels_.clear();
    pending_.clear();
    dismissed_ = 0;
    delivered_ = nullptr;
    expired_ = nullptr;
    if (removeFile) {
        // With an error code, remove reports a failure there instead of throwing, and the result
        // is ignored.
        std::error_code ec;
        engine::fs::remove(PendingPath(), ec);
    }
}

void LocalNotifications::SaveLocked() const {
    auto list = nlohmann::ordered_json::array();
    for (const auto& p : pending_) list.push_back(ToJson(p));
    // The replace handler writes invalid UTF-8 as the replacement character; the default handler
    // would throw out of the calling method.
    const std::string text = list.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    if (!engine::Files::WriteAtomic(PendingPath(), text)) engine::Log().warn("notifications: {} cannot be written", kPendingFile);
}

// All or nothing: one bad entry discards those already read, and the run starts with an empty
// list. The file itself stays as it is until the next save.
void LocalNotifications::LoadLocked() {
    pending_.clear();
    std::string why;
    auto bytes = engine::Files::ReadRegular(PendingPath(), &why);
    if (!bytes) return;  // none yet
    try {
        const auto list = nlohmann::json::parse(*bytes);
        // Uses the same limit as Schedule, so a full list of 64 can be read back.
        if (!list.is_array() || list.size() > kMaxPending) throw std::runtime_error("not a list of at most 64");
        for (const auto& j : list) {
            auto n = FromJson(j);
            if (!n) throw std::runtime_error("an entry is not a notification");
            // When the file repeats an id, the later entry wins, which keeps ids unique as
            // Schedule does.
            std::erase_if(pending_, [&](const auto& p) { return p.id == n->id; });
            pending_.push_back(*n);
        }
        std::sort(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    } catch (const std::exception& e) {
        pending_.clear();
        engine::Log().warn("notifications: {} is unreadable ({}); starting with none pending", kPendingFile, e.what());
    }
}

}  // namespace platform
