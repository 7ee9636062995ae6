#pragma once
// A stand-in for an animation state player: named clips with lengths made of keyframes (scale,
// alpha, position offset, rotation), triggers that move between clips, the current clip and its
// length, and an event when a clip ends. Playing an unknown clip logs and changes nothing.
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/UiEvent.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AnimKey {
    float time = 0;
    Ease ease = Ease::Linear;  // easing from the previous key to this one
    std::optional<Vec2> scale;
    std::optional<float> alpha;
    std::optional<Vec2> position;  // local position offset
    std::optional<float> rotation;
};

struct AnimClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::string tag;   // as "Disable", for components that check the clip's tag
    std::string next;  // clip that follows when this one ends (empty: stay on the last key)
    std::vector<AnimKey> keys;
};

struct AnimTransition {
    std::string from;  // empty: from any clip
    std::string trigger;
    std::string to;
};

class Animator : public Component {
public:
    std::vector<AnimClip> clips;
    std::vector<AnimTransition> transitions;
    std::string defaultClip;
    bool unscaledTime = false;  // real time: keeps playing while the game's time is frozen
    float speed = 1;
    ui::UiEvent<const std::string&> onClipStart;  // a clip is entered (state behaviours hook here)
    ui::UiEvent<const std::string&> onClipEnd;

    // Plays a clip from its start. False (and a log line) when there is no such clip.
    bool Play(const std::string& clip);
    // Plays a clip from a point of its length (0 its start, 1 its end) and shows that point at
    // once; a looping clip wraps, another stops at its ends. Seeking within the current clip
    // does not enter it again. With `speed` 0 the look stays where it was put.
    bool Play(const std::string& clip, float normalizedTime);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void ResetAllTriggers();
    bool IsTriggerSet(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;

    const std::string& currentClip() const { return current_; }
    float currentClipLength() const;
    const std::string& currentTag() const;
    float normalizedTime() const;
    bool HasClip(const std::string& name) const { return Find(name) != nullptr; }
    // Moves the current clip by dt seconds (the engine calls it every frame).
    void Tick(double dt);

    void Start() override;
    void Update() override;

private:
    const AnimClip* Find(const std::string& name) const;
    void Sample(const AnimClip& clip, float t);
    void CheckTriggers();
    std::string current_;
    float time_ = 0;
    bool ended_ = false;
    bool started_ = false;
    std::vector<std::string> triggers_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
};

}  // namespace engine
