#pragma once
// The game's one entry into its backend: the session routine, the server clock offset, the weekly
// server events (ranking and rush) with their cached board, the player's name and avatar on the
// server, the analytics queues and gift codes. Main thread only; answers arrive there.
#include "foundation/services/LiveSeam.h"
#include "live/LeaderboardData.h"
#include "live/LiveBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class LiveopsController;
class DataController;

struct IDSprite {
    std::string ID;      // built-in avatar index or social id
    std::string Sprite;  // the picture's sprite name
};

struct TaskTracking {
    std::string Task;
    TaskQuestStatus Status = TaskQuestStatus::Start;
};

struct UpdateProfileRequest {
    std::string name, avatar, facebookId;
    // The avatar is the social id when the player uses the social picture and has one.
    UpdateProfileRequest(std::string playerName, std::string facebookId, const DataController& dc);
};

class APIController final : public IAPIController {
public:
    static constexpr int kBuiltInAvatars = 15;
    static constexpr double kFetchInterval = 300;  // seconds of game time between unforced event fetches
    static constexpr const char* kRankingScoreType = "TR01";
    static constexpr int kRushTarget = 1000;
    static inline const std::vector<int> kDefaultMilestones{1, 2, 3, 10, 20};

    // gameTime: seconds of game time; deviceUtc: the device's UTC clock, seconds since 1970.
    APIController(std::unique_ptr<ILiveBackend> backend, std::function<double()> gameTime, std::function<double()> deviceUtc);
    ~APIController() override;

    APIController(const APIController&) = delete;
    APIController& operator=(const APIController&) = delete;
    // The facade of this run (the last one made), or null.
    static APIController* Current();
    ILiveBackend& backend() { return *backend_; }

    // ---- The seam ----
    void Init() override;
    void FunnelLog(const std::string& funnelName, int priority, const std::string& action, const std::string& group,
                   const std::string& subGroup, const std::string& userType) override;
    void TrackTask(const std::string& task, TaskQuestStatus status) override;
    bool IsLoadedLBData() override { return isLoadedLBData_; }
    std::string ScoreType() override { return scoreType_; }
    void PostScore(int delta) override;
    void GetListEventRanking(bool force) override;
    void RedeemGiftCode(const std::string& code, std::function<void(const Pack&)> onSuccess,
                        std::function<void(const std::string&)> onError) override;

    // Runs the session routine's wait: call once per frame.
    void Tick();

    void TrackingLevel(int level);
    void ResetEventRanking();
    void GetLeaderboardAndPostScore();
    std::string GetReward(int top) const;
    int GetRewardIndex(int top) const;
    std::string GetAvatar(const std::string& id) const;
    std::string GetPlayerAvatar() const;
    // Another player's social picture, fetched once into `ListAvatar` under its id (ids of one or
    // two characters are built-in avatars, "default" is none).
    void LoadProfilePicture(const std::string& facebookId);
    void UpdateProfile(const UpdateProfileRequest& request);
    void ReLogIn();
    // Our own name as the board and other players see it: no row separators, no control
    // characters, at most kMaxNameLength characters.
    static std::string SafeName(const std::string& name);
    static constexpr size_t kMaxNameLength = 24;
    // Server minus device seconds by the offset rule: truncated; -599..-1 (device slightly fast) is 0.
    static int64_t OffsetRule(double serverSeconds, double deviceSeconds);
    // Seconds since 2000-01-01 of an event end given in ticks of 100 ns since 0001-01-01.
    static double StampOfTicks(int64_t ticks);
    static std::vector<int> ParseMilestones(const std::string& text);

    // ---- State read by the event screens ----
    int64_t DiffTime = 0;
    int CheatDay = 0;
    std::optional<vorn::VornEventTimeline::EventData> EventRunningData;
    std::optional<vorn::EventFinishedData> EventFinishData;
    // A ranking end claim of this run awaits the backend's answer (a fetch meanwhile settles nothing).
    bool rankingClaimInFlight = false;
    std::optional<LeaderboardData> LeaderboardRunningData;
    bool HasEventRanking = true;
    bool HasEventRush = true;
    double LBEndTime = 0;  // stamp (seconds since 2000) of the running event's end
    std::vector<int> LBRunningMileStones = kDefaultMilestones;
    std::vector<IDSprite> ListAvatar;
    std::string sprDefault = "avatar_default";
    std::string fbAvatar;  // the player's social picture once loaded
    int environment = 0;   // for ReLogIn: 0 production, 1 development
    int levelTracking = 0;
    std::vector<TaskTracking> listTaskTracking;
    double eventTimeStamp = -100000;

    // Requests sent so far (the fetch throttle's observable effect).
    int eventFetches() const { return eventFetches_; }

private:
    void OnSession();
    void OnActiveEvents(const ILiveBackend::Events& events);
    void OnFinishEvents(const ILiveBackend::Finishes& finishes);
    void OnBoard(const ILiveBackend::Rows& rows);
    void AfterEventChange();

    std::unique_ptr<ILiveBackend> backend_;
    std::function<double()> gameTime_, deviceUtc_;
    bool waitingForSession_ = false;
    bool pumpStarted_ = false;
    bool socialStarted_ = false;
    bool isLoadedLBData_ = false;
    std::string scoreType_;
    int eventFetches_ = 0;
    std::vector<std::string> picturesAsked_;  // social ids whose picture is on its way
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
