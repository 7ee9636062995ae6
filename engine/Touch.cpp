/*
 * Keeps the list of pressed fingers and turns input events into per-frame movement, taps and
 * pinches. Events change the current positions, after BeginEvent has saved the previous ones once
 * per frame number; readers go through Fingers, which first lets SyncFrame drop stale movement.
 * The wheel adds two simulated fingers with negative indices to the same list, so drag and pinch
 * code needs no case for it. Filters hold finger indices and pick from a copy of that list.
 */
#include "engine/Touch.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/Events.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kWheelA = -1, kWheelB = -2;

long long FrameNow() { return Engine::Exists() ? Engine::Get().frameCount() : 0; }
double RealNow() { return Engine::Exists() ? Engine::Get().unscaledTime() : 0; }
}  // namespace

// ---- FingerFilter ----

void FingerFilter::AddFinger(const Finger& f) {
    if (std::find(manual_.begin(), manual_.end(), f.index) == manual_.end()) manual_.push_back(f.index);
}

void FingerFilter::RemoveFinger(const Finger& f) { std::erase(manual_, f.index); }

// Manual fingers are matched by index alone, so an added index still passes when it is lifted and
// pressed again, until it is removed.
bool FingerFilter::Accepts(const Finger& f) const {
    if (ignoreStartedOverGui && f.startedOverGui) return false;
    if (manualOnly && std::find(manual_.begin(), manual_.end(), f.index) == manual_.end()) return false;
    return true;
}

std::vector<Finger> FingerFilter::GetFingers() const {
    std::vector<Finger> out;
    for (const Finger& f : Touch::Current().Fingers())
        if (Accepts(f)) out.push_back(f);
    return out;
}

// ---- Touch ----

Touch& Touch::Current() {
    static Touch touch;
    return touch;
}

void Touch::Reset() {
    fingers_.clear();
    baseFrame_ = wheelFrame_ = -1;
    onFingerTap.RemoveAllListeners();
}

Finger* Touch::Find(int index) {
    for (Finger& f : fingers_)
        if (f.index == index) return &f;
    return nullptr;
}

bool Touch::OverGui(Vec2 screen) const {
    if (overGui) return overGui(screen);
    if (!Engine::Exists()) return false;
    GameObject* hit = ui::EventSystem::Current().RaycastScreen(screen);
    // A hit on an object that belongs to a world does not count as interface, so a press there
    // still reaches the world's gestures.
    return hit && !WorldSpace::Of(*hit);
}

// Input arrives between frames: the first event after a frame keeps where the fingers were at its end.
void Touch::BeginEvent() {
    const long long frame = FrameNow();
    // Only the first event of a frame number saves positions; saving again would lose the movement
    // reported since then.
    if (baseFrame_ == frame) return;
    for (Finger& f : fingers_) f.lastScreen = f.screen;
    baseFrame_ = frame;
}

// A frame with no input since the one before sees no movement; the wheel pair lifts a frame after
// its last notch.
void Touch::SyncFrame() {
    const long long frame = FrameNow();
    if (wheelFrame_ >= 0 && wheelFrame_ < frame - 1) {
        std::erase_if(fingers_, [](const Finger& f) { return f.simulated; });
        wheelFrame_ = -1;
    }
    // An event at frame 7 is still movement for readers in frame 8; in frame 9, 7 < 8 holds and
    // the movement is cleared.
    if (baseFrame_ < frame - 1) {
        for (Finger& f : fingers_) f.lastScreen = f.screen;
        baseFrame_ = frame - 1;
    }
}

void Touch::Down(int index, Vec2 screen) {
    BeginEvent();
    // A second press without a release ends the old finger first, so an index is never in the list
    // twice.
    if (Find(index)) Up(index, screen);
    Finger f;
    f.index = index;
    f.screen = f.lastScreen = f.startScreen = screen;
    f.startTime = RealNow();
    f.startedOverGui = OverGui(screen);
    fingers_.push_back(f);
}

void Touch::Move(int index, Vec2 screen) {
    BeginEvent();
    if (Finger* f = Find(index)) f->screen = screen;
}

void Touch::Up(int index, Vec2 screen) {
    BeginEvent();
    Finger* f = Find(index);
    if (!f) return;
    f->screen = screen;
    // Copied because the erase below invalidates the pointer; tap listeners then run with the
    // finger already gone from the list.
    const Finger released = *f;
    std::erase_if(fingers_, [index](const Finger& x) { return x.index == index; });
    const bool quick = RealNow() - released.startTime <= kTapSeconds;
    // Distance is measured from press to release, so a finger that wandered off and came back in
    // time still counts as a tap.
    if (!released.simulated && quick && (released.screen - released.startScreen).Length() <= kTapPixels)
        onFingerTap.Invoke(released);
}

void Touch::Wheel(Vec2 screen, float notches) {
    if (notches == 0 || !std::isfinite(notches)) return;
    BeginEvent();
    const long long frame = FrameNow();
    Finger* a = Find(kWheelA);
    Finger* b = Find(kWheelB);
    if (!a || !b || wheelFrame_ != frame) {
        // A fresh pair around the pointer for this frame; where it was before does not count as movement.
        std::erase_if(fingers_, [](const Finger& f) { return f.simulated; });
        const bool gui = OverGui(screen);
        for (int i : {kWheelA, kWheelB}) {
            Finger f;
            f.index = i;
            f.simulated = true;
            f.startedOverGui = gui;
            f.startTime = RealNow();
            f.screen = f.lastScreen = f.startScreen = screen + Vec2{i == kWheelA ? -kWheelRadius : kWheelRadius, 0};
            fingers_.push_back(f);
        }
        a = Find(kWheelA);
        b = Find(kWheelB);
    }
    const Vec2 centre = (a->screen + b->screen) * 0.5f;
    // One notch of +1 gives 1 / 1.1, about 0.91, moving the pair from 100 to 91 pixels off its
    // centre. More notches in the same frame multiply onto that.
    const float ratio = std::pow(kWheelStep, -notches);
    a->screen = centre + (a->screen - centre) * ratio;
    b->screen = centre + (b->screen - centre) * ratio;
    wheelFrame_ = frame;
}

std::vector<Finger> Touch::Fingers() {
    SyncFrame();
    return fingers_;
}

Vec2 Touch::ScreenDelta(const std::vector<Finger>& fingers) {
    if (fingers.empty()) return {};
    Vec2 sum;
    for (const Finger& f : fingers) sum = sum + f.ScreenDelta();
    return sum * (1.0f / static_cast<float>(fingers.size()));
}

float Touch::PinchScale(const std::vector<Finger>& fingers) {
    if (fingers.size() < 2) return 1;
    Vec2 now, before;
    for (const Finger& f : fingers) {
        now = now + f.screen;
        before = before + f.lastScreen;
    }
    const float n = static_cast<float>(fingers.size());
    now = now * (1 / n);
    before = before * (1 / n);
    float spreadNow = 0, spreadBefore = 0;
    for (const Finger& f : fingers) {
        spreadNow += (f.screen - now).Length();
        spreadBefore += (f.lastScreen - before).Length();
    }
    // With all fingers on one point, now or before, the ratio would be zero or a division by zero,
    // so the pinch counts as unchanged.
    if (spreadBefore <= 0 || spreadNow <= 0) return 1;
    // Two fingers going from 100 to 150 pixels off their centre give 300 / 200 = 1.5.
    return spreadNow / spreadBefore;
}

}  // namespace engine
