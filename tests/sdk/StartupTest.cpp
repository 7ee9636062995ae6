// The SDK at start-up, the duration trackers and user properties.
#include "SdkTestSupport.h"

#include "engine/Log.h"
#include "platform/PartnerSdks.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornApp.h"
#include "sdk/VornDuration.h"
#include "sdk/VornInitialization.h"
#include "sdk/VornUser.h"

#include <cstdlib>

using namespace vorn;

namespace {

// The duration trackers, the user properties and the start-up state are static and outlive a test,
// so this fixture clears them around each one. A test makes its own core with MakeCore, or lets
// VornInitialization make one from a settings file written by WriteSettings.
class StartupTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        for (VornDuration* t : AllDurationTrackersInLoadOrder()) t->ClearAll();
        VornUser::Reset();
        VornInitialization::Reset();
        // A value set in the shell that runs the tests would otherwise choose the settings file.
        unsetenv(VornSettingsValues::kEnvironmentVariable);
    }
    // The variable names a file in the test's own folder, so it is removed before the base class
    // tears down, and no later test starts from it.
    void TearDown() override {
        unsetenv(VornSettingsValues::kEnvironmentVariable);
        VornInitialization::Reset();
        SdkTest::TearDown();
    }
    // Call this before WriteSettings, which copies the backend's origin into the file at that
    // moment.
    void StartBackend(const std::string& seed = "") {
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path(), ":memory:", seed);
    }
    // The cast to a reference throws std::bad_cast if the engine runs on another kind of clock, so
    // a test that replaces engine_ must give it a FakeClock again.
    engine::FakeClock& Clock() { return dynamic_cast<engine::FakeClock&>(engine_->clock()); }
    // A settings file of our own, named by the environment variable.
    void WriteSettings(nlohmann::json values) {
        const std::string origin = backend_ ? backend_->origin() : "http://127.0.0.1:1";
        nlohmann::json hosts;
        // Each host key gets the same origin, so a request meant for any of these services reaches
        // the one backend, where the test can count it.
        for (const char* key : {"sso", "vornProd", "vornDev", "game", "ads", "vornAnalytic", "vornSessionTime", "vornConfig"})
            hosts[key] = origin;
        values["hosts"] = hosts;
        const auto path = dir_->path() / "settings.json";
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before the variable points to it.
        std::ofstream(path) << values.dump();
        setenv(VornSettingsValues::kEnvironmentVariable, path.c_str(), 1);
    }
    // Steps until `seconds` of the core's time base have passed.
    void Seconds(int seconds) {
        auto* core = VornCoreBase::GetInstance();
        // A core must exist here, since the pointer is used without a check. The loop ends only
        // when the time base advances. At 0.05 a step, ten seconds take about 200 steps.
        const int until = core->TimeCount() + seconds;
        while (core->TimeCount() < until) engine_->Step(0.05);
    }
    // Null until StartBackend runs, which WriteSettings checks. It is destroyed with the fixture,
    // after TearDown.
    std::unique_ptr<sdktest::BackendProcess> backend_;
};

// ---- Duration trackers ----

TEST_F(StartupTest, LevelTimeSkipsAnHourOfPause) {
    // Nothing in this test needs an answer, so the core gets a loopback address instead of a
    // running backend.
    MakeCore("http://127.0.0.1:1");
    engine_->Step(0.01);
    VornLevelDuration::StartLevel("3");
    Seconds(10);
    engine_->SendApplicationPause(true);
    // The clock jumps while the app is paused, and the next step lets the engine see the jump. If
    // the pause were counted, the level would measure about 3615 seconds.
    Clock().Advance(3600);  // suspended: no frame for an hour
    engine_->Step(0.05);
    engine_->SendApplicationPause(false);
    Seconds(5);
    const int measured = VornLevelDuration::EndLevel("3");
    // 10 seconds before the pause and 5 after it make 15. One more second is allowed because the
    // steps and the frames around the pause add fractions.
    EXPECT_GE(measured, 15);
    EXPECT_LE(measured, 16);
    // Ending a level also forgets it, so the second call finds nothing and gives 0.
    EXPECT_EQ(VornLevelDuration::EndLevel("3"), 0) << "ended";
}

TEST_F(StartupTest, TrackerKeysSavedFormsAndRestore) {
    MakeCore("http://127.0.0.1:1");
    engine_->Step(0.01);
    VornLevelDuration::StartLevel("3");
    VornLevelDuration::StartLevel("4");
    // Starting level 4 replaced level 3, so there is nothing left to end under the old name.
    EXPECT_EQ(VornLevelDuration::EndLevel("3"), 0) << "one level at a time";
    VornTaskQuestDuration::StartTask("bake");
    Seconds(4);
    VornTaskQuestDuration::StartTask("serve");
    Seconds(8);
    // Unlike levels, tasks run side by side: "bake" has 4 + 8 = 12 seconds, while "serve", started
    // 4 seconds later, has 8.
    EXPECT_EQ(VornTaskQuestDuration::GetTaskDuration("bake"), 12);
    EXPECT_EQ(VornTaskQuestDuration::GetTaskDuration("bake"), 12) << "reading does not stop it";
    // The pause is what writes the trackers to the settings, so the saved text can be read right
    // after it. Reading the durations before did not change them.
    engine_->SendApplicationPause(true);
    EXPECT_EQ(engine::Settings::Instance().GetString("vorn_task_duration"), R"({"bake":12.0,"serve":8.0})");
    // A restart continues from the saved values.
    engine_.reset();
    // The trackers are static and would keep their values although the engine is gone. Clearing
    // them proves that what follows comes from the saved text, which has to survive this call.
    for (VornDuration* t : AllDurationTrackersInLoadOrder()) t->ClearAll();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
    MakeCore("http://127.0.0.1:1");
    engine_->Step(0.01);
    Seconds(3);
    // The saved 8 seconds plus 3 new ones give 11. Without the restore the result would not
    // include the 8.
    EXPECT_EQ(VornTaskQuestDuration::GetTaskDuration("serve"), 11);
    VornTaskQuestDuration::RemoveTask("serve");
    EXPECT_EQ(VornTaskQuestDuration::GetTaskDuration("serve"), 0);
    // 4 + 8 seconds before the restart and 3 after it make about 15. The bound of 14 leaves a
    // second for rounding.
    EXPECT_GE(VornTotalTimePlay::GetTotalTimePlay(), 14);

    engine::LogCapture capture;
    // Saved text that cannot be parsed must end in a log line. An exception leaving OnLoadGame
    // would fail the test.
    engine::Settings::Instance().SetString("vorn_level_duration", "not json");
    VornLevelDuration::GetInstance().OnLoadGame();
    EXPECT_TRUE(capture.Contains("VornDuration From Cache: "));
}

TEST_F(StartupTest, AnnouncedInterruptionsCountUnannouncedDoNot) {
    auto* core = MakeCore("http://127.0.0.1:1");
    engine_->Step(0.01);
    struct Case {
        const char* name;
        bool announce;
        // Both cases play 2 seconds and are paused for 30. Announced, the pause counts and gives 2
        // + 30 = 32; unannounced, 2 remain. The upper bound is one second higher for the extra
        // steps.
        int expectAtLeast, expectAtMost;
    };
    for (const Case c : {Case{"announced 30 s", true, 32, 33}, Case{"unannounced 30 s", false, 2, 3}}) {
        SCOPED_TRACE(c.name);
        VornSessionTime::Restart();
        // Only the session time is restarted for each case. The total play time runs on, so it is
        // compared as a difference.
        const int totalBefore = VornTotalTimePlay::GetTotalTimePlay();
        Seconds(2);
        // The announcement comes before the pause and the resume call after it, so the pause is
        // already marked as expected when it begins.
        if (c.announce) core->OnExpectedPause();
        engine_->SendApplicationPause(true);
        Clock().Advance(30);
        engine_->Step(0.05);
        engine_->SendApplicationPause(false);
        if (c.announce) core->OnApplicationResume();
        const int session = VornSessionTime::GetDuration();
        EXPECT_GE(session, c.expectAtLeast);
        EXPECT_LE(session, c.expectAtMost);
        const int total = VornTotalTimePlay::GetTotalTimePlay() - totalBefore;
        EXPECT_GE(total, c.expectAtLeast);
        EXPECT_LE(total, c.expectAtMost);
    }
    // An announcement that never pauses the app is cleared by the resume call.
    core->OnExpectedPause();
    core->OnApplicationResume();
    VornSessionTime::Restart();
    // The earlier announcement is spent, so this pause is an unannounced one and its 30 seconds
    // must not show up in the new session.
    engine_->SendApplicationPause(true);
    Clock().Advance(30);
    engine_->Step(0.05);
    engine_->SendApplicationPause(false);
    EXPECT_LE(VornSessionTime::GetDuration(), 1);
}

TEST_F(StartupTest, MeasuringEventsAndTheSessionReport) {
    StartBackend();
    auto* core = MakeCore(backend_->origin());
    core->Init();
    ASSERT_TRUE(PumpUntil([&] { return core->IsLoggedIn(); }));
    // The level events carry the tracker's time: "start" begins the measuring and reports 0, and
    // "win" ends it and reports the 6 seconds between. The task was never started, so its "done"
    // reports 0.
    VornAnalytics::LevelLog("7", LevelTrackingStatus::start, "", "", "");
    Seconds(6);
    VornAnalytics::LevelLog("7", LevelTrackingStatus::win, "", "", "");
    VornAnalytics::TaskQuestLog("7", "bake", 1, TaskQuestStatus::done, "", "", "");
    std::vector<std::string> durations;
    // The events are read from the queue in the order they were logged, so the expected list holds
    // only while all three are still waiting to be sent.
    for (const auto& e : core->Session()->requestQueue.Snapshot())
        for (const auto& p : e.parameters())
            if (p.name == "duration") durations.push_back(p.value);
    EXPECT_EQ(durations, (std::vector<std::string>{"0", "6", "0"}));
    // The pause sends the session's seconds.
    engine_->SendApplicationPause(true);
    ASSERT_TRUE(PumpUntil([&] { return !backend_->Requests("/api/analytic/log/sessiontime").empty(); }));
    const auto query = backend_->Requests("/api/analytic/log/sessiontime")[0]["query"].get<std::string>();
    // rfind with position 0 tests whether the text begins with "duration=". Those are nine
    // characters, so substr(9) below starts at the number.
    EXPECT_EQ(query.rfind("duration=", 0), 0u);
    // The session also covers the time spent on the login, so 6 is a lower bound and not the exact
    // value.
    EXPECT_GE(std::stoi(query.substr(9)), 6);
}

// ---- User properties ----

TEST_F(StartupTest, OfflinePropertySetsSendOnlyTheLatestOnceAfterLogin) {
    StartBackend();
    auto* core = MakeCore(backend_->origin());
    engine_->Step(0.01);
    // The backend is up but Init has not run, so there is no session and both sets have to wait.
    VornUser::SetUserProperties({Property{PropertyPreset::name, "Ann"}, Property{PropertyPreset::avatar, "3"}});
    VornUser::SetUserProperties({Property{PropertyPreset::facebookId, "fb1"}, Property{PropertyPreset::facebookId, "fb2"}});
    EXPECT_TRUE(VornUser::IsWaiting());
    // The wait gives a request sent too early the time to arrive; an immediate check would pass
    // even if one were on its way.
    PumpFor(0.2);
    EXPECT_TRUE(backend_->Requests("/api/user/set").empty());
    core->Init();
    ASSERT_TRUE(PumpUntil([&] { return backend_->Requests("/api/user/set").size() == 1; }));
    // The first post has arrived. Pumping on would reveal a second one for the replaced set.
    PumpFor(0.3);
    const auto posts = backend_->Requests("/api/user/set");
    ASSERT_EQ(posts.size(), 1u);
    // The second set replaced the first instead of being merged with it, so name and avatar are
    // gone. Within a set the last value of a repeated property wins, here "fb2".
    EXPECT_EQ(posts[0]["body"], R"({"facebookId":"fb2"})");
    EXPECT_FALSE(VornUser::IsWaiting());

    // With a session a set goes at once; "|" in a name is refused, the rest of the set goes.
    engine::LogCapture capture;
    VornUser::SetUserProperties({Property{PropertyPreset::name, "A|nn"}, Property{PropertyPreset::lang, "en"}});
    ASSERT_TRUE(PumpUntil([&] { return backend_->Requests("/api/user/set").size() == 2; }));
    EXPECT_EQ(backend_->Requests("/api/user/set")[1]["body"], R"({"lang":"en"})");
    EXPECT_TRUE(capture.Contains("Invalid character in A|nn"));

    bool notFound = false;
    std::string fields;
    VornUser::GetProperties({PropertyPreset::lang, PropertyPreset::name}, [&](const std::string& t) { fields = t; }, {});
    ASSERT_TRUE(PumpUntil([&] { return !fields.empty(); }));
    EXPECT_NE(fields.find(R"("lang":"en")"), std::string::npos);
    // The names are joined with a comma, which is escaped as %2C in the query.
    EXPECT_EQ(backend_->Requests("/api/user/properties").back()["query"], "fields=lang%2Cname");
    // A 200 answer with an empty body counts as a failure: the callback gets code 200 together
    // with "Not Found Data".
    backend_->Fault("/api/user/properties", 200, "", 1);
    VornUser::GetProperties({}, [&](int64_t code, const std::string& e) { notFound = code == 200 && e == "Not Found Data"; });
    ASSERT_TRUE(PumpUntil([&] { return notFound; }));
    // The start value -1 tells "no answer yet" from a real count of 0.
    int invites = -1;
    VornUser::GetInviteCount([&](int n) { invites = n; });
    ASSERT_TRUE(PumpUntil([&] { return invites == 0; }));
}

// ---- Start-up ----

TEST_F(StartupTest, SettingsErrorsAndAutoInitOff) {
    struct Case {
        const char* name;
        nlohmann::json settings;
        // Null means that no error text is expected in the log; `core` tells whether a core must
        // exist after start-up.
        const char* error;
        bool core;
    };
    const std::vector<Case> cases = {
        {"empty app id", {{"appId", ""}}, "Vorn AppId is null or empty", false},
        {"automatic start off", {{"appId", "app-1"}, {"autoInit", false}}, nullptr, true},
    };
    // The backend runs although no request is expected: the settings point to it, so an unwanted
    // request would be recorded and fail the check below.
    StartBackend();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VornInitialization::Reset();
        WriteSettings(c.settings);
        engine::LogCapture capture;
        // Loading the settings makes the core or logs the error, and AfterFirstScene is the step
        // that would start the login. With autoInit off the core exists but stays silent.
        VornInitialization::LoadSettings();
        VornInitialization::AfterFirstScene();
        PumpFor(0.3);
        if (c.error) {
            EXPECT_TRUE(capture.Contains(c.error));
        }
        EXPECT_EQ(VornCoreBase::GetInstance() != nullptr, c.core);
        EXPECT_TRUE(backend_->Requests("/api/").empty()) << "no configuration request, no login";
        EXPECT_FALSE(capture.Contains("NOT set up"));
    }
    // The reset is needed so that Settings() reads again instead of keeping the values of the last
    // case.
    setenv(VornSettingsValues::kEnvironmentVariable, (dir_->path() / "missing.json").c_str(), 1);
    VornInitialization::Reset();
    // The built-in placeholder file is read instead, and it holds a placeholder app id.
    ASSERT_TRUE(VornInitialization::Settings().has_value());
    EXPECT_EQ(VornInitialization::Settings()->appId, "YOUR_APP_ID");
}

TEST_F(StartupTest, StartUpLogsInAndReportsVersionsAndIds) {
    StartBackend();
    WriteSettings({{"appId", "app-1"},
                   {"loginRetry", 2},
                   {"AdMobAndroidAppId", " admob-app "},
                   {"admobSDKVersion", "22.1"},
                   {"admobRewardUnitIdAndroid", "r1"},
                   {"admobInterstitialUnitIdAndroid", "i1"},
                   {"admobCollapsibleBannerUnitIdAndroid", "cb1"},
                   {"maxSdkKey", "max-key"},
                   {"maxBannerUnitIdAndroid", "mb"}});
    // The login is answered with isTest set, and the test then waits for the tester report as well
    // as the version report.
    backend_->Control({{"login", {{"isTest", true}}}});
    platform::PartnerSdks::SetSocial({"fb-app", "fb-token", "17.0"});
    // The spaces around the token are there on purpose: the report must hold the trimmed
    // "adj-token".
    platform::PartnerSdks::SetAttribution(platform::AttributionSdkInfo{" adj-token ", "Sandbox", "4.38"});
    VornInitialization::LoadSettings();
    ASSERT_NE(VornCoreBase::GetInstance(), nullptr);
    // LoadSettings has already made the core, so the component can be added to its object before
    // AfterFirstScene starts the login. That way the attribution data is in place when the reports
    // are built.
    VornCoreBase::GetInstance()->gameObject().AddComponent<VornAdjustInfo>();
    VornInitialization::AfterFirstScene();
    auto* core = VornCoreBase::GetInstance();
    ASSERT_TRUE(PumpUntil([&] {
        return core->IsLoggedIn() && backend_->Requests("/api/app/setSDKVersion").size() == 1 &&
               backend_->Requests("/api/tester/check/appinfo").size() == 1;
    }));
    const auto requests = backend_->Requests("/api/");
    ASSERT_GE(requests.size(), 4u);
    // The configuration must be asked for before the login, so the order of the first two requests
    // is part of the check.
    EXPECT_EQ(requests[0]["path"], "/api/config");
    EXPECT_EQ(requests[1]["path"], "/api/auth/login");
    // The two reports leave in one frame, the tester report first; they may arrive either way.
    auto body = [&](const std::string& path) {
        // Gives the body of the first request with exactly this path, or an empty text if there is
        // none; hence the check for empty before the report is parsed.
        for (const auto& r : requests)
            if (r["path"] == path) return r["body"].get<std::string>();
        return std::string();
    };
    // The versions come from different places: 22.1 from the settings file, 4.38 from the
    // attribution data and 17.0 from the social data. An SDK without a version is sent as an empty
    // text and not left out.
    EXPECT_EQ(body("/api/app/setSDKVersion"),
              R"({"vornSdk":"1.2.2.0","adjustSdk":"4.38","ironSourceSdk":"","maxSdk":"","admobSdk":"22.1","firebaseSdk":"","facebookSdk":"17.0"})");
    ASSERT_FALSE(body("/api/tester/check/appinfo").empty());
    const auto report = nlohmann::json::parse(body("/api/tester/check/appinfo"));
    std::vector<std::string> units;
    for (const auto& u : report["admobInfo"]["adUnits"]) units.push_back(u["adUnitId"]);
    // Only the units with an id are listed, in the report's own order and not in that of the
    // settings above.
    EXPECT_EQ(units, (std::vector<std::string>{"cb1", "i1", "r1"}));
    EXPECT_EQ(report["adjustInfo"]["appTokenKey"], "adj-token");
    EXPECT_EQ(report["maxInfo"]["adUnits"][0]["adFormat"], 1);

    // Update check: an empty answer is "nothing to update".
    bool nothing = false;
    VornApp::GetUpdate("en", {}, [&] { nothing = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return nothing; }));
    // The partner data is static and this fixture does not clear it, so the test empties it for
    // the next one.
    platform::PartnerSdks::SetSocial({});
    platform::PartnerSdks::SetAttribution(platform::AttributionSdkInfo{});
}

TEST_F(StartupTest, AdjustInfoTrimsAndRefusesAbsentValues) {
    // The token and the version are trimmed, but the environment keeps its spaces.
    const AdjustInfo info(" tok ", " Sandbox ", " 4.38 ");
    EXPECT_EQ(info.appTokenKey, "tok");
    EXPECT_EQ(info.environment, " Sandbox ");
    EXPECT_EQ(info.sdkVersion, "4.38");
    MakeCore("http://127.0.0.1:1");
    // No value at all differs from a record with empty fields: adding the component then logs an
    // error instead of throwing.
    platform::PartnerSdks::SetAttribution(std::nullopt);
    engine::LogCapture capture;
    engine::GameObject::Create("Adjust")->AddComponent<VornAdjustInfo>();
    EXPECT_TRUE(capture.Contains("SetAdjustInfo error: "));
    platform::PartnerSdks::SetAttribution(platform::AttributionSdkInfo{});
}

}  // namespace
