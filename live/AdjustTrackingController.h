#pragma once
// Eleven milestones of the player's progress reported to the attribution service, each one event
// with one callback parameter "level". The event tokens, the app token and the environment are
// configuration ("Attribution_Config"); a milestone without a valid token is logged and not sent.
#include "foundation/services/LiveSeam.h"

#include <map>
#include <set>
#include <string>

namespace game {

class AdjustTrackingController final : public IAdjustTrackingController {
public:
    static constexpr const char* kConfigName = "Attribution_Config";

    // Reads the tokens from the built-in configuration and starts the attribution service.
    AdjustTrackingController();
    // From a configuration text (tests); a text that does not parse leaves every token unset.
    explicit AdjustTrackingController(const std::string& configText);

    void TrackCompleteTUT(const std::string& level) override;
    void TrackCompleteLevel(int level) override;
    void TrackStartLevel7() override;
    void TrackStartLevel8() override;
    void TrackStartLevel9() override;
    void TrackCompleteLevel11() override;
    void TrackCompleteLevel15() override;
    void TrackCompleteLevel18() override;
    void TrackFirstIAPbyLevel(int level) override;
    void TrackAdsFull5(int level) override;
    void TrackAdsFull10(int level) override;

    // The operations the configuration gives a token (tests, start-up log).
    const std::map<std::string, std::string>& tokens() const { return tokens_; }

private:
    void Configure(const std::string& configText);
    void Track(const char* operation, const std::string& level);

    std::map<std::string, std::string> tokens_;
    std::set<std::string> missingReported_;
};

}  // namespace game
