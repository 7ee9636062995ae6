/*
 * Chooses the text for a configuration key and handles bad ones for the parsing templates: a
 * rejected remote text is logged so that they fall back, while a broken built-in text throws.
 */
#include "foundation/ConfigLoader.h"
#include "foundation/ContentValidator.h"
#include "engine/JsonText.h"

namespace game {

namespace config_detail {

void BrokenBuiltIn(const std::string& key, const std::string& why) {
    // Logging before the throw keeps the key and reason on record even if a caller swallows the
    // exception.
    engine::Log().critical("Configuration \"{}\": the built-in text is broken, cannot load: {}", key, why);
    throw ConfigLoadError(key, "configuration \"" + key + "\": " + why);
}

void RemoteRejected(const std::string& key, const std::string& why) {
    engine::Log().error("Configuration \"{}\": the remote text does not parse ({}); using the built-in text", key, why);
}

}  // namespace config_detail

bool config_detail::RemotePassesContentCheck(const ConfigText& chosen) {
    // Without a built-in name there is nothing to look the check up by, so a remote text that
    // parsed is accepted.
    if (chosen.builtInName.empty()) return true;
    const auto fault = RemoteTextFault(chosen.builtInName, chosen.text);
    if (!fault) return true;
    // The excerpt limits the fault to 200 so that a long one cannot flood the log.
    engine::Log().error("Configuration \"{}\": the remote text fails the content check ({}); using the built-in text",
                        chosen.key, engine::Excerpt(*fault, 200));
    return false;
}

ConfigText ChooseConfigText(const std::string& key) {
    if (auto* firebase = FirebaseServiceController::Instance()) return firebase->GetConfigText(key);
    return FirebaseServiceController::ChooseText(key, false);
}

}  // namespace game
