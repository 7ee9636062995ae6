#pragma once
// Components for trying things out on a device: a gesture log, a first-run file, a child that
// follows its holder's enabled state, and an object that flies off. None is needed for play; a
// template places them where a tester wants them.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <map>
#include <string>

namespace game {

// Logs taps and swipes of the fingers and moves or turns `player` with each swipe.
class HmEasyController : public engine::Component {
public:
    enum class Swipe { None, Right, Down, Left, Up };

    engine::Handle<engine::GameObject> player;
    engine::Vec2 fp{}, lp{};  // first and last point of the finger being followed (screen pixels)
    float angle = 0;          // degrees: 0 up, 90 right
    float swipeDistanceX = 0, swipeDistanceY = 0;
    float playerYaw = 0;      // the turn about the vertical axis the swipes ask for

    static constexpr float kMinSwipe = 40;
    static constexpr double kDoubleTapSeconds = 0.3;

    // The swipe from `from` to `to` (screen pixels, y down) and its angle; None below 40 pixels on
    // the axis that counts or outside every sector.
    static Swipe Classify(engine::Vec2 from, engine::Vec2 to, float* angleOut = nullptr);

    void Update() override;

private:
    void Began(engine::Vec2 at);
    void Ended();
    std::map<int, engine::Vec2> down_;  // fingers seen last frame, with their last points
    double lastEnd_ = -1;
};

// Writes "TestText.dat" in the save folder: a greeting the first time, a second-time note after.
class TestFile : public engine::Component {
public:
    static constexpr const char* kFile = "TestText.dat";
    void Start() override;
};

// Shows `child` as the first sibling of this object while this object is enabled.
class testEnable : public engine::Component {
public:
    engine::Handle<engine::GameObject> child;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Moves its object by (-3, -12) over half a second and removes it.
class TestObjFly : public engine::Component {
public:
    void Start() override;
};

void RegisterDevTestComponents();

}  // namespace game
