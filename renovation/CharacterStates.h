#pragma once
// The walking character's behaviour states, each a component of a state machine: idle for a few
// seconds, pick a random destination, walk there.
#include "engine/Animator.h"
#include "engine/NavGrid.h"

#include <string>
#include <vector>

namespace game {

class IdleState : public engine::Component {
public:
    int idleMin = 3;
    int idleMax = 9;  // exclusive: whole seconds 3 to 8
    void OnEnable() override;

private:
    engine::Routine Wait();
};

class RandomDestinationState : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> destinations;
    engine::Handle<engine::DestinationSetter> destinationSetter;
    void OnEnable() override;
};

class MovingState : public engine::Component {
public:
    static constexpr float kArrival = 0.1f;

    std::string SPEED = "Speed", ANGLE = "Angle", ACT = "Act", READ = "Read", HELLO = "Hello", HAPPY = "Happy";
    engine::Handle<engine::Animator> characterAnimator;
    engine::Handle<engine::DestinationSetter> destinationSetter;
    engine::Handle<engine::PathWalker> characterController;
    engine::Handle<engine::Component> nextState;  // entered on arrival; the machine's next when unset
    bool targetFlip = false;

    void OnEnable() override;

private:
    engine::Routine Walk();
};

}  // namespace game
