#pragma once
// Small components placed on interface objects, figures and animator states: the snapping list,
// scroll buttons, the two-state slider, the delayed button, one-line button actions, the close
// callback, the figure and animator wrappers, the state behaviours, the size pop, the spinner and
// the off-screen animation switch.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/SkeletalFigure.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

// A horizontal list that glides its panel so that a chosen entry sits at the reference position.
class ScrollSnapController : public engine::Component {
public:
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::GameObject> content;
    engine::Handle<engine::GameObject> center;
    std::vector<engine::Handle<engine::GameObject>> gOs;
    std::vector<int> goDistance;
    int minGoNum = 0;
    bool ForceToMove = false;

    static constexpr float kEntryOffset = 250;
    static constexpr float kSnapRate = 2.5f;
    static constexpr float kStopDistance = 20;

    void MoveToObject(const std::string& name);
    void StarDrag() { ForceToMove = false; }
    void EndDrag() {}

    void Start() override;
    void Update() override;
};

class ScrollBtnController : public engine::Component {
public:
    engine::Handle<engine::ui::ScrollRect> scrollRect;
    static constexpr double kDuration = 0.25;

    void OnLeftScroll(float s) { ScrollBy(-s); }
    void OnRightScroll(float s) { ScrollBy(s); }

private:
    void ScrollBy(float s);
};

class SliderController : public engine::Component {
public:
    engine::Handle<engine::ui::Image> handle;
    std::vector<std::string> handleSprites;
    std::vector<engine::Handle<engine::GameObject>> statusTexts;

    void SetSlideValue(int value);
    void OnValueChanged(float value);
};

// Keeps the button on its object unusable for `delay` seconds after it starts.
class DelayClickBtn : public engine::Component {
public:
    float delay = 0;
    void Start() override;
};

class DestroyClick : public engine::Component {
public:
    engine::Handle<engine::GameObject> Go;
    void OnDestroyClick();
};

class HideItseft : public engine::Component {
public:
    void Hide() { gameObject().SetActive(false); }
};

// Creates a copy of a template where this object is, beside it.
class CreateObject : public engine::Component {
public:
    std::string gameObjectTemplate;
    void OnCreateClick();
};

// Runs an action when its object is switched off (panels closing).
class CallbackWhenClose : public engine::Component {
public:
    std::function<void()> callBackWhenClose;
    void SetActionAfterClose(std::function<void()> action) { callBackWhenClose = std::move(action); }
    void OnDisable() override;
};

// Drives the skeletal figure on its object (the tutorials' pointing hand).
class SkeletalGraphicAnimationController : public engine::Component {
public:
    // What Resume restores; 1 so that a figure paused and resumed plays on at its normal speed.
    float originTimeScale = 1;

    void SetMachineSkin(const std::string& skinName);
    void PlayAnimation(const std::string& name, bool loop);
    void PlayAnimation(const std::string& name, bool loop, float timeScale);
    void AddAnimation(const std::string& name, bool loop, float delay);
    void Pause();
    void Resume();
    engine::SkeletalFigure* figure() const;
};

// Drives an animator-played character (the room character).
class SkeletalAnimatorController : public engine::Component {
public:
    engine::Handle<engine::Animator> figureAnimator;
    bool isFlip = false;

    void PlayAnimation(const std::string& state);
    void SetTrigger(const std::string& name);
    void SetFloat(const std::string& name, float value);
    void ResetTrigger();
    void SetFlip(bool flip);
    void SetSortingOrder(int order);
};

// Sits on an animator state (`state`): when it is entered, plays `nextState` after a random delay.
class RandomDelayAnimatorState : public engine::Component {
public:
    std::string state;
    float maxDelay = 0.2f;
    std::string nextState = "Appear";
    engine::Handle<engine::Animator> enteredAnimator;

    void Start() override;
    void OnStateEnter(engine::Animator& animator);

private:
    int listener_ = 0;
    engine::Handle<engine::Animator> hooked_;
};

// Switches its animator off once every layer's current state carries the tag "Disable".
class AutoDisableAnimator : public engine::Component {
public:
    void Update() override;
};

class SetAnimOnOff : public engine::Component {
public:
    engine::Handle<engine::GameObject> rectTransform;
    float speed = 0.5f;
    engine::Vec2 Size{190, 190};

    void OnEnable() override { SetAnimOn(); }
    void SetAnimOn();
    void SetAnimOff();
};

class Rotate : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 100;
    void Update() override;
};

// Switches the animator (and optionally the figure) off while the object is off screen.
class MeshVisibleHandle : public engine::Component {
public:
    bool shouldDisableFigure = false;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::SkeletalFigure> figureDriver;

    void Start() override;
    void LateUpdate() override;
    bool IsVisible() const;

private:
    void Apply(bool visible);
    bool visible_ = true;
};

// Fits the info bar's text to the buttons beside it: each ordinary button of the row takes 115
// units from the text, a waiting button (entries 5 and 8) its own width and 5.
class SizeControl : public engine::Component {
public:
    engine::Handle<engine::ui::HorizontalLayoutGroup> horizontalLayoutGroup;
    engine::Handle<engine::GameObject> textRect;
    std::vector<engine::Handle<engine::GameObject>> ChildList;
    float sizeChildNormal = 0;
    float sizeChildWait = 0;

    static constexpr float kChildWidth = 115;
    static constexpr float kTextWidth = 640;
    static constexpr size_t kWaitEntries[] = {5, 8};

    void ReSize();
};

void RegisterCommonComponents();

}  // namespace game
