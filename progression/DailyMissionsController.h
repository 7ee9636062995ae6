#pragma once
// The day's missions: ten counters fed by ordinary play, each claimed once for its reward, and five
// chests that every two claimed missions unlock. The player record holds the state
// (`ListDailyMission`, `DailyMissionMilstone`); this model is the only code that changes it, and
// it checks every claim itself, so a double tap or a scripted call can never pay twice.
#include "foundation/services/ProgressionSeam.h"
#include "progression/RewardGranter.h"
#include "records/DailyMissionsData.h"
#include "records/KeyValue.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class DailyMissionsController final : public IDailyMissionsController {
public:
    static constexpr const char* kConfigName = "DailyMissions";
    static constexpr const char* kLogStartKey = "LogDailyMissionStart";
    static constexpr int kLoginMission = 1;
    static constexpr int kChestCount = 5;
    static constexpr int kMissionsPerChest = 2;
    static constexpr int kClaimed = -1;
    static constexpr int kFirstLevel = 6;  // the button and the panel; progress counts at every level
    static constexpr std::array<const char*, kChestCount> kChestRewards{"209_4_1", "203_7_1", "201_7_1", "205_7_1",
                                                                         "209_4_2"};
    static constexpr const char* kChestSound = "sfx_collect_experience";

    // The model of the running game (the one installed last), or null.
    static DailyMissionsController* Instance();
    // The missions of the built-in text; none (logged) when it is missing or broken.
    static std::vector<DailyMissionsData> LoadMissions();

    explicit DailyMissionsController(std::vector<DailyMissionsData> missions);
    ~DailyMissionsController() override;
    DailyMissionsController(const DailyMissionsController&) = delete;
    DailyMissionsController& operator=(const DailyMissionsController&) = delete;

    // A new day's missions: all at 0, the login mission counted, no chest. The clock and the panel
    // both ask for it at 23:59:59; asks for the same day within two seconds are one reset.
    void ReSetDailyMissions() override;
    void OnAddDailyMissionsDataValue(int missionId, int amount) override;
    // Recomputes the badge and shows it on every mission button; true when it is on.
    bool CheckNotification() override;
    void SetActiveNotification(bool active);

    const std::vector<DailyMissionsData>& Missions() const { return missions_; }
    const DailyMissionsData* GetDailyMissionsData(int id) const;
    // The saved pair of a mission, or null; a missing or empty saved list is rebuilt first.
    KeyValue* GetDailyMissionsSave(int id);
    // The saved progress (kClaimed once claimed), or none for an unknown mission.
    std::optional<int> Progress(int id);
    int ClaimedCount();
    int Milestone() const;
    // The chest (1..5) that can be claimed now, or 0.
    int ClaimableChest();

    // Claims a finished, unclaimed mission: its first reward is credited and saved. None when the
    // mission is unknown, unfinished or already claimed.
    std::optional<GrantReport> ClaimMission(int id);
    // Claims chest `id` (1..5) only when it is the next chest and enough missions are claimed; its
    // one unit is credited and saved. Its flight starts at `from` when a screen shows it.
    bool ClaimMilestone(int id, engine::GameObject* from);

    // The amount a mission's reward shows and pays: coins are multiplied by the level.
    static int RewardAmount(const DailyMissionsData& mission, int level);

private:
    static double Now();
    std::vector<DailyMissionsData> missions_;
    long long startedDay_ = -1;  // the local day whose missions the last reset started
    double startedAt_ = 0;       // and when
};

}  // namespace game
