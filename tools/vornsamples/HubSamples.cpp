/*
 * Runs the sample hub and the small scenes opened from it, each showing one part of the SDK
 * through plain text fields and button callbacks. In the hub, control passes along a chain of
 * answers: the config sets the environment, the update check follows, and each of its outcomes
 * leads to the SDK's Init. Login then arrives as an event, which the leaderboard and duration
 * samples instead await by polling the core each frame. Scene changes share one record of the open
 * scene. Callbacks that touch a component either check a handle to it first or are unsubscribed in
 * its OnDestroy.
 */
#include "HubSamples.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "platform/DeviceInfo.h"
#include "sdk/AppInfo.h"
#include "sdk/VornAnalytics.h"
#include "sdk/VornApp.h"
#include "sdk/VornCore.h"
#include "sdk/VornDuration.h"
#include "sdk/VornInitialization.h"
#include "sdk/VornRanking.h"
#include "sdk/VornUser.h"

#include <fmt/format.h>
#include <charconv>
#include <sys/utsname.h>

using namespace vorn;

namespace samples {

namespace {
// Name of the scene last opened through LoadSampleScene, empty until the first call. A scene
// loaded by other means is not recorded here, so it is not unloaded by the next switch.
std::string g_openScene;

void Say(std::vector<std::string>& lines, const std::string& line) {
    lines.push_back(line);
    engine::Log().info("{}", line);
}
}  // namespace

// Switches from the recorded sample scene to the named one. An unregistered name is logged and
// changes nothing, so the current scene stays open and recorded.
void LoadSampleScene(const std::string& name) {
    if (!engine::SceneManager::IsRegistered(name)) {
        engine::Log().error("no sample scene named {}", name);
        return;
    }
    // Asking for the scene that is already recorded skips the unload and goes straight to the
    // load.
    if (!g_openScene.empty() && g_openScene != name) engine::SceneManager::UnloadSceneAsync(g_openScene);
    g_openScene = name;
    engine::SceneManager::LoadSceneNow(name);
    engine::SceneManager::SetActiveScene(name);
}

// ---- Hub ----

void MainSampleController::Awake() {
    // The hub starts the play and session times afresh: the first session report after it counts as a
    // first session.
    auto& settings = engine::Settings::Instance();
    for (const char* key : {"VornTotalTimePlay", "is_first_session_time", "VornSessionTime"}) settings.DeleteKey(key);
    // The callback captures this, so the token is kept for OnDestroy to end the subscription
    // before the component goes away.
    loginToken_ = VornCoreBase::OnLoginSuccess.Subscribe([this] { OnLoginSuccess(); });
    apiErrorToken_ = VornCoreBase::OnApiError.Subscribe([](const std::string& url, int64_t code, const std::string& error) {
        engine::Log().error("apiUrl: {} - {}", url, code);
        engine::Log().error("error: {}", error);
    });
}

void MainSampleController::Start() {
    gameUI.btnAdsInhouse = [] { LoadSampleScene(kAdsScene); };
    gameUI.btnLeaderboard = [] { LoadSampleScene(kLeaderboardScene); };
    gameUI.btnNotification = [] { LoadSampleScene(kNotificationScene); };
    configToken_ = VornCoreBase::OnGetConfig.Subscribe(
        [](const ConfigResponse& answer) { engine::Log().info("Environment: {}", EnvironmentName(answer.environment)); });
    // Supplies a fixed id in place of a real lookup. If no core exists when Start runs, the
    // function is not set later.
    if (auto* core = VornCoreBase::GetInstance()) core->SetFunctionGetAdjustId(std::function<std::string()>([] { return std::string("vorniduser"); }));
}

void MainSampleController::OnDestroy() {
    VornCoreBase::OnLoginSuccess.Unsubscribe(loginToken_);
    VornCoreBase::OnApiError.Unsubscribe(apiErrorToken_);
    VornCoreBase::OnGetConfig.Unsubscribe(configToken_);
}

// Updates the status at once, then asks for the user's properties. Their answer comes back through
// a callback, possibly after the hub has been left.
void MainSampleController::OnLoginSuccess() {
    gameUI.txtLoginStatus = "Vorn Logged";
    // The handle tests false once the component is gone, which a captured this could not tell.
    engine::Handle<MainSampleController> self(this);
    VornUser::GetProperties(
        [self](const UserProperties& answer) {
            // An empty answer leaves the revenue text as it was instead of showing an empty
            // object.
            if (!self || answer.data.empty()) return;
            Json data = Json::object();
            for (const auto& [k, v] : answer.data) data[k] = v;
            self->gameUI.txtIAPRevenue = data.dump();
        },
        [](int64_t, const std::string& error) { engine::Log().error("VornUser.GetProperties error: {}", error); });
}

// First link of the start-up chain: config, then CheckUpdate, then InitVorn. Without a core
// nothing is requested, and the later steps do not run either.
void MainSampleController::GetVornConfig() {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    engine::Handle<MainSampleController> self(this);
    core->GetConfig([self](const ConfigResponse& answer) {
        // Both the component and the core are checked on arrival, since either may have gone while
        // the request was under way.
        auto* c = VornCoreBase::GetInstance();
        if (!self || !c) return;
        // Set before CheckUpdate and InitVorn, so that both run with the environment the config
        // named.
        c->SetEnvironment(answer.environment);
        const LoginInfo& info = c->GetLoginInfo();
        self->gameUI.txtDeviceId = "DeviceId: " + info.deviceId;
        self->gameUI.txtOS = "OS: " + std::to_string(info.os);
        self->gameUI.txtVersion = "Version: " + info.version;
        self->gameUI.txtPackageName = "PackageName: " + info.pkName;
        self->gameUI.txtSdkVersion = "SdkVersion: " + info.sdkVersion;
        self->CheckUpdate();
    });
}

// Asks whether a newer version exists and shows the result. An update, no update and an error all
// go on to InitVorn, so a failed check does not keep the SDK from starting.
void MainSampleController::CheckUpdate() {
    engine::Handle<MainSampleController> self(this);
    VornApp::GetUpdate(
        "en",
        [self](const UpdateInfo& update) {
            if (!self) return;
            // Values other than 0 and 1 leave the message as it was; the start-up goes on in each
            // case.
            if (update.forceUpdate == 1) self->gameUI.txtUpdateMessage = "Force: " + update.message;
            else if (update.forceUpdate == 0) self->gameUI.txtUpdateMessage = "Not Force: " + update.message;
            self->InitVorn();
        },
        [self] {
            if (!self) return;
            self->gameUI.txtUpdateMessage = "Nothing Update";
            self->InitVorn();
        },
        [self](int64_t, const std::string& error) {
            // Logged ahead of the handle check, because logging does not need the component.
            engine::Log().error("Get Update Error: {}", error);
            if (!self) return;
            self->gameUI.txtUpdateMessage = "Get Update Error: " + error;
            self->InitVorn();
        });
}

// Hands the partner SDKs' details to the core and then starts it. It is reached only from the
// answers to CheckUpdate.
void MainSampleController::InitVorn() {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    // Placeholders where a game puts its partner SDKs' keys and ad units.
    core->SetAdjustInfo(AdjustInfo("YOUR_ADJUST_APP_TOKEN_KEY", "YOUR_ADJUST_ENVIRONMENT", "YOUR_ADJUST_SDK_VERSION"));
    core->SetIronSourceInfo(IronSourceInfo("YOUR_IRONSOURCE_APP_KEY", "YOUR_IRONSOURCE_SDK_VERSION"));
    core->SetAdmobInfo(AdmobInfo("YOUR_ADMOB_APPID", {{"Admob_AppOpen_AdUnitId", AdmobAdFormat::AppOpen},
                                                      {"Admob_Banner_AdUnitId", AdmobAdFormat::Banner},
                                                      {"Admob_Interstitial_AdUnitId", AdmobAdFormat::Interstitial},
                                                      {"Admob_RewardedIntersitial_AdUnitId", AdmobAdFormat::RewardedIntersitial},
                                                      {"Admob_Rewarded_AdUnitId", AdmobAdFormat::Rewarded},
                                                      {"Admob_Native_AdUnitId", AdmobAdFormat::Native}}),
                       "");
    core->SetMAXInfo(MAXInfo("YOUR_MAX_SDK_KEY", "MAX_SDK_VERSION", {{"MAX_Banner_AdUnitId", MAXAdFormat::Banner},
                                                                     {"MAX_Interstitial_AdUnitId", MAXAdFormat::Interstitial},
                                                                     {"MAX_Native_AdUnitId", MAXAdFormat::Native},
                                                                     {"MAX_MREC_AdUnitId", MAXAdFormat::MREC},
                                                                     {"MAX_Rewarded_AdUnitId", MAXAdFormat::Rewarded}}));
    core->SetFacebookInfo(FacebookInfo{"FACEBOOK_APP_ID", "FACEBOOK_CLIENT_TOKEN"}, "0.1.1");
    // Stays last, so that the partner details above are already set when the core starts.
    core->Init();
}

void BackController::Awake() {
    // Goes through LoadSampleScene so that the open sample scene is unloaded and the hub becomes
    // the recorded one.
    btnBack = [] { LoadSampleScene(kHubScene); };
}

// ---- Leaderboard ----

void LeaderboardController::Awake() {
    btnUpdateScore = [this] { UpdateScore(); };
    btnReload = [this] { LoadLeaderBoard(); };
}

// Loading waits for login in a routine, so the scene may be opened before the core exists or the
// user is logged in. If login is already done, the routine loads without waiting a frame.
void LeaderboardController::Start() { StartRoutine(WaitForLogin()); }

engine::Routine LeaderboardController::WaitForLogin() {
    while (!VornCoreBase::GetInstance() || !VornCoreBase::GetInstance()->IsLoggedIn()) co_await engine::NextFrame();
    LoadLeaderBoard();
}

// Clears the text before the request, so a failed load leaves the board empty rather than showing
// old rows. Called after login, by the reload button and after a score is accepted.
void LeaderboardController::LoadLeaderBoard() {
    txtLeaderboard.clear();
    engine::Handle<LeaderboardController> self(this);
    VornLeaderboard::GetLeaderBoardGlobal(
        [self](const LeaderboardInfo& answer) {
            if (!self) return;
            // One line per row in the order of the answer; a user Ann with score 120 gives "Ann -
            // 120".
            for (const auto& row : answer.leaderboard) self->txtLeaderboard += fmt::format("{} - {}\n", row.userName, row.score);
        },
        [](int64_t, const std::string&) {});
}

// Sends the typed score and reloads the board once it is accepted. Text that is not a whole number
// is dropped without a message, and a failed request leaves the board untouched.
void LeaderboardController::UpdateScore() {
    int64_t score = 0;
    const char* first = inputScore.data();
    const char* last = first + inputScore.size();
    const auto [end, ec] = std::from_chars(first, last, score);
    // The number must fill the whole input. "12a" stops at the a, so end differs from last and it
    // is rejected; " 12" and "+12" fail too, as from_chars skips neither spaces nor a plus sign.
    // "-5" passes, while a value beyond 64 bits sets ec.
    if (inputScore.empty() || ec != std::errc() || end != last) return;
    engine::Handle<LeaderboardController> self(this);
    VornLeaderboard::UpdateScore(
        score,
        [self] {
            if (self) self->LoadLeaderBoard();
        },
        [](int64_t, const std::string&) {});
}

// ---- Single features ----

void VornDurationSample::Awake() { Say(lines, "Persistent data: " + engine::Files::PersistentDataPath().string()); }

void VornDurationSample::Start() { StartRoutine(WaitForLogin()); }

engine::Routine VornDurationSample::WaitForLogin() {
    while (!VornCoreBase::GetInstance() || !VornCoreBase::GetInstance()->IsLoggedIn()) co_await engine::NextFrame();
    // Opens OnKey; keys pressed before login are ignored, not queued.
    ready_ = true;
}

// Turns a key into a quest event for the first task name: s starts it, c marks it as can be done,
// e as done. Other keys return before anything is sent or counted.
void VornDurationSample::OnKey(const std::string& key) {
    if (!ready_) return;
    // Needs at least one entry in taskNames, since front() on an empty vector is undefined.
    const std::string& task = taskNames.front();
    TaskQuestStatus status;
    if (key == "s") status = TaskQuestStatus::start;
    else if (key == "c") status = TaskQuestStatus::candone;
    else if (key == "e") status = TaskQuestStatus::done;
    else return;
    VornAnalytics::TaskQuestLog(currentLevel, task, 1, status, "", "", "");
    // Both c and e take the second branch, so each prints the task's duration, read after its
    // event has been logged.
    if (status == TaskQuestStatus::start) Say(lines, "Start Quest: " + task);
    else Say(lines, fmt::format("Done Quest: {} - {}s", task, VornTaskQuestDuration::GetTaskDuration(task)));
    ++taskIndex;
}

void VornDurationSample::OnApplicationPause(bool paused) { Say(lines, fmt::format("Paused: {}", paused)); }

void Test::Start() {
    using platform::DeviceInfo;
    Say(lines, "Device name: " + DeviceInfo::DeviceName());
    Say(lines, "Device model: " + DeviceInfo::DeviceModel());
    Say(lines, "Device type: " + DeviceInfo::DeviceType());
    Say(lines, "Device unique identifier: " + DeviceInfo::DeviceId());
    utsname os{};
    // uname returns 0 on success; otherwise the line keeps its label with nothing after it.
    Say(lines, "Operating system: " + (uname(&os) == 0 ? std::string(os.sysname) + " " + os.release : std::string()));
    Say(lines, "Operating system family: " + DeviceInfo::OperatingSystemFamily());
    Say(lines, "Processor type: " + DeviceInfo::ProcessorType());
    Say(lines, fmt::format("Processor count: {}", DeviceInfo::ProcessorCount()));
    Say(lines, fmt::format("System memory size: {}", DeviceInfo::SystemMemorySize()));
}

// Wipes the whole shared settings store, not just this sample's keys, so the test begins without
// saved state.
void TestEventBatch::Start() { engine::Settings::Instance().DeleteAll(); }

// A shorter form of the hub's chain: fetch the config, set the environment, then start the core,
// with no update check between.
void TestEventBatch::Login() {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    // The callback touches only the core, which it looks up again, so it needs no handle to this
    // component.
    core->GetConfig([](const ConfigResponse& answer) {
        if (auto* c = VornCoreBase::GetInstance()) {
            c->SetEnvironment(answer.environment);
            c->Init();
        }
    });
}

// Sends a start and a win for the same level back to back, giving two events in quick succession.
void TestEventBatch::SendEvent() {
    VornAnalytics::LevelLog("1_1_1", LevelTrackingStatus::start, "A", "2", "");
    VornAnalytics::LevelLog("1_1_1", LevelTrackingStatus::win, "A", "2", "");
}

void TestSetting::Awake() {
    Say(lines, "TestSetting created");
    // Points into this component, so it holds only while the component lives; OnDestroy ends both
    // subscriptions that use it.
    std::vector<std::string>* out = &lines;
    configToken_ = VornCoreBase::OnGetConfig.Subscribe(
        [out](const ConfigResponse& answer) { Say(*out, "Environment: " + EnvironmentName(answer.environment)); });
    loginToken_ = VornCoreBase::OnLoginSuccess.Subscribe([out] { Say(*out, "Login Vorn Success"); });
}

void TestSetting::Start() {
    Say(lines, "TestSetting started");
    const auto& settings = VornInitialization::Settings();
    // With no settings loaded, default values are shown instead, so the lines below can read the
    // fields without checking.
    const VornSettingsValues values = settings ? *settings : VornSettingsValues{};
    Say(lines, "admobBannerUnitIdAndroid: " + values.admobBannerUnitIdAndroid);
    Say(lines, "admobBannerUnitIdIOS: " + values.admobBannerUnitIdIOS);
    Say(lines, "admobCollapsibleBannerUnitIdAndroid: " + values.admobCollapsibleBannerUnitIdAndroid);
}

void TestSetting::OnDestroy() {
    VornCoreBase::OnGetConfig.Unsubscribe(configToken_);
    VornCoreBase::OnLoginSuccess.Unsubscribe(loginToken_);
}

}  // namespace samples
