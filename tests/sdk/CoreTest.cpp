// The core object: decoy, replacement, second core, time count, fixed steps, static events.
#include "SdkTestSupport.h"

#include "engine/Log.h"

#include <thread>

using namespace vorn;

namespace {

// Checks which core the static accessors return as cores come and go, how its time counters
// advance, its defaults and its log switch; the last test covers event subscribers without an
// engine. The core tests move frames by hand with engine_->Step, so effects of destruction or
// elapsed time are checked after stepping.
class CoreTest : public sdktest::SdkTest {};

TEST_F(CoreTest, DecoyIsReplacedByTheRealCore) {
    // Has to exist before the first Instance() call, because that call creates the decoy and logs
    // the error.
    engine::LogCapture capture;
    VornCore& decoy = VornCore::Instance();
    EXPECT_TRUE(decoy.IsDecoy());
    EXPECT_EQ(decoy.gameObject().name, "Vorn Decoy");
    EXPECT_TRUE(capture.Contains("Vorn is NOT set up!!! Please drag VornObject to the scene and fill in appId"));
    EXPECT_EQ(&VornCore::Instance(), &decoy) << "one decoy, one error line";
    EXPECT_EQ(VornCoreBase::GetInstance(), &decoy);

    auto* real = MakeCore("http://127.0.0.1:1");
    EXPECT_EQ(&VornCore::Instance(), real);
    EXPECT_EQ(VornCoreBase::GetInstance(), real);
    // Taken while the decoy is still alive. The step destroys it, after which the `decoy`
    // reference dangles and only the handle can be tested.
    engine::Handle<VornCore> decoyHandle(&decoy);
    engine_->Step(0.01);
    EXPECT_FALSE(decoyHandle) << "the decoy's object is destroyed";
    EXPECT_EQ(VornCoreBase::GetInstance(), real);
    EXPECT_EQ(real->gameObject().scene(), &engine_->persistentScene());
}

TEST_F(CoreTest, SecondRealCoreDestroysItself) {
    auto* first = MakeCore("http://127.0.0.1:1");
    auto* object = engine::GameObject::Create("Another");
    // The extra core never becomes the instance, not even before the step that removes it.
    engine::Handle<VornCore> second(object->AddComponent<VornCore>());
    EXPECT_EQ(&VornCore::Instance(), first);
    engine_->Step(0.01);
    EXPECT_FALSE(second);
    EXPECT_EQ(VornCoreBase::GetInstance(), first);
}

TEST_F(CoreTest, TimeCountFollowsRealTimeEvenWhenGameTimeIsFrozen) {
    auto* core = MakeCore("http://127.0.0.1:1");
    engine_->SetTimeScale(0);
    // 350 steps of 0.01 s are 3.5 s of real time, and TimeCount reports the 3 whole seconds.
    for (int i = 0; i < 350; ++i) engine_->Step(0.01);
    EXPECT_EQ(core->TimeCount(), 3);
    EXPECT_EQ(core->GetTimeSendScore(), 0) << "physics steps follow game time";
    engine_->SetTimeScale(1);
    for (int i = 0; i < 100; ++i) engine_->Step(0.01);
    // 100 steps at scale 1 add 1.0 s of game time. The tolerance is needed because fixed steps
    // need not end exactly on a frame.
    EXPECT_NEAR(core->GetTimeSendScore(), 1.0, 0.021);
}

TEST_F(CoreTest, DefaultsAndDomainsAtCreation) {
    DomainHelper::SetBaseHosts(HostSet::AllAt("http://127.0.0.1:2"));
    // Chosen before the core exists, to show that a new core still starts in Production.
    DomainHelper::SetDomain(Environment::Development);
    auto* core = MakeCore("http://127.0.0.1:2");
    EXPECT_EQ(core->GetEnvironment(), Environment::Production);
    EXPECT_EQ(core->GetRequestContentType(), RequestContentType::Json);
    EXPECT_FALSE(core->IsLoggedIn());
    EXPECT_EQ(core->GetAccessToken(), "");
    EXPECT_EQ(core->EventTypes().at("funnel_log"), EventType::SendNow);
    EXPECT_EQ(core->EventTypes().count("time_play_realtime_log"), 0u);
    EXPECT_EQ(VornCoreBase::GetVornSDKVersion(), "1.2.2.0");
}

TEST_F(CoreTest, LoggingSwitch) {
    auto* core = MakeCore("http://127.0.0.1:1");
    engine::LogCapture capture;
    // Logged while the switch is off, so it is dropped; turning logging on later does not bring it
    // back.
    core->Log("quiet line");
    core->SetLogRuntime(true);
    core->LogWarning("loud line");
    EXPECT_FALSE(capture.Contains("quiet line"));
    EXPECT_TRUE(capture.Contains("loud line"));
}

TEST(VornEventTest, SubscribersRunInOrderAndSwapSafelyAcrossThreads) {
    VornEvent<int> event;
    std::vector<int> seen;
    const auto a = event.Subscribe([&](int v) { seen.push_back(v); });
    event.Subscribe([&](int v) { seen.push_back(v * 10); });
    event.Raise(2);
    // Raising 2 gave 2 and then 20, in subscription order. With the first subscriber gone, raising
    // 3 adds only 30.
    event.Unsubscribe(a);
    event.Raise(3);
    EXPECT_EQ(seen, (std::vector<int>{2, 20, 30}));

    VornEvent<> counted;
    // Atomic because a Raise on one thread may also call subscribers that other threads have added
    // at that moment.
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const auto id = counted.Subscribe([&] { calls.fetch_add(1); });
                counted.Raise();
                counted.Unsubscribe(id);
            }
        });
    for (auto& t : threads) t.join();
    // Each thread removes what it added, so a subscriber left here would mean a concurrent change
    // to the list was lost.
    EXPECT_FALSE(counted.HasSubscribers());
    // 8 threads times 200 raises reach at least their own subscriber, giving 1600; overlap between
    // threads can only add calls.
    EXPECT_GE(calls.load(), 1600);
}

}  // namespace
