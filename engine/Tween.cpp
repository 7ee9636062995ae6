/*
 * Animates values over time and groups such animations into sequences. The factories in Tweens
 * build a tween and hand it to a single runner component, which advances it each frame; Goto then
 * turns the absolute time into delay, loop and eased progress and passes that to Apply. A sequence
 * is itself a tween whose Apply sends its children to their own times, so the runner must skip
 * children it owns. Killed and finished tweens are only flagged, and leave the runner's list at
 * the end of its next update.
 */
#include "engine/Tween.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

// ---- Easing ----

float EaseValue(Ease ease, float t) {
    // The Back curves dip below 0 or rise above 1 on the way, and OutElastic swings past 1, so
    // callers must accept eased values outside that range.
    constexpr float kPi = 3.14159265358979f;
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    // Four parabolas that meet at 1, with low points of 0.75, 0.9375 and 0.984375 between the
    // bounces. For x = 0.5 the second applies: x becomes about -0.045 and the result about 0.766.
    auto bounceOut = [](float x) {
        constexpr float n1 = 7.5625f, d1 = 2.75f;
        if (x < 1 / d1) return n1 * x * x;
        if (x < 2 / d1) { x -= 1.5f / d1; return n1 * x * x + 0.75f; }
        if (x < 2.5f / d1) { x -= 2.25f / d1; return n1 * x * x + 0.9375f; }
        x -= 2.625f / d1;
        return n1 * x * x + 0.984375f;
    };
    // The ends are returned exactly; the OutElastic formula alone would give about 1.0005 at t =
    // 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::OutBounce: return bounceOut(t);
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    return t;
}

std::optional<Ease> EaseFromName(const std::string& name) {
    static const std::map<std::string, Ease> names = {
        {"Linear", Ease::Linear}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
        {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},
        {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},
        {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},
        {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint}, {"InBack", Ease::InBack},
        {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack}, {"OutBounce", Ease::OutBounce},
        {"OutElastic", Ease::OutElastic},
    };
    // The match is exact, including case; an unknown name gives no value rather than a default.
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// ---- Tween ----

Tween& Tween::SetTarget(Object* target) {
    target_ = Handle<Object>(target);
    // Kept beside the handle to tell a tween that never had a target, which runs on, from one
    // whose target is gone, which Goto kills.
    hasTarget_ = target != nullptr;
    return *this;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    // A finite tween is sent far past its end, so Goto applies the last value and calls
    // onComplete. An endless one never finishes in Goto, so the block below applies its end value
    // and completes it by hand.
    if (complete) Goto(TotalDuration() + 1e9 * (loops_ < 0 ? 0 : 1));
    if (complete && loops_ < 0) {
        Apply(EaseValue(ease_, 1));
        completed_ = true;
        if (onComplete_) onComplete_();
    }
    killed_ = true;
}

void Tween::Advance(double dt) {
    if (!IsActive() || paused_) return;
    Goto(elapsed_ + dt);
}

// Moves the tween to an absolute time that includes the delay; Advance and Sequence::Apply both
// end up here. Callbacks run in the order onStart, onUpdate, onComplete, and all three may fall in
// one call when the step is long.
void Tween::Goto(double t) {
    if (!IsActive()) return;
    // Checked before the delay, so a tween still waiting dies with its target too. No completion
    // callback runs in that case.
    if (hasTarget_) {
        Object* target = target_.Get();
        if (!target || target->IsDestroying()) {
            killed_ = true;
            return;
        }
    }
    elapsed_ = t;
    if (t < delay_) return;
    // Start values are read here and not at creation, so a delayed or sequenced tween starts from
    // where earlier ones left the object.
    if (!began_) {
        began_ = true;
        Begin();
        if (onStart_) onStart_();
    }
    const double local = t - delay_;
    bool done = false;
    double frac = 1;
    long long loop = 0;
    // With no length there is no progress to compute: the end value is applied at once and the
    // tween is done, unless it loops endlessly.
    if (duration_ <= 0) {
        done = loops_ >= 0;
    } else {
        const long long passed = static_cast<long long>(std::floor(local / duration_));
        const long long count = std::max(1, loops_);
        // With a duration of 2 and 3 loops, local time 5 gives loop 2 at half way. At 6, passed
        // reaches 3, so the loop stays at 2 and frac at 1, which lands on the end value however
        // far the step overshot.
        if (loops_ >= 0 && passed >= count) {
            done = true;
            loop = count - 1;
        } else {
            loop = passed;
            frac = (local - passed * duration_) / duration_;
        }
    }
    if (loop != lastLoop_) {
        // A sequence needs this to let its finished children run again in the next loop.
        if (loopType_ == LoopType::Restart) Rewind();
        lastLoop_ = loop;
    }
    // Odd loops run back along the same curve, so a Yoyo tween of 2 loops finishes on its start
    // value.
    const bool backwards = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    const float p = static_cast<float>(backwards ? 1 - frac : frac);
    Apply(EaseValue(ease_, p));
    if (onUpdate_) onUpdate_();
    if (done) {
        // Set before the callback, so code called from it already sees the tween as completed.
        completed_ = true;
        if (onComplete_) onComplete_();
    }
}

// ---- Sequence ----

void Sequence::Add(double at, TweenPtr t) {
    if (!t) return;
    t->owned_ = true;
    entries_.push_back({at, t});
    duration_ = std::max(duration_, at + t->TotalDuration());
    // Keeps the sequence's inner time even. Each add sets it again, so another ease has to be
    // chosen after the last one.
    ease_ = Ease::Linear;
}

Sequence& Sequence::Append(TweenPtr t) {
    // Remembered for Join. Appending 1 second, an interval of 0.5 and then 2 seconds puts the
    // second tween at 1.5, makes the whole 3.5 long, and a Join then starts at 1.5 as well.
    lastStart_ = duration_;
    Add(duration_, std::move(t));
    return *this;
}

Sequence& Sequence::Join(TweenPtr t) {
    Add(lastStart_, std::move(t));
    return *this;
}

Sequence& Sequence::Insert(double at, TweenPtr t) {
    Add(at, std::move(t));
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    duration_ += std::max(0.0, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    // A call without delay has no length, so it completes, and runs f, as soon as the sequence's
    // time reaches its start.
    auto cb = Tweens::DelayedCall(0, std::move(f));
    return Append(cb);
}

void Sequence::Apply(float eased) {
    const double now = eased * duration_;
    // Children are visited in the order they were added, not by start time, so of two that set the
    // same value in one step the later added wins.
    for (auto& e : entries_)
        if (now >= e.start) e.tween->Goto(now - e.start);
}

void Sequence::Rewind() {
    for (auto& e : entries_) {
        // Clears what a finished child keeps from the last pass, then goes down into nested
        // sequences through their own Rewind.
        e.tween->completed_ = false;
        e.tween->elapsed_ = 0;
        e.tween->lastLoop_ = 0;
        e.tween->Rewind();
    }
}

// ---- Runner ----

struct TweenRunnerAccess {
    static bool Owned(const Tween& t) { return t.owned_; }
};

namespace {

class TweenRunner : public Component {
public:
    std::vector<TweenPtr> tweens;
    bool updating = false;
    // Tweens started by callbacks during an update wait here, so they take their first step in the
    // next frame rather than part-way through this one.
    std::vector<TweenPtr> added;

    void Update() override {
        updating = true;
        const double game = Engine::Get().deltaTime(), real = Engine::Get().unscaledDeltaTime();
        for (size_t i = 0; i < tweens.size(); ++i) {
            Tween& t = *tweens[i];
            if (TweenRunnerAccess::Owned(t)) continue;
            // A failing callback or setter ends its own tween only; the others still advance this
            // frame.
            try {
                t.Advance(t.realTime() ? real : game);
            } catch (const std::exception& e) {
                Log().error("tween failed: {}", e.what());
                t.Kill();
            }
        }
        updating = false;
        // Owned tweens can go because their sequence shares ownership of them.
        std::erase_if(tweens, [](const TweenPtr& t) { return !t->IsActive() || TweenRunnerAccess::Owned(*t); });
        for (auto& t : added) tweens.push_back(std::move(t));
        added.clear();
    }
    void OnDestroy() override {
        tweens.clear();
        added.clear();
    }
};

Handle<TweenRunner> g_runner;

// Finds the runner or creates it on first use, and again when the old one is gone or being
// destroyed. The persistent scene is made active just for the creation, so that the runner is not
// tied to the current scene, and the former scene is put back.
TweenRunner& Runner() {
    if (TweenRunner* r = g_runner.Get(); r && !r->IsDestroying()) return *r;
    Engine& engine = Engine::Get();
    Scene& keep = engine.activeScene();
    engine.SetActiveScene(engine.persistentScene());
    GameObject* go = GameObject::Create("[Tweens]");
    engine.SetActiveScene(keep);
    g_runner = Handle<TweenRunner>(go->AddComponent<TweenRunner>());
    return *g_runner.Get();
}

// A tween made of two functions, either of which may be empty: one runs once at the start, the
// other receives the eased progress at each step.
class FnTween : public Tween {
public:
    FnTween(double d, std::function<void()> begin, std::function<void(float)> apply)
        : Tween(d), begin_(std::move(begin)), apply_(std::move(apply)) {}

protected:
    void Begin() override {
        if (begin_) begin_();
    }
    void Apply(float e) override {
        if (apply_) apply_(e);
    }

private:
    std::function<void()> begin_;
    std::function<void(float)> apply_;
};

Vec2 Lerp2(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
Vec3 Lerp3(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

// A tween of one object's transform, reading its start value when it begins.
template <class V, class Get, class Set, class Mix>
TweenPtr ObjectTween(GameObject* go, V to, double d, Get get, Set set, Mix mix) {
    // Both functions go through the handle, so neither touches an object that has been destroyed.
    // They share start, which the first fills and the second reads.
    Handle<GameObject> h(go);
    auto start = std::make_shared<V>();
    auto t = std::make_shared<FnTween>(
        d, [h, start, get] { if (GameObject* g = h.Get()) *start = get(*g); },
        [h, start, to, set, mix](float e) { if (GameObject* g = h.Get()) set(*g, mix(*start, to, e)); });
    t->SetTarget(go);
    // Already playing when returned; callers set ease, delay or callbacks on the result before the
    // runner's next update.
    Tweens::Play(t);
    return t;
}

}  // namespace

namespace Tweens {

// Does not look for duplicates: playing a tween that a factory here has already started would
// advance it twice per frame.
void Play(const TweenPtr& t) {
    if (!t) return;
    TweenRunner& r = Runner();
    if (r.updating) r.added.push_back(t);
    else r.tweens.push_back(t);
}

TweenPtr Move(GameObject* go, Vec2 world, double d) {
    return ObjectTween(go, world, d, [](GameObject& g) { return ui::WorldPosition(g); },
                       [](GameObject& g, Vec2 v) { ui::SetWorldPosition(g, v); }, Lerp2);
}

TweenPtr LocalMoveX(GameObject* go, float x, double d) {
    return ObjectTween(go, x, d, [](GameObject& g) { return g.transform.localPosition.x; },
                       [](GameObject& g, float v) { g.transform.localPosition.x = v; }, Lerp);
}

TweenPtr LocalMoveY(GameObject* go, float y, double d) {
    return ObjectTween(go, y, d, [](GameObject& g) { return g.transform.localPosition.y; },
                       [](GameObject& g, float v) { g.transform.localPosition.y = v; }, Lerp);
}

TweenPtr LocalMove(GameObject* go, Vec3 p, double d) {
    return ObjectTween(go, p, d, [](GameObject& g) { return g.transform.localPosition; },
                       [](GameObject& g, Vec3 v) { g.transform.localPosition = v; }, Lerp3);
}

TweenPtr AnchorPos(GameObject* go, Vec2 p, double d) {
    return ObjectTween(go, p, d, [](GameObject& g) { return g.transform.anchoredPosition; },
                       [](GameObject& g, Vec2 v) { g.transform.anchoredPosition = v; }, Lerp2);
}

TweenPtr AnchorPosY(GameObject* go, float y, double d) {
    return ObjectTween(go, y, d, [](GameObject& g) { return g.transform.anchoredPosition.y; },
                       [](GameObject& g, float v) { g.transform.anchoredPosition.y = v; }, Lerp);
}

TweenPtr Scale(GameObject* go, Vec3 s, double d) {
    return ObjectTween(go, s, d, [](GameObject& g) { return g.transform.localScale; },
                       [](GameObject& g, Vec3 v) { g.transform.localScale = v; }, Lerp3);
}

TweenPtr Scale(GameObject* go, float s, double d) { return Scale(go, Vec3{s, s, s}, d); }

TweenPtr PunchScale(GameObject* go, Vec3 punch, double d, int vibrato, float elasticity) {
    const float vib = static_cast<float>(std::max(1, vibrato));
    const float el = Clamp01(elasticity);
    // The target value is ignored, since the wave is zero at both ends and the scale returns to
    // its start. With vib 2, t = 0.25 gives 0.75 of the punch; t = 0.75 gives -0.25, which an
    // elasticity of 0.5 halves. At elasticity 0 it never swings to the negative side.
    auto mix = [punch, vib, el](Vec3 start, Vec3, float t) {
        float wave = std::sin(t * 3.14159265f * vib) * (1 - t);
        if (wave < 0) wave *= el;
        return start + punch * wave;
    };
    auto t = ObjectTween(go, Vec3{}, d, [](GameObject& g) { return g.transform.localScale; },
                         [](GameObject& g, Vec3 v) { g.transform.localScale = v; }, mix);
    // The wave already fades out by itself, so progress stays even.
    t->SetEase(Ease::Linear);
    return t;
}

TweenPtr Size(GameObject* go, Vec2 s, double d) {
    return ObjectTween(go, s, d, [](GameObject& g) { return g.transform.sizeDelta; },
                       [](GameObject& g, Vec2 v) { g.transform.sizeDelta = v; }, Lerp2);
}

TweenPtr Rotate(GameObject* go, float deg, double d) {
    // Interpolates the plain number without looking for the shorter way: from 350 to 10 it turns
    // back through 340 degrees.
    return ObjectTween(go, deg, d, [](GameObject& g) { return g.transform.localRotation; },
                       [](GameObject& g, float v) { g.transform.localRotation = v; }, Lerp);
}

TweenPtr RotateBy(GameObject* go, float deg, double d) {
    return ObjectTween(go, deg, d, [](GameObject& g) { return g.transform.localRotation; },
                       [](GameObject& g, float v) { g.transform.localRotation = v; },
                       [](float start, float by, float t) { return start + by * t; });
}

TweenPtr Jump(GameObject* go, Vec2 world, float height, int jumps, double d) {
    const int n = std::max(1, jumps);
    auto mix = [height, n](Vec2 start, Vec2 end, float t) {
        // The straight line eased as asked; each arc is a parabola over 1/n of the time.
        const float phase = std::clamp(t, 0.0f, 1.0f) * n;
        // Position within the current arc. With 2 jumps, t = 0.75 gives phase 1.5 and u = 0.5, the
        // top, where 4 * u * (1 - u) is 1. At the very end u is 1, so the height is back to 0.
        const float u = phase - std::floor(phase == n ? phase - 1 : phase);
        const Vec2 base = Lerp2(start, end, t);
        return Vec2{base.x, base.y + height * 4 * u * (1 - u)};
    };
    return ObjectTween(go, world, d, [](GameObject& g) { return ui::WorldPosition(g); },
                       [](GameObject& g, Vec2 v) { ui::SetWorldPosition(g, v); }, mix);
}

// Has no target of its own, so it does not stop when some object goes away; whatever onValue
// captures must outlive the tween, or the caller must kill it or set a target.
TweenPtr Value(float from, float to, double d, std::function<void(float)> onValue) {
    auto t = std::make_shared<FnTween>(d, nullptr, [from, to, onValue](float e) {
        if (onValue) onValue(Lerp(from, to, e));
    });
    Play(t);
    return t;
}

TweenPtr Fade(ui::CanvasGroup* group, float alpha, double d) {
    Handle<ui::CanvasGroup> h(group);
    auto start = std::make_shared<float>(0);
    auto t = std::make_shared<FnTween>(
        d, [h, start] { if (auto* g = h.Get()) *start = g->alpha; },
        [h, start, alpha](float e) { if (auto* g = h.Get()) g->alpha = Lerp(*start, alpha, e); });
    // The component is the target, yet killing by its game object finds this tween too, through
    // Matches.
    t->SetTarget(group);
    Play(t);
    return t;
}

TweenPtr Fade(ui::Graphic* graphic, float alpha, double d) {
    Handle<ui::Graphic> h(graphic);
    auto start = std::make_shared<float>(0);
    auto t = std::make_shared<FnTween>(
        d, [h, start] { if (auto* g = h.Get()) *start = g->color.a; },
        [h, start, alpha](float e) { if (auto* g = h.Get()) g->color.a = Lerp(*start, alpha, e); });
    t->SetTarget(graphic);
    Play(t);
    return t;
}

TweenPtr Fill(ui::Image* image, float amount, double d) {
    Handle<ui::Image> h(image);
    auto start = std::make_shared<float>(0);
    auto t = std::make_shared<FnTween>(
        d, [h, start] { if (auto* g = h.Get()) *start = g->fillAmount; },
        [h, start, amount](float e) { if (auto* g = h.Get()) g->fillAmount = Lerp(*start, amount, e); });
    t->SetTarget(image);
    Play(t);
    return t;
}

TweenPtr Path(GameObject* go, Vec2 p1, Vec2 p2, double d) {
    // Catmull-Rom through the start, p1 and p2; the ends are mirrored so the curve leaves and arrives smoothly.
    auto mix = [p1, p2](Vec2 p0, Vec2, float t) {
        // For a start of (0,0) and p1 of (10,0), the mirrored point pm is (-10,0).
        const Vec2 pm = p0 - (p1 - p0), p3 = p2 + (p2 - p1);
        auto cr = [](Vec2 a, Vec2 b, Vec2 c, Vec2 e, float u) {
            const float u2 = u * u, u3 = u2 * u;
            return (b * 2 + (c - a) * u + (a * 2 - b * 5 + c * 4 - e) * u2 + (b * 3 - a - c * 3 + e) * u3) * 0.5f;
        };
        // Each of the two stretches gets half the progress, whatever its length, and t = 0.5 is
        // exactly p1. The clamp cuts off eases that overshoot.
        const float s = std::clamp(t, 0.0f, 1.0f) * 2;
        if (s < 1) return cr(pm, p0, p1, p2, s);
        return cr(p0, p1, p2, p3, s - 1);
    };
    return ObjectTween(go, p2, d, [](GameObject& g) { return ui::WorldPosition(g); },
                       [](GameObject& g, Vec2 v) { ui::SetWorldPosition(g, v); }, mix);
}

TweenPtr DelayedCall(double seconds, std::function<void()> f) {
    auto t = std::make_shared<FnTween>(0, nullptr, nullptr);
    // The delay is the whole wait; the first step past it completes the tween and runs f. Killing
    // it with complete set runs f early, without it f is dropped.
    t->SetDelay(seconds).OnComplete(std::move(f));
    Play(t);
    return t;
}

std::shared_ptr<Sequence> NewSequence() {
    auto s = std::make_shared<Sequence>();
    // Queued while still empty, so add its parts before the runner's next update.
    Play(s);
    return s;
}

namespace {
bool Matches(const Tween& t, Object* target) {
    Object* own = t.target();
    if (!own) return false;
    if (own == target) return true;
    auto* c = dynamic_cast<Component*>(own);
    // Killing a game object's tweens includes those on its components, but killing a component's
    // leaves those on the game object.
    return c && static_cast<Object*>(&c->gameObject()) == target;
}

template <class Pred>
int KillWhere(Pred pred, bool complete) {
    if (!Engine::Exists() || !g_runner) return 0;
    TweenRunner& r = *g_runner.Get();
    int n = 0;
    for (auto* list : {&r.tweens, &r.added})
        for (size_t i = 0; i < list->size(); ++i) {
            // A copy of the pointer, and a loop by index, because Kill may run onComplete, which
            // can start new tweens and make the list grow.
            const TweenPtr t = (*list)[i];
            // Children of a sequence are passed over; they stop when the sequence itself is
            // matched and killed.
            if (t->IsActive() && !TweenRunnerAccess::Owned(*t) && pred(*t)) {
                t->Kill(complete);
                ++n;
            }
        }
    return n;
}
}  // namespace

int Kill(Object* target, bool complete) {
    if (!target) return 0;
    return KillWhere([target](const Tween& t) { return Matches(t, target); }, complete);
}

int Kill(const std::string& id, bool complete) {
    return KillWhere([&id](const Tween& t) { return t.id() == id; }, complete);
}

// Without completing them, so values stay where they are and no onComplete runs.
void KillAll() { KillWhere([](const Tween&) { return true; }, false); }

size_t ActiveCount() {
    if (!Engine::Exists() || !g_runner) return 0;
    size_t n = 0;
    for (auto* list : {&g_runner->tweens, &g_runner->added})
        for (const auto& t : *list)
            if (t->IsActive() && !TweenRunnerAccess::Owned(*t)) ++n;
    return n;
}

}  // namespace Tweens

}  // namespace engine
