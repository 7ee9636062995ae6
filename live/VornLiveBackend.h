/*
 * Declares the SDK-backed form of ILiveBackend, so that callers can work through the interface
 * without including SDK headers. Requests hand their answers to callbacks, and the config handler
 * stays subscribed until it is replaced or the object is destroyed.
 */
#pragma once
// The live backend over the game's SDK (its core must exist for requests to go out).
#include "live/LiveBackend.h"

#include <cstdint>

namespace game {

class VornLiveBackend final : public ILiveBackend {
public:
    VornLiveBackend();
    ~VornLiveBackend() override;

    bool IsLoggedIn() override;
    void ReLogIn(int environment) override;
    void GetUtcTime(std::function<void(double)> onTime) override;
    void OnConfig(std::function<void(int, const std::string&)> handler) override;
    void GetActiveEvents(double ratingPoint, std::function<void(const Events&)> onEvents) override;
    void GetFinishEvents(std::function<void(const Finishes&)> onFinishes) override;
    void UpdateScoreAndGetLeaderboard(const std::string& eventId, int score, std::function<void(const Rows&)> onRows) override;
    void UpdateScore(const std::string& eventId, int score) override;
    void ClaimReward(const std::string& eventId, std::function<void()> onSuccess, std::function<void()> onFail) override;
    void SetUserProperties(const std::vector<ProfileProperty>& properties) override;
    void FunnelLog(const std::string& funnelName, int priority, const std::string& actionName) override;
    void TaskQuestLog(const std::string& targetLevel, const std::string& taskName, TaskQuestStatus status) override;
    void LevelLogStart(const std::string& level) override;
    void RedeemGiftCode(const std::string& code, std::function<void(const std::string&)> onSuccess,
                        std::function<void(const std::string&)> onError) override;

private:
    // Token of the config subscription; 0 means there is none. OnConfig replaces it and the
    // destructor gives it up, so at most one handler of this object is subscribed.
    uint64_t configToken_ = 0;
};

}  // namespace game
