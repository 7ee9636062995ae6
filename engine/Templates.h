#pragma once
// Screens, panels and item views as data: JSON files under data/templates/, each a tree of nodes
// with rectangles, components by type name with their fields, and children found by name.
// Component types (the engine's and the game's) register by name with their fields and the
// methods a button may call. Instantiating fails loudly on an unknown type, field or child name.
//
//   { "name": "Panel", "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "size": [0,0] },
//     "components": [ { "type": "Image", "sprite": "panel", "color": "#FFFFFFFF" },
//                     { "type": "Button", "onClick": [ { "target": "", "call": "MyPanel.OnClickClose" } ] } ],
//     "children": [ { "template": "CloseButton" }, { "name": "Title", ... } ] }
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/UiEvent.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

using Json = nlohmann::json;

class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a field reader sees while one template is being built.
class TemplateContext {
public:
    TemplateContext(std::string templateName, int depth) : name_(std::move(templateName)), depth_(depth) {}
    const std::string& name() const { return name_; }
    int depth() const { return depth_; }
    GameObject* root() const { return root_; }
    void SetRoot(GameObject* r) { root_ = r; }
    // An object by path from the template's root ("" is the root itself); throws when missing.
    GameObject* Resolve(const std::string& path) const;
    // Runs after every node of the template exists (references to later siblings).
    void Defer(std::function<void()> f) { deferred_.push_back(std::move(f)); }
    void RunDeferred();
    [[noreturn]] void Fail(const std::string& message) const;
    std::string where;  // the node and field being read, for messages

private:
    std::string name_;
    int depth_;
    GameObject* root_ = nullptr;
    std::vector<std::function<void()>> deferred_;
};

// A method that bindings may call: without an argument, or with the event's value.
struct MethodSlot {
    std::function<void(Component&)> none;
    std::function<void(Component&, bool)> withBool;
    std::function<void(Component&, float)> withFloat;
};

struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<Component*(GameObject&)> add;
    std::function<Component*(GameObject&)> find;
    std::map<std::string, std::function<void(Component&, const Json&, TemplateContext&)>> fields;
    std::map<std::string, MethodSlot> methods;
};

namespace detail {
void ReadValue(const Json& j, bool& out, TemplateContext&);
void ReadValue(const Json& j, int& out, TemplateContext&);
void ReadValue(const Json& j, float& out, TemplateContext&);
void ReadValue(const Json& j, double& out, TemplateContext&);
void ReadValue(const Json& j, std::string& out, TemplateContext&);
void ReadValue(const Json& j, Vec2& out, TemplateContext&);
void ReadValue(const Json& j, Vec3& out, TemplateContext&);
void ReadValue(const Json& j, Color& out, TemplateContext&);
void ReadValue(const Json& j, std::vector<std::string>& out, TemplateContext&);
void ReadValue(const Json& j, std::vector<float>& out, TemplateContext&);
void ReadValue(const Json& j, std::vector<int>& out, TemplateContext&);
void ReadHandle(const Json& j, Handle<GameObject>& out, TemplateContext&);
void ReadHandles(const Json& j, std::vector<Handle<GameObject>>& out, TemplateContext&);
void ReadComponentHandle(const Json& j, std::function<bool(GameObject&)> assign, const std::string& typeName, TemplateContext&);
// Reads bindings { "target": path, "call": "Type.Method" }; `accepts` tells whether a method fits the
// event, `attach` runs once the tree is built with the target component.
void ReadBindingsCore(const Json& j, TemplateContext& ctx, const std::function<bool(const MethodSlot&)>& accepts,
                      const std::function<void(Component&, const MethodSlot&)>& attach);

template <class... A>
void ReadBindings(const Json& j, ui::UiEvent<A...>& out, TemplateContext& ctx) {
    ui::UiEvent<A...>* event = &out;
    auto accepts = [](const MethodSlot& m) {
        if constexpr (sizeof...(A) == 0) return static_cast<bool>(m.none);
        else if constexpr ((std::is_same_v<A, bool> && ...)) return m.none || m.withBool;
        else return m.none || m.withFloat;
    };
    auto attach = [event](Component& c, const MethodSlot& m) {
        Handle<Component> h(&c);
        if constexpr (sizeof...(A) == 1) {
            using Arg = std::tuple_element_t<0, std::tuple<A...>>;
            if constexpr (std::is_same_v<Arg, bool>) {
                if (m.withBool) {
                    event->AddListener([h, f = m.withBool](Arg v) { if (Component* t = h.Get()) f(*t, v); });
                    return;
                }
            } else if (m.withFloat) {
                event->AddListener([h, f = m.withFloat](Arg v) { if (Component* t = h.Get()) f(*t, static_cast<float>(v)); });
                return;
            }
        }
        event->AddListener([h, f = m.none](A...) { if (Component* t = h.Get()) f(*t); });
    };
    ReadBindingsCore(j, ctx, accepts, attach);
}

template <class T>
struct IsBindable : std::false_type {};
template <>
struct IsBindable<ui::UiEvent<>> : std::true_type {};
template <>
struct IsBindable<ui::UiEvent<bool>> : std::true_type {};
template <>
struct IsBindable<ui::UiEvent<float>> : std::true_type {};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // A field read from JSON straight into a member: numbers, texts, colours ("#RRGGBBAA"), vectors,
    // object references by path, component references by path, and button bindings.
    template <class M, class B>
    TypeBuilder& Field(const std::string& name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>, "the field belongs to another type");
        type_.fields[name] = [member](Component& c, const Json& j, TemplateContext& ctx) {
            T& self = static_cast<T&>(c);
            if constexpr (std::is_same_v<M, Handle<GameObject>>) {
                detail::ReadHandle(j, self.*member, ctx);
            } else if constexpr (std::is_same_v<M, std::vector<Handle<GameObject>>>) {
                detail::ReadHandles(j, self.*member, ctx);
            } else if constexpr (detail::IsHandle<M>::value) {
                using Target = typename detail::IsHandle<M>::Target;
                Handle<T> owner(&self);
                detail::ReadComponentHandle(
                    j,
                    [owner, member](GameObject& go) {
                        auto* found = go.GetComponent<Target>();
                        if (!found || !owner) return false;
                        owner.Get()->*member = M(found);
                        return true;
                    },
                    typeid(Target).name(), ctx);
            } else if constexpr (detail::IsBindable<M>::value) {
                detail::ReadBindings(j, self.*member, ctx);
            } else if constexpr (std::is_enum_v<M>) {
                int v = 0;
                detail::ReadValue(j, v, ctx);
                self.*member = static_cast<M>(v);
            } else {
                detail::ReadValue(j, self.*member, ctx);
            }
        };
        return *this;
    }

    // An enumeration written as one of its names.
    template <class M, class B>
    TypeBuilder& Enum(const std::string& name, M B::*member, std::vector<std::pair<std::string, M>> names) {
        type_.fields[name] = [member, names](Component& c, const Json& j, TemplateContext& ctx) {
            if (!j.is_string()) ctx.Fail("expects one of its names as text");
            for (const auto& [n, v] : names)
                if (n == j.get<std::string>()) {
                    static_cast<T&>(c).*member = v;
                    return;
                }
            ctx.Fail("has no value '" + j.get<std::string>() + "'");
        };
        return *this;
    }

    TypeBuilder& Custom(const std::string& name, std::function<void(T&, const Json&, TemplateContext&)> f) {
        type_.fields[name] = [f](Component& c, const Json& j, TemplateContext& ctx) { f(static_cast<T&>(c), j, ctx); };
        return *this;
    }

    // A method that bindings may call as "Type.Method": without an argument, or taking the value
    // of a toggle (bool) or a slider (float).
    TypeBuilder& Method(const std::string& name, void (T::*method)()) {
        type_.methods[name].none = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return *this;
    }
    TypeBuilder& Method(const std::string& name, void (T::*method)(bool)) {
        type_.methods[name].withBool = [method](Component& c, bool v) { (static_cast<T&>(c).*method)(v); };
        return *this;
    }
    TypeBuilder& Method(const std::string& name, void (T::*method)(float)) {
        type_.methods[name].withFloat = [method](Component& c, float v) { (static_cast<T&>(c).*method)(v); };
        return *this;
    }
    TypeBuilder& Method(const std::string& name, std::function<void(T&)> f) {
        type_.methods[name].none = [f](Component& c) { f(static_cast<T&>(c)); };
        return *this;
    }

private:
    ComponentType& type_;
};

class Templates {
public:
    // Registers (or extends) a component type by name. Fields of base types can be added by the
    // caller; the engine's own types register themselves on first use.
    template <class T>
    static TypeBuilder<T> Register(const std::string& typeName) {
        ComponentType& t = Slot(typeName);
        t.type = std::type_index(typeid(T));
        t.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        t.find = [](GameObject& go) -> Component* { return go.GetComponent<T>(); };
        return TypeBuilder<T>(t);
    }
    static const ComponentType* FindType(const std::string& typeName);
    // The registered name of a component's exact type, or its C++ name.
    static std::string TypeNameOf(const Component& c);

    // Builds template `name` under `parent` (the active scene's root when null). Null and a log
    // line on failure; nothing of a failed template stays in the scene.
    static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
    // The same, throwing TemplateError with the reason.
    static GameObject* InstantiateOrThrow(const std::string& name, GameObject* parent = nullptr);
    static GameObject* InstantiateJson(const Json& node, GameObject* parent, const std::string& nameForMessages);
    // Template names (files under data/templates/ without ".json").
    static std::vector<std::string> List();
    // Whether a template of that name can be loaded (screens skip optional steps without one).
    static bool Exists(const std::string& name);
    // Builds a template under a scratch object and removes it again; the error text, if any.
    static std::optional<std::string> Check(const std::string& name);
    static void ClearCache();
    static void RegisterEngineTypes();

private:
    static ComponentType& Slot(const std::string& typeName);
    static const Json& Load(const std::string& name);
    static GameObject* Build(const Json& node, GameObject* parent, TemplateContext& ctx, const std::string& path);
};

}  // namespace engine
