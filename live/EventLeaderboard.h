#pragma once
// The ranking event's screens: the leaderboard panel (the top three apart, the other rows in a
// recycling list with the player's own row pinned to the edge it scrolled past, and the rank
// animation since the last look), the end panel that claims the final rank's reward through the
// backend once, the board widget, and the reward tooltip of the ranking and rush gifts.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Widgets.h"
#include "foundation/GlobalTimer.h"
#include "live/LeaderboardData.h"
#include "records/KeyValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

class NewTaskUIController;

// A small card listing a reward map next to the button that opened it; a tap anywhere closes it.
class RewardTooltipController : public engine::Component {
public:
    static constexpr const char* kTemplate = "RewardTooltip";
    engine::Handle<engine::ui::Text> txtRewards;
    engine::Handle<engine::GameObject> card;
    static RewardTooltipController* Show(engine::GameObject& panelRoot, engine::GameObject& at, const std::vector<KeyValue>& rewards);
    // "100 Gems, 2000 Coins" as the card shows it.
    static std::string Describe(const std::vector<KeyValue>& rewards);
    void OnClose();
};

class LeaderboardPanelController;

// The point of a list row's "scroll" clip for its place (in rows from the view's top) in a view
// of `viewCells` rows.
float LeaderboardScrollTime(float position, float viewCells);

class LeaderboardElementController : public engine::Component, public engine::ui::IRecyclingCell {
public:
    static constexpr const char* kScrollClip = "scroll";
    engine::Handle<engine::ui::Text> txtRank, txtName, txtScore, txtMyName, txtMyScore;
    engine::Handle<engine::GameObject> myLook, giftBtn;
    std::vector<engine::Handle<engine::GameObject>> gifts;  // one per rank band
    engine::Handle<engine::ui::Image> avatar;
    engine::Handle<engine::Animator> animator;  // list rows only: their look follows their place
    LeaderboardElementData leaderboardElementData;
    std::vector<KeyValue> rewards;
    float currentPosition = 0;
    bool isMe = false;

    void Init(const LeaderboardElementData& data);
    void UpdateContent(int index) override;
    void UpdatePosition(float position) override;
    void OnClickGiftBtn();
    void OnEnable() override;
};

class LeaderboardPanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "LeaderboardPanel";
    static constexpr double kRowStep = 0.1, kRankHold = 0.5;

    engine::Handle<engine::ui::RecyclingList> scroller;
    engine::Handle<engine::GameObject> blocker, loading, infoPanel, btnTest;
    engine::Handle<engine::ui::InputField> scoreInput;  // the developer score box, beside the test button
    engine::Handle<LeaderboardElementController> pinUpper, pinLower, moving;
    std::vector<engine::Handle<engine::GameObject>> topViews;  // ranks 1, 2, 3
    engine::Handle<engine::ui::Text> txtTime;
    engine::Handle<engine::Animator> animator;
    std::string scrollSound = "scroll", rankSound = "rank_up";
    int startCell = 3;  // the rank of the list's first row minus one
    bool keepCell = true;
    int MyCell = -1;
    int top = 0;
    int topPos = 0;
    std::vector<LeaderboardElementData> items;  // ranks 4.. in order

    // Opens the panel with the cached board, or in its loading state.
    static LeaderboardPanelController* Open();
    void Init(const std::optional<LeaderboardData>& board);
    void UpdateData(std::vector<LeaderboardElementData> rows);
    // Scrolls so that the row of list cell `index` sits two rows below the view's top.
    void SelectCell(int index, double seconds);
    void OnClickInfo(bool active);
    void OnClickInfoOpen() { OnClickInfo(true); }
    void OnClickInfoClose() { OnClickInfo(false); }
    void OnClickPlay();
    void OnClose();
    // Test devices only: posts the typed whole number and shows
    // the board again; anything else typed posts nothing.
    void OnCheat();

    void Awake() override;
    bool isLoading() const { return loading_; }
    bool isAnimating() const { return animating_; }
    // What the last rank animation did: its start and target cells and its length.
    int animFromCell = -1, animToCell = -1;
    double animSeconds = 0;

private:
    void OnPosition(float p);
    void UpdatePins(float p);
    engine::Routine LoadingWait();
    engine::Routine RankAnimation(int targetCell, double seconds);
    engine::Routine CountDown(int64_t diffTime);
    engine::RoutineId countdown_ = 0;
    bool loading_ = false, animating_ = false, closing_ = false;
};

class LeaderboardEndPanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "LeaderboardEndPanel";
    engine::Handle<engine::ui::Text> txtName, txtTop, txtDescription;
    engine::Handle<engine::ui::Image> avatar;
    engine::Handle<engine::Animator> animator;
    std::vector<KeyValue> keyValues;
    std::function<void()> callBack;
    bool hasReward = false;
    bool isClick = false;

    static LeaderboardEndPanelController* Open(std::function<void()> callBack);
    void Start() override;
    // Claims once at the backend; on success credits the reward, on failure closes and stays pending.
    void OnClickClaim();
    void PostClaim(std::function<void()> onSuccess, std::function<void()> onFail);
    void OnClose();
    // The backend's yes for a finished event: credits the written-down claim once and saves; true
    // when it credited something.
    static bool BookRankingClaim(const std::string& eventId);

private:
    void Claim(bool paid);
    bool started_ = false, closing_ = false;
    int finishTop_ = 0;
    std::string finishMilestones_;
};

class EventLeaderboardTaskController : public engine::Component, public ITimer {
public:
    static constexpr const char* kTemplate = "EventLBTask";
    engine::Handle<engine::ui::Text> txtTop, txtTime;
    engine::Handle<engine::GameObject> icon;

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

// The developer score box of the ranking and rush panels: posts its number on a test device;
// true when it posted.
bool PostTypedScore(const engine::Handle<engine::ui::InputField>& input);

// The icon pulse of the ranking and rush widgets.
void PulseIcon(engine::GameObject* icon);
// A strip card's clock: writes the time left to `endTime` while the event runs; false once it has
// ended (the card then hides itself and says so to its event).
bool ShowTimeLeft(const engine::Handle<engine::ui::Text>& label, double endTime);
// The board's order strip a card stands on; null when the card is elsewhere.
NewTaskUIController* StripAbove(engine::GameObject& card);

void RegisterEventLeaderboard();

}  // namespace game
