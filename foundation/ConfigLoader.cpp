#include "foundation/ConfigLoader.h"

namespace game {

namespace config_detail {

void BrokenBuiltIn(const std::string& key, const std::string& why) {
    engine::Log().critical("Configuration \"{}\": the built-in text is broken, cannot load: {}", key, why);
    throw ConfigLoadError("configuration \"" + key + "\": " + why);
}

void RemoteRejected(const std::string& key, const std::string& why) {
    engine::Log().error("Configuration \"{}\": the remote text does not parse ({}); using the built-in text", key, why);
}

}  // namespace config_detail

ConfigText ChooseConfigText(const std::string& key) {
    if (auto* firebase = FirebaseServiceController::Instance()) return firebase->GetConfigText(key);
    return FirebaseServiceController::ChooseText(key, false);
}

}  // namespace game
