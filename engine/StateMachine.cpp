/*
 * Switches between named states, running the old state's exit before the new one's enter.
 * StateMachine stores the hooks; StateObjects uses it to activate child objects and
 * ComponentStateMachine to enable components, while StepMachine walks its children by index
 * without it. The hooks made here keep handles, so a state object that has since been destroyed is
 * skipped.
 */
#include "engine/StateMachine.h"

#include "engine/Log.h"

namespace engine {

void StateMachine::AddState(const std::string& name, State state) { states_[name] = std::move(state); }

bool StateMachine::ChangeState(const std::string& name) {
    if (!HasState(name)) {
        Log().error("state machine has no state '{}'", name);
        return false;
    }
    // A request made inside an enter hook waits for the loop below instead of nesting. A later one
    // replaces it, and true then means accepted, not yet entered.
    if (changing_) {
        queued_ = name;
        return true;
    }
    changing_ = true;
    std::string next = name;
    while (!next.empty()) {
        // Entering the current state again also runs its exit and enter. If B's enter asks for C,
        // a change from A to B goes on to exit B and enter C, leaving B as the previous state.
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
    // Runs once, from Awake or an earlier ChangeState; children added afterwards are not
    // registered as states.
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
    // A set initialState wins over the children's own flags; otherwise the first active child is
    // chosen and the other active ones are switched off.
    std::string first = initialState;
    for (const auto& child : gameObject().children())
        if (first.empty() && child->activeSelf()) first = child->name;
    for (const auto& child : gameObject().children())
        if (child->name != first) child->SetActive(false);
    if (!first.empty()) machine_.ChangeState(first);
}

bool StateObjects::ChangeState(const std::string& name) {
    Collect();
    // Unlike the machine itself, asking for the current state does nothing, so its object is not
    // switched off and on.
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

// ---- ComponentStateMachine ----

const ComponentStateMachine::Entry* ComponentStateMachine::Find(const std::string& name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

void ComponentStateMachine::AddState(const std::string& name, Component* state, const std::string& next) {
    // Adding a name again replaces its entry, so Find and Next see one entry per name.
    std::erase_if(entries_, [&name](const Entry& e) { return e.name == name; });
    entries_.push_back({name, Handle<Component>(state), next});
    // A component waits disabled until its state is entered, unless that state is already the
    // current one.
    if (state && machine_.current() != name) state->SetEnabled(false);
    Handle<Component> handle(state);
    machine_.AddState(name, StateMachine::State{[handle] {
                                                    if (Component* c = handle.Get()) c->SetEnabled(true);
                                                },
                                                {},
                                                [handle] {
                                                    if (Component* c = handle.Get()) c->SetEnabled(false);
                                                }});
}

bool ComponentStateMachine::Enter(const std::string& name) { return machine_.ChangeState(name); }

bool ComponentStateMachine::Enter(const Component* state) {
    // The null test matters because an entry whose component is gone also yields null and would
    // match.
    for (const Entry& e : entries_)
        if (state && e.state.Get() == state) return Enter(e.name);
    Log().error("state machine has no such state component");
    return false;
}

bool ComponentStateMachine::Next() {
    const Entry* e = Find(machine_.current());
    if (!e || e->next.empty()) {
        Log().error("state '{}' has no next state", machine_.current());
        return false;
    }
    return Enter(e->next);
}

ComponentStateMachine* ComponentStateMachine::Of(const Component& state) {
    for (const GameObject* o = &state.gameObject(); o; o = o->parent()) {
        // One object can carry several machines, so each is asked whether it registered this
        // component before the search moves to the parent.
        std::vector<ComponentStateMachine*> machines;
        for (const auto& c : o->components())
            if (auto* m = dynamic_cast<ComponentStateMachine*>(c.get()); m && !m->IsDestroying()) machines.push_back(m);
        for (ComponentStateMachine* m : machines)
            for (const Entry& e : m->entries_)
                if (e.state.Get() == &state) return m;
    }
    return nullptr;
}

void ComponentStateMachine::Start() {
    // A state entered before Start is kept rather than replaced by the initial one.
    if (!initial.empty() && machine_.current().empty()) Enter(initial);
}

void StepMachine::Awake() {
    for (const auto& child : gameObject().children()) child->SetActive(false);
    current_ = -1;
    // A negative defaultStep leaves every child inactive until Next or GoTo is called.
    if (defaultStep >= 0) GoTo(defaultStep);
}

GameObject* StepMachine::currentStep() const {
    const auto& children = gameObject().children();
    return current_ >= 0 && current_ < static_cast<int>(children.size()) ? children[static_cast<size_t>(current_)].get() : nullptr;
}

void StepMachine::Next() {
    // With no current step, Next enters the first one.
    if (current_ < 0) {
        if (count() > 0) GoTo(0);
        return;
    }
    if (current_ + 1 >= count()) return;  // the last step stays
    GoTo(current_ + 1);
}

bool StepMachine::GoTo(int index) {
    if (index < 0 || index >= count()) {
        Log().error("step machine {}: no step {} (it has {})", gameObject().name, index, count());
        return false;
    }
    GameObject* before = currentStep();
    current_ = index;
    GameObject* next = currentStep();
    // The old step goes off before the new one comes on, so their active times do not overlap.
    if (before && before != next) before->SetActive(false);
    // A step jumped to again restarts.
    if (before == next) next->SetActive(false);
    next->SetActive(true);
    return true;
}

StepMachine* StepMachine::Of(const GameObject& step) {
    // Looks only at the direct parent, as steps are immediate children of their machine.
    return step.parent() ? step.parent()->GetComponent<StepMachine>() : nullptr;
}

}  // namespace engine
