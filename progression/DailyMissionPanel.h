#pragma once
// The daily missions' views: the panel with its rows and chest ladder, counting down to midnight,
// and the buttons that open it and carry the badge.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "foundation/GlobalTimer.h"

#include <string>
#include <vector>

namespace game {

class DailyMissionPanelController;

class DailyMissionUIItem : public engine::Component {
public:
    engine::Handle<engine::GameObject> goInfo, goClaimed, btnClaim, btnFind;
    engine::Handle<engine::ui::Image> imgIcon;
    engine::Handle<engine::ui::Text> txtName, txtReward, txtCount;
    engine::Handle<engine::GameObject> iconEnergy, iconGem, iconCash;
    int ID = 0;

    void SetUpData();
    void OnBtnClaimClick();
    void OnBtnFindClick();

    // What the last set-up showed (tests).
    int progress = 0;
};

class DailyMissionPanelController : public engine::Component, public ITimer {
public:
    static constexpr const char* kTemplate = "DailyMissionPanel";
    static constexpr int kMissionsShown = 10;  // the bar's full length in claimed missions

    engine::Handle<engine::ui::Text> txtTimeCOuntDown;
    std::vector<engine::Handle<engine::GameObject>> DailyMissionUIItems;
    engine::Handle<engine::ui::Image> imgBar;
    std::vector<engine::Handle<engine::GameObject>> List1, ListTick, ListCanClaim;
    engine::Handle<engine::GameObject> miniPack;
    engine::Handle<engine::Animator> animator;
    // With no rows set in the template, one row of this template per configured mission.
    std::string rowTemplate = "DailyMissionRow";
    engine::Handle<engine::GameObject> rowContent;

    // The panel over the active screen.
    static DailyMissionPanelController* Open(const std::string& templateName = kTemplate);
    // Seconds from a clock stamp to the next local midnight, and their "HH:MM:SS".
    static double SecondsToMidnight(double stamp);
    static std::string CountDownText(double seconds);

    void SetUpData();
    void CheckDailyMissionMileStone();
    void OnMilestoneRewardClick(int id);
    void OnHide();

    void OnTick() override;
    void OnAddTime(int) override {}
    bool IsNull() override { return destroyed_ || IsDestroying(); }

    void Start() override;
    void OnDestroy() override;

    bool closing = false;

private:
    void ShowTime(double now);
    TimerSubscription clock_;
    bool destroyed_ = false;
};

class DailyMissionBtn : public engine::Component {
public:
    engine::Handle<engine::GameObject> goNotification;
    std::string DailyMissionPanel = DailyMissionPanelController::kTemplate;
    bool IsOnTopBar = false;

    // The badge on every mission button of the open scenes.
    static void SetActiveNotificationAll(bool active);
    void SetActiveNotification(bool active);
    void OnBtnClick();

    void Awake() override;
    void Start() override;

    static constexpr double kIntroDelay = 1.0;  // real seconds after the button first shows

private:
    engine::Routine IntroduceLater();
};

void RegisterDailyMissionViews();

}  // namespace game
