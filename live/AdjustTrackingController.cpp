/*
 * Parses the attribution configuration once, at construction, and turns each progress milestone
 * into at most one event. Configure fills the token table and starts the attribution service;
 * after that the public methods hand their own name and the level to Track, which looks up the
 * token and sends the level as text. The same spelling must therefore stand in the operation list,
 * in the configuration and in the call to Track. A milestone that finds no token is dropped with a
 * warning.
 */
#include "live/AdjustTrackingController.h"

#include "engine/Assets.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "platform/Attribution.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {
// Only these names are looked up under "eventTokens", so a new milestone needs an entry here
// besides its method. Other keys in the configuration are passed over without a log line.
constexpr const char* kOperations[] = {
    "TrackCompleteTUT",     "TrackCompleteLevel",   "TrackStartLevel7", "TrackStartLevel8",
    "TrackStartLevel9",     "TrackCompleteLevel11", "TrackCompleteLevel15", "TrackCompleteLevel18",
    "TrackFirstIAPbyLevel", "TrackAdsFull5",        "TrackAdsFull10",
};
constexpr size_t kMaxConfigBytes = 64 * 1024;
}  // namespace

AdjustTrackingController::AdjustTrackingController() {
    const auto text = engine::Assets::LoadText(kConfigName);
    if (!text) engine::Log().error("{} is missing: no attribution events are sent", kConfigName);
    // A missing file becomes an empty text, so Configure still runs and the service still starts,
    // with an empty app token and "Sandbox".
    Configure(text.value_or(""));
}

AdjustTrackingController::AdjustTrackingController(const std::string& configText) { Configure(configText); }

void AdjustTrackingController::Configure(const std::string& configText) {
    std::string appToken, environment = "Sandbox";
    if (configText.size() > kMaxConfigBytes) {
        engine::Log().error("{} is larger than {} bytes: ignored", kConfigName, kMaxConfigBytes);
    } else if (!configText.empty()) {
        // With exceptions off, malformed text gives a discarded value, which is not an object; the
        // one test below covers both bad syntax and a wrong top-level type.
        const auto j = nlohmann::json::parse(configText, nullptr, false);
        if (!j.is_object()) {
            engine::Log().error("{} is not a JSON object: no attribution events are sent", kConfigName);
        } else {
            if (auto it = j.find("appToken"); it != j.end() && it->is_string()) appToken = it->get<std::string>();
            if (auto it = j.find("environment"); it != j.end() && it->is_string()) {
                const auto value = it->get<std::string>();
                // The match is exact: "production" in lower case is unknown and leaves "Sandbox"
                // in force.
                if (value == "Sandbox" || value == "Production") environment = value;
                else engine::Log().warn("{}: environment \"{}\" unknown, Sandbox used", kConfigName, engine::Excerpt(value, 20));
            }
            if (auto it = j.find("eventTokens"); it != j.end() && it->is_object())
                for (const char* op : kOperations) {
                    auto t = it->find(op);
                    // An absent token is skipped quietly here; Track reports it when the milestone
                    // is first reached.
                    if (t == it->end() || !t->is_string()) continue;
                    const auto token = t->get<std::string>();
                    if (platform::Attribution::IsValidToken(token)) tokens_[op] = token;
                    else engine::Log().error("{}: the token of {} is not six lower-case letters or digits", kConfigName, op);
                }
        }
    }
    // Reached on every path, including an oversized or unreadable configuration.
    platform::Attribution::Instance().Start(appToken, environment);
}

void AdjustTrackingController::Track(const char* operation, const std::string& level) {
    const auto it = tokens_.find(operation);
    if (it == tokens_.end()) {
        // insert reports true only for a name not yet in the set, so each operation is warned
        // about once per controller, however often it is tracked.
        if (missingReported_.insert(operation).second)
            engine::Log().warn("attribution: {} has no event token configured; not sent", operation);
        return;
    }
    platform::Attribution::Instance().TrackEvent(it->second, {{"level", level}});
}

void AdjustTrackingController::TrackCompleteTUT(const std::string& level) { Track("TrackCompleteTUT", level); }
void AdjustTrackingController::TrackCompleteLevel(int level) { Track("TrackCompleteLevel", std::to_string(level)); }
void AdjustTrackingController::TrackStartLevel7() { Track("TrackStartLevel7", "7"); }
void AdjustTrackingController::TrackStartLevel8() { Track("TrackStartLevel8", "8"); }
void AdjustTrackingController::TrackStartLevel9() { Track("TrackStartLevel9", "9"); }
void AdjustTrackingController::TrackCompleteLevel11() { Track("TrackCompleteLevel11", "11"); }
void AdjustTrackingController::TrackCompleteLevel15() { Track("TrackCompleteLevel15", "15"); }
void AdjustTrackingController::TrackCompleteLevel18() { Track("TrackCompleteLevel18", "18"); }
void AdjustTrackingController::TrackFirstIAPbyLevel(int level) { Track("TrackFirstIAPbyLevel", std::to_string(level)); }
void AdjustTrackingController::TrackAdsFull5(int level) { Track("TrackAdsFull5", std::to_string(level)); }
void AdjustTrackingController::TrackAdsFull10(int level) { Track("TrackAdsFull10", std::to_string(level)); }

}  // namespace game
