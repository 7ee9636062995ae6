#pragma once
// Tweens: values moved over time with easing, delays, loops, sequences and callbacks. A tween runs
// on game time (frozen while the time scale is 0) unless SetRealTime is asked for. Tweens on an
// object end silently when the object is destroyed.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace ui {
class CanvasGroup;
class Graphic;
class Image;
}  // namespace ui

enum class Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InBack, OutBack, InOutBack, OutBounce, OutElastic
};
float EaseValue(Ease ease, float t);
std::optional<Ease> EaseFromName(const std::string& name);

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    virtual ~Tween() = default;
    Tween& SetEase(Ease e) { ease_ = e; return *this; }
    Tween& SetDelay(double d) { delay_ = d < 0 ? 0 : d; return *this; }
    Tween& SetRealTime(bool real = true) { realTime_ = real; return *this; }
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
    Tween& SetId(std::string id) { id_ = std::move(id); return *this; }
    Tween& SetTarget(Object* target);
    Tween& OnStart(std::function<void()> f) { onStart_ = std::move(f); return *this; }
    Tween& OnUpdate(std::function<void()> f) { onUpdate_ = std::move(f); return *this; }
    Tween& OnComplete(std::function<void()> f) { onComplete_ = std::move(f); return *this; }

    // Ends the tween; with complete, it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    bool IsActive() const { return !killed_ && !completed_; }
    bool IsPlaying() const { return IsActive() && !paused_; }
    bool realTime() const { return realTime_; }
    double duration() const { return duration_; }
    double delay() const { return delay_; }
    const std::string& id() const { return id_; }
    Object* target() const { return target_.Get(); }
    bool hasTarget() const { return hasTarget_; }
    // Total time including the delay; infinite loops count once.
    double TotalDuration() const { return delay_ + duration_ * (loops_ < 0 ? 1 : std::max(1, loops_)); }

    // Moves to `t` seconds after creation (delay included). Used by the runner and by sequences.
    void Goto(double t);
    void Advance(double dt);
    double elapsed() const { return elapsed_; }

protected:
    explicit Tween(double duration) : duration_(duration < 0 ? 0 : duration) {}
    virtual void Begin() {}             // reads the start values
    virtual void Apply(float /*eased*/) {}  // writes the value at eased progress 0..1
    virtual void Rewind() {}            // a sequence restarting its children

    friend class Sequence;
    friend struct TweenRunnerAccess;
    double duration_;
    double delay_ = 0;
    double elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    bool paused_ = false;
    bool began_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool hasTarget_ = false;
    bool owned_ = false;  // driven by a sequence, not by the runner
    long long lastLoop_ = 0;
    std::string id_;
    Handle<Object> target_;
    std::function<void()> onStart_, onUpdate_, onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

// Tweens played one after another (Append) or together (Join, Insert).
class Sequence : public Tween {
public:
    Sequence() : Tween(0) {}
    Sequence& Append(TweenPtr t);
    Sequence& Join(TweenPtr t);  // starts with the last appended one
    Sequence& Insert(double at, TweenPtr t);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> f);

protected:
    void Apply(float eased) override;
    void Rewind() override;

private:
    struct Entry {
        double start;
        TweenPtr tween;
    };
    void Add(double at, TweenPtr t);
    std::vector<Entry> entries_;
    double lastStart_ = 0;
};

namespace Tweens {
// Pivot to a world point (pixels, y up).
TweenPtr Move(GameObject* go, Vec2 world, double duration);
// One axis of the local position offset.
TweenPtr LocalMoveX(GameObject* go, float x, double duration);
TweenPtr LocalMoveY(GameObject* go, float y, double duration);
// The whole local position offset (x, y and the depth z).
TweenPtr LocalMove(GameObject* go, Vec3 local, double duration);
TweenPtr AnchorPos(GameObject* go, Vec2 anchored, double duration);
TweenPtr AnchorPosY(GameObject* go, float y, double duration);
TweenPtr Scale(GameObject* go, Vec3 scale, double duration);
TweenPtr Scale(GameObject* go, float scale, double duration);
// Shakes the scale by `punch` and returns to the start; elasticity 0..1 is the back swing.
TweenPtr PunchScale(GameObject* go, Vec3 punch, double duration, int vibrato = 10, float elasticity = 1);
TweenPtr Size(GameObject* go, Vec2 size, double duration);
TweenPtr Rotate(GameObject* go, float degrees, double duration);
// Adds `degrees` to the rotation it starts with.
TweenPtr RotateBy(GameObject* go, float degrees, double duration);
// To a world point in `jumps` arcs of `height` (world units) above the straight line.
TweenPtr Jump(GameObject* go, Vec2 world, float height, int jumps, double duration);
TweenPtr Value(float from, float to, double duration, std::function<void(float)> onValue);
TweenPtr Fade(ui::CanvasGroup* group, float alpha, double duration);
TweenPtr Fade(ui::Graphic* graphic, float alpha, double duration);
TweenPtr Fill(ui::Image* image, float amount, double duration);
// A curve from the current world position through p1 to p2.
TweenPtr Path(GameObject* go, Vec2 p1, Vec2 p2, double duration);
TweenPtr DelayedCall(double seconds, std::function<void()> f);
std::shared_ptr<Sequence> NewSequence();

// Starts running a tween built elsewhere (the factories above do this themselves).
void Play(const TweenPtr& t);
// Kills the tweens of a target (an object also ends the tweens of its components). Returns how many.
int Kill(Object* target, bool complete = false);
int Kill(const std::string& id, bool complete = false);
void KillAll();
size_t ActiveCount();
}  // namespace Tweens

}  // namespace engine
