/*
 * Serves remote values from a JSON file in two stages. Fetch reads the file and, after a delay,
 * stores the result in fetched_; Activate moves that into active_, the only place GetValue looks.
 * Edits to the file therefore show only after a finished Fetch and an Activate. Overrides win over
 * the delay, failure and status settings in the file. No lock is taken, so calls and delayed jobs
 * must share one thread.
 */
#include "platform/RemoteConfig.h"

#include "engine/Delayed.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace platform {

namespace {

// Compares with DependencyStatusName, so both directions use the same spelling; the match is
// case-sensitive.
std::optional<DependencyStatus> StatusByName(const std::string& name) {
    for (auto s : {DependencyStatus::Available, DependencyStatus::UnavailableMissing,
                   DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableOther}) {
        if (name == DependencyStatusName(s)) return s;
    }
    return std::nullopt;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

RemoteConfig& RemoteConfig::Instance() {
    static RemoteConfig instance;
    return instance;
}

void RemoteConfig::Reset() {
    active_.clear();
    fetched_.reset();
    fetchDelayOverride_.reset();
    fetchFailsOverride_.reset();
    depsOverride_.reset();
    depsDelay_ = 0;
}

// A file that cannot be parsed or is not an object returns an error and no values. A single
// unsuitable member is only logged and skipped.
RemoteConfig::FileContent RemoteConfig::ReadFile() const {
    FileContent out;
    const auto path = engine::Files::PersistentDataPath() / kFileName;
    const auto text = engine::Files::ReadAll(path);
    if (!text) return out;  // no file: the service simply has no values
    // The file holds every remote text, so it may be larger than any one of them.
    engine::JsonLimits limits;
    limits.maxBytes = 4 * engine::JsonLimits::kDefaultMaxBytes;
    nlohmann::json j;
    try {
        j = engine::ParseJson(*text, kFileName, limits);
    } catch (const engine::JsonTextError& e) {
        out.error = e.what();
        engine::LogRefusedJson(out.error);
        return out;
    }
    if (!j.is_object()) {
        out.error = std::string(kFileName) + " is not a JSON object";
        return out;
    }
    for (const auto& [key, value] : j.items()) {
        if (value.is_string()) {
            out.values[key] = value.get<std::string>();
        } else if (key == "fetch_delay_s" && value.is_number()) {
            out.fetchDelay = value.get<double>();
        } else if (key == "fetch_fails" && value.is_boolean()) {
            out.fetchFails = value.get<bool>();
        } else {
            engine::Log().warn("{}: member \"{}\" is neither a text value nor a known setting; ignored", kFileName,
                               engine::Excerpt(key, 60));
        }
    }
    // "deps_status" is a text member, so it arrives among the values; it is a knob, not a value.
    const auto deps = out.values.find("deps_status");
    if (deps != out.values.end()) {
        // An unknown name keeps the default status, but the member is erased either way so
        // GetValue never serves it.
        if (auto s = StatusByName(deps->second)) out.deps = *s;
        out.values.erase(deps);
    }
    return out;
}

void RemoteConfig::Deliver(double delay, std::function<void()> job) { engine::RunAfterRealtime(delay, std::move(job)); }

void RemoteConfig::CheckDependencies(std::function<void(DependencyStatus)> done) {
    const FileContent file = ReadFile();
    // Settled now, so a change made during the delay does not affect the answer.
    const DependencyStatus status = depsOverride_.value_or(file.deps);
    Deliver(depsDelay_, [done = std::move(done), status] {
        if (done) done(status);
    });
}

void RemoteConfig::Fetch(std::function<void(bool, const std::string&)> done) {
    FileContent file = ReadFile();
    const double delay = fetchDelayOverride_.value_or(file.fetchDelay);
    // An unreadable file fails the fetch even when the override says false, and its error text
    // takes precedence over the simulated one.
    const bool fails = fetchFailsOverride_.value_or(file.fetchFails) || !file.error.empty();
    const std::string error = !file.error.empty() ? file.error : (fails ? "fetch failed (simulated)" : "");
    // Needs mutable: in a const closure the values could not be moved out.
    Deliver(delay, [this, done = std::move(done), fails, error, values = std::move(file.values)]() mutable {
        // A failed fetch leaves an earlier result in place, and Activate can still apply it.
        if (!fails) fetched_ = std::move(values);
        if (done) done(!fails, error);
    });
}

void RemoteConfig::Activate(std::function<void(bool)> done) {
    bool changed = false;
    if (fetched_) {
        // Must be compared before the move below empties the fetched set. With nothing fetched,
        // changed stays false and the active values remain.
        changed = *fetched_ != active_;
        active_ = std::move(*fetched_);
        // A moved-from optional still counts as set; without the reset, the next Activate would
        // replace the active values with what was left in it.
        fetched_.reset();
    }
    // The new values are already active when this callback is queued.
    if (done) Deliver(0, [done = std::move(done), changed] { done(changed); });
}

RemoteValue RemoteConfig::GetValue(const std::string& key) const {
    const auto it = active_.find(key);
    if (it == active_.end()) return {};
    // The true tells a stored empty text from a missing key, which gets a default RemoteValue.
    return {it->second, true};
}

}  // namespace platform
