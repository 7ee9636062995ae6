// The SDK against a faulty local backend: lost sessions come back without storms, trackers and
// queues survive and stay bounded, failures are reported on the main thread without secrets.
#include "SdkTestSupport.h"

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornApp.h"
#include "sdk/VornDuration.h"
#include "sdk/VornRanking.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

using namespace vorn;

namespace {

class RecoveryTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        for (VornDuration* t : AllDurationTrackersInLoadOrder()) t->ClearAll();
    }
    void StartBackend(const std::string& seed = "") {
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path(), ":memory:", seed);
        core_ = MakeCore(backend_->origin());
    }
    bool WaitLoggedIn(double realSeconds = 5) { return PumpUntil([this] { return core_->IsLoggedIn(); }, realSeconds); }
    size_t Logins() const { return backend_->Requests("/api/auth/login").size(); }
    // Steps `seconds` of fake time in 10 ms frames, holding the clock while a login is on the wire:
    // the times of the answers are then the client's own delays, however slowly the machine answers.
    void PumpHoldingLogins(double seconds) {
        for (double t = 0; t + 1e-9 < seconds; t += 0.01) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (core_->IsLoginInFlight() && std::chrono::steady_clock::now() < limit) {
                engine_->Step(0);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            engine_->Step(0.01);
        }
    }
    // Game times of the login attempts, as the core's error and success events see them.
    void RecordLogins() {
        VornCoreBase::OnApiError.Subscribe([this](const std::string& url, int64_t, const std::string&) {
            if (url.find("/api/auth/login") != std::string::npos) loginTimes_.push_back(engine_->time());
        });
        VornCoreBase::OnLoginSuccess.Subscribe([this] { loginTimes_.push_back(engine_->time()); });
    }

    std::unique_ptr<sdktest::BackendProcess> backend_;
    VornCore* core_ = nullptr;
    std::vector<double> loginTimes_;
};

// ---- Sessions ----

TEST_F(RecoveryTest, AnyFailedLoginIsRetriedWithGrowingBackOff) {
    StartBackend();
    core_->SetLoginRetry(0);
    backend_->Fault("/api/auth/login", 503, R"({"Message":"busy"})", 2);
    RecordLogins();
    const double start = engine_->time();
    core_->Init();
    PumpHoldingLogins(40.0);
    ASSERT_TRUE(WaitLoggedIn()) << "a 503 does not end the session for the run";
    ASSERT_EQ(loginTimes_.size(), 3u);
    // Times of the answers: each can come a few frames after its request.
    EXPECT_NEAR(loginTimes_[0] - start, 0, 0.5);
    // 10 s, then 20 s, each lengthened by up to a quarter.
    EXPECT_GE(loginTimes_[1] - loginTimes_[0], 10 - 0.5);
    EXPECT_LE(loginTimes_[1] - loginTimes_[0], 12.5 + 0.5);
    EXPECT_GE(loginTimes_[2] - loginTimes_[1], 20 - 0.5);
    EXPECT_LE(loginTimes_[2] - loginTimes_[1], 25 + 0.5);
    EXPECT_EQ(core_->GetLoginFailures(), 0);
}

TEST_F(RecoveryTest, BackOffIsBoundedAndJittered) {
    for (int failures : {1, 2, 3, 6, 40}) {
        SCOPED_TRACE(failures);
        const double base = std::min(VornCoreBase::kLoginRetryDelay * std::pow(2.0, failures - 1), VornCoreBase::kLoginRetryMaxDelay);
        double low = 1e9, high = 0;
        for (int i = 0; i < 200; ++i) {
            const double d = VornCoreBase::LoginRetryDelay(failures);
            low = std::min(low, d);
            high = std::max(high, d);
        }
        EXPECT_GE(low, base);
        EXPECT_LE(high, base * (1 + VornCoreBase::kLoginRetryJitter));
        EXPECT_GT(high, low) << "jittered";
    }
}

TEST_F(RecoveryTest, ATokenRefusedRightAfterLoginDoesNotStartALoginStorm) {
    StartBackend();
    core_->SetLoginRetry(0);  // no budget to stop it: only the back-off does
    backend_->Fault("/api/app/setSDKVersion", 401, R"({"Message":"no"})");
    RecordLogins();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    PumpFor(60.0, 0.01);
    EXPECT_GE(Logins(), 2u);
    EXPECT_LE(Logins(), 7u) << "at most one login per back-off, not a thousand a second";
    for (size_t i = 1; i < loginTimes_.size(); ++i) EXPECT_GE(loginTimes_[i] - loginTimes_[i - 1], 10 - 0.5);
}

TEST_F(RecoveryTest, ABudgetIsSetOnlyByInit) {
    StartBackend();
    core_->SetLoginRetry(2);
    backend_->Fault("/api/app/setSDKVersion", 401, R"({"Message":"no"})");
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    // The refused report asks for the second login; after it, a long wait brings no third.
    ASSERT_TRUE(PumpUntil([this] { return Logins() >= 2; }, 20));
    PumpHoldingLogins(120.0);
    EXPECT_EQ(Logins(), 2u) << "two logins spend the budget; a successful one does not refill it";
    EXPECT_EQ(core_->GetRetryCount(), 0);
    backend_->Reset();
    core_->Init();  // the facade's re-login: the same path, a new budget
    PumpFor(60.0, 0.1);
    EXPECT_TRUE(WaitLoggedIn());
}

TEST_F(RecoveryTest, ConcurrentRefusalsShareOneLoginAndGoAgainOnce) {
    StartBackend();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    PumpFor(12.0, 0.05);  // well after the login
    // One answered request confirms the session (on a busy machine the version report may still
    // be on its way): a refusal after that is an expired token, not a failed login.
    bool confirmed = false;
    VornTime::GetUTCTime([&](const UtcTime&) { confirmed = true; }, [](const std::string&) {});
    ASSERT_TRUE(PumpUntil([&] { return confirmed; }));
    const size_t timesBefore = backend_->Requests("/api/time/utctime").size();
    const size_t reportsBefore = backend_->Requests("/api/app/setSDKVersion").size();
    backend_->Control({{"expireTokens", true}});
    int answered = 0, failed = 0;
    for (int i = 0; i < 5; ++i)
        VornTime::GetUTCTime([&](const UtcTime&) { ++answered; }, [&](const std::string&) { ++failed; });
    ASSERT_TRUE(PumpUntil([&] { return answered + failed == 5; }));
    PumpFor(1.0);
    EXPECT_EQ(answered, 5);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Logins(), 2u) << "one login for all five refusals";
    EXPECT_EQ(backend_->Requests("/api/app/setSDKVersion").size(), reportsBefore + 1);
    // Each request is refused at most once and sent again once; one that starts after the refusal
    // waits for the login and goes once.
    const size_t timesAfter = backend_->Requests("/api/time/utctime").size();
    EXPECT_GE(timesAfter, timesBefore + 6);
    EXPECT_LE(timesAfter, timesBefore + 10) << "each refused once, sent again once";

    // Refused again after the new login: reported, not sent a third time.
    PumpFor(12.0, 0.05);
    backend_->Fault("/api/time/utctime", 401, "");
    std::string error;
    VornTime::GetUTCTime([](const UtcTime&) {}, [&](const std::string& e) { error = e; });
    ASSERT_TRUE(PumpUntil([&] { return !error.empty(); }, 10));
    EXPECT_EQ(error, "Unauthorized");
    EXPECT_EQ(backend_->Requests("/api/time/utctime").size(), timesAfter + 2);
}

// ---- Trackers and queues ----

TEST_F(RecoveryTest, TrackersAreOnDiskAfterAPauseAndAfterQuit) {
    core_ = MakeCore("http://127.0.0.1:1");
    engine_->Step(0.01);
    VornTaskQuestDuration::StartTask("bake");
    auto onDisk = [this] {
        const auto text = engine::Files::ReadAll(dir_->path() / engine::Settings::kFileName);
        return text ? *text : std::string();
    };
    EXPECT_EQ(onDisk().find("vorn_task_duration"), std::string::npos);
    engine_->SendApplicationPause(true);
    EXPECT_NE(onDisk().find("vorn_task_duration"), std::string::npos) << "a kill now keeps the tracker";
    engine_->SendApplicationPause(false);
    VornTaskQuestDuration::StartTask("serve");
    core_->OnQuit();
    EXPECT_NE(onDisk().find("serve"), std::string::npos);
}

TEST_F(RecoveryTest, WithoutTrackingTheQueueIsCappedAndThePauseSendsIt) {
    StartBackend();
    backend_->Control({{"login", {{"allowTracking", false}}}});
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    engine::LogCapture capture;
    const size_t cap = SessionState::kMaxQueuedEvents;
    for (size_t i = 0; i < cap + 25; ++i) VornAnalytics::LogEvent("level_log", {{"seq", static_cast<int>(i)}});
    PumpFor(0.1);
    EXPECT_EQ(core_->QueuedBatchEvents(), cap) << "the oldest went first";
    EXPECT_TRUE(backend_->Requests("/api/analytic/log/eventbatch").empty()) << "nothing while the game runs";
    size_t dropLines = 0;
    for (const auto& line : capture.Lines()) dropLines += line.find("oldest events dropped") != std::string::npos;
    EXPECT_EQ(dropLines, 1u);
    EXPECT_TRUE(capture.Contains("25 oldest events dropped"));

    engine_->SendApplicationPause(true);
    core_->WaitForBackgroundSends();
    PumpFor(0.1);
    const auto events = backend_->Events();
    ASSERT_EQ(events.size(), cap) << "the pause sends everything queued";
    EXPECT_EQ(events[0]["parameters"]["seq"], "25");
    EXPECT_EQ(core_->QueuedBatchEvents(), 0u);
}

TEST_F(RecoveryTest, KeptEventsFileIsCappedWhenReadBack) {
    core_ = MakeCore("http://127.0.0.1:1");
    const size_t cap = SessionState::kMaxQueuedEvents;
    for (size_t i = 0; i < cap + 10; ++i) VornAnalytics::LogEvent("level_log", {{"seq", static_cast<int>(i)}});
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
    core_ = MakeCore("http://127.0.0.1:1");
    EXPECT_EQ(core_->QueuedBatchEvents(), cap);
}

TEST_F(RecoveryTest, EveryCompletedSceneLoadCountsAsSceneActive) {
    core_ = MakeCore("http://127.0.0.1:1");
    engine::SceneManager::Register("Orchard", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneNow("Orchard");
    engine::SceneManager::LoadSceneAsync("Orchard");
    PumpFor(0.2);
    size_t counted = 0;
    for (const auto& e : core_->Session()->requestQueue.Snapshot()) {
        const std::string text = e.ToJson().dump();
        counted += text.find("scene_active") != std::string::npos && text.find("Orchard") != std::string::npos;
    }
    for (const auto& e : core_->Session()->requestQueueSendNowBackgroundThread.Snapshot()) {
        const std::string text = e.ToJson().dump();
        counted += text.find("scene_active") != std::string::npos && text.find("Orchard") != std::string::npos;
    }
    EXPECT_EQ(counted, 2u);
    // The subscription ends with the core.
    engine_->Destroy(&core_->gameObject());
    engine_->Step(0.01);
    engine::SceneManager::LoadSceneNow("Orchard");
    engine::SceneManager::ClearRegistry();
}

// ---- Failures ----

TEST_F(RecoveryTest, DecodingFailuresNameTheMemberNeverTheText) {
    StartBackend();
    core_->SetLogRuntime(true);
    struct Case {
        const char* answer;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {R"({"accessToken":"S3CRET-token-value","userId":)", "not valid JSON"},
        {R"({"accessToken":["S3CRET-token-value"]})", "member accessToken: expected a text, found a list"},
        {R"({"accessToken":"S3CRET-token-value","isNew":"S3CRET-flag"})", "member isNew: expected true or false, found a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        backend_->Reset();
        backend_->Fault("/api/auth/login", 200, c.answer, 1);
        engine::LogCapture capture;
        core_->Init();  // keeps to the back-off of the case before
        EXPECT_TRUE(PumpUntil([&] { return capture.Contains(c.logged); }, 15));
        EXPECT_FALSE(core_->IsLoggedIn());
        for (const auto& line : capture.Lines()) EXPECT_EQ(line.find("S3CRET"), std::string::npos) << line;
    }
}

TEST_F(RecoveryTest, ARefusedGiftCodeNeverReadsAsSuccess) {
    StartBackend();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    for (const char* answer : {R"({"code":"1"})", R"({"code":0,"result":{"gift":5,"giftType":1}})",
                               R"({"code":0,"result":"none"})", R"({"code":1.5})"}) {
        SCOPED_TRACE(answer);
        backend_->Fault("/api/giftcode/sdk/check", 200, answer, 1);
        std::optional<std::string> gift, error;
        ValidatorGiftCode::RedeemGiftCode("CODE42", [&](const std::string& g) { gift = g; }, [&](const std::string& e) { error = e; });
        ASSERT_TRUE(PumpUntil([&] { return gift || error; }));
        EXPECT_FALSE(gift.has_value());
    }
}

TEST_F(RecoveryTest, ApiErrorsAreRaisedOnTheMainThreadWithTheAddressMasked) {
    StartBackend();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::pair<std::string, bool>> raised;  // url, on the main thread
    std::mutex mutex;
    VornCoreBase::OnApiError.Subscribe([&](const std::string& url, int64_t, const std::string&) {
        std::lock_guard lock(mutex);
        raised.emplace_back(url, std::this_thread::get_id() == mainThread);
    });
    backend_->Fault("/api/giftcode/sdk/check", 500, R"({"Message":"down"})", 1);
    bool failed = false;
    ValidatorGiftCode::RedeemGiftCode("SECRETCODE", [](const std::string&) {}, [&](const std::string&) { failed = true; });
    ASSERT_TRUE(PumpUntil([&] { return failed; }));

    // A background send without a session.
    auto session = std::make_shared<SessionState>();
    std::thread worker([session] {
        RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainVorn(), "/api/mail/processInput/m1?inputValue=me%40mail.example"), "GET");
        VornCoreBase::SendRequestAsync(session, request, {});
    });
    worker.join();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(raised.size(), 1u) << "not raised on the worker";
    }
    // The core hands the worker's event to the main thread; this test runs it as the core would.
    session->RunMainThreadJobs();
    std::lock_guard lock(mutex);
    ASSERT_EQ(raised.size(), 2u);
    for (const auto& [url, onMain] : raised) {
        EXPECT_TRUE(onMain) << url;
        EXPECT_EQ(url.find("SECRETCODE"), std::string::npos) << url;
        EXPECT_EQ(url.find("mail.example"), std::string::npos) << url;
    }
}

TEST_F(RecoveryTest, ErrorActionsRunAfterTheCallReturns) {
    StartBackend();
    platform::Network::SetReachable(false);
    int calls = 0;
    VornTime::GetUTCTime([&](const UtcTime&) { ++calls; }, [&](const std::string&) { ++calls; });
    ValidatorGiftCode::RedeemGiftCode("X", [&](const std::string&) { ++calls; }, [&](const std::string&) { ++calls; });
    EXPECT_EQ(calls, 0) << "never inside the call";
    PumpFor(0.1);
    EXPECT_EQ(calls, 2);
    platform::Network::SetReachable(true);
    // Offline before any session: not logged in, also after the call.
    calls = 0;
    VornTime::GetUTCTime([&](const UtcTime&) { ++calls; }, [&](const std::string&) { ++calls; });
    EXPECT_EQ(calls, 0);
    PumpFor(0.1);
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

// A large list answer is read and converted off the main thread; what reaches the main thread is
// the finished list, or a failure that names the fault and quotes nothing of the answer.
TEST_F(RecoveryTest, LargeListAnswersArriveWholeAndBadRowsAreReportedWithoutTheirText) {
    StartBackend();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    auto rows = nlohmann::json::array();
    for (int i = 0; i < 12000; ++i) rows.push_back(fmt::format("u{}|player {}|3|{}", i, i, i));
    ASSERT_GE(rows.dump().size(), VornCoreBase::kLargeAnswerBytes);
    backend_->Fault("/api/sdk/ranking/leaderboard", 200, rows.dump(), 1);
    std::optional<std::vector<UserData>> got;
    VornEventTimeline::UpdateScoreAndGetLeaderBoard("e1", 5, [&](const std::vector<UserData>& r) { got = r; }, {});
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }, 20));
    ASSERT_EQ(got->size(), 12000u);
    EXPECT_EQ(got->back().userName, "player 11999");

    rows.push_back("S3CRET-row-without-fields");
    backend_->Fault("/api/sdk/ranking/leaderboard", 200, rows.dump(), 1);
    std::optional<std::pair<int64_t, std::string>> failure;
    VornEventTimeline::UpdateScoreAndGetLeaderBoard("e1", 5, [](const std::vector<UserData>&) {},
                                                    [&](int64_t code, const std::string& e) { failure.emplace(code, e); });
    ASSERT_TRUE(PumpUntil([&] { return failure.has_value(); }, 20));
    EXPECT_EQ(failure->first, ErrorCode::ClientFailure);
    EXPECT_EQ(failure->second, "a player row needs four fields");
}

}  // namespace
