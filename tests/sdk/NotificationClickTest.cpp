// The report of the notification that opened the application, against the local backend.
#include "SdkTestSupport.h"

#include "platform/LocalNotifications.h"
#include "sdk/NotificationManager.h"

#include <stdexcept>
#include <vector>

using namespace vorn;

namespace {

class NotificationClickTest : public sdktest::SdkTest {
protected:
    // The service is a singleton, so an intent left by another test is cleared before the core
    // starts. The log subscription comes after the login, which keeps lines_ to what the test
    // itself causes.
    void SetUp() override {
        SdkTest::SetUp();
        platform::LocalNotifications::Instance().Reset();
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path());
        core_ = MakeCore(backend_->origin());
        core_->Init();
        ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
        logToken_ = NotificationManager::OnLog.Subscribe([this](const std::string& line) { lines_.push_back(line); });
    }
    // OnLog is static and outlives the fixture, while the subscriber holds this; left subscribed,
    // it would write to a destroyed lines_.
    void TearDown() override {
        NotificationManager::OnLog.Unsubscribe(logToken_);
        platform::LocalNotifications::Instance().Reset();
        SdkTest::TearDown();
    }
    // Reads what the backend stored, so a click counts once it has really been delivered and not
    // when it was queued.
    std::vector<nlohmann::json> Clicks() const {
        std::vector<nlohmann::json> out;
        for (const auto& e : backend_->Events())
            if (e.value("eventName", "") == "notification_local_click") out.push_back(e);
        return out;
    }
    // Starts the component as a scene would.
    void StartComponent() {
        auto* object = engine::GameObject::Create("Notifications");
        object->AddComponent<NotificationManager>();
        // Creating the component is not enough: a few frames must run before its start code reads
        // the launch intent.
        PumpFor(0.05);
    }

    std::unique_ptr<sdktest::BackendProcess> backend_;
    VornCore* core_ = nullptr;
    std::vector<std::string> lines_;
    VornEvent<const std::string&>::Token logToken_ = 0;
};

TEST_F(NotificationClickTest, OpenedFromTheLauncherOnlySaysSo) {
    StartComponent();
    ASSERT_EQ(lines_, std::vector<std::string>{"Last notification intent is null"});
    // Sends happen in the background, so an empty list means something only after time has passed
    // and the workers are done.
    PumpFor(1.0);
    core_->WaitForBackgroundSends();
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(NotificationClickTest, OpenedFromNotificationSevenReportsItOnceEachStart) {
    // The fields are id, channel, title, data and time, split at commas. The log line prints the
    // time with a space in place of the "T".
    const auto intent = platform::LocalNotifications::ParseLaunchSetting("7,daily,Energy is full,open=board,2026-12-28T09:30:00");
    ASSERT_TRUE(intent);
    platform::LocalNotifications::SetLaunchIntent(intent);
    StartComponent();
    ASSERT_EQ(lines_, std::vector<std::string>{"Channel: daily - NotificationId: 7 - 2026-12-28 09:30:00"});
    ASSERT_TRUE(PumpUntil([&] { return Clicks().size() == 1; }));
    const auto p = Clicks()[0]["parameters"];
    EXPECT_EQ(p["notificationId"], "7");
    EXPECT_EQ(p["channelId"], "daily");
    EXPECT_EQ(p["title"], "Energy is full");
    EXPECT_EQ(p["data"], "open=board");
    EXPECT_NE(p["pushTime"], "");
    // A later start (the scene loaded again) reports whatever the service names, again.
    StartComponent();
    EXPECT_TRUE(PumpUntil([&] { return Clicks().size() == 2; }));
}

TEST_F(NotificationClickTest, AThrowingSubscriberGoesToTheExceptionEvent) {
    // The intent is set directly, with no component started, since this test calls
    // GetLastNotification itself.
    platform::LocalNotifications::SetLaunchIntent(platform::NotificationIntent{3, "c", "t", "", "d", engine::DateTime::Make(2026, 1, 1)});
    // The exception leaves the subscriber inside GetLastNotification, which must catch it and pass
    // it to OnException instead of letting it reach the caller.
    const auto thrower = NotificationManager::OnLog.Subscribe([](const std::string&) { throw std::runtime_error("boom"); });
    std::vector<std::string> caught;
    const auto token = NotificationManager::OnException.Subscribe([&](const std::exception& e) { caught.push_back(e.what()); });
    EXPECT_NO_THROW(NotificationManager::GetLastNotification());
    // Both events are static; the second subscriber also refers to the local caught, so it has to
    // go before the test returns.
    NotificationManager::OnLog.Unsubscribe(thrower);
    NotificationManager::OnException.Unsubscribe(token);
    EXPECT_EQ(caught, std::vector<std::string>{"boom"});
}

// Five fields are required. The texts have too few or too many fields, an id that is no number, a
// time that is no date, a control character in the title, and an id too large for 32 bits.
TEST(LaunchNotificationSetting, MalformedTextsGiveNoIntent) {
    for (const char* bad : {"", "7,c,t,d", "7,c,t,d,2026-12-28T09:30:00,x", "x,c,t,d,2026-12-28T09:30:00",
                            "7,c,t,d,yesterday", "7,c,t\x01,d,2026-12-28T09:30:00", "99999999999,c,t,d,2026-12-28T09:30:00"})
        EXPECT_FALSE(platform::LocalNotifications::ParseLaunchSetting(bad)) << bad;
    // A title of 300 characters is over the length limit, although the other fields are well
    // formed.
    EXPECT_FALSE(platform::LocalNotifications::ParseLaunchSetting("1,c," + std::string(300, 'a') + ",d,2026-12-28T09:30:00"));
}

}  // namespace
