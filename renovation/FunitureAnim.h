#pragma once
// Squash-and-stretch for one furniture sprite: grow in (AnimOn), squash and float away (AnimOff)
// and a short bounce (AnimFocus); and BigFuniture, which drives the parts of a large piece
// together, once or every 3 s. The piece's own animator calls them when its "Appear",
// "Disappear" and "Focus" clips start, as a clip's events would.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace game {

class FunitureAnim : public engine::Component {
public:
    bool OverrideScale = false;  // use Scale instead of the built-in sizes
    float Scale = 0;
    float delay = 0;             // lead time of each animation, seconds
    // The local-position length of one room unit: the offsets below are in room units (0.3 up
    // while growing, 1.75 when floating away), and the room's positions are in reference pixels.
    float unit = 1;
    engine::Vec2 currentPos{};   // rest local position, taken just after creation
    engine::Handle<engine::ui::Graphic> sprite;
    engine::Vec3 defaultScale{1.6f, 1.6f, 0};
    engine::Vec3 ScaleX{1.65f, 1.55f, 0};  // wide squash
    engine::Vec3 ScaleY{1.55f, 1.65f, 0};  // tall stretch

    // Ends this piece's own running tweens (never anyone else's), then fades and grows it in.
    void AnimOn();
    void AnimOff();
    void AnimFocus();

    // Whether the rest position has been taken (0.01 s after creation).
    bool ready() const { return ready_; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Created();
    engine::Routine On();
    engine::Routine Off();
    engine::Routine Focus();
    engine::ui::Graphic* FindSprite();
    void ApplyOverrideScale();
    void KillOwnTweens();
    float Y(float offset) const { return currentPos.y + offset * unit; }
    bool ready_ = false;
    int clipListener_ = 0;
    engine::Handle<engine::Animator> listened_;
};

class BigFuniture : public engine::Component {
public:
    static constexpr double kLoopGap = 3.0;
    engine::Handle<engine::Animator> animator;  // the piece's own animator when left empty
    std::vector<engine::Handle<FunitureAnim>> funitureAnims;

    void PlayAnimOn();
    void PlayAnimOff();
    void PlayAnimFocus();
    void PlayAnimOnLoop();
    void PlayAnimOffLoop();
    void PlayAnimFocusLoop();
    // Disables and re-enables the animator, then clears its "isFocus".
    void SetBoolFalse();

    void Awake() override;
    void OnDestroy() override;

private:
    void ForEachPart(void (FunitureAnim::*op)());
    engine::Routine Loop(void (FunitureAnim::*op)());
    int clipListener_ = 0;
    engine::Handle<engine::Animator> listened_;
};

}  // namespace game
