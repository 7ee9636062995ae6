#include "engine/Localization.h"

namespace engine {

namespace {
struct Table {
    std::string language = "English";
    std::map<std::string, std::string> texts;
};
Table& Current() {
    static Table table;
    return table;
}
}  // namespace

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

}  // namespace engine
