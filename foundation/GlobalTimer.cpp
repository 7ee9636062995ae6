#include "foundation/GlobalTimer.h"
#include "foundation/ToolHelper.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/NewDayServices.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace game {

namespace {

constexpr double kDay = 86400;



}  // namespace

// ---- Subscription ----

TimerSubscription::TimerSubscription(GlobalTimer* clock, ITimer* timer, bool immortal)
    : Subscription(clock && timer ? clock : nullptr, [timer, immortal](GlobalTimer& c) {
          if (immortal)
              c.UnSubcribeImmortalTimer(timer);
          else
              c.UnSubcribeITimer(timer);
      }) {
    if (!clock || !timer) return;
    if (immortal)
        clock->SubcribeImmortalTimer(timer);
    else
        clock->SubcribeITimer(timer);
}

// ---- Time base ----

double GlobalTimer::StampOf(const engine::DateTime& local) { return ToolHelper::ConvertToUnixTime(local); }

double GlobalTimer::DeviceStampNow() { return ToolHelper::ConvertToUnixTimeNow(); }

double GlobalTimer::Now() {
    if (GlobalTimer* clock = Instance(); clock && clock->GetUnixTimeStampNow(false) > 0) return clock->GetUnixTimeStampNow(false);
    return DeviceStampNow();
}

engine::DateTime GlobalTimer::LocalUTC() const { return engine::Engine::Get().clock().UtcDateTime(); }

void GlobalTimer::SetUnixTimeMidnight() {
    const engine::DateTime now = engine::Engine::Get().clock().LocalDateTime();
    UnixTimeStampMidnight = StampOf(engine::DateTime::Make(now.year, now.month, now.day)) + kDay - 1;
}

// ---- Life ----

void GlobalTimer::Awake() {
    if (!ClaimInstance()) {
        // A second clock would run a second new-day reset; it goes, the registered one stays.
        duplicate_ = true;
        DestroyDuplicate("clock", false);
        return;
    }
    engine::Engine::Get().DontDestroyOnLoad(&gameObject());
}

void GlobalTimer::Start() {
    if (duplicate_) return;
    StartRoutine(StartSequence());
}

void GlobalTimer::OnDestroy() { backToMerge_.Reset(); }

engine::Routine GlobalTimer::StartSequence() {
    UnixTimeStampNow = DeviceStampNow();
    SetUnixTimeMidnight();
    StartRoutine(TickRoutine());  // its first cycle runs now, in this frame
    co_await engine::EndOfFrame();
    if (auto* bus = MessageManager::Instance())
        backToMerge_ = bus->Subscribe(QelMessageType::OnBackToMergeScene, this);
    else
        engine::Log().warn("clock: no message bus, so leaving the board keeps its timers");
}

engine::Routine GlobalTimer::TickRoutine() {
    for (;;) {
        Cycle();
        co_await engine::WaitRealtime(1.0);
    }
}

void GlobalTimer::Cycle() {
    if (engine::Engine::Get().timeScale() != 0) {
        UnixTimeStampNow += 1;
        UnixServerTimeStampNow += 1;
        WalkList(iTimers, Walk::Tick, 0, true);
        WalkList(iImmortalTimers, Walk::Tick, 0, false);
    }
    if (UnixTimeStampMidnight - UnixTimeStampNow <= 0) NewDayReset();
}

void GlobalTimer::NewDayReset() {
    SetUnixTimeMidnight();
    // The clock runs a second ahead of the device and may lag or lead it further; a midnight that
    // is not ahead of the clock belongs to the day just reset, so the next one is a day later.
    if (UnixTimeStampMidnight <= UnixTimeStampNow)
        UnixTimeStampMidnight += std::ceil((UnixTimeStampNow - UnixTimeStampMidnight + 1e-9) / kDay) * kDay;
    engine::Log().info("new day: reset of daily orders, missions, purchase counts and free gifts");
    NewDayServices::RunNewDayReset();
}

// ---- Subscribers ----

void GlobalTimer::Add(std::vector<Entry>& list, ITimer* t) {
    for (const auto& e : list)
        if (e.timer.Is(t)) return;
    list.push_back({detail::WeakSubscriber<ITimer>(t, t ? t->TimerAliveToken() : nullptr), nextSerial_++});
}

void GlobalTimer::Remove(std::vector<Entry>& list, ITimer* t) {
    auto it = std::find_if(list.begin(), list.end(), [t](const Entry& e) { return e.timer.Is(t); });
    // A subscriber leaving from its own destroy call no longer counts as live; its entry goes all the same.
    if (it == list.end())
        it = std::find_if(list.begin(), list.end(), [t](const Entry& e) { return e.timer.HasAddress(t); });
    if (it != list.end()) list.erase(it);
}

void GlobalTimer::SubcribeITimer(ITimer* t) { Add(iTimers, t); }
void GlobalTimer::UnSubcribeITimer(ITimer* t) { Remove(iTimers, t); }
void GlobalTimer::SubcribeImmortalTimer(ITimer* t) { Add(iImmortalTimers, t); }
void GlobalTimer::UnSubcribeImmortalTimer(ITimer* t) { Remove(iImmortalTimers, t); }

void GlobalTimer::ClearTimers() {
    iTimers.clear();
    ++clears_;
}

void GlobalTimer::OnAddTime(int seconds) { WalkList(iTimers, Walk::AddTime, seconds, true); }

void GlobalTimer::WalkList(std::vector<Entry>& list, Walk walk, int seconds, bool perScene) {
    // Walk by rising serial rather than by index: a subscriber that leaves during the walk costs
    // no one else their call, one that joins is reached in this same walk, and none runs twice.
    const uint64_t clearsAtStart = clears_;
    uint64_t cursor = 0;
    for (;;) {
        if (perScene && clears_ != clearsAtStart) return;
        auto pos = std::upper_bound(list.begin(), list.end(), cursor,
                                    [](uint64_t s, const Entry& e) { return s < e.serial; });
        if (pos == list.end()) return;
        cursor = pos->serial;
        ITimer* timer = pos->timer.Get();
        if (!timer) {
            list.erase(pos);
            continue;
        }
        // One failing subscriber is logged; the others, and the clock, go on.
        try {
            if (walk == Walk::Tick)
                timer->OnTick();
            else
                timer->OnAddTime(seconds);
        } catch (const std::exception& e) {
            engine::Log().error("clock subscriber failed: {}", e.what());
        } catch (...) {
            engine::Log().error("clock subscriber failed with an unknown error");
        }
    }
}

// ---- Bus and application events ----

void GlobalTimer::Handle(const Message& message) {
    if (message.type == QelMessageType::OnBackToMergeScene) ClearTimers();
}

void GlobalTimer::Resync() {
    if (duplicate_) return;
    UnixTimeStampNow = DeviceStampNow();
}

void GlobalTimer::OnApplicationFocus(bool) { Resync(); }
void GlobalTimer::OnApplicationPause(bool) { Resync(); }

}  // namespace game
