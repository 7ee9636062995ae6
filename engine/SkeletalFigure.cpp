/*
 * Keeps the books for named animations on numbered tracks without drawing them. SetAnimation
 * starts an entry at once and drops the track's queue, AddAnimation only queues, and Update
 * advances each track's clock and starts what is due. Both starts go through Begin, which resets
 * the clock and adds to one history shared by the tracks.
 */
#include "engine/SkeletalFigure.h"

#include "engine/Engine.h"

namespace engine {

namespace {
const std::string kNone;
}

void SkeletalFigure::Begin(Track& t, Entry e) {
    t.current = std::move(e);
    t.playing = true;
    t.elapsed = 0;
    history_.push_back(t.current.name);
}

SkeletalFigure::Entry& SkeletalFigure::SetAnimation(int track, const std::string& name, bool loop) {
    Track& t = tracks_[track];
    t.queue.clear();
    Begin(t, Entry{name, loop, 1, 0});
    return t.current;
}

void SkeletalFigure::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    Track& t = tracks_[track];
    Entry e{name, loop, 1, delay < 0 ? 0 : delay};
    if (!t.playing) {
        // Nothing plays yet: the entry starts after its delay from now.
        t.current = Entry{};
        t.playing = false;
        t.elapsed = 0;
    }
    t.queue.push_back(std::move(e));
}

const SkeletalFigure::Entry* SkeletalFigure::Current(int track) const {
    auto it = tracks_.find(track);
    if (it == tracks_.end() || !it->second.playing) return nullptr;
    return &it->second.current;
}

const std::string& SkeletalFigure::CurrentAnimation(int track) const {
    const Entry* e = Current(track);
    return e ? e->name : kNone;
}

size_t SkeletalFigure::QueuedCount(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? 0 : it->second.queue.size();
}

void SkeletalFigure::Update() {
    const float dt = static_cast<float>(Time::deltaTime()) * timeScale;
    for (auto& [id, t] : tracks_) {
        t.elapsed += dt * (t.playing ? t.current.timeScale : 1);
        // Begin sets elapsed back to 0, so a delay counts from the start before it: with delays 1
        // and 1, a step of 2.5 starts only the first entry, while zero delays start together.
        while (!t.queue.empty() && t.elapsed >= t.queue.front().delay) {
            Entry next = std::move(t.queue.front());
            t.queue.erase(t.queue.begin());
            Begin(t, std::move(next));
        }
    }
}

}  // namespace engine
