#pragma once
// The step kinds of a tutorial template and the components steps share. Each sits on one step
// object (a child of the template's StepMachine) and runs when the machine activates that object:
// - GreetingTutorialState / ConversationTutorialState: send a line to the dialog views, freeze game
//   time (optionally after a game-time delay), show the step's extra objects and wait for
//   OnClickChangeState (bound to a button, or called by an action component); then, after `delay`
//   seconds of real time, advance.
// - TimeDelayTutorialState: advance after `delay` seconds of real time.
// - WaitPanelDiscoveryTutorial: advance once no reward popup is open.
// - HideTutorialDialog: hide the dialog views each time its object is enabled.
// - TutorialFocus: raise a target above the dark layer, cut the hole for it, point the hand at it.
// - BtnSkipController: a skip button that jumps the machine to a step; DelayDestroy: removes an
//   object a real-time delay after it is enabled.
#include "engine/Animator.h"
#include "engine/Routine.h"
#include "engine/StateMachine.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Spotlight.h"
#include "foundation/MessageManager.h"

#include <string>
#include <vector>

namespace game {

// What the two dialog steps share: the pause of game time, the extra objects and the tap.
class DialogStep : public engine::Component {
public:
    int dialogType = 0;
    std::string key;  // localisation key of the line; empty: the greeting sends none
    float delay = 0;  // real seconds between the tap and the next step
    std::vector<engine::Handle<engine::GameObject>> childs;
    bool shouldPauseGame = true;
    float delayPauseGame = 0;  // game seconds before the freeze; 0: at once
    bool hasClickChangeState = false;

    // Marks the step as tapped (once per activation; ignored while the step is not active): game
    // time runs again, the extra objects hide, and `delay` real seconds later the step leaves and
    // the machine advances.
    void OnClickChangeState();
    // Whether this step froze game time and has not given it back yet.
    bool holdsPause() const { return holdsPause_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void SendLine() = 0;
    virtual const char* PauseLine() const { return nullptr; }   // null: "Time scale " and the scale
    virtual const char* ResumeLine() const { return nullptr; }
    std::string LineText() const;

private:
    void Freeze(const char* line);
    void Resume(const char* line);
    engine::Routine DelayedPause();
    engine::Routine Leave();
    bool holdsPause_ = false;
};

// One character: [type, text] or [type, text, picture].
class GreetingTutorialState : public DialogStep {
public:
    std::string npcImage;  // empty: the line carries no picture

protected:
    void SendLine() override;
};

// Two characters; the line is sent even with an empty key. A status is 0 hidden, 1 speaking,
// 2 listening.
class ConversationTutorialState : public DialogStep {
public:
    int NPC1Status = 0, NPC2Status = 0;
    std::string npcImage1, npcImage2;

protected:
    void SendLine() override;
    const char* PauseLine() const override { return "Time scale 0"; }
    const char* ResumeLine() const override { return "Time scale 1"; }
};

class TimeDelayTutorialState : public engine::Component {
public:
    float delay = 0;  // real seconds
    void Start() override;

private:
    engine::Routine Wait();
};

class WaitPanelDiscoveryTutorial : public engine::Component {
public:
    void Start() override;

private:
    engine::Routine Wait();
    engine::Handle<engine::Component> rpc;
};

class HideTutorialDialog : public engine::Component {
public:
    int dialogId = -1;
    void OnEnable() override;
};

// Brings a target forward while its step is active: lifts it into a layer of its own above the
// dark layer (raiseOrder > 0), cuts the mask's hole around it, and places the hand and the markers
// on it, the hand bobbing on real time so that it moves while game time is frozen. Everything goes
// back when the step is left. Steps that find their target on the board call SetTarget.
class TutorialFocus : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;
    engine::Handle<engine::ui::HoleMask> mask;
    engine::Handle<engine::GameObject> hand;
    std::vector<engine::Handle<engine::GameObject>> markers;
    int raiseOrder = 219;  // 0: leave the target in its layer
    engine::Vec2 handOffset{40, -60};  // world pixels from the target's centre to the fingertip
    float handBob = 24;                // how far the hand moves, world pixels
    // Hides the board's looping hand hint while the step points elsewhere.
    bool hideLoopHint = false;

    void SetTarget(engine::GameObject* go);
    engine::GameObject* targetObject() const { return target.Get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    void Release();
    engine::Handle<engine::GameObject> raised_;
    engine::TweenPtr bob_;
};

// The story skip button: jumps the machine to a step (the steps in between never run).
class BtnSkipController : public engine::Component {
public:
    engine::Handle<engine::StepMachine> machine;
    std::string TextSkip;  // the story's analytics key
    int goToStateIndex = 0;
    void OnClick();
};

class DelayDestroy : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;  // this object when not set
    int DelayMilisec = 0;
    void OnEnable() override;

private:
    engine::Routine Later();
};

// Advances the machine that owns a step object (the step's own machine is its parent's).
void AdvanceTutorial(engine::GameObject& step);

// The one-character dialog view: shows, updates or hides itself from TutorialDialog messages.
class DialogController : public engine::Component, public IMessageHandle {
public:
    int dialogType = 0;
    engine::Handle<engine::ui::Text> dialog;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> dialogPanel;
    engine::Handle<engine::ui::Image> NPCImage;
    std::vector<std::string> sprNPC;  // character pictures, by sprite name

    void Handle(const Message& message) override;
    bool hiding() const { return hideRoutine_ != 0; }

    void Awake() override;
    void OnDestroy() override;

protected:
    void StartHide();
    void CancelHide();
    void ShowPanel(bool pulse);
    void SetLine(const std::string& text);
    engine::Routine Hide();
    MessageSubscription subscription_;
    engine::RoutineId hideRoutine_ = 0;
};

// The two-character view.
class ConversationDialogController : public DialogController {
public:
    engine::Handle<engine::Animator> aniNPC1, aniNPC2;
    engine::Handle<engine::GameObject> npc1, npc2;
    engine::Handle<engine::ui::Image> NPCImage1, NPCImage1_off, NPCImage2, NPCImage2_off;
    int currentStateNPC1 = 0, currentStateNPC2 = 0;

    void Handle(const Message& message) override;

private:
    void ShowCharacter(int which, int status, const std::string& picture);
};

}  // namespace game
