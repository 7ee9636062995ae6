#pragma once
// The game's local notifications: three daily reminders, three comeback reminders, the moment the
// energy is full again and the moment a generator on the board has recharged. The schedule is
// renewed about 8 s after start; the energy and generator notices are renewed whenever the room has
// finished loading and when the board asks. Everything goes to the device's notification service
// (platform/LocalNotifications); nothing is sent to a server.
#include "engine/DateTime.h"
#include "foundation/MessageManager.h"
#include "foundation/services/LiveSeam.h"
#include "platform/LocalNotifications.h"
#include "records/IngameItemData.h"
#include "records/ItemDataBase.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class PushNotificationController final : public INotifications, public IMessageHandle {
public:
    static constexpr const char* ChannelId = "game_channel0";
    static constexpr const char* ReminderChannelId = "reminder_channel1";
    static constexpr const char* NewsChannelId = "news_channel2";
    static constexpr int kEnergyFullId = 1;
    static constexpr int kRechargedId = 9;
    static constexpr const char* kEnergyBody = "Let's bake! \U0001F950\U0001F950\U0001F950";
    // The two waving figures, with the double joiners the notice has always carried.
    static constexpr const char* kRechargedBody =
        "Ready to go back? \U0001F64B\u200D\u200D\u2642\uFE0F\U0001F64B\u200D\u2640\uFE0F";

    // What the schedule reads; each defaults to the running game's.
    struct Sources {
        std::function<engine::DateTime()> localNow;
        std::function<int()> energy;
        std::function<const std::vector<IngameItemData>*()> board;  // the first board's items
        std::function<const ItemDataBase*(const std::string&)> item;
        std::function<std::string()> scene;
        std::function<std::string(const std::string& key, const std::string& fallback)> text;  // current language
    };

    PushNotificationController();
    explicit PushNotificationController(Sources sources);
    ~PushNotificationController() override;

    static PushNotificationController* Current();
    static std::vector<platform::NotificationChannel> GameChannels();

    // The start routine: the persistent object that waits 1 s, takes the manager, waits 7 s, then
    // schedules and subscribes. Without a running engine nothing starts.
    void Start();
    // Steps 3 and 5 of the start routine, which the routine calls (tests call them directly).
    void TakeManager(platform::LocalNotifications* manager);
    void AfterStartWait();
    void OnQuit();

    void InitLocalPush();
    void SetFullEnergyNoti();
    void ReSetNoti_ItemRecharged();
    void SendNotification(const std::string& title, const std::string& body, const engine::DateTime& deliveryTime,
                          int badgeNumber, bool reschedule, int id, const std::string& channelId = "",
                          const std::string& smallIcon = "icon_small", const std::string& largeIcon = "icon_big");
    void CancelNotification(int id);

    void Handle(const Message& message) override;

    // INotifications: the board's calls.
    void RescheduleRecharged() override { ReSetNoti_ItemRecharged(); }
    void RescheduleEnergyFull() override { SetFullEnergyNoti(); }

    bool HasManager() const { return manager_ != nullptr; }

private:
    Sources sources_;
    platform::LocalNotifications* manager_ = nullptr;
    MessageSubscription subscription_;
    bool started_ = false;
};

}  // namespace game
