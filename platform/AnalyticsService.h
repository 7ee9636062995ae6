#pragma once
// Stand-in for the analytics service: every event is one JSON line (name, ordered parameters,
// user properties) appended to "analytics.log" in the persistent folder, and kept in memory.
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct AnalyticsParam {
    std::string name;
    std::variant<std::string, long long, double> value;
    bool operator==(const AnalyticsParam&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParam> params;
    std::map<std::string, std::string> userProperties;  // as set when the event was logged
};

class AnalyticsService {
public:
    static AnalyticsService& Instance();

    // Nothing is collected while the player has declined consent (the event is counted as dropped).
    void LogEvent(const std::string& name, std::vector<AnalyticsParam> params = {});
    void SetConsent(bool granted);
    bool HasConsent() const;
    int droppedForConsent() const;
    void SetUserProperty(const std::string& name, const std::string& value);

    std::vector<AnalyticsEvent> Events() const;
    std::vector<std::string> EventNames() const;
    void Clear();                      // forgets what is in memory (the log file stays)
    void SetWriteToFile(bool enabled); // tests that only read memory may turn the file off

    // Names the analytics service predefines.
    static constexpr const char* kEventSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr const char* kEventEarnVirtualCurrency = "earn_virtual_currency";
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelEnd = "level_end";
    static constexpr const char* kParamVirtualCurrencyName = "virtual_currency_name";
    static constexpr const char* kParamValue = "value";
    static constexpr const char* kParamItemName = "item_name";
    static constexpr const char* kParamLevelName = "level_name";

private:
    mutable std::mutex mutex_;
    std::vector<AnalyticsEvent> events_;
    std::map<std::string, std::string> userProperties_;
    bool writeToFile_ = true;
    bool consent_ = true;
    int dropped_ = 0;
};

}  // namespace platform
