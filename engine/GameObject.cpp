/*
 * Builds and edits the object tree and reports structural changes to the engine. Ownership runs
 * down through unique_ptr, from a scene's roots to children and components, while parent, scene
 * and owner are raw back pointers. Each object caches whether it is active, which needs both its
 * own flag and an active parent; RefreshActive pushes a change down the tree and switches
 * components on the way. Moving an object takes its owning pointer out of one list and puts it in
 * another.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"

#include <algorithm>
#include <sstream>

namespace engine {

Component::~Component() {
    if (Engine::Exists()) Engine::Get().ForgetComponent(this);
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (Engine::Exists()) Engine::Get().NoteStructureChange();
    // The flag is kept even while the object is inactive; RefreshActive reads it when the object
    // becomes active.
    if (!owner_ || !owner_->activeInHierarchy() || IsDestroying()) return;
    if (value)
        Engine::Get().ActivateComponent(this);
    else
        Engine::Get().DeactivateComponent(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !IsDestroying();
}

RoutineId Component::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { Engine::Get().StopRoutine(id); }
void Component::StopAllRoutines() { Engine::Get().StopRoutinesOf(this); }

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>();
    GameObject* raw = obj.get();
    raw->name = name;
    Engine::Get().NoteStructureChange();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        // A child made under an inactive parent starts inactive, so components attached to it are
        // not activated until the parent is.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
    } else {
        Scene& scene = Engine::Get().activeScene();
        raw->scene_ = &scene;
        scene.roots_.push_back(std::move(obj));
    }
    return raw;
}

GameObject::~GameObject() {
    // The type cache and the derived summary are built from the components, so they are dropped
    // before the components are.
    children_.clear();
    typeCache_.clear();
    derived_.reset();
    components_.clear();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // A cached look-up may say this type is absent, so the caches go before the engine can call
    // into the component. Owner and list are already set by then, and registration comes before
    // activation.
    ComponentsChanged();
    Engine::Get().NoteStructureChange();
    Engine::Get().Register(raw);
    if (activeInHierarchy_) Engine::Get().ActivateComponent(raw);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Engine::Get().NoteStructureChange();
    // A root object has no parent to hold it back, so its parent counts as active.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // If the combined state stays the same, nothing below can change either. Setting an object
    // active under an inactive parent ends here, with only its own flag altered.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    auto& engine = Engine::Get();
    // Activation may reach component code that adds components; an index survives the vector
    // growing, an iterator would not.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroying()) continue;
        if (now && c->enabled())
            engine.ActivateComponent(c);
        else if (!now)
            engine.DeactivateComponent(c);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

// Hands ownership to the caller, who must store the pointer or the object is destroyed. parent_
// and scene_ keep their old values.
std::unique_ptr<GameObject> GameObject::Detach() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    auto self = std::move(*it);
    list.erase(it);
    return self;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    // Checked before detaching, so a refused move leaves the tree untouched.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    auto self = Detach();
    if (!self) return;
    Engine::Get().NoteStructureChange();
    parent_ = newParent;
    Scene* scene = newParent ? newParent->scene_ : &Engine::Get().activeScene();
    // The whole subtree changes scene, not just its top. Without a new parent it goes to the
    // active scene, which need not be the one it came from.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene->roots_.push_back(std::move(self));
    // Runs last, so components switched here already see the new parent and scene.
    RefreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* at = this;
    std::stringstream ss(path);
    std::string part;
    // An empty path yields no parts and returns this object. The first live match is taken at each
    // step with no turning back, so a later sibling of the same name is not tried.
    while (std::getline(ss, part, '/')) {
        const GameObject* next = nullptr;
        for (const auto& ch : at->children_)
            if (ch->name == part && !ch->IsDestroying()) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

// A child's whole subtree is searched before its next sibling. A child being destroyed hides
// everything below it, and the object itself is not tested.
GameObject* GameObject::FindDeep(const std::string& wanted) const {
    for (const auto& ch : children_) {
        if (ch->IsDestroying()) continue;
        if (ch->name == wanted) return ch.get();
        if (auto* found = ch->FindDeep(wanted)) return found;
    }
    return nullptr;
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int from = SiblingIndex();
    if (from < 0) return;
    // The index is the final position, counted after removal: in A B C D, moving A to 2 leaves B C
    // D and then gives B C A D. An index of 9 is clamped to 3.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
    Engine::Get().NoteStructureChange();
}

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::FindRoot(const std::string& wanted) const {
    for (const auto& r : roots_)
        if (r->name == wanted && !r->IsDestroying()) return r.get();
    return nullptr;
}

}  // namespace engine
