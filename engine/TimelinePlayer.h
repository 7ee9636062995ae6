#pragma once
// A timeline player over one clip of the object's animator: play from the start, pause and resume
// where it stands, and the clip's length as the timeline's duration. What happens at the end
// follows the clip: a looping clip wraps, another holds its last frame.
#include "engine/Animator.h"
#include "engine/GameObject.h"

#include <string>

namespace engine {

class TimelinePlayer : public Component {
public:
    std::string clip;  // the animator clip this timeline plays

    void Play();
    void Pause();
    void Resume();
    bool playing() const;
    // The clip's length; 0 without an animator or clip.
    double duration() const;
    double time() const;

private:
    Animator* animator() const;
    bool playing_ = false;
};

}  // namespace engine
