/*
 * Plays one clip at a time on its object, writing the sampled scale, position, rotation and alpha
 * straight into it. Update feeds scaled time to Tick, which samples the clip, wraps loops, and at
 * the end of other clips raises onClipEnd and moves on to the next clip. Triggers are remembered
 * by name and consumed by the first fitting transition, which starts its clip through Play.
 */
#include "engine/Animator.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {

const AnimClip* Animator::Find(const std::string& name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Restarts from 0 even if the clip is already playing. An unknown name leaves the current clip
// running. Listeners are told last, when the new state is in place.
bool Animator::Play(const std::string& clip) {
    const AnimClip* c = Find(clip);
    if (!c) {
        Log().warn("animator on '{}' has no clip '{}'", gameObject().name, clip);
        return false;
    }
    current_ = clip;
    time_ = 0;
    ended_ = false;
    Sample(*c, 0);
    onClipStart.Invoke(clip);
    return true;
}

bool Animator::Play(const std::string& clip, float normalizedTime) {
    const AnimClip* c = Find(clip);
    if (!c) {
        Log().warn("animator on '{}' has no clip '{}'", gameObject().name, clip);
        return false;
    }
    const bool entering = current_ != clip;
    // A NaN would pass through both floor and clamp and spoil the clock, so non-finite input
    // becomes 0.
    float u = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    // Looping clips wrap, so 1.25 becomes 0.25 and -0.25 becomes 0.75; others stop at their ends.
    if (c->loop) u -= std::floor(u);
    else u = std::clamp(u, 0.0f, 1.0f);
    current_ = clip;
    time_ = u * c->length;
    ended_ = false;
    Sample(*c, time_);
    // Seeking within the current clip raises no start event.
    if (entering) onClipStart.Invoke(clip);
    return true;
}

void Animator::SetTrigger(const std::string& name) {
    // Stored once however often it is set; without a fitting transition it stays set for a later
    // check.
    if (!IsTriggerSet(name)) triggers_.push_back(name);
    CheckTriggers();
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }
void Animator::ResetAllTriggers() { triggers_.clear(); }
bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::currentClipLength() const {
    const AnimClip* c = Find(current_);
    return c ? c->length : 0.0f;
}

const std::string& Animator::currentTag() const {
    static const std::string none;
    const AnimClip* c = Find(current_);
    return c ? c->tag : none;
}

float Animator::normalizedTime() const {
    const float len = currentClipLength();
    // A missing or zero-length clip reports 1, as if finished, which also avoids dividing by zero.
    return len > 0 ? time_ / len : 1.0f;
}

void Animator::CheckTriggers() {
    for (const auto& tr : transitions) {
        // An empty source matches any current clip. List order decides between several fits, and
        // one check takes a single transition.
        if (!tr.from.empty() && tr.from != current_) continue;
        if (!IsTriggerSet(tr.trigger)) continue;
        // Cleared before Play, so a start listener that sets the same trigger again does not have
        // it wiped afterwards.
        ResetTrigger(tr.trigger);
        Play(tr.to);
        return;
    }
}

void Animator::Start() {
    started_ = true;
    // A clip played before Start is not replaced by the default.
    if (current_.empty() && !defaultClip.empty()) Play(defaultClip);
}

void Animator::Update() { Tick((unscaledTime ? Engine::Get().unscaledDeltaTime() : Engine::Get().deltaTime()) * speed); }

void Animator::Tick(double dt) {
    const AnimClip* c = Find(current_);
    if (!c || ended_) return;
    time_ += static_cast<float>(dt);
    if (time_ < c->length) {
        Sample(*c, time_);
        return;
    }
    if (c->loop && c->length > 0) {
        // Keeps the overshoot: a 2-second loop at 2.3 continues from 0.3. A zero-length loop skips
        // this branch and ends like a normal clip.
        time_ = std::fmod(time_, c->length);
        Sample(*c, time_);
        return;
    }
    time_ = c->length;
    Sample(*c, time_);
    ended_ = true;
    // Copied because an end listener may start another clip or change the clip data.
    const std::string name = c->name, next = c->next;
    onClipEnd.Invoke(name);
    // Follows on only if the listener left this clip ended; replaying it clears ended_ and cancels
    // the step.
    if (!next.empty() && current_ == name && ended_) Play(next);
}

namespace {
// Finds the neighbouring keys that carry this property, so properties may be keyed at different
// times. Keys must be in ascending time order. Outside the keyed range the nearest value holds,
// and the later key supplies the easing. Between keys at 0 and 0.5, t = 0.25 gives 0.5 before
// easing.
template <class V, class Get>
std::optional<V> Interpolate(const std::vector<AnimKey>& keys, float t, Get get) {
    const AnimKey* before = nullptr;
    const AnimKey* after = nullptr;
    for (const auto& k : keys) {
        if (!get(k)) continue;
        if (k.time <= t) before = &k;
        else if (!after) after = &k;
    }
    if (!before && !after) return std::nullopt;
    if (!before) return *get(*after);
    if (!after) return *get(*before);
    const float span = after->time - before->time;
    const float u = EaseValue(after->ease, span > 0 ? (t - before->time) / span : 1.0f);
    const V a = *get(*before), b = *get(*after);
    if constexpr (std::is_same_v<V, float>) return Lerp(a, b, u);
    else return V{Lerp(a.x, b.x, u), Lerp(a.y, b.y, u)};
}
}  // namespace

// A property with no keys in the clip keeps its present value on the object, as does the z scale.
void Animator::Sample(const AnimClip& clip, float t) {
    GameObject& go = gameObject();
    if (auto s = Interpolate<Vec2>(clip.keys, t, [](const AnimKey& k) { return k.scale; }))
        go.transform.localScale = {s->x, s->y, go.transform.localScale.z};
    if (auto p = Interpolate<Vec2>(clip.keys, t, [](const AnimKey& k) { return k.position; })) {
        go.transform.localPosition.x = p->x;
        go.transform.localPosition.y = p->y;
    }
    if (auto r = Interpolate<float>(clip.keys, t, [](const AnimKey& k) { return k.rotation; })) go.transform.localRotation = *r;
    if (auto a = Interpolate<float>(clip.keys, t, [](const AnimKey& k) { return k.alpha; })) {
        // A canvas group takes precedence; the graphic's own alpha is written only without one.
        if (auto* group = go.GetComponent<ui::CanvasGroup>()) group->alpha = *a;
        else if (auto* g = go.GetComponent<ui::Graphic>()) g->color.a = *a;
    }
}

}  // namespace engine
