#pragma once
// Our stand-in for the remote configuration service. Values come from "remote_config.json" in the
// persistent folder: an object whose text members are the configuration values by key. Its other
// members steer the stand-in for start-up tests: "fetch_delay_s" (number), "fetch_fails" (bool) and
// "deps_status" (text: "Available" or a failure name). The same knobs can be set from code.
//
// As the real service does, a fetch only downloads; the values read by GetValue are the active ones,
// which change only when the fetched values are activated. Completions run on the main thread, from
// the frame loop, after the configured delay of real time.
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

struct RemoteValue {
    std::string text;
    bool hasValue = false;  // the active values hold this key (possibly as "")
};

enum class DependencyStatus { Available, UnavailableMissing, UnavailableDisabled, UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

class RemoteConfig {
public:
    static constexpr const char* kFileName = "remote_config.json";

    static RemoteConfig& Instance();

    // Dependency check of the service's libraries.
    void CheckDependencies(std::function<void(DependencyStatus)> done);
    // Downloads the values (cache age zero: always anew). `done(ok, error)`.
    void Fetch(std::function<void(bool ok, const std::string& error)> done);
    // Makes the last fetched values the active ones. `done(changed)` when given.
    void Activate(std::function<void(bool changed)> done = {});
    RemoteValue GetValue(const std::string& key) const;

    // Test knobs; a value given here wins over the file's.
    void SetFetchDelay(double seconds) { fetchDelayOverride_ = seconds; }
    void SetFetchFails(bool fails) { fetchFailsOverride_ = fails; }
    void SetDependencyStatus(DependencyStatus status) { depsOverride_ = status; }
    void SetDependencyDelay(double seconds) { depsDelay_ = seconds; }
    // Sets active values directly, as if fetched and activated.
    void SetActiveValues(std::map<std::string, std::string> values) { active_ = std::move(values); }
    // Forgets every value and knob.
    void Reset();

private:
    struct FileContent {
        std::map<std::string, std::string> values;
        double fetchDelay = 0;
        bool fetchFails = false;
        DependencyStatus deps = DependencyStatus::Available;
        std::string error;  // why the file could not be used
    };
    FileContent ReadFile() const;
    static void Deliver(double delay, std::function<void()> job);

    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::optional<double> fetchDelayOverride_;
    std::optional<bool> fetchFailsOverride_;
    std::optional<DependencyStatus> depsOverride_;
    double depsDelay_ = 0;
};

}  // namespace platform
