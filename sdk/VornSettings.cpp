/*
 * Turns settings text into a value whose hosts have all been checked. Load picks the text, from
 * the file named in the environment or else the built-in asset, and FromJson parses it. Load logs
 * each refusal and returns none, so its callers need not catch parse errors.
 */
#include "sdk/VornSettings.h"

#include "engine/Assets.h"
#include "engine/Files.h"
#include "engine/Log.h"

#include <cstdlib>

namespace vorn {

VornSettingsValues VornSettingsValues::FromJson(const std::string& text) {
    const Json j = ParseBounded(text);
    VornSettingsValues v;
    engine::json::ReadJsonKeeping(j, v);
    // Unlike a find, at() throws on an absent key, so one missing host refuses the whole settings
    // text.
    const Json& h = j.at("hosts");
    HostSet hosts;
    hosts.sso = h.at("sso").get<std::string>();
    hosts.vornProd = h.at("vornProd").get<std::string>();
    hosts.vornDev = h.at("vornDev").get<std::string>();
    hosts.game = h.at("game").get<std::string>();
    hosts.ads = h.at("ads").get<std::string>();
    hosts.vornAnalytic = h.at("vornAnalytic").get<std::string>();
    hosts.vornSessionTime = h.at("vornSessionTime").get<std::string>();
    hosts.vornConfig = h.at("vornConfig").get<std::string>();
    for (const auto* value : {&hosts.sso, &hosts.vornProd, &hosts.vornDev, &hosts.game, &hosts.ads,
                              &hosts.vornAnalytic, &hosts.vornSessionTime, &hosts.vornConfig})
        if (!DomainHelper::IsAcceptedOrigin(*value)) throw std::invalid_argument("settings: host is not an accepted origin");
    v.hosts = hosts;
    return v;
}

std::optional<VornSettingsValues> VornSettingsValues::Load() {
    std::optional<std::string> text;
    // A variable that is set but empty counts as unset.
    if (const char* path = std::getenv(kEnvironmentVariable); path && *path) {
        text = engine::Files::ReadAll(path);
        if (!text) engine::Log().error("SDK settings file named by {} cannot be read", kEnvironmentVariable);
    }
    // An unreadable named file also falls back to the asset, but one that is read and then refused
    // does not.
    if (!text) text = engine::Assets::LoadText(kAssetName);
    if (!text) return std::nullopt;
    try {
        return FromJson(*text);
    } catch (const std::exception& e) {
        engine::Log().error("SDK settings refused: {}", e.what());
        return std::nullopt;
    }
}

}  // namespace vorn
