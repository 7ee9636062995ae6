#pragma once
// A machine of named states, each with enter, update and exit steps.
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

}  // namespace engine
