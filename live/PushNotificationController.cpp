/*
 * Schedules the game's local notices on the device's notification service. Start puts a runner
 * object into the engine; after its waits the runner hands over the service, then has the daily
 * and comeback notices scheduled and the loading message subscribed. From then on a finished load
 * of the room refreshes the energy and generator notices. Game state is read through the
 * replaceable functions in sources_, and every notice leaves through SendNotification, which does
 * nothing until a manager has been taken.
 */
#include "live/PushNotificationController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "foundation/DataController.h"
#include "foundation/SceneController.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {
// The controller built last. The runner looks it up anew at each step instead of keeping a
// pointer, because the controller can be destroyed during a wait.
PushNotificationController* g_current = nullptr;

constexpr double kMinLeadMinutes = 180;
constexpr double kSecondsPerEnergy = 120;

double Epoch(const engine::DateTime& t) { return t.ToEpochSeconds(); }
engine::DateTime At(double epoch) {
    // An epoch that cannot be converted gives a default DateTime instead of an error.
    auto t = engine::DateTime::FromEpochSeconds(epoch);
    return t ? *t : engine::DateTime{};
}
engine::DateTime DayAt(const engine::DateTime& day, int hour, int minute) {
    return engine::DateTime::Make(day.year, day.month, day.day, hour, minute, 0);
}
// The calendar date `days` after `day`, at the given time.
engine::DateTime DaysLaterAt(const engine::DateTime& day, int days, int hour, int minute) {
    // Counts from midnight, so the present time of day cannot shift the date, and lets the epoch
    // conversion handle month ends: 30 January plus 3 days gives 2 February.
    return DayAt(At(Epoch(DayAt(day, 0, 0)) + days * 86400.0), hour, minute);
}
std::string ShortTime(const engine::DateTime& t) { return fmt::format("{:02}:{:02}", t.hour, t.minute); }

// Runs the start routine on an object kept across scenes; on quit it lets go of the manager.
class PushNotificationRunner final : public engine::Component {
public:
    void Start() override { StartRoutine(Run()); }
    void OnApplicationQuit() override {
        if (auto* c = PushNotificationController::Current()) c->OnQuit();
    }

private:
    engine::Routine Run() {
        // The permission request of a phone has no counterpart here: the stand-in always may notify.
        co_await engine::WaitSeconds(1.0);
        if (auto* c = PushNotificationController::Current()) c->TakeManager(&platform::LocalNotifications::Instance());
        co_await engine::WaitSeconds(7.0);
        if (auto* c = PushNotificationController::Current()) c->AfterStartWait();
    }
};
}  // namespace

PushNotificationController* PushNotificationController::Current() { return g_current; }

PushNotificationController::PushNotificationController() : PushNotificationController(Sources{}) {}

PushNotificationController::PushNotificationController(Sources sources) : sources_(std::move(sources)) {
    // Only sources left empty get a default, so a caller can replace one and keep the rest. The
    // defaults look up the singletons at each call, so the controller may be built before those
    // exist.
    if (!sources_.localNow)
        sources_.localNow = [] {
            return engine::Engine::Exists() ? engine::Engine::Get().clock().LocalDateTime() : engine::SystemClock().LocalDateTime();
        };
    if (!sources_.energy)
        sources_.energy = [] {
            auto* dc = DataController::Instance();
            return dc && dc->isInitData ? dc->Energy() : 100;  // no record: nothing to announce
        };
    if (!sources_.board)
        sources_.board = []() -> const std::vector<IngameItemData>* {
            auto* dc = DataController::Instance();
            // Null makes ReSetNoti_ItemRecharged stop, after it has already cancelled the earlier
            // notice.
            return dc && dc->isInitData ? &dc->GetGameData().IIDOnBoard : nullptr;
        };
    if (!sources_.item)
        sources_.item = [](const std::string& id) -> const ItemDataBase* {
            auto* dc = DataController::Instance();
            return dc ? dc->GetItemDataBase(id) : nullptr;
        };
    if (!sources_.scene)
        sources_.scene = [] {
            auto* scenes = SceneController::Instance();
            // An empty name never equals "Decoration", so Handle ignores the message when there is
            // no scene controller.
            return scenes ? scenes->currentScene : std::string();
        };
    if (!sources_.text)
        sources_.text = [](const std::string& key, const std::string& fallback) {
            return engine::Localization::GetText(key, fallback);
        };
    g_current = this;
}

PushNotificationController::~PushNotificationController() {
    // A newer controller may have taken the slot; destroying an older one must not clear it.
    if (g_current == this) g_current = nullptr;
}

std::vector<platform::NotificationChannel> PushNotificationController::GameChannels() {
    return {{ChannelId, "Default Game Channel", "Generic notifications"},
            {NewsChannelId, "News Channel", "News feed notifications"},
            {ReminderChannelId, "Reminder Channel", "Reminder notifications"}};
}

void PushNotificationController::Start() {
    // The flag is set only once an engine exists, so a call made too early does no harm and a
    // later one still starts the routine, once.
    if (started_ || !engine::Engine::Exists()) return;
    started_ = true;
    engine::GameObject* go = engine::GameObject::Create("PushNotificationController");
    go->AddComponent<PushNotificationRunner>();
    engine::Engine::Get().DontDestroyOnLoad(go);
}

void PushNotificationController::TakeManager(platform::LocalNotifications* manager) {
    manager_ = manager;
    // With a null manager, sending and cancelling quietly do nothing.
    if (!manager_) return;
    manager_->Initialize(GameChannels());
    // Neither event needs an answer from the game.
    manager_->SetDeliveredHandler([](const platform::LocalNotification&) {});
    manager_->SetExpiredHandler([](const platform::LocalNotification&) {});
    manager_->DismissAllShown();
}

void PushNotificationController::AfterStartWait() {
    // Subscribing comes after the first schedule, so loads that finish during the start waits do
    // not reach Handle.
    InitLocalPush();
    if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::OnLoadingCompleted, this);
}

void PushNotificationController::OnQuit() {
    if (manager_) manager_->ClearHandlers();
}

// Started at 10:00, the 8:30 reminder has passed and goes to tomorrow, 11:55 is only 115 minutes
// off and is skipped, and 20:30 is scheduled for today.
void PushNotificationController::InitLocalPush() {
    const engine::DateTime now = sources_.localNow();
    struct Daily {
        int hour, minute, id;
        const char* key;
    };
    // The morning reminder keeps its historic keys.
    static constexpr Daily kDaily[] = {{8, 30, 8, "PushNotificationType_Noti_Piggy_Bank"},
                                       {11, 55, 12, "PushNotificationType_Noti_Noon"},
                                       {20, 30, 20, "PushNotificationType_Noti_Night"}};
    for (const auto& d : kDaily) {
        // The exact minute counts as passed: at 8:30 the morning reminder already belongs to
        // tomorrow.
        const bool passed = (now.hour == d.hour && now.minute >= d.minute) || now.hour > d.hour;
        const engine::DateTime t = passed ? DaysLaterAt(now, 1, d.hour, d.minute) : DayAt(now, d.hour, d.minute);
        // One that is too close is skipped, not moved to the next day.
        if ((Epoch(t) - Epoch(now)) / 60.0 < kMinLeadMinutes) continue;
        const std::string key = d.key;
        SendNotification(sources_.text(key + "_title", key + "_title"), sources_.text(key + "_des", key + "_des"), t,
                         d.id, false, d.id, ChannelId);
    }
    // The day count doubles as id and badge number. Ids share one space with the daily reminders
    // (8, 12, 20) and the notices 1 and 9, so a new entry must avoid those, or cancelling one
    // would hit the other.
    for (int days : {3, 7, 15}) {
        const std::string key = "PushNotificationType_noti_D" + std::to_string(days);
        SendNotification(sources_.text(key + "_title", key + "_title"), sources_.text(key + "_des", key + "_des"),
                         DaysLaterAt(now, days, 20, 0), days, false, days, ChannelId);
    }
}

void PushNotificationController::Handle(const Message& message) {
    if (message.type != QelMessageType::OnLoadingCompleted || sources_.scene() != "Decoration") return;
    SetFullEnergyNoti();
    ReSetNoti_ItemRecharged();
}

void PushNotificationController::SetFullEnergyNoti() {
    // Each missing point takes 120 seconds: at energy 70 the notice falls 30 * 120 = 3600 seconds
    // from now. It goes out only if that moment lies between 8:00 and 22:59. The old notice is
    // cancelled before this check, so a night-time result leaves none pending.
    const int energy = sources_.energy();
    if (energy >= 100) return;  // an earlier notice stays pending
    CancelNotification(kEnergyFullId);
    const engine::DateTime t = At(Epoch(sources_.localNow()) + (100 - energy) * kSecondsPerEnergy);
    // Not at night: the notice is dropped, not moved.
    if (t.hour < 8 || t.hour > 22) return;
    engine::Log().info("energy");
    SendNotification(sources_.text("txt_Noti_EnergyFull_title", "Your energy is full!"), kEnergyBody, t, kEnergyFullId,
                     false, kEnergyFullId, ReminderChannelId);
}

void PushNotificationController::ReSetNoti_ItemRecharged() {
    // Cancelled before the board is read, so that no old notice survives when nothing qualifies
    // below.
    CancelNotification(kRechargedId);
    const auto* board = sources_.board();
    if (!board) return;
    for (const auto& item : *board) {
        // The first item that passes these filters decides: at most one generator is announced,
        // and later ones on the board are not looked at.
        if (item.DropItemTimeStamp == 0 || item.CurrentItemCandrop != 0) continue;
        const ItemDataBase* record = sources_.item(item.ID);
        if (!record || record->ItemType != 2) continue;
        // A stamp of -1 on a qualifying item ends the whole search without a notice, unlike the
        // filters above, which move on to the next item.
        if (item.DropItemTimeStamp == -1) return;
        // Time for a full stack, counted from now: a MaxStack of 10 with a StackRecharge of 60
        // gives 600 seconds. The cast makes the product a floating-point one.
        const double seconds = static_cast<double>(record->MaxStack) * record->StackRecharge;
        const engine::DateTime t = At(Epoch(sources_.localNow()) + seconds);
        SendNotification(sources_.text("name_" + item.ID, item.ID) + " is ready!", kRechargedBody, t, kRechargedId,
                         false, kRechargedId, NewsChannelId);
        engine::Log().info("ReSetNoti_ItemRecharged: {} _ {}", item.ID, ShortTime(t));
        return;
    }
}

void PushNotificationController::SendNotification(const std::string& title, const std::string& body,
                                                  const engine::DateTime& deliveryTime, int badgeNumber, bool reschedule,
                                                  int id, const std::string& channelId, const std::string& smallIcon,
                                                  const std::string& largeIcon) {
    if (!manager_) return;
    auto n = manager_->CreateNotification();
    if (!n) return;
    n->title = title;
    n->body = body;
    n->delivery = deliveryTime;
    n->badgeNumber = badgeNumber;
    n->reschedule = reschedule;
    n->id = id;
    // An empty channel falls back to the default game channel.
    n->channelId = channelId.empty() ? ChannelId : channelId;
    n->smallIcon = smallIcon;
    n->largeIcon = largeIcon;
    // The reschedule flag is set again under the id that Schedule returned; when it returns
    // nothing, there is no pending notice to mark.
    if (auto pending = manager_->Schedule(*n)) manager_->SetReschedule(pending->id, reschedule);
}

void PushNotificationController::CancelNotification(int id) {
    if (manager_) manager_->Cancel(id);
}

}  // namespace game
