#include "engine/StateMachine.h"

#include "engine/Log.h"

namespace engine {

void StateMachine::AddState(const std::string& name, State state) { states_[name] = std::move(state); }

bool StateMachine::ChangeState(const std::string& name) {
    if (!HasState(name)) {
        Log().error("state machine has no state '{}'", name);
        return false;
    }
    if (changing_) {
        queued_ = name;
        return true;
    }
    changing_ = true;
    std::string next = name;
    while (!next.empty()) {
        if (auto it = states_.find(current_); it != states_.end() && it->second.exit) it->second.exit();
        previous_ = current_;
        current_ = next;
        queued_.clear();
        if (auto& st = states_[current_]; st.enter) st.enter();
        next = queued_;
    }
    changing_ = false;
    return true;
}

void StateMachine::Update() {
    if (auto it = states_.find(current_); it != states_.end() && it->second.update) it->second.update();
}

}  // namespace engine
