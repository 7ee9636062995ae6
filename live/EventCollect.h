#pragma once
// The collect event: its widget on the board's order strip, its panel with the claim of every
// step the points reach, and the week's theme.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/SkeletalFigure.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/GlobalTimer.h"
#include "records/KeyValue.h"
#include "records/LiveopsConfig.h"

#include <string>
#include <vector>

namespace game {

class LiveopsController;

// The icon of a step: its one reward's, or the chest for several.
std::string StepIcon(const RewardsThreshold& step);

class EventCollectTaskController : public engine::Component, public ITimer {
public:
    static constexpr const char* kTemplate = "EventCollectTask";
    static constexpr float kBarWidth = 367, kBarHeight = 50;

    engine::Handle<engine::ui::Text> txtPoint, txtTime;
    engine::Handle<engine::GameObject> progress;  // the bar's fill
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::GameObject> claimLook, progressLook;
    engine::Handle<engine::SkeletalFigure> npc;

    bool isAddPoint = false;
    int point = 0;
    int pointLevel = 0;

    void UpdateData(bool isUpdateAnim);
    void OnAddPoint();
    void OnClick();

    void OnTick() override;
    void OnAddTime(int) override {}
    bool IsNull() override { return false; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine AddPointRoutine();
    TimerSubscription tick_;
};

class EventCollectPanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "EventCollectPanel";
    static constexpr float kPointBarWidth = 586.77f, kStepBarWidth = 781.42f;

    engine::Handle<engine::ui::Text> txtPoint, txtTime, txtPlay;
    engine::Handle<engine::GameObject> markers;  // the step markers' row, along the step bar
    std::string markerTemplate = "EventCollectMarker";
    engine::Handle<engine::ui::Image> rewardIcon;
    engine::Handle<engine::GameObject> pointBar, stepBar;
    engine::Handle<engine::GameObject> btnPlay, btnClaim, effect, infoPanel;
    engine::Handle<engine::ui::CanvasGroup> controls;
    engine::Handle<engine::SkeletalFigure> npc;
    engine::Handle<engine::Animator> animator;

    static EventCollectPanelController* Open(LiveopsController& live);
    void Start() override;
    void UpdateData();
    void OnClickPlay();
    void OnHide();
    void OnClickInfo(bool active);
    void OnClickInfoOpen() { OnClickInfo(true); }
    void OnClickInfoClose() { OnClickInfo(false); }
    // Credits the claimed steps' rewards, shows them, refreshes the widget and saves.
    void OnClickClaim(const std::vector<KeyValue>& rewards);
    // The claim sequence is running.
    bool claiming() const { return claiming_; }

private:
    engine::Routine IReward();
    engine::Routine CountDown();
    void ShowStepReward(const RewardsThreshold& step);
    void SetWidth(engine::GameObject* bar, float width, float height);
    bool claiming_ = false;
    bool hiding_ = false;
};

class EventCollectThemeController : public engine::Component {
public:
    static constexpr const char* kSkins[4] = {"guabao", "banh mi", "tako", "english"};
    std::vector<engine::Handle<engine::GameObject>> themes;
    engine::Handle<engine::SkeletalFigure> npc;
    void Start() override;
};

void RegisterEventCollect();

}  // namespace game
