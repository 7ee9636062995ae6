#pragma once
// The samples' hub scene and the components that try one SDK feature each. The hub clears the
// stored play and session times, shows the login state, the device's login record and the update
// check, hands the SDK placeholder integration records and logs in; its three buttons open the
// other sample scenes by name, and each of those has a back button to the hub.
#include "engine/GameObject.h"
#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace samples {

// Scene names the samples load.
inline constexpr const char* kHubScene = "MainSampleScene";
inline constexpr const char* kAdsScene = "SampleAdsScene";
inline constexpr const char* kLeaderboardScene = "LeaderBoardScene";
inline constexpr const char* kNotificationScene = "TestNotification";

// Replaces the open sample scene with the named one (each scene is built by its registered builder).
void LoadSampleScene(const std::string& name);

// The hub's texts and buttons (the headless run reads the texts and presses the buttons).
struct MainGameUI {
    std::string txtLoginStatus, txtUpdateMessage, txtDeviceId, txtOS, txtVersion, txtPackageName, txtSdkVersion,
        txtIAPRevenue, txtLog;
    std::function<void()> btnAdsInhouse, btnLeaderboard, btnNotification;
};

class MainSampleController : public engine::Component {
public:
    MainGameUI gameUI;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Fetches the remote configuration, fills the login record's texts and checks for an update.
    void GetVornConfig();

private:
    void OnLoginSuccess();
    void CheckUpdate();
    void InitVorn();
    uint64_t loginToken_ = 0, apiErrorToken_ = 0, configToken_ = 0;
};

class BackController : public engine::Component {
public:
    std::function<void()> btnBack;
    void Awake() override;
};

// The leaderboard scene: the global board as "name - score" lines, reloaded after a score update.
class LeaderboardController : public engine::Component {
public:
    std::string txtLeaderboard;
    std::string inputScore;  // the input field's text
    std::function<void()> btnUpdateScore, btnReload;

    void Awake() override;
    void Start() override;
    void LoadLeaderBoard();
    // Sends the input's text as the score when it is a whole number; anything else sends nothing.
    void UpdateScore();

private:
    engine::Routine WaitForLogin();
};

// Task duration tracking by key: S starts "quest_1", C marks it can-be-done, E done.
class VornDurationSample : public engine::Component {
public:
    std::string currentLevel = "1";
    std::vector<std::string> taskNames = {"quest_1", "quest_2", "quest_3"};
    int taskIndex = 0;  // counted, read by nothing
    std::vector<std::string> lines;

    void Awake() override;
    void Start() override;
    // One key of the frame ("s", "c" or "e"); any other is ignored. Only once the core is logged in.
    void OnKey(const std::string& key);
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine WaitForLogin();
    bool ready_ = false;
};

// Logs the device's facts, one line each.
class Test : public engine::Component {
public:
    std::vector<std::string> lines;
    void Start() override;
};

// Wipes the settings store on start; logs in and sends two level events on demand.
class TestEventBatch : public engine::Component {
public:
    void Start() override;
    void Login();
    void SendEvent();
};

// Logs the configuration and login events and three ad unit ids of the SDK's settings.
class TestSetting : public engine::Component {
public:
    std::vector<std::string> lines;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    uint64_t configToken_ = 0, loginToken_ = 0;
};

// A plain record with getters and setters (nothing uses it; it shows a custom type's shape).
class CustomObject {
public:
    const std::string& GetAddress() const { return address_; }
    void SetAddress(const std::string& v) { address_ = v; }
    int32_t GetAge() const { return age_; }
    void SetAge(int32_t v) { age_ = v; }
    int64_t GetBirthDay() const { return birthDay_; }  // seconds since 1970-01-01 UTC
    void SetBirthDay(int64_t v) { birthDay_ = v; }
    bool GetIsMale() const { return isMale_; }
    void SetIsMale(bool v) { isMale_ = v; }
    int64_t GetUpdateTime() const { return updateTime_; }
    void SetUpdateTime(int64_t v) { updateTime_ = v; }
    const std::vector<int32_t>& GetProgress() const { return progress_; }
    void SetProgress(std::vector<int32_t> v) { progress_ = std::move(v); }

private:
    std::string address_;
    int32_t age_ = 0;
    int64_t birthDay_ = 0;
    bool isMale_ = false;
    int64_t updateTime_ = 0;
    std::vector<int32_t> progress_;
};

}  // namespace samples
