#pragma once
// Tutorial steps over the panels: forwarders that press a panel's own button from a tutorial's
// button (each does nothing when its panel is not open), the level-up overlay that celebrates a new
// level, and the daily missions' one-tap introduction.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace game {

// The order list and its detail panel.
class TaskPanelTutorial : public engine::Component {
public:
    std::string taskId;
    void OnClickFinishTask();
    void OnTaskDetailClickFinish();
    void OnClickCloseTaskPanel();
};

class PanelLevelTutorial : public engine::Component {
public:
    void OnBtnLevelUpClick();
};

class TopBarTutorial : public engine::Component {
public:
    void OnClickLevelBtn();
};

// The level-up overlay: a star jumps in, the new level appears, and a tap anywhere (once the
// in-animation is over) plays it out; then its object switches off and, on a tutorial step, the
// tutorial moves on. Its waits are on game time. Taps during either animation are ignored.
class LevelUpTUT : public engine::Component {
public:
    engine::Handle<engine::ui::Text> levelTxt;
    engine::Handle<engine::GameObject> TaskImg;
    engine::Handle<engine::ui::CanvasGroup> group;
    engine::Handle<engine::GameObject> StarAnimator;
    engine::Handle<engine::GameObject> DetailTxt, ClickAnyWhereToCLoseTxt;
    engine::Handle<engine::GameObject> firstPos, midlePos, lastPos;
    float force1 = 200, force2 = 200;  // jump heights, world pixels
    float duration = 0.5f;             // game seconds
    bool canClick = false;

    void OnNextClick();
    void OnEnable() override;

private:
    engine::Routine In();
    engine::Routine Out();
    bool leaving_ = false;
};

// The daily missions' introduction: its tap opens the daily-mission panel and removes the tutorial.
class DailyMissionTUT : public engine::Component {
public:
    engine::Handle<engine::GameObject> thisTUT;  // the tutorial's root when unset
    std::string dailyMissionPanel = "DailyMissionPanel";
    void OnIngameTUTClick();

private:
    engine::Routine RemoveLater();
    bool clicked_ = false;
};

void RegisterPanelTutorials();

}  // namespace game
