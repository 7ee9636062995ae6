#pragma once
// Objects in a tree, each with components that receive the engine's calls.
#include "engine/Handle.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

using RoutineId = unsigned long long;

namespace detail {
struct RoutineSlot;
// One address per type: the key of an object's cache of component look-ups.
template <class T>
inline constexpr char kTypeKey = 0;
}  // namespace detail

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    // Starts a routine: it runs at once up to its first wait, then from the frame loop.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // The engine's calls. Each runs inside the exception boundary.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The default bodies tell the engine the class has no per-frame work, so it stops calling them.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool inUpdates_ = false;  // in the engine's lists of per-frame calls
    size_t registryIndex_ = static_cast<size_t>(-1);
    unsigned long long sequence_ = 0;  // registration order, kept by the per-frame lists
    std::vector<detail::RoutineSlot*> routines_;  // running routines it owns
};

class GameObject : public Object {
public:
    // A new object at the root of the active scene, or under `parent`.
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    ~GameObject() override;

    std::string name;
    RectTransform transform;

    GameObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    void SetParent(GameObject* newParent);
    // First direct child of that name; a path "a/b/c" walks down.
    GameObject* Find(const std::string& path) const;
    // Depth-first search of the whole subtree for a name.
    GameObject* FindDeep(const std::string& name) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The first live component of a type. Looked up once per type and object, then kept until the
    // object's components change, so a per-frame look-up costs a short scan of pointers.
    template <class T>
    T* GetComponent() const {
        const TypeEntry& e = Lookup(&detail::kTypeKey<T>, &FindFirst<T>);
        return static_cast<T*>(e.first);
    }
    // Whether more than one live component has this type (callers then walk components()).
    template <class T>
    bool HasSeveral() const {
        return Lookup(&detail::kTypeKey<T>, &FindFirst<T>).several;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        const TypeEntry& e = Lookup(&detail::kTypeKey<T>, &FindFirst<T>);
        if (e.several) {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        } else if (e.first) {
            out.push_back(static_cast<T*>(e.first));
        }
        for (const auto& ch : children_) ch->GetComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // A summary that a subsystem derives from the object's components (the interface pass's parts),
    // made on first use and kept until the components change. D is built from the object.
    struct Derived {
        virtual ~Derived() = default;
    };
    template <class D>
    const D& DerivedFromComponents() const {
        if (!derived_ || derivedKey_ != &detail::kTypeKey<D>) {
            derived_ = std::make_unique<D>(*this);
            derivedKey_ = &detail::kTypeKey<D>;
        }
        return static_cast<const D&>(*derived_);
    }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    struct TypeEntry {
        const void* key;
        void* first;  // a T*, already adjusted to the type
        bool several;
    };
    template <class T>
    static TypeEntry FindFirst(const GameObject& go) {
        TypeEntry e{&detail::kTypeKey<T>, nullptr, false};
        for (const auto& c : go.components_) {
            if (c->IsDestroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                if (e.first) {
                    e.several = true;
                    break;
                }
                e.first = const_cast<std::remove_cv_t<T>*>(t);
            }
        }
        return e;
    }
    const TypeEntry& Lookup(const void* key, TypeEntry (*find)(const GameObject&)) const {
        for (const TypeEntry& e : typeCache_)
            if (e.key == key) return e;
        typeCache_.push_back(find(*this));
        return typeCache_.back();
    }
    // Components were added, removed or marked for destruction.
    void ComponentsChanged() {
        typeCache_.clear();
        derived_.reset();
    }
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    std::unique_ptr<GameObject> Detach();

    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<TypeEntry> typeCache_;
    mutable std::unique_ptr<Derived> derived_;
    mutable const void* derivedKey_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

// A loaded scene: a name and its root objects.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class GameObject;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
