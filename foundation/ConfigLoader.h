#pragma once
// Parsing of configuration texts into their records. A remote text that does not parse is logged
// and the built-in text of the same key is used instead, so a bad remote value can never stop the
// game from loading; only a broken built-in text stops the load, with one log line naming the key.
#include "engine/Log.h"
#include "foundation/FirebaseServiceController.h"
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace game {

// A built-in configuration text that is missing or does not parse: the content shipped is broken.
class ConfigLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ConfigLoadError(std::string key, const std::string& what) : std::runtime_error(what), key_(std::move(key)) {}
    // The configuration key of the broken text ("" when not known).
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

namespace config_detail {
[[noreturn]] void BrokenBuiltIn(const std::string& key, const std::string& why);
void RemoteRejected(const std::string& key, const std::string& why);
// A remote text that parsed must also pass the content check the shipped pack passes (no merge into
// an item without a record, no order of an unknown item); false, with one log line, when it fails.
bool RemotePassesContentCheck(const ConfigText& chosen);
}  // namespace config_detail

template <class T>
T ParseConfigText(const std::string& text, const std::string& key) {
    return FromJsonText<T>(text, key);
}

// The built-in text `name` parsed into T.
template <class T>
T ParseBuiltInConfig(const std::string& key, const std::string& name) {
    const auto text = LoadBuiltInText(name);
    if (!text) config_detail::BrokenBuiltIn(key, "built-in text \"" + name + "\" is missing");
    try {
        return ParseConfigText<T>(*text, key);
    } catch (const std::exception& e) {
        config_detail::BrokenBuiltIn(key, e.what());
    }
}

// A chosen text (remote or built-in) parsed into T, falling back to the built-in text when a remote
// text does not parse or fails the content check.
template <class T>
T ParseConfig(const ConfigText& chosen) {
    if (chosen.fromRemote) {
        try {
            T remote = ParseConfigText<T>(chosen.text, chosen.key);
            if (config_detail::RemotePassesContentCheck(chosen)) return remote;
        } catch (const std::exception& e) {
            config_detail::RemoteRejected(chosen.key, e.what());
        }
    }
    if (chosen.builtInName.empty()) config_detail::BrokenBuiltIn(chosen.key, "there is no built-in text");
    return ParseBuiltInConfig<T>(chosen.key, chosen.builtInName);
}

// The text of `key` as the Firebase component chooses it (no component: as with no remote values).
ConfigText ChooseConfigText(const std::string& key);

template <class T>
T LoadConfig(const std::string& key) {
    return ParseConfig<T>(ChooseConfigText(key));
}

}  // namespace game
