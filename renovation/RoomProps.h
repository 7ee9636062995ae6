#pragma once
// The room's props: a prop whose timeline plays in bursts with random pauses once a task is done
// or a level reached (InteractiveTimeLine), a prop shown only from a task or level on
// (UnlockWithTask), and the restaurant's marker (RestaurantHelper).
#include "engine/GameObject.h"
#include "engine/TimelinePlayer.h"

#include <string>

namespace game {

class InteractiveTimeLine : public engine::Component {
public:
    static constexpr float kMaxPause = 5;  // seconds between bursts, drawn from [0, kMaxPause]
    std::string taskId = "0_1_1";
    bool WithLevel = false;
    int Level = 0;
    engine::Handle<engine::TimelinePlayer> director;  // the object's own player when left empty

    bool active() const { return active_; }
    void Start() override;

private:
    engine::Routine Bursts();
    bool active_ = false;
};

class UnlockWithTask : public engine::Component {
public:
    std::string taskId = "0_1_1";
    bool WithLevel = false;
    int Level = 0;
    void Start() override;
};

// Marks a restaurant's root object; it carries no behaviour.
class RestaurantHelper : public engine::Component {};

// Registers the props, the furniture animations and the timeline player for templates.
void RegisterRoomPropComponents();

}  // namespace game
