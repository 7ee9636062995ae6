#pragma once
// Stand-in for the attribution service: it starts with the app token and environment, and every
// tracked event (its token and callback parameters) is kept in memory and appended as one JSON line
// to "attribution.log" in the persistent folder. The app token is never written out.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct AttributionEvent {
    std::string token;
    std::vector<std::pair<std::string, std::string>> callbackParams;
    bool operator==(const AttributionEvent&) const = default;
};

// An impression's revenue as the attribution service takes it: the source SDK, the amount and its
// currency, and the network, unit and placement when known.
struct AdRevenue {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string network, unit, placement;
    bool operator==(const AdRevenue&) const = default;
};

class Attribution {
public:
    static Attribution& Instance();

    // An event token as the service issues them: six lower-case letters or digits.
    static bool IsValidToken(const std::string& token);

    void Start(const std::string& appToken, const std::string& environment);
    bool IsStarted() const;
    std::string Environment() const;
    // False (logged) when the token is not a valid one; nothing is recorded then.
    bool TrackEvent(const std::string& token, std::vector<std::pair<std::string, std::string>> callbackParams);

    // Also one JSON line in "attribution.log".
    void TrackAdRevenue(AdRevenue revenue);
    std::vector<AdRevenue> AdRevenues() const;

    std::vector<AttributionEvent> Events() const;
    void Clear();                       // forgets what is in memory (the log file stays)
    void SetWriteToFile(bool enabled);  // tests that only read memory may turn the file off

private:
    mutable std::mutex mutex_;
    std::vector<AttributionEvent> events_;
    std::vector<AdRevenue> revenues_;
    bool started_ = false;
    std::string environment_;
    bool writeToFile_ = true;
};

}  // namespace platform
