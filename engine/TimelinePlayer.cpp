/*
 * Plays, pauses and times one clip through the animator on the same object, which is looked up
 * anew on each call; the playing flag follows the calls made here, not the animator's progress.
 */
#include "engine/TimelinePlayer.h"

#include "engine/Log.h"

namespace engine {

Animator* TimelinePlayer::animator() const { return gameObject().GetComponent<Animator>(); }

void TimelinePlayer::Play() {
    Animator* a = animator();
    if (!a) {
        Log().warn("timeline on '{}' has no animator", gameObject().name);
        return;
    }
    // Speed and flag change only once the animator has accepted the clip.
    if (!a->Play(clip)) return;
    a->speed = 1;
    playing_ = true;
}

void TimelinePlayer::Pause() {
    if (Animator* a = animator()) a->speed = 0;
    playing_ = false;
}

void TimelinePlayer::Resume() {
    Animator* a = animator();
    if (!a || a->currentClip() != clip) return;  // never played: nothing to resume
    a->speed = 1;
    playing_ = true;
}

bool TimelinePlayer::playing() const { return playing_; }

double TimelinePlayer::duration() const {
    const Animator* a = animator();
    if (!a) return 0;
    for (const auto& c : a->clips)
        if (c.name == clip) return c.length;
    return 0;
}

double TimelinePlayer::time() const {
    const Animator* a = animator();
    if (!a || a->currentClip() != clip) return 0;
    // The animator's time is a fraction of the clip: 0.25 of a 4-second clip is 1 second.
    return a->normalizedTime() * a->currentClipLength();
}

}  // namespace engine
