#pragma once
// The rush event: a race to 1000 points against the other players of the event's board. Its
// panel with one lane per runner, the end panel that pays the final rank's reward once, and the
// week's theme.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/GlobalTimer.h"
#include "live/LeaderboardData.h"
#include "records/KeyValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

// A rival's lane: its place on the board and its row.
struct RushUserData {
    int top = 0;
    LeaderboardRow userData;
};

// What a lane shows of a score: the race ends at the target.
int RushShownScore(int score);
// The rivals of a board (every row but ours), ordered by name, at most `lanes` of them.
std::vector<RushUserData> RushRivals(const LeaderboardData& board, size_t lanes);
// A reward text of the backend ({"Gem":50,"Coin":2000}) as a list; an unreadable text, a
// non-number amount or an overlong list gives nothing.
std::vector<KeyValue> ParseRewardObject(const std::string& text);
// The theme of a score type: RU01..RU04 pick 0..3, any other the week of the rush's start.
int RushThemeIndex(const std::string& scoreType, int startDayOfYear);

class EventRushLaneController : public engine::Component {
public:
    static constexpr float kRoadWidth = 142, kRoadExtra = 50, kMinScoreRoad = 60;
    engine::Handle<engine::ui::Text> txtName, txtScore;
    engine::Handle<engine::ui::Image> avatar;
    std::vector<engine::Handle<engine::GameObject>> medals;  // ranks 1..5
    engine::Handle<engine::GameObject> runner, road, giftBtn;
    float length = 474;
    LeaderboardElementData leaderboardElementData;

    void Init(const LeaderboardElementData& data, bool isMe);
    void OnClickGiftBtn();
};

class EventRushPanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "EventRushPanel";   // score type RU01
    static constexpr const char* kTemplate2 = "EventRushPanel2";  // the other score types
    engine::Handle<EventRushLaneController> myLane;
    std::vector<engine::Handle<engine::GameObject>> lanes;       // the rivals' lanes
    std::vector<engine::Handle<engine::GameObject>> txtTargets;  // texts of the target
    engine::Handle<engine::ui::Text> txtTime;
    engine::Handle<engine::GameObject> btnPlay, btnClaim, loading, laneGroup, infoPanel, btnTest;
    engine::Handle<engine::ui::InputField> scoreInput;  // the developer score box
    engine::Handle<engine::Animator> animator;
    std::string endPanelTemplate = "EventRushEndPanel";

    // Opens the panel in the look of the running score type, with the cached board when loaded.
    static EventRushPanelController* Open();
    void Init(const std::optional<LeaderboardData>& board);
    void OnClickPlay();
    void OnClose();
    void OnClickClaim();
    void OnClickInfo(bool active);
    void OnClickInfoOpen() { OnClickInfo(true); }
    void OnClickInfoClose() { OnClickInfo(false); }
    // Test devices only: posts the typed whole number and shows
    // the lanes again.
    void OnCheat();
    bool isLoading() const { return loading_; }

private:
    engine::Routine LoadingWait();
    engine::Routine CountDown(int64_t diffTime);
    engine::RoutineId countdown_ = 0;
    bool loading_ = false;
    bool closing_ = false;
};

class EventRushEndPanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "EventRushEndPanel";
    engine::Handle<engine::ui::Text> txtName, txtTop, txtDescription;
    engine::Handle<engine::ui::Image> avatar;
    engine::Handle<engine::Animator> animator;
    std::vector<KeyValue> keyValues;
    std::function<void()> callBack;
    bool hasReward = false;
    bool isClick = false;

    static EventRushEndPanelController* Open(const std::string& templateName, int top, const std::string& rewards);
    void Init(int top, const std::string& rewards);
    // Pays the rank's reward once and ends the rush for the player; without a reward the rush stays open.
    void OnClickClaim();
    void OnClose();

private:
    bool closing_ = false;
    int top_ = 0;
};

// The rush card on the board's order strip: the points towards 1000, the rank and the time left.
class EventRushTaskController : public engine::Component, public ITimer {
public:
    static constexpr const char* kTemplate = "EventRushTask";
    static constexpr float kBarWidth = 367, kBarHeight = 50;
    engine::Handle<engine::ui::Text> txtPoint, txtTop, txtTime;
    engine::Handle<engine::GameObject> progress, claimLook, progressLook, icon;

    void UpdateData();
    void OnClick();
    void OnTick() override;
    void OnAddTime(int) override {}
    bool IsNull() override { return false; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    TimerSubscription tick_;
};

class EventRushThemeController : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> themes;
    void Start() override;
};

void RegisterEventRush();

}  // namespace game
