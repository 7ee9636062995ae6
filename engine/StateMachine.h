#pragma once
// A machine of named states, each with enter, update and exit steps.
#include "engine/GameObject.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class StateMachine {
public:
    struct State {
        std::function<void()> enter;
        std::function<void()> update;
        std::function<void()> exit;
    };

    void AddState(const std::string& name, State state);
    bool HasState(const std::string& name) const { return states_.count(name) > 0; }
    // Leaves the current state and enters `name`; an unknown name logs and changes nothing.
    // A change asked for from inside enter or exit runs after the running one finishes.
    bool ChangeState(const std::string& name);
    void Update();
    const std::string& current() const { return current_; }
    const std::string& previous() const { return previous_; }

private:
    std::map<std::string, State> states_;
    std::string current_, previous_;
    bool changing_ = false;
    std::string queued_;
};

// A state machine whose states are the direct children of its object: entering a state activates
// that child and deactivates the others, so exactly the current state is enabled.
class StateObjects : public Component {
public:
    std::string initialState;  // empty: the first active child

    // False (logged) when no child has that name.
    bool ChangeState(const std::string& name);
    const std::string& current() const { return machine_.current(); }
    bool IsCurrent(const std::string& name) const { return machine_.current() == name; }
    // The machine of the object or of its nearest parent that has one.
    static StateObjects* Of(const GameObject& go);

    void Awake() override;

private:
    void Collect();
    StateMachine machine_;
    bool collected_ = false;
};

}  // namespace engine
