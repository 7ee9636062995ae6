#pragma once
// What the game's facade asks of its backend: the session, the server clock, the weekly server
// events, user properties, analytics and gift codes. The game runs on the SDK's implementation;
// tests script their own.
#include "foundation/services/LiveSeam.h"
#include "sdk/VornRanking.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

struct ProfileProperty {
    int key = 0;  // 0 name, 1 avatar, 2 social id (the SDK's property presets)
    std::string value;
    bool operator==(const ProfileProperty&) const = default;
};

class ILiveBackend {
public:
    using Events = std::vector<vorn::VornEventTimeline::EventData>;
    using Finishes = std::vector<vorn::EventFinishedData>;
    using Rows = std::vector<vorn::UserData>;

    virtual ~ILiveBackend() = default;

    virtual bool IsLoggedIn() = 0;
    // Starts a new session in the given environment (0 production, 1 development).
    virtual void ReLogIn(int environment) = 0;
    // The server's UTC time as seconds since 1970; no answer on failure.
    virtual void GetUtcTime(std::function<void(double serverUtcEpoch)> onTime) = 0;
    // The configuration answer of every login: environment and its data text.
    virtual void OnConfig(std::function<void(int environment, const std::string& data)> handler) = 0;

    // No callback on failure: a failed request changes nothing.
    virtual void GetActiveEvents(double ratingPoint, std::function<void(const Events&)> onEvents) = 0;
    virtual void GetFinishEvents(std::function<void(const Finishes&)> onFinishes) = 0;
    virtual void UpdateScoreAndGetLeaderboard(const std::string& eventId, int score, std::function<void(const Rows&)> onRows) = 0;
    // Throttled by the backend's client: a dropped post is gone.
    virtual void UpdateScore(const std::string& eventId, int score) = 0;
    // Claims a finished event's reward; exactly one of the two answers comes.
    virtual void ClaimReward(const std::string& eventId, std::function<void()> onSuccess, std::function<void()> onFail) = 0;

    virtual void SetUserProperties(const std::vector<ProfileProperty>& properties) = 0;
    virtual void FunnelLog(const std::string& funnelName, int priority, const std::string& actionName) = 0;
    virtual void TaskQuestLog(const std::string& targetLevel, const std::string& taskName, TaskQuestStatus status) = 0;
    virtual void LevelLogStart(const std::string& level) = 0;
    virtual void RedeemGiftCode(const std::string& code, std::function<void(const std::string& gift)> onSuccess,
                                std::function<void(const std::string& error)> onError) = 0;
};

}  // namespace game
