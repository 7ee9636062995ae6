#pragma once
// A machine of named states, each with enter, update and exit steps.
#include "engine/GameObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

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

// A machine whose states are components: exactly one is enabled. Entering a state disables the one
// before and enables it (entering the current one again restarts it); each state names the state
// that follows it, so the order is set where the machine is built.
class ComponentStateMachine : public Component {
public:
    std::string initial;  // entered at start

    // Adds (or replaces) a state; its component is disabled until the state is entered.
    void AddState(const std::string& name, Component* state, const std::string& next = {});
    bool Enter(const std::string& name);
    bool Enter(const Component* state);
    // Enters the state that follows the current one.
    bool Next();
    const std::string& current() const { return machine_.current(); }
    // The machine on the state's object or above it that holds the state, or null.
    static ComponentStateMachine* Of(const Component& state);

    void Start() override;

private:
    struct Entry {
        std::string name;
        Handle<Component> state;
        std::string next;
    };
    const Entry* Find(const std::string& name) const;
    StateMachine machine_;
    std::vector<Entry> entries_;
};

// A machine whose steps are the direct children of its object, in sibling order; at most one step
// object is active. On waking it deactivates every step and enters `defaultStep` (none: nothing is
// active until the first Next). Next from the last step keeps it active; a jump past the last step
// is refused with a log line.
class StepMachine : public Component {
public:
    int defaultStep = -1;

    // Enters step 0 when no step is current, else the following one (the last one stays).
    void Next();
    // Deactivates the current step and activates step `index`; false (logged) when out of range.
    bool GoTo(int index);
    int current() const { return current_; }
    int count() const { return static_cast<int>(gameObject().children().size()); }
    GameObject* currentStep() const;
    // The machine whose step is `step` (the machine on its parent), or null.
    static StepMachine* Of(const GameObject& step);

    void Awake() override;

private:
    int current_ = -1;
};

}  // namespace engine
