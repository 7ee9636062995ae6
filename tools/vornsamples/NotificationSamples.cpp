#include "NotificationSamples.h"

#include "engine/Engine.h"
#include "platform/LocalNotifications.h"

namespace samples {

engine::Routine TestAndroidNotification::RequestPermission() {
    if (!platform::LocalNotifications::HasPermission()) {
        platform::LocalNotifications::RequestPermission();
        co_await engine::NextFrame();
    }
}

void TestAndroidNotification::RegisterChannel(const std::string& channelId) {
    platform::LocalNotifications::RegisterChannel({channelId, "Default Channel", "Generic notifications", 3});
}

void TestAndroidNotification::SendNotification(int id, const std::string& title, const std::string& channelId,
                                               const std::function<void(const std::string&)>& done) {
    platform::NotificationIntent n;
    n.id = id;
    n.title = title;
    n.text = "Your Text";
    n.data = "Intent data";
    n.channelId = channelId;
    auto& clock = engine::Engine::Get().clock();
    const double localNow = clock.UtcNow() + clock.UtcOffsetSeconds();
    n.fireTime = engine::DateTime::FromEpochSeconds(localNow + 10).value_or(engine::DateTime{});
    platform::LocalNotifications::Schedule(n);
    if (done) done(std::to_string(id));
}

void SendNotificationController::Start() {
    StartRoutine(TestAndroidNotification::RequestPermission());
    TestAndroidNotification::RegisterChannel(channelId);
    TestAndroidNotification::SendNotification(1, "Test notification", channelId, [this](const std::string& id) { txtId = id; });
}

}  // namespace samples
