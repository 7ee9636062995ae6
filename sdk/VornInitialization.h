#pragma once
// The SDK at the game's start-up. Before the first scene: read the settings and create the core
// ("VornObject") with the app id and its tuning. After the first scene: fetch the remote
// configuration, set the environment and log in (unless automatic start is off), and hand the ad
// and social SDKs' identifiers and versions to the core. Main thread only.
#include "engine/GameObject.h"
#include "sdk/VornSettings.h"

#include <optional>
#include <string>

namespace vorn {

class VornInitialization {
public:
    // Before the first scene.
    static void LoadSettings();
    // After the first scene: the automatic start.
    static void OnRuntimeInitialized();
    static void GetVornConfig();
    // Every after-first-scene hook (automatic start and the info setters), in one call.
    static void AfterFirstScene();

    static bool IsInitialized() { return _initialized; }
    // True while the hosts are the repository's placeholders.
    static bool HasPlaceholderHosts();
    static bool AutoInit() { return autoInit; }
    // The settings, read on first use and kept.
    static const std::optional<VornSettingsValues>& Settings();
    // Points every host at one origin (the local backend), whatever the settings file says;
    // false when the origin is not accepted. Applied by LoadSettings.
    static bool SetBackendOverride(const std::string& origin);
    // The game quits: the trackers are saved and the session reported (within the quit's grace).
    static void OnQuit();
    // Forgets the state (a new engine in the same process, as tests make).
    static void Reset();

    static constexpr const char* kObjectName = "VornObject";

private:
    static inline bool _initialized = false;
    static inline bool autoInit = false;
    static inline std::optional<std::optional<VornSettingsValues>> _vornSettings;
    static inline std::string backendOverride;
};

class VornAdmobInfo {
public:
    static void SetAdmobInfo();
};
class VornMaxInfo {
public:
    static void SetMaxInfo();
};
class VornFacebookInfo {
public:
    static void SetFacebookInfo();
};
class AdmobInitialization {
public:
    static void InitAdmobSDKVersion() {}
};

// Hands the attribution SDK's token, environment, version and device-id getter to the core when it
// is created.
class VornAdjustInfo : public engine::Component {
public:
    void Awake() override { SetAdjustInfo(); }
    void SetAdjustInfo();
};

}  // namespace vorn
