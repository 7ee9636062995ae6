#pragma once
// Texts by key in the current language. A key without a text gives the fallback the caller names.
#include <map>
#include <string>

namespace engine {

class Localization {
public:
    static const std::string& CurrentLanguage();
    // Replaces the current language and its texts.
    static void SetLanguage(const std::string& language, std::map<std::string, std::string> texts);
    static std::string GetText(const std::string& key, const std::string& fallback);
};

}  // namespace engine
