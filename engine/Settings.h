#pragma once
// The per-device key-value store of integers, floats and texts, kept as "settings.json" in the
// persistent folder. Reading a key stored with another type gives the default.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

namespace engine {

class Settings {
public:
    static Settings& Instance();

    // Points the store at a folder and loads it (a missing or unreadable file gives an empty store).
    void Open(const std::filesystem::path& folder);

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    double GetDouble(const std::string& key, double def = 0.0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, double value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    bool Save();  // atomic write; false when the file could not be written

    static constexpr const char* kFileName = "settings.json";

private:
    struct Value {
        enum class Type { Int, Float, String } type;
        long long i = 0;
        double f = 0;
        std::string s;
    };
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
};

}  // namespace engine
