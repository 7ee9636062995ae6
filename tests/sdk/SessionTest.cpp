// Login, session, re-login, remote configuration and server time against the local backend.
#include "SdkTestSupport.h"

#include "engine/Log.h"
#include "sdk/VornApp.h"

#include <thread>

using namespace vorn;

namespace {

// StartBackend here also makes the core but does not call Init, so a test can set faults, hosts or
// retry counts before the first login. TearDown destroys the engine before the backend_ member is
// destroyed, so the server is still up while the engine shuts down.
class SessionTest : public sdktest::SdkTest {
protected:
    void StartBackend(const std::string& seed = "") {
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path(), ":memory:", seed);
        core_ = MakeCore(backend_->origin());
    }
    bool WaitLoggedIn() { return PumpUntil([this] { return core_->IsLoggedIn(); }); }
    // Counts login requests in the backend's log, so refused and failed attempts count as well as
    // successful ones.
    size_t Logins() const { return backend_->Requests("/api/auth/login").size(); }

    std::unique_ptr<sdktest::BackendProcess> backend_;
    VornCore* core_ = nullptr;
};

TEST_F(SessionTest, LoginSucceedsAndTheTokenIsUsed) {
    StartBackend();
    int successes = 0;
    VornCoreBase::OnLoginSuccess.Subscribe([&] { ++successes; });
    // Throws on purpose: the first subscriber must still be called exactly once, and the steps
    // that follow a login must still run.
    VornCoreBase::OnLoginSuccess.Subscribe([] { throw std::runtime_error("a subscriber fails"); });
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(core_->IsAllowTracking());
    EXPECT_TRUE(core_->IsNewUser());
    EXPECT_FALSE(core_->UserId().empty());
    EXPECT_TRUE(core_->IsReloginRoutineRunning());

    // The login body is the device record in its wire order.
    auto login = backend_->Requests("/api/auth/login");
    ASSERT_EQ(login.size(), 1u);
    // ordered_json keeps the keys in the order they were sent; plain json would sort them and hide
    // a change of order.
    auto body = nlohmann::ordered_json::parse(login[0]["body"].get<std::string>());
    EXPECT_EQ(body.begin().key(), "appId");
    EXPECT_EQ(body["appId"], "test-app");
    EXPECT_EQ(body["deviceId"], platform::DeviceInfo::DeviceId());
    EXPECT_EQ(body["os"], 1);

    // The SDK-version report follows the login, despite the failing subscriber.
    ASSERT_TRUE(PumpUntil([&] { return !backend_->Requests("/api/app/setSDKVersion").empty(); }));
    EXPECT_EQ(nlohmann::json::parse(backend_->Requests("/api/app/setSDKVersion")[0]["body"].get<std::string>())["vornSdk"],
              "1.2.2.0");

    std::optional<UtcTime> time;
    VornTime::GetUTCTime([&](const UtcTime& t) { time = t; }, [](const std::string&) {});
    ASSERT_TRUE(PumpUntil([&] { return time.has_value(); }));
    EXPECT_GT(time->ticks, kUnixEpochTicks);
}

TEST_F(SessionTest, LoginAnswerIsApplied) {
    StartBackend();
    const int64_t serverTicks = TicksFromEpochSeconds(VornCoreBase::DeviceUtcNow() + 3600);
    // Awkward values on purpose: the token has spaces at the ends and inside, and the batch size
    // is 0. The server time is one hour ahead of the device.
    backend_->Control({{"login", {{"accessToken", " ab c "}, {"utcTime", serverTicks}, {"logBatchSize", 0},
                                  {"delaySendTimePlay", 30}, {"allowTracking", false}}}});
    EXPECT_NEAR(core_->GetServerUtcTime(), VornCoreBase::DeviceUtcNow(), 1e-6) << "no offset before login";
    core_->Init("custom-device");
    ASSERT_TRUE(WaitLoggedIn());
    // Inner spaces are removed as well as outer ones: " ab c " becomes "abc".
    EXPECT_EQ(core_->GetAccessToken(), "abc");
    // The one-second tolerance covers the time between computing serverTicks and applying the
    // answer.
    EXPECT_NEAR(core_->GetDiffSecondWithServer(), 3600, 1.0);
    EXPECT_NEAR(core_->GetServerUtcTime() - VornCoreBase::DeviceUtcNow(), core_->GetDiffSecondWithServer(), 1e-6);
    // A batch size of 0 from the server does not take effect; the value in use is 10.
    EXPECT_EQ(Constants::LogBatchSize(), 10);
    EXPECT_EQ(Constants::DelaySendTimePlay(), 30);
    EXPECT_FALSE(core_->IsAllowTracking());
    EXPECT_EQ(nlohmann::json::parse(backend_->Requests("/api/auth/login")[0]["body"].get<std::string>())["deviceId"],
              "custom-device");
}

TEST_F(SessionTest, BackendDownTriesBackOffFromTenSeconds) {
    StartBackend();
    core_->SetLoginRetry(3);
    // The hosts move to a closed port after the core is made, so the running backend gets no login
    // and each attempt ends as a refused connection, reported as code 502.
    DomainHelper::SetBaseHosts(HostSet::AllAt("http://127.0.0.1:" + std::to_string(sdktest::ClosedPort())));
    std::vector<double> tries;
    VornCoreBase::OnApiError.Subscribe([&](const std::string& url, int64_t code, const std::string&) {
        if (url.find("/api/auth/login") != std::string::npos && code == 502) tries.push_back(engine_->time());
    });
    const double start = engine_->time();
    core_->Init();
    // The two pumps cover 100 s. Tries fall at 0, at 10 to 12.5 s and at 30 to 37.5 s; a fourth
    // after another doubled wait would come by about 87.5 s, so its absence shows the budget is
    // spent.
    PumpFor(40.0, 0.05);
    PumpFor(60.0, 0.1);
    ASSERT_EQ(tries.size(), 3u) << "three attempts, then the budget is spent";
    EXPECT_NEAR(tries[0] - start, 0, 0.5);
    // 10 s, then 20 s, each lengthened by up to a quarter.
    EXPECT_GE(tries[1] - tries[0], 10 - 0.1);
    EXPECT_LE(tries[1] - tries[0], 12.5 + 0.2);
    EXPECT_GE(tries[2] - tries[1], 20 - 0.1);
    EXPECT_LE(tries[2] - tries[1], 25 + 0.2);
    EXPECT_EQ(core_->GetRetryCount(), 0);
}

TEST_F(SessionTest, OfflineLoginRetriesWithUnlimitedBudget) {
    StartBackend();
    // A retry count of 0 means no limit, unlike the count of 3 above, which ends after three
    // attempts.
    core_->SetLoginRetry(0);
    platform::Network::SetReachable(false);
    int offline = 0;
    // Adds 1 for each 504, the code reported when the network flag is off; a refused connection
    // gives 502 instead.
    VornCoreBase::OnApiError.Subscribe([&](const std::string&, int64_t code, const std::string&) { offline += code == 504; });
    engine::LogCapture capture;
    core_->SetLogRuntime(true);
    core_->Init();
    PumpFor(45.0, 0.1);
    EXPECT_EQ(offline, 3) << "at 0, about 10 and about 30 s";
    EXPECT_TRUE(capture.Contains("Fail to login: 504 Network is not available"));
    EXPECT_TRUE(capture.Contains("Vorn Environment: Production"));
    platform::Network::SetReachable(true);
    // The third try came at 37.5 s at the latest. If the wait doubles again to at most 50 s, the
    // next one falls before 90 s, the end of this pump.
    PumpFor(45.0, 0.1);
    EXPECT_TRUE(WaitLoggedIn());
}

TEST_F(SessionTest, RefusedLoginWaitsBeforeTheNextTry) {
    StartBackend();
    core_->SetLoginRetry(0);
    // On other routes a 401 leads to a new login. On the login route itself that would loop
    // without pause, so the refusal has to go through the same growing wait.
    backend_->Fault("/api/auth/login", 401, R"({"Message":"no"})");
    core_->Init();
    PumpFor(40.0, 0.05);
    EXPECT_EQ(Logins(), 3u) << "at 0, about 10 and about 30 s, not a tight loop";
}

TEST_F(SessionTest, UnauthorizedCallLogsInOnceAndGoesAgain) {
    StartBackend();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    PumpFor(11.0, 0.05);
    const std::string first = core_->GetAccessToken();
    // The fault applies once: the first call gets the 401 and the repeat with the new token gets
    // through.
    backend_->Fault("/api/time/utctime", 401, "", 1);
    std::string failure;
    bool answered = false;
    VornTime::GetUTCTime([&](const UtcTime&) { answered = true; }, [&](const std::string& e) { failure = e; });
    // Waits for either outcome, so a failure shows at once instead of running into the time limit.
    ASSERT_TRUE(PumpUntil([&] { return answered || !failure.empty(); }));
    EXPECT_TRUE(answered) << "sent again with the new session";
    EXPECT_EQ(failure, "");
    ASSERT_TRUE(PumpUntil([&] { return core_->IsLoggedIn() && core_->GetAccessToken() != first; }));
    // The extra second gives a surplus login time to reach the log before the count.
    PumpFor(1.0);
    EXPECT_EQ(Logins(), 2u);
    EXPECT_NE(core_->GetAccessToken(), first);
}

TEST_F(SessionTest, MaintenanceAnnouncesTheMessageAndDoesNotLogIn) {
    StartBackend();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    std::string announced;
    VornCoreBase::OnMaintain.Subscribe([&](const std::string& m) { announced = m; });
    // Status 600 is the maintenance answer. Its Message goes both to OnMaintain subscribers and to
    // the error action of the call that met it.
    backend_->Fault("/api/time/utctime", 600, R"({"Message":"back soon"})", 1);
    std::string failure;
    VornTime::GetUTCTime([](const UtcTime&) {}, [&](const std::string& e) { failure = e; });
    ASSERT_TRUE(PumpUntil([&] { return !failure.empty(); }));
    EXPECT_EQ(announced, "back soon");
    EXPECT_EQ(failure, "back soon");
    // Two more seconds in which a re-login would show. The session has ended, yet the login count
    // stays at the first one.
    PumpFor(2.0);
    EXPECT_FALSE(core_->IsLoggedIn());
    EXPECT_EQ(Logins(), 1u);
}

TEST_F(SessionTest, RepeatedInitKeepsOneReloginRoutine) {
    StartBackend();
    // All five calls come before any frame is stepped, so they overlap with the first login still
    // open.
    for (int i = 0; i < 5; ++i) core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    PumpFor(1.0);
    EXPECT_TRUE(core_->IsReloginRoutineRunning());
    // The count is taken as a baseline, not checked, because this test is about how many logins
    // one re-login request causes.
    const size_t before = Logins();
    // A background sender's re-login request: one routine answers it with one login.
    core_->Session()->shouldRelogin = true;
    ASSERT_TRUE(PumpUntil([&] { return !core_->Session()->shouldRelogin.load(); }));
    // If a second routine were running, its login would arrive within this second and break the
    // count below.
    PumpFor(1.0);
    EXPECT_EQ(Logins(), before + 1);
}

TEST_F(SessionTest, FailedReloginWaitsBeforeTheNextTry) {
    StartBackend();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    const size_t before = Logins();
    // The first two re-logins fail and the third succeeds, which gives the before + 3 at the end.
    backend_->Fault("/api/auth/login", 500, R"({"Message":"busy"})", 2);
    core_->Session()->shouldRelogin = true;
    // Five seconds hold the first try but not the second, which waits at least 10 s.
    PumpFor(5.0, 0.05);
    EXPECT_EQ(Logins(), before + 1) << "no retry 0.1 s after a failure";
    // Now 40 s in total, enough for the tries at 0, at 10 to 12.5 s and at 30 to 37.5 s.
    PumpFor(35.0, 0.05);
    EXPECT_TRUE(PumpUntil([&] { return !core_->Session()->shouldRelogin.load(); }));
    EXPECT_EQ(Logins(), before + 3);
}

TEST_F(SessionTest, ServerTimeAnswerThatIsNotANumberCallsNothing) {
    StartBackend();
    std::string failure;
    // Before Init the call is answered through the error action and sends nothing, which the
    // request count at the end also confirms.
    VornTime::GetUTCTime([](const UtcTime&) {}, [&](const std::string& e) { failure = e; });
    ASSERT_TRUE(PumpUntil([&] { return !failure.empty(); }));
    EXPECT_EQ(failure, "Vorn is not Init");

    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    backend_->Fault("/api/time/utctime", 200, "soon", 1);
    int calls = 0;
    VornTime::GetUTCTime([&](const UtcTime&) { ++calls; }, [&](const std::string&) { ++calls; });
    // No callback is expected, so there is no condition to wait for and a fixed second is pumped
    // instead.
    PumpFor(1.0);
    EXPECT_EQ(calls, 0);
    // One logged request proves that the call went out and that the silence comes from the
    // unreadable answer.
    EXPECT_EQ(backend_->Requests("/api/time/utctime").size(), 1u);
}

// Background senders whose token the backend refuses raise the re-login request from 8 threads at
// once; the main thread logs in exactly once.
TEST_F(SessionTest, ReloginRequestsFromManyThreadsMakeOneLogin) {
    StartBackend();
    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    backend_->Control({{"expireTokens", true}});
    // The URL and the session are fetched here on the main thread; the senders use these and do
    // not touch core_.
    const std::string url = DomainHelper::GetLogEventUrl();
    const auto session = core_->Session();
    std::atomic<int> errors{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t)
        senders.emplace_back([&, session] {
            for (int i = 0; i < 3; ++i) {
                RequestInfo request(url, "POST");
                request.SetBodyRaw("[]");
                request.callback = [&](const std::string&) { answered.fetch_add(1); };
                VornCoreBase::SendRequestAsync(session, request, [&] { errors.fetch_add(1); });
            }
        });
    // The main thread keeps running frames while the senders work.
    std::atomic<bool> joined{false};
    // Joining on the main thread would stop the frames, and with them the re-login. A helper
    // thread joins instead and sets a flag the pump can watch.
    std::thread joiner([&] {
        for (auto& s : senders) s.join();
        joined = true;
    });
    PumpUntil([&] { return joined.load(); }, 20.0);
    // Waits for the senders even if the pump hit its limit, since they hold references to the
    // local counters.
    joiner.join();
    ASSERT_TRUE(PumpUntil([&] { return Logins() == 2 && core_->IsLoggedIn() && !session->shouldRelogin.load(); }));
    PumpFor(1.0);
    EXPECT_EQ(Logins(), 2u) << "the first login and one re-login";
    // A refused send calls its error action (the batch goes back); a send after the re-login succeeds.
    EXPECT_GE(errors.load(), 1);
    // 8 threads times 3 sends make 24, and each send must end in exactly one of the two actions.
    EXPECT_EQ(errors.load() + answered.load(), 24);
}

// ---- Remote configuration ----

class ConfigTest : public SessionTest {
protected:
    // Pumps 0.2 s past the first answer so that a second delivery would be seen by the callers'
    // size checks. A given `raised` stays subscribed after the return, so it must live until
    // OnGetConfig is cleared.
    std::vector<ConfigResponse> Fetch(int* raised = nullptr) {
        std::vector<ConfigResponse> got;
        if (raised) VornCoreBase::OnGetConfig.Subscribe([raised](const ConfigResponse&) { ++*raised; });
        core_->GetConfig([&](const ConfigResponse& c) { got.push_back(c); });
        PumpUntil([&] { return !got.empty(); });
        PumpFor(0.2);
        return got;
    }
};

TEST_F(ConfigTest, AnswerReplacesRoutingAndHostsAsAWhole) {
    StartBackend();
    const std::string o = backend_->origin();
    backend_->Control({{"config",
                        {{"environment", 1},
                         {"data", "{\"CheatDay\":3}"},
                         {"enableLogError", true},
                         {"eventTypes", {{"funnel_log", 1}}},
                         {"domains", {{"game", o}, {"vornProd", o}, {"vornDev", o}, {"sso", o}, {"ads", o},
                                      {"vornAnalytic", o}, {"vornSessionTime", o}}}}}});
    int raised = 0;
    auto got = Fetch(&raised);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(got[0].environment, Environment::Development);
    EXPECT_EQ(got[0].data, "{\"CheatDay\":3}");
    EXPECT_TRUE(core_->GetEnableLogError());
    // Replaced, not merged: the answer lists one event type, and one is all that remains.
    // funnel_log also moves from its default SendNow to SendBatch.
    ASSERT_EQ(core_->EventTypes().size(), 1u);
    EXPECT_EQ(core_->EventTypes().at("funnel_log"), EventType::SendBatch);
    auto request = backend_->Requests("/api/config");
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0]["query"], "appId=test-app&deviceId=" + platform::DeviceInfo::DeviceId() + "&platform=1");
}

TEST_F(ConfigTest, BadAnswersFallBackToTheDefault) {
    StartBackend();
    const auto hostsBefore = DomainHelper::BaseHosts().game;
    struct Row {
        const char* name;
        nlohmann::json config;  // null: use a fault instead
        int status;
        std::string body;
    };
    const std::string o = backend_->origin();
    // The backend origin is plain http too, but on loopback, and the test above has it accepted
    // for all seven hosts. That leaves the outside http host as the reason the last row is
    // refused.
    const std::vector<Row> rows = {
        {"not JSON", nullptr, 200, "garbage"},
        {"error status", nullptr, 500, R"({"Message":"x"})"},
        {"a host key missing", {{"environment", 1}, {"domains", {{"game", "https://g.test"}}}}, 0, ""},
        {"a host over plain http", {{"environment", 1}, {"eventTypes", {{"level_log", 0}}},
                                    {"domains", {{"game", "http://evil.test"}, {"vornProd", o}, {"vornDev", o}, {"sso", o},
                                                 {"ads", o}, {"vornAnalytic", o}, {"vornSessionTime", o}}}}, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row set, so a row is judged on its own answer.
        backend_->Reset();
        if (row.config.is_null()) backend_->Fault("/api/config", row.status, row.body, 1);
        else backend_->Control({{"config", row.config}});
        int raised = 0;
        auto got = Fetch(&raised);
        // The subscriber holds a pointer to this turn's `raised`, so it has to go before the turn
        // ends.
        VornCoreBase::OnGetConfig.Clear();
        // A bad answer still counts as an answer: the caller and the event each get the default
        // once, with Production and no domains.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].environment, Environment::Production);
        EXPECT_TRUE(got[0].domains.empty());
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(DomainHelper::BaseHosts().game, hostsBefore);
        // In the last row the event types are well formed but are dropped along with the bad host.
        // Had they been applied, funnel_log would be missing and at() would throw.
        EXPECT_EQ(core_->EventTypes().at("funnel_log"), EventType::SendNow) << "routing table unchanged";
    }
}

TEST_F(ConfigTest, ThrowingOnSuccessGetsTheDefaultSecondTime) {
    StartBackend();
    backend_->Control({{"config", {{"environment", 1}, {"data", "x"}}}});
    std::vector<std::string> seen;
    std::vector<std::string> raised;
    // The event is raised after the caller's handler. When the handler throws on "x", that answer
    // is never announced; the handler runs again with the default, whose data is empty, and only
    // that reaches the event.
    VornCoreBase::OnGetConfig.Subscribe([&](const ConfigResponse& c) { raised.push_back(c.data); });
    core_->GetConfig([&](const ConfigResponse& c) {
        seen.push_back(c.data);
        if (c.data == "x") throw std::runtime_error("handler failed");
    });
    PumpUntil([&] { return seen.size() >= 2; });
    EXPECT_EQ(seen, (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(raised, (std::vector<std::string>{""}));
}

TEST_F(ConfigTest, OfflineStartWaitsAndDeliversOnlyToTheCaller) {
    StartBackend();
    backend_->Control({{"config", {{"environment", 1}, {"data", "d"}, {"eventTypes", {{"level_log", 0}}}}}});
    platform::Network::SetReachable(false);
    int raised = 0;
    VornCoreBase::OnGetConfig.Subscribe([&](const ConfigResponse&) { ++raised; });
    std::vector<ConfigResponse> got;
    core_->GetConfig([&](const ConfigResponse& c) { got.push_back(c); });
    PumpFor(5.0, 0.05);
    // While offline the request is held back, not sent and failed, so the log stays empty for
    // these 5 s.
    EXPECT_TRUE(backend_->Requests("/api/config").empty());
    platform::Network::SetReachable(true);
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got[0].environment, Environment::Development);
    EXPECT_EQ(got[0].data, "d");
    EXPECT_TRUE(got[0].eventTypes.empty()) << "the retry path reads with the flat codec";
    // The answer asked for 0 for level_log, but on this path the routing table keeps its default,
    // and OnGetConfig is not raised either.
    EXPECT_EQ(core_->EventTypes().at("level_log"), EventType::SendBatch);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(backend_->Requests("/api/config").size(), 1u);
}

}  // namespace

namespace {

TEST_F(SessionTest, TesterReportGoesBeforeTheVersionReportWithKeysMaskedInTheLog) {
    StartBackend();
    // The isTest flag in the login answer is what makes the SDK send the tester report.
    backend_->Control({{"login", {{"isTest", true}}}});
    core_->SetMAXInfo(MAXInfo(" max-key ", "12.1", {MAXAdUnit(" unit-1 ", MAXAdFormat::Rewarded)}));
    core_->SetFacebookInfo(FacebookInfo{"fb-app", "fb-secret"}, "17.0");
    core_->SetAdjustInfo(AdjustInfo{"adj-token", "Sandbox", "4.38"});
    core_->SetLogRuntime(true);
    // Capturing starts before Init so that the lines of the login and of both reports are all
    // searched for keys.
    engine::LogCapture capture;
    core_->Init();
    ASSERT_TRUE(PumpUntil([&] { return !backend_->Requests("/api/app/setSDKVersion").empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return !backend_->Requests("/api/tester").empty(); }));
    // Both reports start in that order right after the login; they run side by side.
    ASSERT_EQ(backend_->Requests("/api/").size(), 3u);
    const auto report = nlohmann::ordered_json::parse(backend_->Requests("/api/tester")[0]["body"].get<std::string>());
    EXPECT_EQ(report["maxInfo"]["sdkKey"], "max-key");
    EXPECT_EQ(report["maxInfo"]["adUnits"][0]["adUnitId"], "unit-1");
    EXPECT_EQ(report["maxInfo"]["adUnits"][0]["adFormat"], 5);
    // A network whose details were never set is sent as null, not left out.
    EXPECT_TRUE(report["ironSourceInfo"].is_null());
    EXPECT_EQ(report["packageName"], platform::DeviceInfo::PackageName());
    EXPECT_EQ(report["keyhash"], "");
    const auto versions = nlohmann::json::parse(backend_->Requests("/api/app/setSDKVersion")[0]["body"].get<std::string>());
    EXPECT_EQ(versions["maxSdk"], "12.1");
    EXPECT_EQ(versions["facebookSdk"], "17.0");
    EXPECT_EQ(versions["adjustSdk"], "4.38");
    // Waits for the line that logs the report's answer, so the search below covers it as well.
    EXPECT_TRUE(PumpUntil([&] { return capture.Contains("/api/tester/check/appinfo: 200"); }));
    // The keys travel in full in the request body, as checked above, but no captured log line may
    // show them.
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.find("max-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("fb-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("adj-token"), std::string::npos) << line;
    }
    // 0x0a checks the leading zero. 0xff checks a byte that is negative as a signed char and would
    // print as ffffffff if widened with its sign.
    EXPECT_EQ(ToHexString(std::string("\x0a\xff", 2)), "0aff");
}

}  // namespace

namespace {

TEST_F(SessionTest, AttributionIdFoundBeforeLoginEndsPollingUnsent) {
    StartBackend();
    int asked = 0;
    // SetFunctionGetAdjustId takes both a plain and a callback provider; the explicit
    // std::function type selects which one is meant.
    core_->SetFunctionGetAdjustId(std::function<std::string()>([&] {
        ++asked;
        return std::string("adj-1");
    }));
    // The first poll comes at about 30 s, so at 29 s the provider has not been asked.
    PumpFor(29.0, 0.1);
    EXPECT_EQ(asked, 0);
    PumpFor(100.0, 0.1);
    // A non-empty id ends the polling after one call, though 129 s would have room for four. Init
    // was never called, so there is no session and nothing is sent.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(backend_->Requests("/api/user/set").empty());
}

TEST_F(SessionTest, AsyncAttributionProviderIsPolledSixTimesOrSentAtOnce) {
    StartBackend();
    std::vector<double> polls;
    core_->SetFunctionGetAdjustId(std::function<void(std::function<void(const std::string&)>)>(
        [&](std::function<void(const std::string&)> answer) {
            polls.push_back(engine_->time());
            // An empty answer means no id yet, so the polling goes on.
            answer("");
        }));
    // Polls come every 30 s, from 30 to 180 s. A seventh would fall at 210 s, inside these 250 s,
    // so six is the limit. The tolerance is wider for the last one because frame rounding adds up.
    PumpFor(250.0, 0.1);
    ASSERT_EQ(polls.size(), 6u);
    EXPECT_NEAR(polls[0], 30, 0.2);
    EXPECT_NEAR(polls[5], 180, 0.5);

    core_->Init();
    ASSERT_TRUE(WaitLoggedIn());
    // Setting a provider again starts a new round even though the first used up its six polls. The
    // id comes at the first poll, 30 s later, and with a session open it is sent at once.
    core_->SetFunctionGetAdjustId(std::function<void(std::function<void(const std::string&)>)>(
        [](std::function<void(const std::string&)> answer) { answer("adj-2"); }));
    PumpFor(31.0, 0.1);
    ASSERT_TRUE(PumpUntil([&] { return !backend_->Requests("/api/user/set").empty(); }));
    EXPECT_EQ(nlohmann::json::parse(backend_->Requests("/api/user/set")[0]["body"].get<std::string>())["vornid"], "adj-2");
    EXPECT_EQ(core_->GetVornId(), "adj-2");
}

}  // namespace
