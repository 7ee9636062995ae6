/*
 * Sends one test notification when its scene starts. Permission runs as a routine that Start does
 * not await, so channel registration and scheduling do not depend on its outcome.
 */
#include "NotificationSamples.h"

#include "engine/Engine.h"
#include "platform/LocalNotifications.h"

namespace samples {

engine::Routine TestAndroidNotification::RequestPermission() {
    auto& service = platform::LocalNotifications::Instance();
    if (!service.HasPermission()) {
        service.RequestPermission();
        co_await engine::NextFrame();
    }
}

void TestAndroidNotification::RegisterChannel(const std::string& channelId) {
    platform::NotificationChannel channel;
    channel.id = channelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = 3;
    platform::LocalNotifications::Instance().RegisterChannel(channel);
}

void TestAndroidNotification::SendNotification(int id, const std::string& title, const std::string& channelId,
                                               const std::function<void(const std::string&)>& done) {
    platform::LocalNotification n;
    n.id = id;
    n.title = title;
    n.body = "Your Text";
    n.data = "Intent data";
    n.channelId = channelId;
    auto& clock = engine::Engine::Get().clock();
    // The offset is added before conversion, so delivery holds local time: UTC 1000 with an offset
    // of 3600 gives 4610, ten seconds ahead.
    const double localNow = clock.UtcNow() + clock.UtcOffsetSeconds();
    n.delivery = engine::DateTime::FromEpochSeconds(localNow + 10).value_or(engine::DateTime{});
    platform::LocalNotifications::Instance().Schedule(n);
    // Runs as soon as Schedule returns, so the id shows that scheduling was asked for, not that
    // anything was displayed.
    if (done) done(std::to_string(id));
}

void SendNotificationController::Start() {
    StartRoutine(TestAndroidNotification::RequestPermission());
    // The channel is registered before the notification that names it.
    TestAndroidNotification::RegisterChannel(channelId);
    TestAndroidNotification::SendNotification(1, "Test notification", channelId, [this](const std::string& id) { txtId = id; });
}

}  // namespace samples
