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

void StateObjects::Collect() {
    if (collected_) return;
    collected_ = true;
    for (const auto& child : gameObject().children()) {
        GameObject* state = child.get();
        Handle<GameObject> h(state);
        machine_.AddState(state->name, StateMachine::State{[h] { if (h) h.Get()->SetActive(true); }, {},
                                             [h] { if (h) h.Get()->SetActive(false); }});
    }
}

void StateObjects::Awake() {
    Collect();
    std::string first = initialState;
    for (const auto& child : gameObject().children())
        if (first.empty() && child->activeSelf()) first = child->name;
    for (const auto& child : gameObject().children())
        if (child->name != first) child->SetActive(false);
    if (!first.empty()) machine_.ChangeState(first);
}

bool StateObjects::ChangeState(const std::string& name) {
    Collect();
    if (name == machine_.current()) return true;
    return machine_.ChangeState(name);
}

StateObjects* StateObjects::Of(const GameObject& go) {
    for (const GameObject* o = &go; o; o = o->parent())
        if (auto* m = o->GetComponent<StateObjects>()) return m;
    return nullptr;
}

void StateMachine::Update() {
    if (auto it = states_.find(current_); it != states_.end() && it->second.update) it->second.update();
}

}  // namespace engine
