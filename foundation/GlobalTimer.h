#pragma once
// The game's one-second clock. It keeps the time as a stamp (seconds since 2000-01-01 00:00 on the
// device's local wall clock), adds one second per second of real time while the game's time runs,
// ticks every subscribed ITimer on each such cycle, and runs the new-day reset once per day at
// 23:59:59 local time.
#include "engine/SingleInstance.h"
#include "engine/Subscription.h"
#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "foundation/MessageManager.h"

#include <cstdint>
#include <vector>

namespace game {

// A per-second subscriber.
class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void OnTick() = 0;                 // once per cycle while the time scale is not 0
    virtual void OnAddTime(int seconds) = 0;   // the player skipped time (per-scene subscribers only)
    virtual bool IsNull() = 0;                 // the implementing component or its object is gone
    const std::shared_ptr<bool>& TimerAliveToken() const { return life_.token(); }

private:
    LifeToken life_;
};

class GlobalTimer;

// A clock subscription that ends with this object (or at Reset): per-scene or immortal.
class TimerSubscription : public engine::Subscription<GlobalTimer> {
public:
    TimerSubscription() = default;
    TimerSubscription(GlobalTimer* clock, ITimer* timer, bool immortal);
};

class GlobalTimer : public engine::Component, public IMessageHandle, public engine::SingleInstance<GlobalTimer> {
public:

    // Seconds since 2000-01-01 00:00 of a local date and time, and of the device's local time now.
    static double StampOf(const engine::DateTime& local);
    static double DeviceStampNow();
    // The one-second clock's now; the device's own time until the clock's first cycle.
    static double Now();

    void SubcribeITimer(ITimer* t);
    void UnSubcribeITimer(ITimer* t);
    void SubcribeImmortalTimer(ITimer* t);
    void UnSubcribeImmortalTimer(ITimer* t);
    TimerSubscription Subscribe(ITimer* t) { return TimerSubscription(this, t, false); }
    TimerSubscription SubscribeImmortal(ITimer* t) { return TimerSubscription(this, t, true); }

    double GetUnixTimeStampNow(bool serverTime = false) const {
        return serverTime ? UnixServerTimeStampNow : UnixTimeStampNow;
    }
    engine::DateTime LocalUTC() const;  // the device's current UTC date and time

    // Passes a time skip to every per-scene subscriber; the clock's own stamp does not move.
    void OnAddTime(int seconds);
    // Drops every per-scene subscriber; a tick walk in progress ends there.
    void ClearTimers();
    // Midnight: the stamp of 23:59:59 of the device's current local date.
    void SetUnixTimeMidnight();

    void Handle(const Message& message) override;

    std::size_t TimerCount() const { return iTimers.size(); }
    std::size_t ImmortalTimerCount() const { return iImmortalTimers.size(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    double UnixTimeStampNow = 0;
    double UnixTimeStampMidnight = 0;
    double UnixServerTimeStampNow = 0;

private:
    struct Entry {
        detail::WeakSubscriber<ITimer> timer;
        uint64_t serial;  // grows with every subscription; a list stays sorted by it
    };
    enum class Walk { Tick, AddTime };

    engine::Routine StartSequence();
    engine::Routine TickRoutine();
    void Cycle();
    void WalkList(std::vector<Entry>& list, Walk walk, int seconds, bool perScene);
    void NewDayReset();
    void Resync();
    void Add(std::vector<Entry>& list, ITimer* t);
    static void Remove(std::vector<Entry>& list, ITimer* t);

    std::vector<Entry> iTimers;
    std::vector<Entry> iImmortalTimers;
    uint64_t nextSerial_ = 1;
    uint64_t clears_ = 0;  // counts ClearTimers, so a walk notices its list was replaced
    bool duplicate_ = false;
    MessageSubscription backToMerge_;
};

}  // namespace game
