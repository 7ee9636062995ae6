/*
 * Keeps typed values in a map in memory and mirrors them to a JSON file. Open replaces the map
 * with the file's contents, the getters and setters touch only the map, and nothing reaches the
 * disk until Save writes the whole map back. Each entry is stored as an object with a "type" and a
 * "value", so an integer and a float stay distinct across a round trip.
 */
#include "engine/Settings.h"

#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

namespace engine {

Settings& Settings::Instance() {
    static Settings settings;
    return settings;
}

void Settings::Open(const std::filesystem::path& folder) {
    // The path is kept even when reading fails, so a later Save writes to this folder.
    file_ = folder / kFileName;
    values_.clear();
    auto text = Files::ReadAll(file_);
    if (!text) return;
    auto doc = TryParseJson(*text, kFileName);
    if (!doc || !doc->is_object()) {
        Log().error("settings file {} is unreadable; starting with empty settings", file_.string());
        return;
    }
    for (auto& [key, entry] : doc->items()) {
        // A non-object entry gets end() for both iterators, as find is meant for objects; the
        // is_object test then comes first in the condition, so they are never used.
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        const auto valueAt = entry.is_object() ? entry.find("value") : entry.end();
        if (!entry.is_object() || type == entry.end() || valueAt == entry.end() || !type->is_string()) {
            Log().warn("settings: entry \"{}\" is malformed ({}); skipped", Excerpt(key, 60), Excerpt(entry.dump(), 60));
            continue;
        }
        const auto& v = *valueAt;
        Value value{};
        // The tag and the JSON type must agree: "int" with 2.5 is skipped with a warning, while
        // "float" accepts a whole number such as 3. One bad entry does not stop the rest from
        // loading.
        if (*type == "int" && v.is_number_integer()) {
            value.type = Value::Type::Int;
            value.i = v.get<long long>();
        } else if (*type == "float" && v.is_number()) {
            value.type = Value::Type::Float;
            value.f = v.get<double>();
        } else if (*type == "string" && v.is_string()) {
            value.type = Value::Type::String;
            value.s = v.get<std::string>();
        } else {
            Log().warn("settings: entry \"{}\" is malformed ({}); skipped", Excerpt(key, 60), Excerpt(entry.dump(), 60));
            continue;
        }
        values_[key] = std::move(value);
    }
}

int Settings::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Value::Type::Int ? static_cast<int>(it->second.i) : def;
}

float Settings::GetFloat(const std::string& key, float def) const {
    // Floats are held as doubles and narrowed only here, so GetDouble returns the full stored
    // precision.
    return static_cast<float>(GetDouble(key, def));
}

double Settings::GetDouble(const std::string& key, double def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Value::Type::Float ? it->second.f : def;
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Value::Type::String ? it->second.s : def;
}

// Setting a key replaces the whole value, type included: after SetInt on a key that held a string,
// GetString returns its default.
void Settings::SetInt(const std::string& key, int value) { values_[key] = Value{Value::Type::Int, value, 0, {}}; }
void Settings::SetFloat(const std::string& key, double value) {
    values_[key] = Value{Value::Type::Float, 0, value, {}};
}
void Settings::SetString(const std::string& key, const std::string& value) {
    values_[key] = Value{Value::Type::String, 0, 0, value};
}
// True for a key of whatever type, so a typed getter may still return its default.
bool Settings::HasKey(const std::string& key) const { return values_.count(key) != 0; }
void Settings::DeleteKey(const std::string& key) { values_.erase(key); }
void Settings::DeleteAll() { values_.clear(); }

bool Settings::Save() {
    if (file_.empty()) Open(Files::PersistentDataPath());
    nlohmann::json doc = nlohmann::json::object();
    // The map iterates in key order, so equal contents give the same file text.
    for (const auto& [key, v] : values_) {
        switch (v.type) {
            case Value::Type::Int: doc[key] = {{"type", "int"}, {"value", v.i}}; break;
            case Value::Type::Float: doc[key] = {{"type", "float"}, {"value", v.f}}; break;
            case Value::Type::String: doc[key] = {{"type", "string"}, {"value", v.s}}; break;
        }
    }
    return Files::WriteAtomic(file_, doc.dump(1));
}

}  // namespace engine
