/*
 * Keeps one process-wide table of texts for the current language and fills it from a JSON file.
 * Loading builds a fresh map first and then hands it over whole, so texts of the previous language
 * never mix with the new ones. Lookups read whatever table was set last.
 */
#include "engine/Localization.h"

#include "engine/Assets.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

namespace engine {

namespace {
struct Table {
    std::string language = "English";
    std::map<std::string, std::string> texts;
};
// The table is created on first use, so lookups work before any language is loaded: they give
// fallbacks, under the language "English".
Table& Current() {
    static Table table;
    return table;
}
}  // namespace

// The reference is to the live table, so its value changes with the next SetLanguage.
const std::string& Localization::CurrentLanguage() { return Current().language; }

void Localization::SetLanguage(const std::string& language, std::map<std::string, std::string> texts) {
    Current().language = language;
    Current().texts = std::move(texts);
}

std::string Localization::GetText(const std::string& key, const std::string& fallback) {
    const auto& texts = Current().texts;
    auto it = texts.find(key);
    return it == texts.end() ? fallback : it->second;
}

bool Localization::LoadLanguage(const std::string& language) {
    std::map<std::string, std::string> texts;
    const std::optional<std::string> bytes = Assets::LoadFile("lang/" + language + ".json");
    if (!bytes) {
        Log().error("texts of {}: data/lang/{}.json cannot be read; keys show their fallbacks", Excerpt(language), Excerpt(language));
        // The language still changes when its file fails, and the old texts are dropped with it.
        SetLanguage(language, {});
        return false;
    }
    const std::string what = "texts of " + Excerpt(language);
    const std::optional<nlohmann::json> json = TryParseJson(*bytes, what);
    if (!json || !json->is_object()) {
        // Text that failed to parse was already logged by TryParseJson; only valid JSON of the
        // wrong kind is reported here.
        if (json) Log().error("{}: not an object of texts; keys show their fallbacks", what);
        SetLanguage(language, {});
        return false;
    }
    for (const auto& [key, value] : json->items()) {
        if (value.is_string())
            texts.emplace(key, value.get<std::string>());
        else
            Log().warn("{}: \"{}\" is not a text; skipped", what, Excerpt(key, 60));
    }
    SetLanguage(language, std::move(texts));
    return true;
}

}  // namespace engine
