#pragma once
// The four weekly live events: their schedule (collect and achievement on the device's local
// clock, rush and ranking in UTC corrected by the server's offset, or the backend's own window),
// the three live-operations texts, which events run now, the collect token of the week and its
// chances, teasers, the intro and end popups, and the crediting of event rewards.
#include "foundation/services/LiveSeam.h"
#include "engine/Handle.h"
#include "records/LiveopsConfig.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class APIController;
class DataController;
class EventCollectTaskController;

// Where an event reward list comes from: its analytics sources.
enum class EventRewardSource { Collect, Ranking };

// A popup the intro chain or the end chain opened, for tests and for the screens that follow it.
struct EventPopup {
    std::string kind;     // "collect_intro", "ranking_teaser", "collect_end", ...
    double endTime = 0;   // the stamp it counts down to
    bool isUTC = false;
};

class LiveopsController final : public ILiveopsController {
public:
    static constexpr int kDay = 86400;
    static constexpr int kEventLevel = 6, kRushLevel = 7, kRankingLevel = 11;
    static constexpr const char* kCollectItems[4] = {"2001_4_1", "2002_4_1", "2003_4_1", "2004_4_1"};
    static constexpr const char* kCheatCollect = "CheatEventCollect";
    static constexpr const char* kCheatAchievement = "CheatEventAchievement";

    LiveopsController();
    ~LiveopsController() override;
    LiveopsController(const LiveopsController&) = delete;
    LiveopsController& operator=(const LiveopsController&) = delete;
    // The controller of this run (the last one made), or null.
    static LiveopsController* Current();

    // ---- The seam ----
    void Init() override;
    void CheckEvent() override;
    bool IsInAchievementEvent() override { return isInAchievementEvent_; }
    // Adds play to mission `ID` and its pair `ID` + 1 (capped at their counts), with the board's toast.
    void OnAddAchievementDataValue(int ID, int value) override;
    bool CanShowEndLeaderboard() override { return CanShowEndLeaderboard({}); }
    int CollectSpawnPercent() override;
    int CollectMergePercent() override;
    std::string CollectItem() override { return collectItem_; }
    bool IsInCollectEvent() override { return isInCollectEvent_; }
    bool IsInRushEvent() override { return isInRushEvent_; }
    bool IsInLBEvent() override { return isInLBEvent_; }
    bool IsEndRush() override;
    void AddCollectPoints(int amount) override;
    void ShowEventPopups(int step) override;
    void ShowEventEndPopups() override;
    void ResetCollectProgress() override { ResetEventCollect(); }
    void ResetAchievementProgress() override { ResetEventAchievement(); }

    // ---- Schedule ----
    // Builds the week from the device clock: the local and the UTC Monday, the collect theme.
    void InitTime();
    // Moves the collect and achievement dates by the facade's CheatDay from this week's base dates
    // (a repeated call does not move them twice).
    void CheatDay();
    // The backend reported a running event (ranking or rush) from now to its end (UTC seconds
    // since 1970). Its window holds until the next report, also across a local day change.
    void SetServerWindow(bool ranking, double utcStart, double utcEnd);
    void ResetEventCollect();
    void ResetEventAchievement();
    bool IsPreLeaderboard() const;
    bool IsPreRush() const;
    bool IsEndCollect() const;
    bool IsEndAchievement() const;
    void OnClickEventCollectBtn() override;
    // The main screen's other event buttons: the event's panel while it runs, its teaser the day
    // before.
    void OnClickEventLBBtn() override;
    void OnClickEventRushBtn() override;
    void OnClickEventAchievementBtn();
    // A mission holds progress at or over its count and is not claimed yet.
    bool CheckAchievementDone() const;
    const EventAchievementMission* GetEventAchievementMission(int ID) const;
    // The progress half of OnAddAchievementDataValue: the mission whose toast shows (0 none) and
    // its stored progress.
    int AddAchievementProgress(int ID, int value, int* toastCount = nullptr);
    // The saved progress of a mission (the list is built first when empty), or null.
    KeyValue* GetAchievementSave(int ID);
    // Steps to 0 and every configured mission at "0".
    void ReSetAchievement();
    // The finished ranking event's end panel, when it has a rank and rewards to offer; the panel
    // runs `callBack` when there is nothing to credit.
    bool CanShowEndLeaderboard(std::function<void()> callBack);
    // The rush reward was claimed: the rush is over for the player until the next one.
    void OnRushClaimed() { isInRushEvent_ = false; }
    void AddRushPointsInFlight(int points) override;
    // A flight landed: the rush card counts its points (its landing refresh).
    void OnRushPointsLanded(int points) override;
    // Posted points still flying; the rush card shows the score without them.
    int RushPointsInFlight() const { return rushPointsInFlight_; }
    // A new board's card: flights of an earlier screen are gone and never land.
    void ClearRushPointsInFlight() { rushPointsInFlight_ = 0; }

    // Credits a reward list (coins, gems, energy, item ids) with the event's sources. Amounts of
    // 0 or less are skipped; item amounts are capped.
    static void GrantEventRewards(const std::vector<KeyValue>& rewards, EventRewardSource source);

    // The widget on the board, when one is shown.
    void SetCollectWidget(EventCollectTaskController* widget);
    EventCollectTaskController* collectWidget() const;

    // ---- State ----
    // Dates as seconds since 1970 of the wall-clock reading (local dates: local; server dates: UTC).
    double CollectStartTime = 0, CollectEndTime = 0, AchievementStartTime = 0, AchievementEndTime = 0;
    double RushStartTime = 0, RushEndTime = 0, LBStartTime = 0, LBEndTime = 0;
    int DayOfYear = -1;
    int CollectIndex = 0;
    float collectMergePercent = 0, collectSpawnPercent = 0;
    LiveopsConfig liveopsConfig;
    EventCollectConfig eventCollectConfig;
    EventAchievementConfig eventAchievementConfig;
    bool IsShowEndCollect = false, IsShowEndAchievement = false, IsShowEndRush = false;
    bool IsCheatShowCollect = false, IsCheatShowAchievement = false;
    bool hasShowIntroCollectThis = false;
    // Popups shown by the chains, in order.
    std::vector<EventPopup> shownPopups;

    // Seconds since 2000-01-01 of a date on this class's base.
    static double Stamp(double epoch);
    // Now on the three clocks: local, device UTC and server (device UTC plus the facade's offset).
    double LocalNow() const;
    double UtcNow() const;
    double ServerNow() const;
    int64_t DiffTime() const;
    // Whole seconds from now to an event's end, with a server offset (the facade's, or one taken
    // when a panel opened); negative once it has passed.
    int SecondsUntil(double endTime, int64_t diffTime) const {
        return static_cast<int>(Stamp(endTime) - Stamp(UtcNow()) - static_cast<double>(diffTime));
    }

private:
    void OpenPopup(const EventPopup& popup, std::function<void()> onClose);
    std::string collectItem_ = kCollectItems[0];
    int rushPointsInFlight_ = 0;
    bool isInCollectEvent_ = false, isInAchievementEvent_ = false, isInRushEvent_ = false, isInLBEvent_ = false;
    double baseCollectStart_ = 0, baseAchievementStart_ = 0;
    bool rushFromBackend_ = false, lbFromBackend_ = false;
    double backendRushStart_ = 0, backendRushEnd_ = 0, backendLBStart_ = 0, backendLBEnd_ = 0;
    engine::Handle<EventCollectTaskController> collectWidget_;
};

}  // namespace game
