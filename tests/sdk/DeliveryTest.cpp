// Delivery of analytics events against the local backend started as a process: every event stored
// exactly once after slow answers, a backend killed mid-batch and a client killed with kill -9; the
// back-off while the backend refuses; a lost session that recovers; the answer size cap.
#include "SdkTestSupport.h"

#include "sdk/VornAnalytics.h"
#include "sdk/VornApp.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <thread>

using namespace vorn;

namespace {

class DeliveryTest : public sdktest::BackendSdkTest {
protected:
    static void Log(int seq, const std::string& name = "level_log") { VornAnalytics::LogEvent(name, {{"seq", seq}}); }
    // How often each seq is stored.
    std::map<int, int> Stored() const {
        std::map<int, int> counts;
        for (const auto& e : backend_->Events())
            if (e["parameters"].contains("seq")) ++counts[std::stoi(e["parameters"]["seq"].get<std::string>())];
        return counts;
    }
    static std::map<int, int> Once(int from, int to) {
        std::map<int, int> m;
        for (int i = from; i < to; ++i) m[i] = 1;
        return m;
    }
    // The budget only guards against a hang: with its retry back-off the slowest case here takes
    // about 15 s under ThreadSanitizer, so a tighter one failed on a busy machine.
    bool DeliverAll(size_t expected, double realSeconds = 60) {
        return PumpUntil(
            [&] {
                core_->WaitForBackgroundSends();
                return backend_->Events().size() >= expected && core_->QueuedBatchEvents() == 0 &&
                       core_->QueuedSendNowEvents() == 0;
            },
            realSeconds);
    }
};

// Answers slower than the client waits: the backend stored the batch, the client sends it again.
TEST_F(DeliveryTest, SlowAnswersStoreEveryEventOnce) {
    StartBackend();
    MakeCoreAndLogin();
    core_->SetBackgroundTimeOut(0.3);
    backend_->Fault("/api/analytic/log/eventbatch", 0, "", 3, 800);
    for (int i = 0; i < 40; ++i) Log(i);
    ASSERT_TRUE(DeliverAll(40));
    PumpFor(0.2);
    EXPECT_EQ(Stored(), Once(0, 40));
    EXPECT_GT(BatchRequests(), 4u) << "some batches went twice";
}

// The backend dies after storing a batch and before answering; it comes back with its database.
TEST_F(DeliveryTest, BackendKilledMidBatchStoresEveryEventOnce) {
    const std::string db = (dir_->path() / "kill.sqlite").string();
    StartBackend(db);
    const int port = backend_->port();
    MakeCoreAndLogin();
    backend_->Fault("/api/analytic/log/eventbatch", 0, "", 1, 5000);
    for (int i = 0; i < 10; ++i) Log(i);
    ASSERT_TRUE(PumpUntil([&] { return Stored().size() == 10; }));
    backend_->Kill();
    for (int i = 10; i < 20; ++i) Log(i);
    core_->WaitForBackgroundSends();
    StartBackend(db, port);
    ASSERT_TRUE(DeliverAll(20));
    EXPECT_EQ(Stored(), Once(0, 20));
}

// The backend refuses every batch for a minute while 300 events are logged: the client backs off
// (a few dozen requests, not one per event), then delivers all 300 once.
TEST_F(DeliveryTest, RefusingBackendGetsAFewDozenRequestsThenEverything) {
    StartBackend();
    MakeCoreAndLogin();
    backend_->Fault("/api/analytic/log/eventbatch", 503, R"({"Message":"down"})");
    for (int step = 0; step < 1200; ++step) {  // 60 s in steps of 50 ms, five events a second
        if (step % 4 == 0) Log(step / 4, step % 40 == 0 ? "funnel_log" : "level_log");
        engine_->Step(0.05);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    core_->WaitForBackgroundSends();
    const size_t whileDown = BatchRequests();
    EXPECT_LE(whileDown, 12u);
    backend_->Reset();
    ASSERT_TRUE(DeliverAll(300, 30));
    PumpFor(0.2);
    EXPECT_EQ(Stored(), Once(0, 300));
    EXPECT_LE(BatchRequests(), 48u) << whileDown << " requests while refused";
    std::printf("300 events while refused for 60 s: %zu requests while refused, %zu in all\n", whileDown, BatchRequests());
    EXPECT_FALSE(core_->IsBackingOff());
}

TEST_F(DeliveryTest, RetryDelaysGrowWithJitterUpToTheCap) {
    for (int failures = 1; failures <= 40; ++failures) {
        const double full = std::min(VornCoreBase::kRetryMaxSeconds, VornCoreBase::kRetryBaseSeconds * std::ldexp(1.0, std::min(failures - 1, 20)));
        for (int i = 0; i < 20; ++i) {
            const double d = VornCoreBase::RetryDelay(failures);
            EXPECT_GE(d, full * 0.5);
            EXPECT_LE(d, full);
        }
    }
}

// The pause drain sends what waits in requests of bounded size, in order, send-now first.
TEST_F(DeliveryTest, PauseDrainGoesOutInBoundedChunks) {
    StartBackend();
    core_ = MakeCore(backend_->origin());
    for (int i = 0; i < 250; ++i) Log(i);
    for (int i = 1000; i < 1005; ++i) Log(i, "funnel_log");
    backend_->Control({{"login", {{"logBatchSize", 1000}}}});
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    core_->WaitForBackgroundSends();
    engine_->SendApplicationPause(true);
    core_->WaitForBackgroundSends();
    std::vector<size_t> sizes;
    for (const auto& r : backend_->Requests("/api/analytic/log/eventbatch"))
        sizes.push_back(nlohmann::json::parse(r["body"].get<std::string>()).size());
    EXPECT_EQ(sizes, (std::vector<size_t>{5, 100, 100, 50}));
    EXPECT_EQ(Stored().size(), 255u);
}

// A main-thread 401 with the login budget spent loses the session; a background send then asks for
// a re-login, which recovers it. A re-login answer that starts no session waits 10 s.
TEST_F(DeliveryTest, LostSessionRecoversAndUnusableAnswersWait) {
    StartBackend();
    core_ = MakeCore(backend_->origin());
    core_->SetLoginRetry(2);  // one for the first login, one after the 401 (a success refills nothing)
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    PumpFor(11.0, 0.05);  // a refusal right after the login would wait for the back-off instead
    backend_->Fault("/api/auth/login", 500, R"({"Message":"no"})", 1);
    backend_->Control({{"expireTokens", true}});
    VornTime::GetUTCTime({}, {});
    ASSERT_TRUE(PumpUntil([&] { return backend_->Requests("/api/auth/login").size() == 2; }));
    PumpFor(11.0, 0.05);
    EXPECT_FALSE(core_->IsLoggedIn());
    EXPECT_EQ(backend_->Requests("/api/auth/login").size(), 2u) << "the budget is spent";

    RequestInfo request(DomainHelper::GetLogEventUrl(), "POST");
    request.SetBodyRaw("[]");
    std::thread worker([&] { VornCoreBase::SendRequestAsync(core_->Session(), request, {}); });
    worker.join();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    EXPECT_EQ(backend_->Requests("/api/auth/login").size(), 3u);
    // The version report of that login is answered before the tokens expire below (one refused
    // on its way would count as a failed login and wait for the back-off).
    ASSERT_TRUE(PumpUntil([this] { return backend_->Requests("/api/app/setSDKVersion").size() >= 2; }));
    PumpFor(0.2);

    // Unusable answers on the re-login path: an empty token, a token with a tab, not JSON.
    struct Case {
        const char* name;
        nlohmann::json login;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"empty token", {{"accessToken", ""}}, ""},
        {"token with a control character", {{"accessToken", "ab\tcd"}}, ""},
        {"not JSON", nlohmann::json::object(), "garbage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend_->Reset();
        backend_->Control({{"expireTokens", true}, {"login", c.login}});
        if (!c.body.empty()) backend_->Fault("/api/auth/login", 200, c.body);
        core_->Session()->loginTimestampMs.store(0);  // the 5 s rule of re-login requests counts wall time
        const size_t before = backend_->Requests("/api/auth/login").size();
        std::thread again([&] { VornCoreBase::SendRequestAsync(core_->Session(), request, {}); });
        again.join();
        auto logins = [&] { return backend_->Requests("/api/auth/login").size(); };
        // Coarse frames: the log is read at each one.
        auto pumpUntil = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 400 && !done(); ++i) {
                engine_->Step(0.1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return done();
        };
        ASSERT_TRUE(PumpUntil([&] { return logins() == before + 1; }));
        const double first = engine_->unscaledTime();
        ASSERT_TRUE(pumpUntil([&] { return logins() == before + 2; }));
        EXPECT_GE(engine_->unscaledTime() - first, 9.5) << "a failed try waits 10 s";
        // The next try succeeds and ends the re-login request.
        backend_->Reset();
        ASSERT_TRUE(pumpUntil([&] { return logins() == before + 3; }));
        const size_t reports = backend_->Requests("/api/app/setSDKVersion").size();
        PumpUntil([&] { return backend_->Requests("/api/app/setSDKVersion").size() > reports; });
        PumpFor(0.5);
        EXPECT_FALSE(core_->Session()->shouldRelogin.load());
    }
}

// Answers above the cap fail with a clear error; large ones below it are decoded off the frame.
TEST_F(DeliveryTest, AnswerSizeCap) {
    StartBackend();
    MakeCoreAndLogin();
    const std::string large(600 << 10, '7');
    backend_->Fault("/api/time/utctime", 200, large, 1);
    std::string failed;
    bool called = false;
    VornTime::GetUTCTime([&](const UtcTime&) { called = true; }, [&](const std::string& e) { failed = e; });
    PumpFor(0.5);
    EXPECT_FALSE(called) << "too long for a 64-bit number: no callback";
    EXPECT_TRUE(failed.empty());

    backend_->Control({{"route", "/api/time/utctime"}, {"status", 200}, {"times", 1}, {"body", std::string(1024, '1')},
                       {"repeat", platform::HttpRequest::kDefaultMaxBodyBytes / 1024 + 1}});
    VornTime::GetUTCTime([&](const UtcTime&) { called = true; }, [&](const std::string& e) { failed = e; });
    ASSERT_TRUE(PumpUntil([&] { return !failed.empty(); }, 20));
    EXPECT_EQ(failed, "answer larger than " + std::to_string(platform::HttpRequest::kDefaultMaxBodyBytes) + " bytes");
    EXPECT_FALSE(called);
}

// ---- A client killed with kill -9 ----
// The child is this test binary run again with a filter; it logs events until it is killed, or
// (in drain mode) logs in, drains what was kept and quits.

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

TEST(KillChild, DISABLED_Run) {
    const std::string dir = Env("VORN_CHILD_DIR");
    if (dir.empty()) GTEST_SKIP();
    engine::Files::SetPersistentDataPath(dir);
    engine::Settings::Instance().Open(dir);
    engine::Engine engine(std::make_unique<engine::FakeClock>());
    platform::HttpGlobalInit();
    DomainHelper::SetBaseHosts(HostSet::AllAt(Env("VORN_CHILD_ORIGIN")));
    auto* core = engine::GameObject::Create("VornObject")->AddComponent<VornCore>();
    core->SetAppId("test-app");
    core->SetKeepEventsInterval(0.5);
    core->Init();
    const bool drain = std::string(Env("VORN_CHILD_MODE")) == "drain";
    if (drain) {
        while (!core->IsLoggedIn()) {
            engine.Step(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine.SendApplicationPause(true);
        core->WaitForBackgroundSends();
        engine.Step(0.01);
        return;
    }
    for (int seq = 0;; ++seq) {
        VornAnalytics::LogEvent("level_log", {{"seq", seq}});
        std::printf("logged %d\n", seq);
        std::fflush(stdout);
        engine.Step(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

TEST_F(DeliveryTest, ClientKilledAndRestartedLosesAtMostTheLastInterval) {
    StartBackend();
    backend_->Fault("/api/analytic/log/eventbatch", 0, "", -1, 30);  // answers take a while: batches in flight
    auto runChild = [&](const std::string& mode, bool kill) {
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("VORN_CHILD_DIR", dir_->path().c_str(), 1);
            setenv("VORN_CHILD_ORIGIN", backend_->origin().c_str(), 1);
            setenv("VORN_CHILD_MODE", mode.c_str(), 1);
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            execl(self.c_str(), self.c_str(), "--gtest_filter=KillChild.DISABLED_Run", "--gtest_also_run_disabled_tests",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        int last = -1;
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("logged ", 0) == 0) last = std::stoi(line.substr(7));
            line.clear();
            if (kill && last >= 700) {
                ::kill(pid, SIGKILL);
                break;
            }
        }
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return std::make_pair(last, status);
    };
    const auto [lastLogged, killedStatus] = runChild("log", true);
    ASSERT_TRUE(WIFSIGNALED(killedStatus));
    ASSERT_GE(lastLogged, 700);
    const auto beforeRestart = Stored();
    const auto [unused, drainStatus] = runChild("drain", false);
    ASSERT_TRUE(WIFEXITED(drainStatus) && WEXITSTATUS(drainStatus) == 0);
    const auto stored = Stored();
    // Nothing twice; everything logged before the last interval (0.5 s of 10 ms frames: 50 events,
    // a write in progress may add one more) is there.
    int lost = 0;
    for (const auto& [seq, count] : stored) EXPECT_EQ(count, 1) << "seq " << seq;
    for (int seq = 0; seq <= lastLogged; ++seq) {
        if (stored.count(seq)) continue;
        ++lost;
        EXPECT_GT(seq, lastLogged - 110) << "seq " << seq << " was logged long before the kill";
    }
    std::printf("kill -9 after %d events: %zu stored before the restart, %zu after, %d lost\n", lastLogged + 1,
                beforeRestart.size(), stored.size(), lost);
}

}  // namespace
