/*
 * Turns an animator's clip starts into tweened motion of furniture sprites. Awake hooks a listener
 * onto the animator and starts a short routine that records the rest position and sizes; the clip
 * names "Appear", "Disappear" and "Focus" then each start a timed routine that works from those
 * recorded values. The group component listens in the same way and passes the call on to its list
 * of sprites. Durations here have to fit the clip lengths in the furniture catalogue, whose clips
 * hold the time for these tweens.
 */
#include "renovation/FunitureAnim.h"

#include "engine/Tween.h"

namespace game {

namespace {
using engine::Tweens::Fade;
using engine::Tweens::LocalMoveY;
using engine::WaitSeconds;
namespace Tw = engine::Tweens;

}  // namespace

// ---- FunitureAnim ----

void FunitureAnim::Awake() {
    // The animator may start its appearing clip in the same frame the piece is made.
    if (auto* a = gameObject().GetComponent<engine::Animator>()) {
        // The listener belongs to the animator and could fire after this component is gone, so it
        // holds a handle and does nothing once that handle is empty.
        engine::Handle<FunitureAnim> self(this);
        clipListener_ = a->onClipStart.AddListener([self](const std::string& clip) {
            FunitureAnim* f = self.Get();
            if (!f) return;
            if (clip == "Appear") f->AnimOn();
            else if (clip == "Disappear") f->AnimOff();
            else if (clip == "Focus") f->AnimFocus();
        });
        listened_ = engine::Handle<engine::Animator>(a);
    }
    StartRoutine(Created());
}

void FunitureAnim::OnDestroy() {
    if (auto* a = listened_.Get()) a->onClipStart.RemoveListener(clipListener_);
    KillOwnTweens();
}

engine::Routine FunitureAnim::Created() {
    co_await WaitSeconds(0.01);
    const engine::Vec3 p = gameObject().transform.localPosition;
    currentPos = {p.x, p.y};
    FindSprite();
    // Applied after the wait and not in Awake, so code that adds the component to an active object
    // can still set OverrideScale and Scale first.
    ApplyOverrideScale();
    ready_ = true;
}

void FunitureAnim::ApplyOverrideScale() {
    if (!OverrideScale) return;
    const float s = Scale;
    // With Scale 1 the rest size is 1 by 1, the squash 1.05 by 0.95 and the stretch 0.95 by 1.05.
    defaultScale = {s, s, 0};
    ScaleX = {s + 0.05f, s - 0.05f, 0};
    ScaleY = {s - 0.05f, s + 0.05f, 0};
}

engine::ui::Graphic* FunitureAnim::FindSprite() {
    // The lookup is cached and repeated only while the handle is empty; the object itself is tried
    // before its children, and null is possible, so callers test.
    if (!sprite) {
        auto* g = gameObject().GetComponent<engine::ui::Graphic>();
        if (!g) g = gameObject().GetComponentInChildren<engine::ui::Graphic>();
        sprite = engine::Handle<engine::ui::Graphic>(g);
    }
    return sprite.Get();
}

void FunitureAnim::KillOwnTweens() {
    // Only this piece: its transform's tweens and its sprite's fades. Camera moves, reward flights
    // and counters elsewhere keep running.
    Tw::Kill(&gameObject());
    // A sprite found on a child carries its fade on another object, which needs a kill of its own.
    if (auto* s = sprite.Get(); s && &s->gameObject() != &gameObject()) Tw::Kill(&s->gameObject());
}

void FunitureAnim::AnimOn() {
    KillOwnTweens();
    StartRoutine(On());
}

void FunitureAnim::AnimOff() { StartRoutine(Off()); }

void FunitureAnim::AnimFocus() { StartRoutine(Focus()); }

engine::Routine FunitureAnim::On() {
    engine::GameObject& go = gameObject();
    if (auto* s = FindSprite()) {
        // Alpha drops at once, so the piece is not seen at full strength before the growth begins.
        s->color.a = 0;
        Fade(s, 0, 0.01);
    }
    co_await WaitSeconds(0.02);
    engine::Vec3 big{1.7f, 1.7f, 0}, normal{1.6f, 1.6f, 0};
    if (OverrideScale) {
        big = {Scale + 0.1f, Scale + 0.1f, 0};
        normal = {Scale, Scale, 0};
    }
    co_await WaitSeconds(delay);
    if (auto* s = FindSprite()) Fade(s, 1, 0.8);
    Tw::Scale(&go, big, 0.8);
    LocalMoveY(&go, Y(0.3f), 0.8);
    co_await WaitSeconds(0.8);
    Tw::Scale(&go, normal, 0.2);
    LocalMoveY(&go, Y(0), 0.2);
}

engine::Routine FunitureAnim::Off() {
    engine::GameObject& go = gameObject();
    if (auto* s = FindSprite()) Fade(s, 1, 0.01);
    co_await WaitSeconds(delay);
    go.transform.localScale = defaultScale;
    go.transform.localPosition = {currentPos.x, currentPos.y, 0};
    co_await WaitSeconds(0.02);
    Tw::Scale(&go, ScaleX, 0.15);
    co_await WaitSeconds(0.15);
    Tw::Scale(&go, ScaleY, 0.15);
    // The wait is shorter than the 0.15 s stretch, so the piece lifts off while it is still
    // stretching.
    co_await WaitSeconds(0.08);
    LocalMoveY(&go, Y(1.75f), 0.4);
    if (auto* s = FindSprite()) Fade(s, 0, 0.4);
}

engine::Routine FunitureAnim::Focus() {
    constexpr double t = 0.25;  // the bounce runs at a quarter of the squash's pace
    engine::GameObject& go = gameObject();
    co_await WaitSeconds(0.02);
    if (auto* s = FindSprite()) Fade(s, 1, 0.01);
    go.transform.localScale = defaultScale;
    go.transform.localPosition = {currentPos.x, currentPos.y, 0};
    co_await WaitSeconds(delay * t);
    Tw::Scale(&go, ScaleX, 0.3 * t);
    co_await WaitSeconds(0.3 * t);
    Tw::Scale(&go, ScaleY, 0.3 * t);
    co_await WaitSeconds(0.1 * t);
    LocalMoveY(&go, Y(0.35f), 0.3 * t);
    // The rise takes 0.075 s and this wait 0.1 s, which holds the piece at its peak for 0.025 s.
    co_await WaitSeconds(0.4 * t);
    LocalMoveY(&go, Y(0), 0.3 * t);
    co_await WaitSeconds(0.3 * t);
    Tw::Scale(&go, ScaleX, 0.3 * t);
    co_await WaitSeconds(0.3 * t);
    Tw::Scale(&go, defaultScale, 0.3 * t);
}

// ---- BigFuniture ----

void BigFuniture::Awake() {
    // The piece's animator may start its appearing clip in the frame the piece is made.
    if (!animator) animator = engine::Handle<engine::Animator>(gameObject().GetComponent<engine::Animator>());
    if (auto* a = animator.Get()) {
        engine::Handle<BigFuniture> self(this);
        clipListener_ = a->onClipStart.AddListener([self](const std::string& clip) {
            BigFuniture* b = self.Get();
            if (!b) return;
            if (clip == "Appear") b->PlayAnimOn();
            else if (clip == "Disappear") b->PlayAnimOff();
            else if (clip == "Focus") b->PlayAnimFocus();
        });
        // Kept apart from the public animator field, so that OnDestroy unhooks the animator that
        // was listened to even if the field has changed.
        listened_ = animator;
    }
}

void BigFuniture::OnDestroy() {
    if (auto* a = listened_.Get()) a->onClipStart.RemoveListener(clipListener_);
}

void BigFuniture::ForEachPart(void (FunitureAnim::*op)()) {
    for (auto& part : funitureAnims)
        if (FunitureAnim* f = part.Get()) (f->*op)();
}

void BigFuniture::PlayAnimOn() { ForEachPart(&FunitureAnim::AnimOn); }
void BigFuniture::PlayAnimOff() { ForEachPart(&FunitureAnim::AnimOff); }
void BigFuniture::PlayAnimFocus() { ForEachPart(&FunitureAnim::AnimFocus); }
void BigFuniture::PlayAnimOnLoop() { StartRoutine(Loop(&FunitureAnim::AnimOn)); }
void BigFuniture::PlayAnimOffLoop() { StartRoutine(Loop(&FunitureAnim::AnimOff)); }
void BigFuniture::PlayAnimFocusLoop() { StartRoutine(Loop(&FunitureAnim::AnimFocus)); }

engine::Routine BigFuniture::Loop(void (FunitureAnim::*op)()) {
    for (;;) {
        ForEachPart(op);
        // The gap counts from the start of the animation: growing in takes 1.02 s with no delay,
        // which leaves just under 2 s of rest.
        co_await WaitSeconds(kLoopGap);
    }
}

void BigFuniture::SetBoolFalse() {
    engine::Animator* a = animator.Get();
    if (!a) return;
    a->SetEnabled(false);
    a->SetEnabled(true);
    a->SetBool("isFocus", false);
}

}  // namespace game
