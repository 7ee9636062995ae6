#pragma once
// Fingers on the screen, for gestures that are not interface events: the camera's drag and pinch
// and taps on the world. The app reports presses, moves and releases (the mouse is finger 0) and
// the wheel, which becomes a short two-finger pinch around the pointer. Every reader within one
// frame sees the same movement: from the end of the previous frame to now.
#include "engine/Math.h"
#include "engine/ui/UiEvent.h"

#include <functional>
#include <vector>

namespace engine {

struct Finger {
    int index = 0;
    Vec2 screen;       // now (pixels from the top-left corner, y down)
    Vec2 lastScreen;   // at the end of the previous frame
    Vec2 startScreen;  // where it went down
    double startTime = 0;  // real time
    bool startedOverGui = false;  // went down on the interface (not on a world object)
    bool simulated = false;       // one of the wheel's pinch pair

    Vec2 ScreenDelta() const { return screen - lastScreen; }
};

// Which fingers a gesture listens to: every finger, or only those added by hand; fingers that began
// over the interface are skipped unless told otherwise.
class FingerFilter {
public:
    bool ignoreStartedOverGui = true;
    bool manualOnly = false;

    void AddFinger(const Finger& f);
    void RemoveFinger(const Finger& f);
    void RemoveAllFingers() { manual_.clear(); }
    bool Accepts(const Finger& f) const;
    // The current fingers that pass.
    std::vector<Finger> GetFingers() const;

private:
    std::vector<int> manual_;
};

class Touch {
public:
    static constexpr double kTapSeconds = 0.3;  // real time from press to release
    static constexpr float kTapPixels = 24;     // movement allowed for a tap
    static constexpr float kWheelStep = 1.1f;   // spread ratio of one wheel notch
    static constexpr float kWheelRadius = 100;  // half the simulated fingers' spread

    static Touch& Current();

    void Down(int index, Vec2 screen);
    void Move(int index, Vec2 screen);
    void Up(int index, Vec2 screen);
    // Notches away from the user (positive) bring the simulated fingers together.
    void Wheel(Vec2 screen, float notches);

    // The fingers down now, as this frame sees them.
    std::vector<Finger> Fingers();
    // A released finger that moved little, soon after its press.
    ui::UiEvent<const Finger&> onFingerTap;

    // The average movement of the fingers this frame.
    static Vec2 ScreenDelta(const std::vector<Finger>& fingers);
    // Their spread around their centre now over that at the end of the previous frame (1 unchanged).
    static float PinchScale(const std::vector<Finger>& fingers);

    // Whether a screen point lies on the interface; by default a hit of an object outside any world.
    std::function<bool(Vec2)> overGui;

    void Reset();  // a new engine, a scene change in tests

private:
    void BeginEvent();
    void SyncFrame();
    Finger* Find(int index);
    bool OverGui(Vec2 screen) const;

    std::vector<Finger> fingers_;
    long long baseFrame_ = -1;   // the frame whose end `lastScreen` holds
    long long wheelFrame_ = -1;  // the frame after which the wheel pair was last moved
};

}  // namespace engine
