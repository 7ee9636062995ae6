#pragma once
// A stand-in for a skeletal-animation figure: it has a skin, tracks of named animations (each with
// its loop flag and time scale), queued entries that start after a delay, a figure-wide time scale
// and a sorting order. It draws nothing itself; it records what it was asked to play, so screens
// and tests can read the current animation and the names played so far.
#include "engine/GameObject.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class SkeletalFigure : public Component {
public:
    struct Entry {
        std::string name;
        bool loop = false;
        float timeScale = 1;
        float delay = 0;  // queued entries: seconds (figure time) after the previous one started
    };

    std::string skin;
    float timeScale = 1;  // 0 freezes the figure
    int sortingOrder = 0;

    void SetSkin(const std::string& name) { skin = name; }
    // Replaces what plays on the track (and its queue); returns the new entry.
    Entry& SetAnimation(int track, const std::string& name, bool loop);
    // Queues an animation on the track, `delay` seconds after the current one started.
    void AddAnimation(int track, const std::string& name, bool loop, float delay);

    // The animation playing on a track; empty when none.
    const std::string& CurrentAnimation(int track = 0) const;
    const Entry* Current(int track = 0) const;
    size_t QueuedCount(int track = 0) const;
    // Every animation name that started playing, in order.
    const std::vector<std::string>& history() const { return history_; }

    void Update() override;

private:
    struct Track {
        Entry current;
        bool playing = false;
        float elapsed = 0;  // figure time since the current entry started
        std::vector<Entry> queue;
    };
    void Begin(Track& t, Entry e);
    std::map<int, Track> tracks_;
    std::vector<std::string> history_;
};

}  // namespace engine
