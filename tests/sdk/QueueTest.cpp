// Event queues and batch sending on background threads, against the local backend.
#include "SdkTestSupport.h"
#include "merge/SourcePaths.h"

#include "engine/Log.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornApp.h"

#include <set>
#include <thread>

using namespace vorn;

namespace {

// Events carry a running number, seq, by which the tests follow them from the queue to the backend
// and spot a lost, doubled or reordered one.
class QueueTest : public sdktest::BackendSdkTest {
protected:
    // With the default routing "level_log" waits for a full batch, while "funnel_log" and
    // "counter_log" go to the send-now queue.
    void Log(int seq, const std::string& name = "level_log") {
        VornAnalytics::LogEvent(name, {{"seq", seq}});
    }
    // Waits for the workers, then lets the main thread see what they did.
    void Settle() {
        core_->WaitForBackgroundSends();
        PumpFor(0.05);
        // The frames just run may have started another send, such as the next batch, so the
        // workers are waited for a second time.
        core_->WaitForBackgroundSends();
    }
    std::vector<int> ArrivedSeqs() const {
        std::vector<int> seqs;
        // Parameters travel as strings, hence the stoi. Events without a seq, which the core may
        // log by itself, are passed over.
        for (const auto& e : backend_->Events())
            if (e["parameters"].contains("seq")) seqs.push_back(std::stoi(e["parameters"]["seq"].get<std::string>()));
        return seqs;
    }
};

// The end is left out: Range(0, 3) gives 0, 1, 2.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

// The batch size starts at 10, so events 0 to 8 stay queued and event 9 completes the batch.
TEST_F(QueueTest, NineEventsWaitTheTenthSendsOneBatchInOrder) {
    StartBackend();
    MakeCoreAndLogin();
    for (int i = 0; i < 9; ++i) Log(i);
    Settle();
    EXPECT_EQ(BatchRequests(), 0u);
    Log(9);
    Settle();
    EXPECT_EQ(BatchRequests(), 1u);
    EXPECT_EQ(ArrivedSeqs(), Range(0, 10));
    EXPECT_EQ(core_->QueuedBatchEvents(), 0u);
}

// Without a session events just collect. After the login the 25 split into two batches of 10 with
// 5 left over, and the send-now event makes a request of its own: 3 requests, 1 + 20 = 21 events
// arrived.
TEST_F(QueueTest, QueuedBeforeLoginTwentyFiveMakeTwoBatchesSendNowFirst) {
    StartBackend();
    core_ = MakeCore(backend_->origin());
    for (int i = 0; i < 25; ++i) Log(i);
    Log(100, "funnel_log");
    EXPECT_EQ(core_->QueuedSendNowEvents(), 1u);
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    Settle();
    EXPECT_EQ(BatchRequests(), 3u) << "the send-now batch and two full batches";
    const auto seqs = ArrivedSeqs();
    ASSERT_EQ(seqs.size(), 21u);
    EXPECT_EQ(seqs.front(), 100) << "the send-now event goes out before any batch";
    EXPECT_EQ(core_->QueuedBatchEvents(), 5u);
}

TEST_F(QueueTest, FailedBatchGoesBackAndIsRetriedOnTheTimerNotByNewEvents) {
    StartBackend();
    MakeCoreAndLogin();
    // Fails one batch request; the retry after it meets a working backend.
    backend_->Fault("/api/analytic/log/eventbatch", 500, R"({"Message":"busy"})", 1);
    for (int i = 0; i < 10; ++i) Log(i);
    Settle();
    EXPECT_EQ(core_->QueuedBatchEvents(), 10u);
    EXPECT_TRUE(core_->IsBackingOff());
    EXPECT_TRUE(ArrivedSeqs().empty());
    // These would fill a second batch, but while the core is backing off a full queue does not
    // trigger a send, so a struggling backend is not hit harder by a busy game.
    for (int i = 10; i < 20; ++i) Log(i);
    Settle();
    EXPECT_EQ(BatchRequests(), 1u) << "new events wait for the retry timer";
    // The timer's first retry comes within the base delay; once it is accepted the rest follows.
    const double failedAt = engine_->unscaledTime();
    ASSERT_TRUE(PumpUntil([&] {
        core_->WaitForBackgroundSends();
        return ArrivedSeqs().size() == 20;
    }));
    // Measured in engine time, which the retry timer runs on, with half a second of slack for the
    // frames.
    EXPECT_LE(engine_->unscaledTime() - failedAt, VornCoreBase::kRetryBaseSeconds + 0.5);
    EXPECT_FALSE(core_->IsBackingOff());
    auto seqs = ArrivedSeqs();
    // Order is not part of the promise once a batch has been put back, so the numbers are sorted
    // and just completeness and single delivery are checked.
    std::sort(seqs.begin(), seqs.end());
    EXPECT_EQ(seqs, Range(0, 20));
    // The refused request, its retry, and one for the ten events that came later.
    EXPECT_EQ(BatchRequests(), 3u);
}

TEST_F(QueueTest, RefusedBatchArrivesAfterTheRelogin) {
    StartBackend();
    MakeCoreAndLogin();
    // The core still believes in its token, so the batch goes out and is refused; that refusal has
    // to bring about the new login.
    backend_->Control({{"expireTokens", true}});
    for (int i = 0; i < 10; ++i) Log(i);
    ASSERT_TRUE(PumpUntil([&] {
        core_->WaitForBackgroundSends();
        return ArrivedSeqs().size() == 10;
    }));
    EXPECT_EQ(backend_->Requests("/api/auth/login").size(), 2u);
    const auto requests = backend_->Requests("/api/");
    size_t secondLogin = 0, accepted = 0;
    // Finds the position of the second login and of the last accepted batch in the backend's
    // request list. If no batch was accepted, accepted stays 0 and the comparison below fails.
    for (size_t i = 0, logins = 0; i < requests.size(); ++i) {
        if (requests[i]["path"] == "/api/auth/login" && ++logins == 2) secondLogin = i;
        if (requests[i]["path"] == "/api/analytic/log/eventbatch" && requests[i]["status"] == 200) accepted = i;
    }
    EXPECT_GT(accepted, secondLogin);
    EXPECT_EQ(ArrivedSeqs(), Range(0, 10));
}

TEST_F(QueueTest, BackendDownForAWhileEveryEventArrivesOnce) {
    // A database file of its own lets the second process go on with the events stored by the
    // first.
    StartBackend((dir_->path() / "down.sqlite").string());
    // Read while the backend runs, because the restarted one must listen on the same port: the
    // core keeps the origin it was made with.
    const int port = backend_->port();
    MakeCoreAndLogin();
    backend_->Stop();
    for (int i = 0; i < 35; ++i) Log(i);
    Settle();
    // Every batch that failed to connect has been put back, so no event is lost while the backend
    // is away.
    EXPECT_EQ(core_->QueuedBatchEvents(), 35u);
    StartBackend((dir_->path() / "down.sqlite").string(), port);
    // Brings the total to 40, four full batches of ten. With 35, the last five would stay below
    // the batch size and the queue would never become empty.
    for (int i = 35; i < 40; ++i) Log(i);
    ASSERT_TRUE(PumpUntil([&] {
        core_->WaitForBackgroundSends();
        // The queue alone is not enough, as a batch in flight may still fail and come back.
        return core_->QueuedBatchEvents() == 0 && !core_->IsBackingOff();
    }));
    Settle();
    auto seqs = ArrivedSeqs();
    std::sort(seqs.begin(), seqs.end());
    EXPECT_EQ(seqs, Range(0, 40));
}

TEST_F(QueueTest, PauseDrainsBothQueuesSendNowFirstEvenWithoutTracking) {
    StartBackend();
    // Set before the login, because the permission to track arrives with the login answer.
    backend_->Control({{"login", {{"allowTracking", false}}}});
    MakeCoreAndLogin();
    for (int i = 0; i < 12; ++i) Log(i);
    Settle();
    EXPECT_EQ(BatchRequests(), 0u) << "tracking not allowed: no batch while the game runs";
    engine_->SendApplicationPause(true);
    Settle();
    // All 12 events go in one request: the pause is bound neither by the batch size nor by the
    // tracking permission.
    EXPECT_EQ(BatchRequests(), 1u) << "but the pause sends everything queued";
    EXPECT_EQ(ArrivedSeqs(), Range(0, 12));
    engine_->SendApplicationPause(false);
    // Drops the login answer prepared above. The recorded requests and events stay, which is why
    // the counts below go on from the first part.
    backend_->Reset();
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    for (int i = 20; i < 23; ++i) Log(i);
    for (int i = 30; i < 32; ++i) Log(i, "counter_log");
    Settle();
    // One request from the first pause and one for each of the two counter events; 20 to 22 still
    // wait in the batch queue.
    ASSERT_EQ(BatchRequests(), 3u) << "send-now events go at once";
    engine_->SendApplicationPause(true);
    Settle();
    auto requests = backend_->Requests("/api/analytic/log/eventbatch");
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(requests[3]["body"].get<std::string>()).size(), 3u);
    auto expected = Range(0, 12);
    // 30 and 31 were logged last but left at once, so they arrive ahead of 20 to 22, which the
    // second pause sent.
    for (int i : {30, 31, 20, 21, 22}) expected.push_back(i);
    EXPECT_EQ(ArrivedSeqs(), expected);
}

TEST_F(QueueTest, PauseWhileLoggedOutSendsNothing) {
    StartBackend();
    core_ = MakeCore(backend_->origin());
    for (int i = 0; i < 3; ++i) Log(i);
    engine_->SendApplicationPause(true);
    Settle();
    // The pause must not empty the queue when there is no session to send with; the events wait
    // for a later login.
    EXPECT_EQ(core_->QueuedBatchEvents(), 3u);
    EXPECT_EQ(BatchRequests(), 0u);
}

// A quit with a batch in flight that the backend stores but cannot answer within the grace: the
// batch is aborted and kept, sent again at the next start, and stored once.
TEST_F(QueueTest, CleanQuitWithABatchInFlightDeliversEveryEventOnce) {
    StartBackend();
    MakeCoreAndLogin();
    // Too few for a batch, so these four are still queued at the quit, next to the one in flight.
    for (int i = 0; i < 4; ++i) Log(i);
    Log(50, "funnel_log");  // sent at once...
    // The first event has to be through before the slow answer is set up, or it would use that up
    // instead of event 51.
    ASSERT_TRUE(PumpUntil([&] { return ArrivedSeqs().size() == 1; }));
    backend_->Fault("/api/analytic/log/eventbatch", 0, "", 1, 3000);  // ...the next one hangs after storing
    Log(51, "funnel_log");
    // The backend has stored event 51 while its answer is still held back, so from here on the
    // core cannot know that it arrived.
    ASSERT_TRUE(PumpUntil([&] { return ArrivedSeqs().size() == 2; }));
    // Real time and not engine time: the join blocks the thread and the engine's clock goes with
    // the engine.
    const auto start = std::chrono::steady_clock::now();
    engine_.reset();  // the core goes: its workers are joined first
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The core must use the grace in full before it aborts, since the answer might still come.
    EXPECT_GE(waited, VornCoreBase::kQuitGraceSeconds - 0.1);
    EXPECT_LT(waited, 1.0) << "a quit never takes more than a second";
    const auto kept = engine::Files::ReadAll(dir_->path() / VornCoreBase::kPendingEventsFile);
    ASSERT_TRUE(kept.has_value());
    // Event 51 counts as unsent for the core and must be in the file, even though the backend
    // already has it.
    EXPECT_NE(kept->find("\"seq\":\"51\""), std::string::npos);

    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
    // A new engine and core on the same directory play the next start. core_ pointed into the
    // destroyed engine until this assignment.
    core_ = MakeCore(backend_->origin());
    EXPECT_EQ(core_->QueuedBatchEvents(), 4u);
    // The file remembers which queue an event belongs to, so 51 is again a send-now event.
    EXPECT_EQ(core_->QueuedSendNowEvents(), 1u);
    // The file keeps them until the backend has them.
    EXPECT_TRUE(std::filesystem::exists(dir_->path() / VornCoreBase::kPendingEventsFile));
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    engine_->SendApplicationPause(true);
    Settle();
    auto seqs = ArrivedSeqs();
    std::sort(seqs.begin(), seqs.end());
    // 51 was sent twice and appears once.
    EXPECT_EQ(seqs, (std::vector<int>{0, 1, 2, 3, 50, 51}));
    core_->WaitForBackgroundSends();
    // This second quit leaves nothing unsent, so the file has to be gone afterwards; a leftover
    // would load delivered events again at the next start.
    engine_.reset();
    EXPECT_FALSE(std::filesystem::exists(dir_->path() / VornCoreBase::kPendingEventsFile));
}

TEST_F(QueueTest, DecoyEventsMoveToTheRealCore) {
    StartBackend();
    // Asking for the instance before a core exists yields a decoy that queues events. MakeCore
    // must take over its queue, or event 7 would be lost.
    VornCore::Instance();
    Log(7);
    core_ = MakeCore(backend_->origin());
    EXPECT_EQ(core_->QueuedBatchEvents(), 1u);
}

// Main-thread events while batches fail and succeed on the workers: none lost, none doubled.
TEST_F(QueueTest, StressEventsWhileBatchesFailAndSucceed) {
    StartBackend();
    MakeCoreAndLogin();
    // Six requests fail, then four are answered 20 ms late, so batches return to the queue while
    // the main thread keeps adding to it.
    backend_->Fault("/api/analytic/log/eventbatch", 500, R"({"Message":"flaky"})", 6);
    backend_->Fault("/api/analytic/log/eventbatch", 0, "", 4, 20);
    constexpr int kEvents = 400;
    // Every seventh event takes the send-now queue, and every fifth loop runs a frame, so both
    // queues and the retry timer work side by side.
    for (int i = 0; i < kEvents; ++i) {
        Log(i, i % 7 == 0 ? "funnel_log" : "level_log");
        if (i % 5 == 0) engine_->Step(0.01);
    }
    // Nothing arrives twice, and a final pause drain sends the rest.
    for (int round = 0; round < 20 && ArrivedSeqs().size() < static_cast<size_t>(kEvents); ++round) {
        Settle();
        // The pause also sends a rest smaller than a batch, which Settle alone would leave;
        // several rounds are allowed because a drain can still meet a prepared failure.
        engine_->SendApplicationPause(true);
        Settle();
    }
    auto seqs = ArrivedSeqs();
    std::sort(seqs.begin(), seqs.end());
    // Equality with the full range rules out both a gap and a repeated number.
    EXPECT_EQ(seqs, Range(0, kEvents));
    EXPECT_EQ(core_->QueuedBatchEvents() + core_->QueuedSendNowEvents(), 0u);
}

// ---- The catalogue ----

class AnalyticsTest : public QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        // The core is never logged in here unless a test does so, so events stay in the queues
        // where they can be inspected.
        core_ = MakeCore("http://127.0.0.1:1");
    }
    // Snapshots leave the queues as they are. Send-now events come first in the result, whatever
    // the order of logging.
    std::vector<nlohmann::ordered_json> Queued() const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : core_->Session()->requestQueueSendNowBackgroundThread.Snapshot()) out.push_back(e.ToJson());
        for (const auto& e : core_->Session()->requestQueue.Snapshot()) out.push_back(e.ToJson());
        return out;
    }
    std::vector<nlohmann::ordered_json> TakeQueued() {
        auto q = Queued();
        // The copy is taken before the queues are emptied, so each check starts with nothing left
        // from the one before.
        core_->Session()->requestQueue.TakeAll();
        core_->Session()->requestQueueSendNowBackgroundThread.TakeAll();
        return q;
    }
};

TEST_F(AnalyticsTest, EveryEventMatchesItsFixture) {
    // The path is built from the source directory, so the test does not depend on where it is
    // started.
    std::ifstream in(MERGE_SOURCE_DIR "/tests/sdk/fixtures/analytics_events.json");
    const auto fixtures = nlohmann::ordered_json::parse(in);
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"level_log", [] { VornAnalytics::LevelLog("12", LevelTrackingStatus::lose, 30, "g", "u", "s"); }},
        {"level_log_for_mini_game",
         [] { VornAnalytics::LevelLogForMiniGame("bubble", "L3", LevelTrackingStatus::win, 12, "g", "u", "s", "7"); }},
        {"task_quest_log", [] { VornAnalytics::TaskQuestLog("5", "bake_bread", 0, TaskQuestStatus::candone, 40, "", "", ""); }},
        {"ad_impression_log",
         [] { VornAnalytics::AdImpressionLog("9", AdPlatform::Applovin, "admob", "rewarded", 0.0125, "g", "u", "s"); }},
        {"ads_log", [] { VornAnalytics::AdsLog("9", AdType::videoReward, "shop", "g", "u", AdActionType::click, "s"); }},
        {"resource_log",
         [] { VornAnalytics::ResourceLog("3", FlowType::spend, "gem", "item_buy", "204_4_3", 1234567890123LL, "g", "u", "s"); }},
        {"funnel_log", [] { VornAnalytics::FunnelLog("Tutotial", 4, "lv3_merge3", "", "", ""); }},
        {"counter_log", [] { VornAnalytics::CounterLog({{"a", 2}, {"b", 1}, {"a", 3}}, "scene_active", "", "", "", ""); }},
        {"time_play_realtime_log", [] { VornAnalytics::TimePlayRealTimeLog(60.7); }},
        {"notification_local_click",
         [] { VornAnalytics::NotificationLocalClickLog("game_channel0", "17", "{}", "Hi", engine::DateTime::Make(2026, 1, 1, 11)); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        call();
        const auto queued = TakeQueued();
        ASSERT_EQ(queued.size(), 1u);
        auto event = queued[0];
        EXPECT_EQ(event["id"].get<std::string>().size(), 32u);  // random: compared apart
        event.erase("id");
        // Ordered JSON is compared as text, so the order of the keys and the form of the numbers
        // must match as well as the values.
        EXPECT_EQ(event.dump(), fixtures.at(name).dump());
    }
    // Catches a fixture that no call in the list covers; the loop alone would never look at it.
    EXPECT_EQ(fixtures.size(), calls.size());
}

TEST_F(AnalyticsTest, RoutingFollowsTheTable) {
    VornAnalytics::FunnelLog("f", 0, "a", "", "", "");
    VornAnalytics::LevelLog("1", LevelTrackingStatus::start, 0, "", "", "");
    VornAnalytics::TimePlayRealTimeLog(5);
    EXPECT_EQ(core_->QueuedSendNowEvents(), 1u);
    EXPECT_EQ(core_->QueuedBatchEvents(), 2u);
}

TEST_F(AnalyticsTest, RefusedNamesAndParameters) {
    engine::LogCapture capture;
    // A name of blanks counts as empty, and the whole event is dropped.
    VornAnalytics::LogEvent("   ", {{"a", "1"}});
    EXPECT_TRUE(capture.Contains("eventName is null or empty!!"));
    EXPECT_TRUE(Queued().empty());
    // One nameless parameter does not cost the event: it is left out and "a" and "b" stay in order
    // after the two that are added to the front.
    VornAnalytics::LogEvent("custom", {{"a", "1"}, {"", "x"}, {"b", "2"}});
    EXPECT_TRUE(capture.Contains("Parameter name is null or empty!!"));
    auto q = TakeQueued();
    ASSERT_EQ(q.size(), 1u);
    std::vector<std::string> names;
    for (auto it = q[0]["parameters"].begin(); it != q[0]["parameters"].end(); ++it) names.push_back(it.key());
    EXPECT_EQ(names, (std::vector<std::string>{"utcTime", "sdkVersion", "a", "b"}));
    VornAnalytics::TaskQuestLog("1", " ", 0, TaskQuestStatus::done, 0, "", "", "");
    EXPECT_TRUE(capture.Contains("taskName is null or empty!!"));
    // Less than one whole second leaves nothing to report. The empty queue below also covers the
    // refused task event.
    VornAnalytics::TimePlayRealTimeLog(0.9);
    EXPECT_TRUE(Queued().empty());
    VornAnalytics::NotificationLocalClickLog("c", "1", "", "", std::nullopt);
    EXPECT_EQ(TakeQueued().at(0)["parameters"]["pushTime"], "");
}

TEST_F(AnalyticsTest, ServerOffsetStampsEvents) {
    StartBackend();
    // The server's clock is set 100 s ahead of the device's; the login answer tells the core the
    // difference.
    const int64_t serverTicks = TicksFromEpochSeconds(VornCoreBase::DeviceUtcNow() + 100);
    // Tracking is refused so that the event remains queued after the login, where TakeQueued can
    // read its stamp.
    backend_->Control({{"login", {{"utcTime", serverTicks}, {"allowTracking", false}}}});
    DomainHelper::SetBaseHosts(HostSet::AllAt(backend_->origin()));
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    VornAnalytics::FunnelLog("f", 0, "a", "", "", "");
    const int64_t stamped = std::stoll(TakeQueued().at(0)["parameters"]["utcTime"].get<std::string>());
    // One tick is 100 ns, so dividing by 1e7 gives seconds: about 100, with 1 s allowed for the
    // time between stamp and check.
    EXPECT_NEAR(static_cast<double>(stamped - TicksFromEpochSeconds(VornCoreBase::DeviceUtcNow())) / 1e7, 100, 1.0);
}

TEST_F(AnalyticsTest, SceneLoadsAndPlayTimeReports) {
    core_->OnSceneLoaded("Decoration");
    auto q = TakeQueued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["eventName"], "counter_log");
    EXPECT_EQ(q[0]["parameters"]["counterType"], "scene_active");
    EXPECT_EQ(q[0]["parameters"]["Decoration"], "1");

    PumpFor(3.0, 0.05);
    EXPECT_TRUE(Queued().empty()) << "no play reports while DelaySendTimePlay is 0";
    // With the interval at 0, play time is not even counted, so the 3 s just run do not shorten
    // the first interval below.
    EXPECT_EQ(core_->GetTimePlay(), 0);
    Constants::SetDelaySendTimePlay(60);
    // 130 s with an interval of 60 s pass two report times, near 60 and 120; the remaining 10 s
    // give no third report.
    PumpFor(130.0, 0.05);
    q = TakeQueued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]["eventName"], "time_play_realtime_log");
    EXPECT_EQ(q[0]["parameters"]["duration"], "60");
}

TEST_F(AnalyticsTest, ReplacedTableRoutesEverythingElseToTheBatchQueue) {
    StartBackend();
    // The configured table replaces the built-in one and is not merged into it. "funnel_log" is
    // absent here and falls back to the batch queue, while "level_log" moves to send-now.
    backend_->Control({{"config", {{"eventTypes", {{"level_log", 0}}}}}});
    DomainHelper::SetBaseHosts(HostSet::AllAt(backend_->origin()));
    bool done = false;
    core_->GetConfig([&](const ConfigResponse&) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    VornAnalytics::FunnelLog("f", 0, "a", "", "", "");
    VornAnalytics::LevelLog("1", LevelTrackingStatus::start, 0, "", "", "");
    EXPECT_EQ(core_->QueuedSendNowEvents(), 1u);
    EXPECT_EQ(core_->Session()->requestQueueSendNowBackgroundThread.Snapshot()[0].eventName(), "level_log");
    EXPECT_EQ(core_->QueuedBatchEvents(), 1u);
}

TEST_F(AnalyticsTest, SessionTimeReportNeedsADuration) {
    StartBackend();
    DomainHelper::SetBaseHosts(HostSet::AllAt(backend_->origin()));
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    core_->sessionDurationProvider = [] { return 0; };  // a session of no whole second yet
    VornAnalytics::SessionTimeLog(true);
    PumpFor(0.2);
    // A report without a duration must not use up the first-session mark, or the first real report
    // would say False.
    EXPECT_FALSE(engine::Settings::Instance().HasKey(VornAnalytics::kFirstSessionKey));
    int duration = 125;
    // Returns 125 on the first call and 40 from then on, so the two reports can be told apart by
    // their duration.
    core_->sessionDurationProvider = [&] { return std::exchange(duration, 40); };
    VornAnalytics::SessionTimeLog(true);
    VornAnalytics::SessionTimeLog(true);
    ASSERT_TRUE(PumpUntil([&] { return backend_->Requests("/api/analytic/log/sessiontime").size() == 2; }));
    std::set<std::string> queries;  // the two requests run side by side and may arrive in either order
    for (const auto& r : backend_->Requests("/api/analytic/log/sessiontime")) queries.insert(r["query"].get<std::string>());
    EXPECT_EQ(queries, (std::set<std::string>{"duration=125&isFirstSessionTime=True", "duration=40&isFirstSessionTime=False"}));
}

}  // namespace

namespace {

TEST_F(QueueTest, BackgroundSendWithoutSessionIsRefusedLocally) {
    StartBackend();
    core_ = MakeCore(backend_->origin());
    std::vector<std::pair<int64_t, std::string>> raised;
    VornCoreBase::OnApiError.Subscribe([&](const std::string&, int64_t code, const std::string& e) { raised.emplace_back(code, e); });
    bool requeued = false;
    RequestInfo request(DomainHelper::GetLogEventUrl(), "POST");
    request.SetBodyRaw("[]");
    // Runs the send on a real second thread. The join makes requeued readable here and guarantees
    // that the refusal has happened before the checks.
    std::thread worker([&] { VornCoreBase::SendRequestAsync(core_->Session(), request, [&] { requeued = true; }); });
    worker.join();
    // The callback hands the events back to the caller, so a local refusal loses nothing.
    EXPECT_TRUE(requeued);
    EXPECT_TRUE(raised.empty()) << "raised on the main thread, not on the worker";
    // Frames on the main thread deliver the error that the worker left behind, so subscribers
    // never run on a worker.
    PumpFor(0.02);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], (std::pair<int64_t, std::string>{401, "Not Logged"}));
    EXPECT_TRUE(backend_->Requests("/api/analytic").empty());
}

}  // namespace
