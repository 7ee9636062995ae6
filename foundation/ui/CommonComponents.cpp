/*
 * Small interface behaviours that keep no state in common and are joined only by the registration
 * function at the end, which enters each one under a name with the fields and methods open to
 * templates. Some are entered through those methods, others through the engine's Start, Update,
 * LateUpdate, OnEnable and OnDisable calls or from other code. Callbacks that run later, in a
 * tween, a timer or a listener, capture an engine handle and look the object up again when they
 * fire, so one destroyed in the meantime is simply skipped. A missing link or component generally
 * turns a call into a no-op.
 */
#include "foundation/ui/CommonComponents.h"

#include "engine/Delayed.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::GameObject;
using engine::Handle;

// ---- Snapping list ----

void ScrollSnapController::Start() {
    // Measures the list once, so entries added or moved afterwards are not known until Start runs
    // again. Both lists are emptied first and stay empty when there are no children, which keeps
    // Update from moving the panel.
    gOs.clear();
    goDistance.clear();
    GameObject* c = content.Get();
    if (!c || c->children().empty()) return;
    for (const auto& child : c->children()) gOs.emplace_back(child.get());
    const float x0 = c->children().front()->transform.anchoredPosition.x;
    goDistance.push_back(0);
    for (size_t i = 1; i < c->children().size(); ++i) {
        const float xi = c->children()[i]->transform.anchoredPosition.x;
        // gOs and goDistance share their indexes, so each child needs exactly one distance. With
        // entries at x 0, 300 and 600 the distances become 0, 50 and 350; the fraction is cut off
        // by the cast.
        goDistance.push_back(static_cast<int>(std::fabs(xi - x0 - kEntryOffset)));
    }
}

// The first entry with the name wins. When none matches, minGoNum keeps its value and the panel
// glides to that entry instead.
void ScrollSnapController::MoveToObject(const std::string& name) {
    for (size_t i = 0; i < gOs.size(); ++i)
        if (GameObject* go = gOs[i].Get(); go && go->name == name) {
            minGoNum = static_cast<int>(i);
            break;
        }
    ForceToMove = true;
}

void ScrollSnapController::Update() {
    GameObject* p = panel.Get();
    if (!ForceToMove || !p || goDistance.empty()) return;
    // minGoNum can be set by a template, so it is forced into the list's range here. The empty
    // list was turned away above, because clamp needs an upper bound that is not below the lower
    // one.
    const int index = std::clamp(minGoNum, 0, static_cast<int>(goDistance.size()) - 1);
    const float target = -static_cast<float>(goDistance[static_cast<size_t>(index)]);
    // Each frame covers a share of the distance still left, so the glide slows down as it arrives:
    // a frame of 0.02 s covers 5 percent. The cap at 1 keeps a frame longer than 0.4 s from
    // overshooting the target.
    const float rate = std::clamp(kSnapRate * static_cast<float>(engine::Time::deltaTime()), 0.0f, 1.0f);
    auto& pos = p->transform.anchoredPosition;
    pos.x += (target - pos.x) * rate;
    // The glide ends within 20 units of the target and the panel rests where it is, without a
    // final jump. StarDrag clears the same flag, so a drag by the player interrupts the glide.
    if (std::fabs(pos.x - target) < kStopDistance) ForceToMove = false;
}

// ---- Scroll buttons ----

void ScrollBtnController::ScrollBy(float s) {
    engine::ui::ScrollRect* view = scrollRect.Get();
    if (!view) return;
    // The step is added to the position of this moment, so a click during a running scroll counts
    // from where the view has got to and not from the earlier end point. OnLeftScroll arrives here
    // with a negated step.
    const float from = view->horizontalNormalizedPosition();
    Handle<engine::ui::ScrollRect> h(view);
    engine::Tweens::Value(from, from + s, kDuration, [h](float v) {
        if (auto* r = h.Get()) r->SetHorizontalNormalizedPosition(v);
    })->SetEase(engine::Ease::OutQuint).SetId("LeftScoll" + std::to_string(engine::Time::time()));
}

// ---- Two-state slider ----

void SliderController::SetSlideValue(int value) {
    if (auto* slider = gameObject().GetComponent<engine::ui::Slider>()) slider->SetValue(static_cast<float>(value));
}

// Maps the value to state 0 or 1, with 0.5 itself counting as 1. The state picks the handle sprite
// and the one of the first two texts that is shown; further texts are left alone, and a short
// sprite list leaves the sprite as it was.
void SliderController::OnValueChanged(float value) {
    const size_t on = value < 0.5f ? 0 : 1;
    if (auto* img = handle.Get(); img && on < handleSprites.size()) img->sprite = handleSprites[on];
    for (size_t i = 0; i < statusTexts.size() && i < 2; ++i)
        if (GameObject* go = statusTexts[i].Get()) go->SetActive(i == on);
}

// ---- Buttons ----

void DelayClickBtn::Start() {
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    button->interactable = false;
    // The delay is cut to whole milliseconds, so 1.2345 s becomes 1234 ms and the button returns
    // after 1.234 s.
    const long long ms = static_cast<long long>(delay * 1000.0f);
    Handle<engine::ui::Button> h(button);
    engine::RunAfterRealtime(static_cast<double>(ms) / 1000.0, [h] {
        if (auto* b = h.Get()) b->interactable = true;
    });
}

void DestroyClick::OnDestroyClick() {
    if (GameObject* go = Go.Get()) engine::Engine::Get().Destroy(go);
}

void CreateObject::OnCreateClick() {
    const engine::Vec2 at = engine::ui::WorldPosition(gameObject());
    GameObject* copy = engine::Templates::Instantiate(gameObjectTemplate, gameObject().parent());
    if (!copy) return;
    // The copy joins this object's parent but drops any rotation its template gave it, and it
    // takes this object's world position rather than the template's own.
    copy->transform.localRotation = 0;
    engine::ui::SetWorldPosition(*copy, at);
}

void CallbackWhenClose::OnDisable() {
    // The action is kept after it ran, so it runs again at each later switch-off until it is
    // replaced. The test is needed because calling an empty std::function throws.
    if (callBackWhenClose) callBackWhenClose();
}

// ---- Figure and animator wrappers ----

engine::SkeletalFigure* SkeletalGraphicAnimationController::figure() const {
    // Looked up afresh on each call and null when the object has no figure, which is why the
    // methods below test the result before they use it.
    return gameObject().GetComponent<engine::SkeletalFigure>();
}

void SkeletalGraphicAnimationController::SetMachineSkin(const std::string& skinName) {
    if (auto* f = figure()) f->SetSkin(skinName);
}

void SkeletalGraphicAnimationController::PlayAnimation(const std::string& name, bool loop) {
    if (auto* f = figure()) f->SetAnimation(0, name, loop);
}

void SkeletalGraphicAnimationController::PlayAnimation(const std::string& name, bool loop, float timeScale) {
    // This speed belongs to the animation entry just started, not to the figure. Pause and Resume
    // write the figure's own timeScale, so they leave it untouched.
    if (auto* f = figure()) f->SetAnimation(0, name, loop).timeScale = timeScale;
}

void SkeletalGraphicAnimationController::AddAnimation(const std::string& name, bool loop, float delay) {
    if (auto* f = figure()) f->AddAnimation(0, name, loop, delay);
}

void SkeletalGraphicAnimationController::Pause() {
    if (auto* f = figure()) f->timeScale = 0;
}

void SkeletalGraphicAnimationController::Resume() {
    // Restores originTimeScale and not the speed the figure had before Pause; code that runs a
    // figure at another speed has to set originTimeScale too.
    if (auto* f = figure()) f->timeScale = originTimeScale;
}

void SkeletalAnimatorController::PlayAnimation(const std::string& state) {
    if (auto* a = figureAnimator.Get()) a->Play(state);
}

void SkeletalAnimatorController::SetTrigger(const std::string& name) {
    if (auto* a = figureAnimator.Get()) a->SetTrigger(name);
}

void SkeletalAnimatorController::SetFloat(const std::string& name, float value) {
    if (auto* a = figureAnimator.Get()) a->SetFloat(name, value);
}

void SkeletalAnimatorController::ResetTrigger() {
    if (auto* a = figureAnimator.Get()) a->ResetAllTriggers();
}

void SkeletalAnimatorController::SetFlip(bool flip) {
    // The flag is stored even without an animator, so isFlip tells what was last asked for. The
    // mirroring replaces the whole scale of the animator's object with -1 or 1 on x and 1 on the
    // other axes.
    isFlip = flip;
    if (auto* a = figureAnimator.Get()) a->gameObject().transform.localScale = {flip ? -1.0f : 1.0f, 1, 1};
}

void SkeletalAnimatorController::SetSortingOrder(int order) {
    auto* a = figureAnimator.Get();
    if (!a) return;
    // The figure is sought on the animator's object, which need not be the object this component
    // sits on.
    if (auto* f = a->gameObject().GetComponent<engine::SkeletalFigure>()) f->sortingOrder = order;
}

// ---- State behaviours ----

void RandomDelayAnimatorState::Start() {
    auto* a = gameObject().GetComponent<engine::Animator>();
    if (!a) return;
    // Set before the listener is added, because the listener reaches the animator through this
    // handle.
    hooked_ = a;
    Handle<RandomDelayAnimatorState> self(this);
    // The event reports clips by name as they start, so the filter on `state` is what turns it
    // into a state entry. The handle to this component covers the case where the listener outlives
    // it.
    listener_ = a->onClipStart.AddListener([self](const std::string& clip) {
        auto* s = self.Get();
        if (!s || clip != s->state) return;
        if (auto* anim = s->hooked_.Get()) s->OnStateEnter(*anim);
    });
    // A state already playing when the behaviour starts counts as entered.
    if (a->currentClip() == state) OnStateEnter(*a);
}

void RandomDelayAnimatorState::OnStateEnter(engine::Animator& animator) {
    enteredAnimator = &animator;
    // A negative maxDelay counts as 0, which keeps the range in order. The draw is cut to whole
    // milliseconds: 0.15 s gives 150 ms, while anything under 1 ms gives 0 and plays the next
    // state at once, without a timer.
    const float r = engine::Random::Instance().Range(0.0f, std::max(0.0f, maxDelay));
    const long long ms = static_cast<long long>(r * 1000.0f);
    Handle<engine::Animator> h(&animator);
    // Copied so that the timer needs nothing from this component and still works after the
    // component is gone.
    const std::string next = nextState;
    if (ms <= 0) {
        animator.Play(next);
        return;
    }
    engine::RunAfterRealtime(static_cast<double>(ms) / 1000.0, [h, next] {
        if (auto* a = h.Get()) a->Play(next);
    });
}

void AutoDisableAnimator::Update() {
    auto* a = gameObject().GetComponent<engine::Animator>();
    // An animator that is already off is left alone, so the switch happens once; if other code
    // enables it again, the check resumes.
    if (!a || !a->enabled()) return;
    // One layer per animator here; an animator without clips has no layer, so all (none) are tagged.
    if (a->clips.empty() || a->currentTag() == "Disable") a->SetEnabled(false);
}

// ---- Size pop, spinner ----

void SetAnimOnOff::SetAnimOn() {
    if (GameObject* go = rectTransform.Get()) engine::Tweens::Size(go, Size, speed);
}

// Closes the box sideways to width 0 at height 190, then switches off the object holding this
// component, not just the box. Without a box there is nothing to wait for and the object goes off
// at once. Switching it on again opens the box through OnEnable.
void SetAnimOnOff::SetAnimOff() {
    GameObject* go = rectTransform.Get();
    if (!go) {
        gameObject().SetActive(false);
        return;
    }
    Handle<GameObject> self(&gameObject());
    // `speed` is passed as the tween's duration, so a larger value makes a slower pop.
    engine::Tweens::Size(go, {0, 190}, speed)->OnComplete([self] {
        if (GameObject* s = self.Get()) s->SetActive(false);
    });
}

void Rotate::Update() {
    // Scaling by the frame time keeps the spin independent of the frame rate: a frame of 0.02 s
    // turns the object by 2 degrees.
    gameObject().transform.localRotation -= kDegreesPerSecond * static_cast<float>(engine::Time::deltaTime());
}

// ---- Off-screen switch ----

bool MeshVisibleHandle::IsVisible() const {
    const engine::ui::Rect r = engine::ui::WorldRect(gameObject());
    // An object with no width and no height has an empty intersection even in the middle of the
    // screen, so it is judged by its centre point instead.
    return !r.Intersect(engine::ui::ScreenWorldRect()).Empty() || (r.width() == 0 && r.height() == 0 &&
                                                                    engine::ui::ScreenWorldRect().Contains(r.center()));
}

void MeshVisibleHandle::Apply(bool visible) {
    // Remembers the state just applied, which LateUpdate compares against. The figure follows only
    // when shouldDisableFigure is set; otherwise just the animator stops.
    visible_ = visible;
    if (auto* a = animator.Get()) a->SetEnabled(visible);
    if (shouldDisableFigure)
        if (auto* f = figureDriver.Get()) f->SetEnabled(visible);
}

void MeshVisibleHandle::Start() {
    animator = gameObject().GetComponent<engine::Animator>();
    figureDriver = gameObject().GetComponent<engine::SkeletalFigure>();
    visible_ = true;
    // On screen nothing is applied, so the components keep the enabled state they started with.
    if (!IsVisible()) Apply(false);
}

void MeshVisibleHandle::LateUpdate() {
    const bool now = IsVisible();
    // Acts only when the object crosses the screen edge, so an enabled state set by other code in
    // between is not overwritten every frame.
    if (now != visible_) Apply(now);
}

// ---- Info-bar text width ----

void SizeControl::ReSize() {
    // Recomputes both sums from nothing, so it can be called after any change to the buttons. The
    // row is switched off while the sizes are worked out and on again at the end.
    auto* row = horizontalLayoutGroup.Get();
    if (row) row->SetEnabled(false);
    sizeChildNormal = sizeChildWait = 0;
    // An index past the end counts as not shown, so the fixed waiting entries 5 and 8 can be
    // tested on a shorter list.
    const auto active = [this](size_t i) {
        const GameObject* go = i < ChildList.size() ? ChildList[i].Get() : nullptr;
        return go && go->activeInHierarchy();
    };
    int n = 0;
    // Waiting entries are left out of this count because their real width is taken below; counting
    // them here would charge the text for them twice.
    for (size_t i = 0; i < ChildList.size(); ++i)
        if (active(i) && std::find(std::begin(kWaitEntries), std::end(kWaitEntries), i) == std::end(kWaitEntries)) ++n;
    sizeChildNormal = kChildWidth * static_cast<float>(n);
    for (size_t i : kWaitEntries)  // the later entry wins when both show
        if (active(i)) sizeChildWait = ChildList[i].Get()->transform.sizeDelta.x + 5;
    // Three ordinary buttons and a waiting one 100 wide give 345 and 105, which leaves 640 - 345 -
    // 105 + 10 = 200 for the text.
    if (GameObject* text = textRect.Get()) text->transform.sizeDelta.x = kTextWidth - sizeChildNormal - sizeChildWait + 10;
    if (row) row->SetEnabled(true);
}

// ---- Registration ----

void RegisterCommonComponents() {
    using engine::Templates;
    // The strings are the names templates use, so renaming a member in code is harmless while
    // renaming its string is not. The measured lists are not offered as fields, since Start
    // rebuilds them.
    Templates::Register<ScrollSnapController>("ScrollSnapController")
        .Field("panel", &ScrollSnapController::panel)
        .Field("content", &ScrollSnapController::content)
        .Field("center", &ScrollSnapController::center)
        .Field("minGoNum", &ScrollSnapController::minGoNum)
        .Method("StarDrag", &ScrollSnapController::StarDrag)
        .Method("EndDrag", &ScrollSnapController::EndDrag);
    Templates::Register<ScrollBtnController>("ScrollBtnController")
        .Field("scrollRect", &ScrollBtnController::scrollRect)
        .Method("OnLeftScroll", &ScrollBtnController::OnLeftScroll)
        .Method("OnRightScroll", &ScrollBtnController::OnRightScroll);
    Templates::Register<SliderController>("SliderController")
        .Field("handle", &SliderController::handle)
        .Field("handleSprites", &SliderController::handleSprites)
        .Field("statusTexts", &SliderController::statusTexts)
        .Method("OnValueChanged", &SliderController::OnValueChanged);
    Templates::Register<DelayClickBtn>("DelayClickBtn").Field("delay", &DelayClickBtn::delay);
    Templates::Register<DestroyClick>("DestroyClick")
        .Field("Go", &DestroyClick::Go)
        .Method("OnDestroyClick", &DestroyClick::OnDestroyClick);
    Templates::Register<HideItseft>("HideItseft").Method("Hide", &HideItseft::Hide);
    // The template's field is called "gameObject" although the member is gameObjectTemplate; the
    // plain name would clash with the component's own gameObject().
    Templates::Register<CreateObject>("CreateObject")
        .Field("gameObject", &CreateObject::gameObjectTemplate)
        .Method("OnCreateClick", &CreateObject::OnCreateClick);
    // No field is offered because the action is a function, which code hands over through
    // SetActionAfterClose.
    Templates::Register<CallbackWhenClose>("CallbackWhenClose");
    Templates::Register<SizeControl>("SizeControl")
        .Field("horizontalLayoutGroup", &SizeControl::horizontalLayoutGroup)
        .Field("textRect", &SizeControl::textRect)
        .Field("ChildList", &SizeControl::ChildList)
        .Method("ReSize", &SizeControl::ReSize);
    Templates::Register<SkeletalGraphicAnimationController>("SkeletalGraphicAnimationController")
        .Field("originTimeScale", &SkeletalGraphicAnimationController::originTimeScale)
        .Method("Pause", &SkeletalGraphicAnimationController::Pause)
        .Method("Resume", &SkeletalGraphicAnimationController::Resume);
    Templates::Register<SkeletalAnimatorController>("SkeletalAnimatorController")
        .Field("figureAnimator", &SkeletalAnimatorController::figureAnimator)
        .Field("isFlip", &SkeletalAnimatorController::isFlip)
        .Method("ResetTrigger", &SkeletalAnimatorController::ResetTrigger);
    Templates::Register<RandomDelayAnimatorState>("RandomDelayAnimatorState")
        .Field("state", &RandomDelayAnimatorState::state)
        .Field("maxDelay", &RandomDelayAnimatorState::maxDelay)
        .Field("nextState", &RandomDelayAnimatorState::nextState);
    Templates::Register<AutoDisableAnimator>("AutoDisableAnimator");
    Templates::Register<SetAnimOnOff>("SetAnimOnOff")
        .Field("rectTransform", &SetAnimOnOff::rectTransform)
        .Field("speed", &SetAnimOnOff::speed)
        .Field("Size", &SetAnimOnOff::Size)
        .Method("SetAnimOn", &SetAnimOnOff::SetAnimOn)
        .Method("SetAnimOff", &SetAnimOnOff::SetAnimOff);
    Templates::Register<Rotate>("Rotate");
    // The animator and figure are not offered as fields, since Start finds them on the object and
    // would overwrite them.
    Templates::Register<MeshVisibleHandle>("MeshVisibleHandle")
        .Field("shouldDisableFigure", &MeshVisibleHandle::shouldDisableFigure);
}

}  // namespace game
