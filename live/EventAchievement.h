#pragma once
// The achievement event: eight missions in pairs that count ordinary play, claimed for points
// that unlock a ladder of steps. Its panel (mission rows sorted by how near they are, the step
// markers and the bar), and its widget on the board's order strip.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/CommonComponents.h"
#include "engine/SkeletalFigure.h"
#include "engine/ui/Graphic.h"
#include "foundation/GlobalTimer.h"
#include "records/LiveopsConfig.h"

#include <string>
#include <vector>

namespace game {

// Where points stand on the ladder: the first step not reached yet (-1 past the last), the
// points that step's band spans and how far into it the points are (both 0 past the last).
struct AchievementBand {
    int step = -1;
    int band = 0, inBand = 0;
};
AchievementBand AchievementBandOf(const std::vector<RewardsThreshold>& steps, int points);

// The panel's bar: its width (hidden past the last step) and the point mark's width.
struct AchievementBar {
    bool shown = false;
    float width = 0;
    float pointMark = 0;
};
AchievementBar AchievementPanelBar(const std::vector<RewardsThreshold>& steps, int points);

// A row's sort key: claimed rows last, otherwise the fuller the row, the earlier.
int AchievementMissionScore(const EventAchievementMission& mission, int progress);

class EventAchievementElementController : public engine::Component {
public:
    int ID = 0;
    engine::Handle<engine::GameObject> claimed, btnClaim, progressObject;
    engine::Handle<engine::ui::Text> txtName, txtReward, txtCount;
    engine::Handle<engine::GameObject> progressFill;
    EventAchievementMission data;
    int Score = 0;

    static constexpr float kFillWidth = 300, kFillHeight = 36;

    // False when the configuration has no such mission (the row hides).
    bool SetUpData();
    void OnBtnClaimClick();
    void OnCheat();

private:
    bool cheat_ = false;
};

class EventAchievementPanelController;

class EventAchievementRewardController : public engine::Component {
public:
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Text> txtThreshold, txtAmount;
    engine::Handle<engine::GameObject> btnClaim, tick;
    int index = 0;
    engine::Handle<EventAchievementPanelController> panel;

    void SetUpData(int index, const std::string& iconName, const std::string& txtThreshold, const std::string& txtAmount);
    void CheckReward();
    void OnClick();
};

class EventAchievementPanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "EventAchievementPanel";
    static constexpr float kMarkerSpan = 1600, kBarSpan = 1630, kBarHeight = 50;
    static constexpr float kPointMarkShown = 212.215f, kPointMarkFull = 746;

    engine::Handle<engine::ui::Text> txtTime, txtPoint;
    std::string markerTemplate = "EventAchievementMarker";
    engine::Handle<engine::GameObject> markerContainer, pointMark, progressBar;
    engine::Handle<engine::SkeletalFigure> npc;
    std::vector<engine::Handle<engine::GameObject>> EventAchievementElements;  // the rows
    engine::Handle<EventAchievementRewardController> lastMarker;
    engine::Handle<engine::GameObject> tutorial, infoPanel, arrowLeft, arrowRight, btnTest;
    engine::Handle<engine::ui::ScrollRect> missionScroll;  // the mission rows, scrolling sideways
    engine::Handle<ScrollBtnController> scrollButtons;     // the arrows' scroll
    static constexpr float kArrowStep = 0.5f;
    engine::Handle<engine::Animator> animator;
    std::vector<engine::Handle<EventAchievementRewardController>> rewardThresholds;

    static EventAchievementPanelController* Open();
    void Start() override;
    void UpdateData();
    // Pays the next step once the points reach it; an early or out-of-range claim does nothing.
    void OnClaimThreshold();
    void OnClickPlay();
    void OnHide();
    void OnClickInfo(bool active);
    void OnClickInfoOpen() { OnClickInfo(true); }
    void OnClickInfoClose() { OnClickInfo(false); }
    void OnCloseTutorial();
    // The arrows show where there is more to scroll to, and only when the rows are wider than the view.
    void OnScrollValueChange(float position);
    void OnClickArrowLeft();
    void OnClickArrowRight();
    void OnCheat();
    bool isHiding() const { return hiding_; }

private:
    engine::Routine CountDown();
    bool started_ = false;
    bool hiding_ = false;
};

class EventAchievementTaskController : public engine::Component, public ITimer {
public:
    static constexpr const char* kTemplate = "EventAchievementTask";
    static constexpr float kBarWidth = 367, kBarHeight = 50;

    engine::Handle<engine::ui::Text> txtPoint, txtTime;
    engine::Handle<engine::GameObject> progress;
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::GameObject> claimLook, progressLook;
    engine::Handle<engine::SkeletalFigure> npc;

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

void RegisterEventAchievement();

}  // namespace game
