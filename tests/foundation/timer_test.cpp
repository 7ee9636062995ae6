#include "bus_fixture.h"

#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/services/ProgressionSeam.h"

#include <algorithm>

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes down the new-day calls to the daily orders and missions.
struct NewDayRecorder {
    std::vector<std::string> calls;
    int Resets() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "orders")); }
};
struct RecordingOrders : IDailyTasksManager {
    std::shared_ptr<NewDayRecorder> r;
    explicit RecordingOrders(std::shared_ptr<NewDayRecorder> rec) : r(std::move(rec)) {}
    void ResetNewDayData() override { r->calls.push_back("orders"); }
};
struct RecordingMissions : IDailyMissionsController {
    std::shared_ptr<NewDayRecorder> r;
    explicit RecordingMissions(std::shared_ptr<NewDayRecorder> rec) : r(std::move(rec)) {}
    void ReSetDailyMissions() override { r->calls.push_back("missions"); }
};

struct CountingTimer : ITimer {
    int ticks = 0;
    std::vector<int> added;
    std::function<void()> onTick;
    void OnTick() override {
        ++ticks;
        if (onTick) onTick();
    }
    void OnAddTime(int seconds) override { added.push_back(seconds); }
    bool IsNull() override { return false; }
};

// A board view that subscribes at start and never unsubscribes.
struct CarelessView : Component, ITimer {
    int* ticks;
    explicit CarelessView(int* t) : ticks(t) {}
    void Start() override { GlobalTimer::Instance()->SubcribeITimer(this); }
    void OnTick() override { ++*ticks; }
    void OnAddTime(int) override {}
    bool IsNull() override { return IsDestroying(); }
};

struct TimerTest : bustest::Fixture {
    GlobalTimer* timer = nullptr;
    std::shared_ptr<NewDayRecorder> newDay = std::make_shared<NewDayRecorder>();

    void StartClock() {
        Service<IDailyTasksManager>::Install(std::make_unique<RecordingOrders>(newDay));
        Service<IDailyMissionsController>::Install(std::make_unique<RecordingMissions>(newDay));
        timer = GameObject::Create("Timer")->AddComponent<GlobalTimer>();
        eng->Step(0);  // the start sequence and the first cycle, at the device's start time exactly
    }
    double Stamp(int y, int mo, int d, int h, int mi, int s) const {
        return GlobalTimer::StampOf(DateTime::Make(y, mo, d, h, mi, s));
    }
};

struct TimerAtMidnightTest : TimerTest {
    DateTime StartTime() const override { return DateTime::Make(2026, 12, 28, 23, 59, 58); }
};

}  // namespace

TEST_F(TimerTest, TicksOncePerRealSecondAheadOfTheDeviceByOne) {
    StartClock();
    CountingTimer t;
    timer->SubcribeITimer(&t);
    timer->SubcribeITimer(&t);  // once only
    EXPECT_EQ(timer->TimerCount(), 1u);
    EXPECT_DOUBLE_EQ(timer->GetUnixTimeStampNow(false), Stamp(2026, 12, 28, 12, 0, 1));
    EXPECT_DOUBLE_EQ(timer->UnixTimeStampMidnight, Stamp(2026, 12, 28, 23, 59, 59));
    EXPECT_DOUBLE_EQ(timer->GetUnixTimeStampNow(true), 1);

    eng->StepFor(10, 0.25);
    EXPECT_EQ(t.ticks, 10);
    EXPECT_DOUBLE_EQ(timer->GetUnixTimeStampNow(false), Stamp(2026, 12, 28, 12, 0, 11));
    EXPECT_DOUBLE_EQ(timer->GetUnixTimeStampNow(true), 11);
    // A slow game still gets one second per real second, not more.
    eng->SetTimeScale(0.5);
    eng->StepFor(4, 0.25);
    EXPECT_EQ(t.ticks, 14);
    EXPECT_EQ(timer->LocalUTC().hour, 11);  // the fixture's zone is one hour east of UTC
}

TEST_F(TimerTest, TimeScaleZeroGivesNoTicksButTheMidnightCheckRuns) {
    clock->SetLocal(DateTime::Make(2026, 12, 28, 23, 59, 50));
    StartClock();
    CountingTimer t;
    timer->SubcribeITimer(&t);
    const double frozen = timer->GetUnixTimeStampNow();
    eng->SetTimeScale(0);
    eng->StepFor(30, 0.25);  // the device passes midnight, the frozen clock does not
    EXPECT_EQ(t.ticks, 0);
    EXPECT_DOUBLE_EQ(timer->GetUnixTimeStampNow(), frozen);
    EXPECT_EQ(newDay->Resets(), 0);

    eng->SendApplicationFocus(true);  // re-sync: no tick, no check at this moment
    EXPECT_EQ(newDay->Resets(), 0);
    eng->StepFor(1, 0.25);  // the next cycle checks, though the game's time still stands
    EXPECT_EQ(newDay->Resets(), 1);
    EXPECT_EQ(t.ticks, 0);
}

TEST_F(TimerAtMidnightTest, ConsecutiveTicksThroughMidnightResetOnce) {
    StartClock();
    eng->StepFor(5, 0.25);
    // The daily-order manager restarts the missions itself: the clock never restarts them a second time.
    EXPECT_EQ(newDay->calls, (std::vector<std::string>{"orders"}));
    EXPECT_DOUBLE_EQ(timer->UnixTimeStampMidnight, Stamp(2026, 12, 29, 23, 59, 59));

    // And exactly once the following day.
    eng->StepFor(86400, 1.0);
    EXPECT_EQ(newDay->Resets(), 2);
    EXPECT_DOUBLE_EQ(timer->UnixTimeStampMidnight, Stamp(2026, 12, 30, 23, 59, 59));
}

TEST_F(TimerTest, JumpOfTwoDaysWhilePausedResetsOnceAndCatchesUp) {
    StartClock();
    CountingTimer t;
    timer->SubcribeITimer(&t);
    eng->StepFor(3, 0.25);
    const int ticksBefore = t.ticks;

    eng->SendApplicationPause(true);
    clock->Advance(2 * 86400.0);  // asleep for two days
    eng->SendApplicationPause(false);
    EXPECT_DOUBLE_EQ(timer->GetUnixTimeStampNow(), GlobalTimer::DeviceStampNow());
    eng->StepFor(5, 0.25);

    EXPECT_EQ(newDay->Resets(), 1);
    EXPECT_DOUBLE_EQ(timer->UnixTimeStampMidnight, Stamp(2026, 12, 30, 23, 59, 59));
    // The stamp caught up with the device (plus the cycle's second); subscribers see a tick per
    // cycle and no time skip, since they read elapsed time from the stamp.
    EXPECT_NEAR(timer->GetUnixTimeStampNow(), GlobalTimer::DeviceStampNow(), 1.0);
    EXPECT_GT(timer->GetUnixTimeStampNow(), Stamp(2026, 12, 30, 12, 0, 0));
    EXPECT_LE(t.ticks - ticksBefore, 6);
    EXPECT_TRUE(t.added.empty());
}

TEST_F(TimerTest, DeviceClockSetBackWaitsForTheOldMidnight) {
    StartClock();
    clock->SetLocal(DateTime::Make(2026, 12, 27, 12, 0, 0));
    eng->SendApplicationFocus(false);
    eng->StepFor(3, 0.25);
    EXPECT_EQ(newDay->Resets(), 0);
    EXPECT_DOUBLE_EQ(timer->UnixTimeStampMidnight, Stamp(2026, 12, 28, 23, 59, 59));
}

TEST_F(TimerTest, WalkSurvivesSubscribersLeavingJoiningAndThrowing) {
    StartClock();
    LogCapture log;
    CountingTimer a, b, c, joiner, immortal;
    a.onTick = [&] { timer->UnSubcribeITimer(&a); };       // leaves inside its own tick
    b.onTick = [&] { throw std::runtime_error("tick boom"); };
    c.onTick = [&] { timer->SubcribeITimer(&joiner); };    // joins someone mid-walk
    for (CountingTimer* x : {&a, &b, &c}) timer->SubcribeITimer(x);
    timer->SubcribeImmortalTimer(&immortal);

    eng->StepFor(1, 0.25);
    EXPECT_EQ(a.ticks, 1);
    EXPECT_EQ(b.ticks, 1);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(joiner.ticks, 1);  // reached in the same cycle
    EXPECT_EQ(immortal.ticks, 1);
    EXPECT_TRUE(log.Contains("tick boom"));

    eng->StepFor(2, 0.25);  // the clock goes on past the thrower
    EXPECT_EQ(a.ticks, 1);
    EXPECT_EQ(b.ticks, 3);
    EXPECT_EQ(c.ticks, 3);
    EXPECT_EQ(immortal.ticks, 3);
}

TEST_F(TimerTest, BackToMergeSceneClearsOnlyThePerSceneList) {
    StartClock();
    CountingTimer first, second, immortal;
    first.onTick = [&] { MessageManager::Instance()->SendMessage(Message(QelMessageType::OnBackToMergeScene)); };
    timer->SubcribeITimer(&first);
    timer->SubcribeITimer(&second);
    timer->SubcribeImmortalTimer(&immortal);
    eng->StepFor(1, 0.25);
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 0);  // the walk ended with the cleared list
    EXPECT_EQ(immortal.ticks, 1);
    EXPECT_EQ(timer->TimerCount(), 0u);

    CountingTimer later;
    timer->SubcribeITimer(&later);
    timer->OnAddTime(300);  // the speed-up item: per-scene subscribers only
    EXPECT_EQ(later.added, (std::vector<int>{300}));
    EXPECT_TRUE(immortal.added.empty());
}

TEST_F(TimerTest, DestroyedSubscribersAreNeverTicked) {
    StartClock();
    int ticks = 0;
    GameObject* view = GameObject::Create("ItemView");
    view->AddComponent<CarelessView>(&ticks);
    eng->StepFor(1, 0.25);
    EXPECT_EQ(ticks, 1);
    eng->Destroy(view);
    eng->StepFor(3, 0.25);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer->TimerCount(), 0u);

    // The paired form: a subscription that ends with its holder.
    CountingTimer t;
    {
        TimerSubscription sub = timer->Subscribe(&t);
        eng->StepFor(1, 0.25);
    }
    eng->StepFor(2, 0.25);
    EXPECT_EQ(t.ticks, 1);
}

TEST_F(TimerAtMidnightTest, SecondClockDestroysItselfSoTheDayResetsOnce) {
    StartClock();
    auto* second = GameObject::Create("Timer2")->AddComponent<GlobalTimer>();
    Handle<GlobalTimer> secondHandle(second);
    eng->StepFor(5, 0.25);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(GlobalTimer::Instance(), timer);
    EXPECT_EQ(newDay->Resets(), 1);
}

TEST_F(TimerAtMidnightTest, FailingNewDayStepIsLoggedAndTheRestRun) {
    struct Broken : IDailyTasksManager {
        void ResetNewDayData() override { throw std::runtime_error("orders table missing"); }
    };
    auto* dc = GameObject::Create("Data")->AddComponent<game::DataController>();
    LogCapture log;
    StartClock();
    eng->StepFor(5, 0.25);  // a working first midnight
    Service<IDailyTasksManager>::Install(std::make_unique<Broken>());
    dc->GetGameData().FreeType = 3;
    eng->StepFor(86400, 1.0);
    EXPECT_TRUE(log.Contains("orders table missing"));
    EXPECT_EQ(newDay->calls, (std::vector<std::string>{"orders"}));  // the working first day's
    EXPECT_EQ(dc->GetGameData().FreeType, -1);  // the steps after the failing one still ran
}

TEST_F(TimerAtMidnightTest, MidnightClearsTodaysPurchaseCountsAndFreeGiftType) {
    auto* dc = GameObject::Create("Data")->AddComponent<game::DataController>();
    dc->GetGameData().ListIAPDaily.emplace_back("pack", "1");
    dc->GetGameData().FreeType = 3;
    StartClock();
    eng->StepFor(3, 1.0);
    EXPECT_TRUE(dc->GetGameData().ListIAPDaily.empty());
    EXPECT_EQ(dc->GetGameData().FreeType, -1);
}
