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
    // Makes `language` current with the texts of data/lang/<language>.json, a JSON object of key
    // to text. Entries that are not texts are logged and skipped; a file that cannot be read or is
    // no object leaves the language without texts (every key shows its fallback): false.
    static bool LoadLanguage(const std::string& language);
};

}  // namespace engine
