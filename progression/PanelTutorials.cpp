/*
 * Connects tutorial steps to the real panels and runs the level-up overlay and the daily mission
 * hint. The forwarders find the live panel, call the same handler its own button would use, and
 * then end the step. The overlay plays In, waits for a tap, plays Out and moves the tutorial on,
 * with canClick and leaving_ guarding the tap between the two. Its tweens are not awaited, so the
 * waits beside them must match their lengths.
 */
#include "progression/PanelTutorials.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StateMachine.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/ui/Spotlight.h"
#include "foundation/TopBarController.h"
#include "progression/BoardTutorials.h"
#include "progression/DailyMissionPanel.h"
#include "progression/PanelLevelController.h"
#include "progression/TaskDetailPanel.h"
#include "progression/TaskPanelController.h"
#include "progression/TutorialSteps.h"

#include "foundation/DataController.h"

namespace game {

using engine::GameObject;

namespace {
// The step is tapped after the panel has acted, so the next step finds what the tap opened.
void EndStep(engine::Component& c) {
    // The tap is passed on only when this object carries a DialogStep; without one the forwarder
    // still works as a plain button.
    if (c.gameObject().GetComponent<DialogStep>()) boardtutorial::TapStep(c);
}

GameObject* Obj(const engine::Handle<GameObject>& h) { return h.Get(); }

void Show(const engine::Handle<GameObject>& h, bool on) {
    if (GameObject* go = h.Get()) go->SetActive(on);
}

// With zero seconds the scale is set at once and the delay is ignored; otherwise a tween carries
// it there.
void ScaleTo(const engine::Handle<GameObject>& h, float s, double seconds, double delay = 0) {
    if (GameObject* go = h.Get()) {
        if (seconds <= 0) go->transform.localScale = {s, s, 1};
        else engine::Tweens::Scale(go, s, seconds)->SetDelay(delay);
    }
}

// A missing anchor gives a default vector instead of failing, so the animation still runs.
engine::Vec2 At(const engine::Handle<GameObject>& h) {
    GameObject* go = h.Get();
    return go ? engine::ui::WorldRect(*go).center() : engine::Vec2{};
}
}  // namespace

// ---- Forwarders ----

void TaskPanelTutorial::OnClickFinishTask() {
    auto* panel = engine::FindObjectOfType<TaskPanelController>();
    // In these forwarders a missing panel or row returns before EndStep, so the step stays open
    // and can be tapped again.
    if (!panel) return;
    TaskItemController* row = panel->GetTaskItemController(taskId);
    if (!row) return;
    row->OnBtnFinishClick();
    EndStep(*this);
}

void TaskPanelTutorial::OnTaskDetailClickFinish() {
    auto* detail = engine::FindObjectOfType<TaskDetailPanel>();
    if (!detail) return;
    detail->OnClickClaim();
    EndStep(*this);
}

void TaskPanelTutorial::OnClickCloseTaskPanel() {
    auto* panel = engine::FindObjectOfType<TaskPanelController>();
    if (!panel) return;
    panel->OnHide();
    EndStep(*this);
}

void PanelLevelTutorial::OnBtnLevelUpClick() {
    auto* panel = engine::FindObjectOfType<PanelLevelController>();
    if (!panel) return;
    // The panel was found beforehand and belongs to another object, so ending the step first does
    // not affect it. Nothing of this component may be used after the call that follows.
    EndStep(*this);
    panel->OnBtnLevelUpClick();  // may change the scene: the tutorial goes with the old one
}

void TopBarTutorial::OnClickLevelBtn() {
    auto* bar = TopBarController::Find();
    if (!bar) return;
    bar->OnClickLevelBtn();
    EndStep(*this);
}

// ---- The level-up overlay ----

void LevelUpTUT::OnEnable() {
    if (auto* t = levelTxt.Get()) t->gameObject().transform.localScale = {0, 0, 1};
    Show(TaskImg, false);
    if (GameObject* img = Obj(TaskImg)) {
        engine::ui::SetWorldPosition(*img, At(lastPos));
        img->transform.localScale = {0, 0, 1};
    }
    canClick = false;
    leaving_ = false;
    if (auto* g = group.Get()) g->alpha = 0;
    for (auto* h : {&DetailTxt, &ClickAnyWhereToCLoseTxt}) {
        Show(*h, false);
        ScaleTo(*h, 0, 0);
    }
    if (GameObject* star = Obj(StarAnimator)) {
        engine::ui::SetWorldPosition(*star, At(firstPos));
        star->transform.localScale = {1, 1, 1};
    }
    StartRoutine(In());
}

// The steps take 0.3 for the fade, duration for the star's flight and 0.3 for the number, so with
// a duration of 1 taps count after 1.6 seconds. The closing hint is still growing then, as it
// waits 0.3 for the detail text.
engine::Routine LevelUpTUT::In() {
    if (auto* g = group.Get()) engine::Tweens::Fade(g, 1, 0.3);
    co_await engine::WaitSeconds(0.3);
    if (GameObject* star = Obj(StarAnimator)) {
        engine::Tweens::Jump(star, At(midlePos), force1, 1, duration);
        engine::Tweens::RotateBy(star, 360, duration);
        engine::Tweens::Scale(star, engine::Vec3{4, 4, 0}, duration);
    }
    co_await engine::WaitSeconds(duration);
    if (auto* t = levelTxt.Get()) {
        auto* dc = DataController::Instance();
        // The level is read when the star lands, not when the overlay opens, and shows 0 without a
        // DataController.
        t->text = std::to_string(dc ? dc->Level() : 0);
        engine::Tweens::Scale(&t->gameObject(), 1.0f, 0.3);
    }
    co_await engine::WaitSeconds(0.3);
    Show(DetailTxt, true);
    ScaleTo(DetailTxt, 1, 0.3);
    Show(ClickAnyWhereToCLoseTxt, true);
    ScaleTo(ClickAnyWhereToCLoseTxt, 1, 0.3, 0.3);
    canClick = true;
}

void LevelUpTUT::OnNextClick() {
    // canClick blocks taps before In is done, and leaving_ blocks a second one from starting Out
    // twice; leaving_ stays set until the next OnEnable.
    if (!canClick || leaving_) return;
    leaving_ = true;
    StartRoutine(Out());
}

// Takes things away in reverse: hint, detail text and number for 0.3 each, then the task picture
// for 0.2, the star's flight and a 0.3 fade. With a duration of 1 that is 2.4 seconds.
engine::Routine LevelUpTUT::Out() {
    canClick = false;
    ScaleTo(ClickAnyWhereToCLoseTxt, 0, 0.3);
    co_await engine::WaitSeconds(0.3);
    ScaleTo(DetailTxt, 0, 0.3);
    co_await engine::WaitSeconds(0.3);
    if (auto* t = levelTxt.Get()) engine::Tweens::Scale(&t->gameObject(), 0.0f, 0.3);
    co_await engine::WaitSeconds(0.3);
    Show(TaskImg, true);
    if (GameObject* img = Obj(TaskImg)) engine::Tweens::Scale(img, engine::Vec3{1.2f, 1.2f, 0}, 0.2);
    co_await engine::WaitSeconds(0.2);
    if (GameObject* star = Obj(StarAnimator)) {
        engine::Tweens::Jump(star, At(lastPos), force2, 1, duration);
        engine::Tweens::RotateBy(star, 720, duration);
        engine::Tweens::Scale(star, 1.0f, duration);
    }
    Show(DetailTxt, false);
    Show(ClickAnyWhereToCLoseTxt, false);
    co_await engine::WaitSeconds(duration);
    if (GameObject* star = Obj(StarAnimator)) engine::Tweens::Scale(star, 0.0f, 0.1);
    if (auto* g = group.Get()) engine::Tweens::Fade(g, 0, 0.3);
    co_await engine::WaitSeconds(0.3);
    GameObject& self = gameObject();
    // Whether this is a tutorial step is settled while the object is still active. Advancing comes
    // last, so nothing here touches the overlay once the tutorial has moved on.
    const bool isStep = engine::StepMachine::Of(self) != nullptr;
    self.SetActive(false);
    if (isStep) AdvanceTutorial(self);
}

// ---- Daily missions ----

void DailyMissionTUT::OnIngameTUTClick() {
    // The flag is not cleared again here, so further taps neither open a second panel nor start
    // another removal.
    if (clicked_) return;
    clicked_ = true;
    if (!engine::FindObjectOfType<DailyMissionPanelController>()) DailyMissionPanelController::Open(dailyMissionPanel);
    StartRoutine(RemoveLater());
}

engine::Routine DailyMissionTUT::RemoveLater() {
    // The short wait lets the click handler return before the object it belongs to is destroyed.
    // Without a thisTUT set, the tutorial that owns this component is removed instead.
    co_await engine::WaitSeconds(0.1);
    if (GameObject* t = thisTUT.Get()) engine::Engine::Get().Destroy(t);
    else boardtutorial::DestroyTutorialOf(*this);
}

void RegisterPanelTutorials() {
    using engine::Templates;
    Templates::Register<TaskPanelTutorial>("TaskPanelTutorial")
        .Field("taskId", &TaskPanelTutorial::taskId)
        .Method("OnClickFinishTask", &TaskPanelTutorial::OnClickFinishTask)
        .Method("OnTaskDetailClickFinish", &TaskPanelTutorial::OnTaskDetailClickFinish)
        .Method("OnClickCloseTaskPanel", &TaskPanelTutorial::OnClickCloseTaskPanel);
    Templates::Register<PanelLevelTutorial>("PanelLevelTutorial").Method("OnBtnLevelUpClick", &PanelLevelTutorial::OnBtnLevelUpClick);
    Templates::Register<TopBarTutorial>("TopBarTutorial").Method("OnClickLevelBtn", &TopBarTutorial::OnClickLevelBtn);
    // The animation's anchors, jump forces and duration come from the template through these
    // names, so its timing can change without touching In or Out.
    Templates::Register<LevelUpTUT>("LevelUpTUT")
        .Field("levelTxt", &LevelUpTUT::levelTxt)
        .Field("TaskImg", &LevelUpTUT::TaskImg)
        .Field("group", &LevelUpTUT::group)
        .Field("StarAnimator", &LevelUpTUT::StarAnimator)
        .Field("DetailTxt", &LevelUpTUT::DetailTxt)
        .Field("ClickAnyWhereToCLoseTxt", &LevelUpTUT::ClickAnyWhereToCLoseTxt)
        .Field("firstPos", &LevelUpTUT::firstPos)
        .Field("midlePos", &LevelUpTUT::midlePos)
        .Field("lastPos", &LevelUpTUT::lastPos)
        .Field("force1", &LevelUpTUT::force1)
        .Field("force2", &LevelUpTUT::force2)
        .Field("duration", &LevelUpTUT::duration)
        .Method("OnNextClick", &LevelUpTUT::OnNextClick);
    Templates::Register<DailyMissionTUT>("DailyMissionTUT")
        .Field("thisTUT", &DailyMissionTUT::thisTUT)
        .Field("dailyMissionPanel", &DailyMissionTUT::dailyMissionPanel)
        .Method("OnIngameTUTClick", &DailyMissionTUT::OnIngameTUTClick);
}

}  // namespace game
