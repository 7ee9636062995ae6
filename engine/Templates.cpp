/*
 * Turns JSON templates into trees of game objects and keeps the table of component types those
 * templates may name. Instantiate loads and caches the parsed text, Build walks the nodes
 * recursively, and the registered field readers fill each component through the TemplateContext.
 * Paths to other objects cannot be resolved while the tree is still growing, so readers queue them
 * on the context and they run once that template's tree stands. The root stays inactive until
 * then, so nothing in it wakes up half set. The registry, the cache and the depth counter are
 * shared by the whole program, and a failure travels as a TemplateError that carries the place in
 * the template.
 */
#include "engine/Templates.h"

#include "engine/StateMachine.h"

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/SkeletalFigure.h"
#include "engine/Sprites.h"
#include "engine/Text.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Spotlight.h"
#include "engine/ui/TextReveal.h"
#include "engine/ui/Widgets.h"


#include <mutex>
#include <set>
#include <sstream>

namespace engine {

namespace {
// A static inside a function is built at the first call, so types can be registered from another
// file's static initialiser without depending on the order in which files are initialised.
std::map<std::string, ComponentType>& Registry() {
    static std::map<std::string, ComponentType> registry;
    return registry;
}
// Parsed templates by name. Load hands out references into this map, and std::map does not move
// its entries when others are added, so they hold until ClearCache.
std::map<std::string, Json>& Cache() {
    static std::map<std::string, Json> cache;
    return cache;
}
// Contexts start at depth 0 and each included template adds one. A node at depth 15 may still
// include a template, one at depth 16 may not, which is what ends a template that includes itself.
constexpr int kMaxNesting = 16;
// Objects within objects, counted across nested templates: the building recursion stays shallow
// whatever a template text holds.
constexpr int kMaxTreeDepth = 100;
// One count for all contexts: an included template gets its own TemplateContext but goes on
// counting from the level of the node that includes it.
int& TreeDepth() {
    static int depth = 0;
    return depth;
}
// Raises the depth for as long as one Build call runs. The destructor also runs when an exception
// unwinds the recursion, so a failed build leaves the count where it found it.
struct TreeLevel {
    TreeLevel() { ++TreeDepth(); }
    ~TreeLevel() { --TreeDepth(); }
    // A copy would lower the count at its end without having raised it.
    TreeLevel(const TreeLevel&) = delete;
    TreeLevel& operator=(const TreeLevel&) = delete;
};
}  // namespace

// ---- Context ----

void TemplateContext::Fail(const std::string& message) const {
    // Gives messages such as: template 'Shop', node 'Shop/Buy': unknown node key 'colour'. With an
    // empty `where` the middle part drops out. This always throws, and callers rely on it: many
    // use a pointer or optional on the very next line after a failed check.
    throw TemplateError("template '" + name_ + "'" + (where.empty() ? "" : ", " + where) + ": " + message);
}

// An empty path or "." means the root itself; other paths are searched from the root, not from the
// node that holds them. The result is never null, since a miss throws.
GameObject* TemplateContext::Resolve(const std::string& path) const {
    if (!root_) Fail("no root to find '" + path + "' from");
    if (path.empty() || path == ".") return root_;
    GameObject* found = root_->Find(path);
    if (!found) Fail("unknown child name '" + path + "'");
    return found;
}

// Runs the steps in the order they were queued. A step that throws skips the clear and the steps
// after it, and the error goes on to the caller.
void TemplateContext::RunDeferred() {
    for (size_t i = 0; i < deferred_.size(); ++i) deferred_[i]();
    deferred_.clear();
}

// ---- Field readers ----

namespace detail {

namespace {
// Readers check the type here before calling get, so a wrong value is reported with its place in
// the template and the form that was expected.
void Expect(bool ok, const char* what, TemplateContext& ctx) {
    if (!ok) ctx.Fail(std::string("expects ") + what);
}
}  // namespace

void ReadValue(const Json& j, bool& out, TemplateContext& ctx) {
    Expect(j.is_boolean(), "true or false", ctx);
    out = j.get<bool>();
}
// A number written as 3.0 is refused, because the parser keeps it as a floating-point value; 3 is
// accepted.
void ReadValue(const Json& j, int& out, TemplateContext& ctx) {
    Expect(j.is_number_integer(), "a whole number", ctx);
    out = j.get<int>();
}
// Whole numbers are accepted too, so 2 and 2.0 give the same result.
void ReadValue(const Json& j, float& out, TemplateContext& ctx) {
    Expect(j.is_number(), "a number", ctx);
    out = j.get<float>();
}
void ReadValue(const Json& j, double& out, TemplateContext& ctx) {
    Expect(j.is_number(), "a number", ctx);
    out = j.get<double>();
}
void ReadValue(const Json& j, std::string& out, TemplateContext& ctx) {
    Expect(j.is_string(), "a text", ctx);
    out = j.get<std::string>();
}
void ReadValue(const Json& j, Vec2& out, TemplateContext& ctx) {
    Expect(j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number(), "[x, y]", ctx);
    out = {j[0].get<float>(), j[1].get<float>()};
}
// The third number is optional and becomes 1, not 0: [2, 3] reads as (2, 3, 1). That suits a
// scale, where a z of 0 would flatten the object.
void ReadValue(const Json& j, Vec3& out, TemplateContext& ctx) {
    Expect(j.is_array() && (j.size() == 2 || j.size() == 3), "[x, y] or [x, y, z]", ctx);
    for (const auto& e : j) Expect(e.is_number(), "numbers", ctx);
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 1.0f};
}
// Takes a hex text or a list of three or four numbers. List values are stored as they stand,
// without scaling or a range check, and a missing fourth one becomes 1: [1, 0, 0] reads as (1, 0,
// 0, 1).
void ReadValue(const Json& j, Color& out, TemplateContext& ctx) {
    if (j.is_string()) {
        auto c = ui::ParseHexColor(j.get<std::string>());
        if (!c) ctx.Fail("expects a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = *c;
        return;
    }
    Expect(j.is_array() && (j.size() == 3 || j.size() == 4), "a colour", ctx);
    for (const auto& e : j) Expect(e.is_number(), "a colour of numbers", ctx);
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}
// The template's list replaces whatever the component's constructor put there; an empty list
// leaves it empty. The number lists below work the same way.
void ReadValue(const Json& j, std::vector<std::string>& out, TemplateContext& ctx) {
    Expect(j.is_array(), "a list of texts", ctx);
    out.clear();
    for (const auto& e : j) {
        Expect(e.is_string(), "a list of texts", ctx);
        out.push_back(e.get<std::string>());
    }
}
void ReadValue(const Json& j, std::vector<float>& out, TemplateContext& ctx) {
    Expect(j.is_array(), "a list of numbers", ctx);
    out.clear();
    for (const auto& e : j) {
        Expect(e.is_number(), "a list of numbers", ctx);
        out.push_back(e.get<float>());
    }
}
void ReadValue(const Json& j, std::vector<int>& out, TemplateContext& ctx) {
    Expect(j.is_array(), "a list of whole numbers", ctx);
    out.clear();
    for (const auto& e : j) {
        Expect(e.is_number_integer(), "a list of whole numbers", ctx);
        out.push_back(e.get<int>());
    }
}

// Null clears the handle at once. A path has to wait, because it may name an object that stands
// later in the template and does not exist yet.
void ReadHandle(const Json& j, Handle<GameObject>& out, TemplateContext& ctx) {
    if (j.is_null()) {
        out.Reset();
        return;
    }
    Expect(j.is_string(), "a path from the template's root", ctx);
    const std::string path = j.get<std::string>();
    Handle<GameObject>* target = &out;
    // The owner of `out` outlives the build, so the reference stays valid until the deferred step.
    const std::string where = ctx.where;
    // `where` is copied because ctx.where will have moved on to other nodes by the time the step
    // runs; putting it back makes an error name the field that held the path. ctx itself is held
    // by reference, so the queue must be run before the context goes out of scope, as Build and
    // InstantiateJson do.
    ctx.Defer([target, path, where, &ctx] {
        ctx.where = where;
        *target = Handle<GameObject>(ctx.Resolve(path));
    });
}

void ReadHandles(const Json& j, std::vector<Handle<GameObject>>& out, TemplateContext& ctx) {
    Expect(j.is_array(), "a list of paths", ctx);
    // The list gets its full size before the first ReadHandle, which keeps the address of its
    // element for later. Growing it one by one could move the elements and leave those addresses
    // dangling; for the same reason nothing may resize it before the deferred steps have run.
    out.assign(j.size(), Handle<GameObject>());
    for (size_t i = 0; i < j.size(); ++i) ReadHandle(j[i], out[i], ctx);
}

// Like ReadHandle, but `assign` looks up the component on the object found and stores it,
// returning false when there is none. Null leaves the member as it was.
void ReadComponentHandle(const Json& j, std::function<bool(GameObject&)> assign, const std::string& typeName,
                         TemplateContext& ctx) {
    if (j.is_null()) return;
    Expect(j.is_string(), "a path from the template's root", ctx);
    const std::string path = j.get<std::string>();
    const std::string where = ctx.where;
    ctx.Defer([assign, path, where, typeName, &ctx] {
        ctx.where = where;
        GameObject* go = ctx.Resolve(path);
        if (!assign(*go)) {
            ctx.Fail("'" + path + "' has no component " + text::Demangle(typeName.c_str()));
        }
    });
}

// Reads the calls bound to an event. Type, method and parameter are checked at once, since they
// depend only on the registry; the target object and its component are looked up in a deferred
// step, when the whole template exists. `accepts` decides whether a method fits the event and
// `attach` makes the connection.
void ReadBindingsCore(const Json& j, TemplateContext& ctx, const std::function<bool(const MethodSlot&)>& accepts,
                      const std::function<void(Component&, const MethodSlot&)>& attach) {
    Expect(j.is_array(), "a list of { \"target\": path, \"call\": \"Type.Method\" }", ctx);
    for (const auto& b : j) {
        Expect(b.is_object(), "bindings as objects", ctx);
        for (const auto& [k, v] : b.items())
            if (k != "target" && k != "call") ctx.Fail("unknown binding key '" + k + "'");
        Expect(b.contains("call") && b["call"].is_string(), "a \"call\" of \"Type.Method\"", ctx);
        const std::string call = b["call"].get<std::string>();
        // Without a "target" the path is empty, which Resolve takes as the template's root. A
        // target that is not a text makes the library throw, and AddComponents turns that into a
        // template error.
        const std::string path = b.value("target", std::string());
        const size_t dot = call.find('.');
        if (dot == std::string::npos) ctx.Fail("call '" + call + "' is not Type.Method");
        // Split at the first dot: "Button.Press" has it at index 6, giving type "Button" and
        // method "Press".
        const std::string typeName = call.substr(0, dot), method = call.substr(dot + 1);
        const ComponentType* type = Templates::FindType(typeName);
        if (!type) ctx.Fail("unknown component type '" + typeName + "' in call");
        auto m = type->methods.find(method);
        if (m == type->methods.end()) ctx.Fail("component type '" + typeName + "' has no method '" + method + "'");
        if (!accepts(m->second)) ctx.Fail("method '" + call + "' does not take this event's value");
        const MethodSlot slot = m->second;
        const auto find = type->find;
        const std::string where = ctx.where;
        ctx.Defer([slot, find, path, where, typeName, attach, &ctx] {
            ctx.where = where;
            GameObject* go = ctx.Resolve(path);
            Component* c = find(*go);
            if (!c) ctx.Fail("'" + path + "' has no " + typeName + " to call");
            attach(*c, slot);
        });
    }
}

}  // namespace detail

// ---- Registry ----

ComponentType& Templates::Slot(const std::string& typeName) {
    // Creates the entry at first use and returns the same one after that, so registering a name
    // again adds to what is there. Keep RegisterEngineTypes out of this function: called during
    // registration, it would enter the running call_once again and hang.
    ComponentType& t = Registry()[typeName];
    t.name = typeName;
    return t;
}

// Null for an unknown name. The pointer stays good while further types are registered, as map
// entries do not move.
const ComponentType* Templates::FindType(const std::string& typeName) {
    RegisterEngineTypes();
    auto& reg = Registry();
    auto it = reg.find(typeName);
    return it == reg.end() ? nullptr : &it->second;
}

std::string Templates::TypeNameOf(const Component& c) {
    RegisterEngineTypes();
    // Component has virtual methods, so typeid gives the actual class of the object and not
    // Component. A class registered under two names yields the one that sorts first; an
    // unregistered class falls back to its C++ name.
    const std::type_index id(typeid(c));
    for (const auto& [name, type] : Registry())
        if (type.type == id) return name;
    return text::Demangle(typeid(c).name());
}

// ---- Loading and building ----

const Json& Templates::Load(const std::string& name) {
    // A cached name returns before any other check, so a changed file is not seen until
    // ClearCache. The name is checked before it becomes part of a path.
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!Sprites::IsValidName(name)) throw TemplateError("'" + name + "' is not a template name");
    auto text = Assets::LoadFile("templates/" + name + ".json");
    if (!text) throw TemplateError("no template '" + name + "'");
    Json parsed;
    try {
        parsed = ParseJson<Json>(*text, "template '" + name + "'");
    } catch (const JsonTextError& e) {
        throw TemplateError(e.what());
    }
    // Stored only after a successful parse, so a failed load leaves no entry and the next call
    // tries the file again.
    return cache[name] = std::move(parsed);
}

// Ends every reference Load has given out. Build holds such references while it recurses, so this
// must not be called during a build.
void Templates::ClearCache() { Cache().clear(); }

namespace {

void ReadRect(const Json& r, RectTransform& t, TemplateContext& ctx) {
    if (!r.is_object()) ctx.Fail("rect must be an object");
    // Both offsets are kept aside until the loop is done, then applied in a fixed order over the
    // final anchors, pivot, position and size. They therefore come out the same wherever they
    // stand among the keys.
    std::optional<Vec2> offsetMin, offsetMax;
    for (const auto& [k, v] : r.items()) {
        const std::string where = ctx.where;
        // Errors below then read like: node 'Shop/Buy', rect.pivot: expects [x, y]. The old text
        // is put back after each key, so the parts do not pile up.
        ctx.where += ", rect." + k;
        if (k == "anchorMin") detail::ReadValue(v, t.anchorMin, ctx);
        else if (k == "anchorMax") detail::ReadValue(v, t.anchorMax, ctx);
        else if (k == "pivot") detail::ReadValue(v, t.pivot, ctx);
        else if (k == "pos") detail::ReadValue(v, t.anchoredPosition, ctx);
        else if (k == "size") detail::ReadValue(v, t.sizeDelta, ctx);
        else if (k == "scale") detail::ReadValue(v, t.localScale, ctx);
        else if (k == "rotation") detail::ReadValue(v, t.localRotation, ctx);
        else if (k == "offsetMin") detail::ReadValue(v, offsetMin.emplace(), ctx);
        else if (k == "offsetMax") detail::ReadValue(v, offsetMax.emplace(), ctx);
        else if (k == "stretch") {
            bool stretch = false;
            detail::ReadValue(v, stretch, ctx);
            // Fills the parent: anchors at its corners, no extra size, no shift. False changes
            // nothing. These are the fields that the anchor, pos and size keys write as well, so
            // between them the later one read wins.
            if (stretch) {
                t.anchorMin = {0, 0};
                t.anchorMax = {1, 1};
                t.sizeDelta = {0, 0};
                t.anchoredPosition = {0, 0};
            }
        } else ctx.Fail("unknown rect key");
        ctx.where = where;
    }
    if (offsetMin) t.SetOffsetMin(*offsetMin);
    if (offsetMax) t.SetOffsetMax(*offsetMax);
}

// Adds the components in list order and hands each remaining key to the reader registered for it.
// A key with no reader fails, so a misspelt field is reported instead of being dropped.
void AddComponents(const Json& list, GameObject& go, TemplateContext& ctx) {
    if (!list.is_array()) ctx.Fail("components must be a list");
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            ctx.Fail("a component needs a \"type\"");
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = Templates::FindType(typeName);
        if (!type) ctx.Fail("unknown component type '" + typeName + "'");
        // The object lies under an inactive root here, so the component exists but does not awake
        // before its fields are set.
        Component* c = type->add(go);
        const std::string where = ctx.where;
        for (const auto& [k, v] : entry.items()) {
            if (k == "type") continue;
            auto f = type->fields.find(k);
            ctx.where = where + ", " + typeName + "." + k;
            if (f == type->fields.end()) ctx.Fail("unknown field");
            try {
                f->second(*c, v, ctx);
            } catch (const Json::exception& e) {
                // Readers may call the JSON library directly, and its exceptions know nothing of
                // the template. Passing the text through Fail adds the node and field.
                ctx.Fail(e.what());
            }
        }
        ctx.where = where;
    }
}

}  // namespace

// Builds one node and, below it, its children. `path` serves only for messages. The order matters:
// the object first, then the root entry in ctx, then rect, components and children, since later
// steps rely on the earlier ones.
GameObject* Templates::Build(const Json& node, GameObject* parent, TemplateContext& ctx, const std::string& path) {
    static const std::set<std::string> kKeys = {"name", "active", "rect", "components", "children", "template"};
    const TreeLevel level;
    ctx.where = "node '" + Excerpt(path, 200) + "'";
    // The count already includes this node, so 100 levels pass and the 101st fails. A node that
    // includes a template takes two levels, one for itself and one for the inner root.
    if (TreeDepth() > kMaxTreeDepth) ctx.Fail(std::string("objects nest deeper than ") + std::to_string(kMaxTreeDepth) + " levels");
    if (!node.is_object()) ctx.Fail("a node must be an object");
    for (const auto& [k, v] : node.items())
        if (!kKeys.count(k)) ctx.Fail("unknown node key '" + k + "'");

    GameObject* go = nullptr;
    if (node.contains("template")) {
        if (!node["template"].is_string()) ctx.Fail("\"template\" must name a template");
        if (ctx.depth() >= kMaxNesting) ctx.Fail("templates nest too deeply");
        const std::string inner = node["template"].get<std::string>();
        // The inner template gets a context of its own, so its paths start at its own root and its
        // errors carry its own name.
        TemplateContext innerCtx(inner, ctx.depth() + 1);
        const Json& innerNode = Load(inner);
        go = Build(innerNode, parent, innerCtx, inner);
        // Resolved before the outer node adds components or children, so the inner template's
        // paths see only the tree it describes.
        innerCtx.RunDeferred();
        ctx.where = "node '" + path + "'";
        // The inner Build left its root inactive and only checked the "active" value. As a part of
        // a larger tree the object gets that value here, or true when there is none; it still does
        // not wake, because the outer root is inactive.
        if (!ctx.root()) ctx.SetRoot(go);  // stays inactive until the whole outer tree is built
        else go->SetActive(!innerNode.contains("active") || innerNode["active"] == true);
        // Optional for an included template, which otherwise keeps the name from its own text.
        if (node.contains("name")) {
            if (!node["name"].is_string()) ctx.Fail("\"name\" must be a text");
            go->name = node["name"].get<std::string>();
        }
    } else {
        if (!node.contains("name") || !node["name"].is_string()) ctx.Fail("a node needs a \"name\"");
        go = GameObject::Create(node["name"].get<std::string>(), parent);
    }
    // True only for the first object of a plain template; when the top node includes a template,
    // the root was set above and is inactive already.
    if (!ctx.root()) {
        ctx.SetRoot(go);
        go->SetActive(false);  // fields are set before anything awakes
    }
    // The value is checked for the root as well but not applied to it, as switching the root on
    // now would wake a half-built tree. InstantiateJson or the enclosing Build does that later.
    // For an included template this overrides the value from its own text.
    if (node.contains("active")) {
        bool active = true;
        detail::ReadValue(node["active"], active, ctx);
        if (go != ctx.root()) go->SetActive(active);
    }
    if (node.contains("rect")) ReadRect(node["rect"], go->transform, ctx);
    if (node.contains("components")) AddComponents(node["components"], *go, ctx);
    // Children come last because each child's Build overwrites ctx.where, and errors in the rect
    // or components must still name this node.
    if (node.contains("children")) {
        const Json& children = node["children"];
        if (!children.is_array()) ctx.Fail("children must be a list");
        for (const auto& ch : children) {
            // A label for messages: the child's name, else the template it includes, else "?".
            // Wrong types are not reported here but by the Build call for that child.
            const std::string childName = ch.is_object() && ch.contains("name") && ch["name"].is_string()
                                              ? ch["name"].get<std::string>()
                                              : ch.is_object() && ch.contains("template") && ch["template"].is_string()
                                                    ? ch["template"].get<std::string>()
                                                    : "?";
            Build(ch, go, ctx, path + "/" + childName);
        }
    }
    return go;
}

// Builds a tree from parsed JSON and switches it on. On any failure the root recorded so far is
// destroyed and the error passed on, since the caller gets no pointer with which to do it.
GameObject* Templates::InstantiateJson(const Json& node, GameObject* parent, const std::string& nameForMessages) {
    RegisterEngineTypes();
    TemplateContext ctx(nameForMessages, 0);
    try {
        GameObject* root = Build(node, parent, ctx, node.is_object() ? node.value("name", nameForMessages) : nameForMessages);
        ctx.where.clear();
        // Must come before SetActive: handles and event bindings are then in place when the
        // components awake.
        ctx.RunDeferred();
        // A missing "active" counts as true. Build has already refused a value of another type.
        bool active = true;
        if (node.contains("active") && node["active"].is_boolean()) active = node["active"].get<bool>();
        root->SetActive(active);
        return root;
    } catch (...) {
        // The root is null when the build failed before the first object was recorded.
        if (GameObject* root = ctx.root()) Engine::Get().DestroyImmediate(root);
        throw;
    }
}

GameObject* Templates::InstantiateOrThrow(const std::string& name, GameObject* parent) {
    RegisterEngineTypes();
    const Json& node = Load(name);
    return InstantiateJson(node, parent, name);
}

// For callers that can go on without the object: errors are logged and give null.
// InstantiateOrThrow passes them on instead.
GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
    try {
        return InstantiateOrThrow(name, parent);
    } catch (const std::exception& e) {
        Log().error("{}", e.what());
        return nullptr;
    }
}

// Names without their extension, as Load expects them: "shop.json" gives "shop". The size test
// drops a file called just ".json", which would give an empty name.
std::vector<std::string> Templates::List() {
    std::vector<std::string> out;
    for (const auto& f : Assets::ListFolder("templates"))
        if (f.size() > 5 && f.ends_with(".json")) out.push_back(f.substr(0, f.size() - 5));
    return out;
}

// Tells only that the text is there. It is not parsed, so building it may still fail; Check finds
// that out.
bool Templates::Exists(const std::string& name) {
    if (name.empty() || !Sprites::IsValidName(name)) return false;
    if (Cache().count(name)) return true;
    return Assets::LoadFile("templates/" + name + ".json").has_value();
}

// Does a real build to find errors, including unresolved paths and bindings, and returns the
// message or nothing. The template's root is set active as usual, but under an inactive parent it
// does not awake.
std::optional<std::string> Templates::Check(const std::string& name) {
    GameObject* scratch = GameObject::Create("[TemplateCheck]");
    scratch->SetActive(false);  // nothing in it wakes up
    std::optional<std::string> error;
    try {
        InstantiateOrThrow(name, scratch);
    } catch (const std::exception& e) {
        error = e.what();
    }
    Engine::Get().DestroyImmediate(scratch);
    return error;
}

// ---- The engine's own types ----

namespace {

// The fields come from the base class, so each selectable widget registers them through this one
// function under the same names.
template <class T>
void SelectableFields(TypeBuilder<T>& b) {
    b.Field("interactable", &ui::Selectable::interactable)
        .Field("targetGraphic", &ui::Selectable::targetGraphic)
        .Field("normalColor", &ui::Selectable::normalColor)
        .Field("pressedColor", &ui::Selectable::pressedColor)
        .Field("disabledColor", &ui::Selectable::disabledColor);
}

template <class T>
void GraphicFields(TypeBuilder<T>& b) {
    b.Field("color", &ui::Graphic::color).Field("raycastTarget", &ui::Graphic::raycastTarget);
}

// The names a template may use for Text.alignment and for the childAlignment of the layout groups.
const std::vector<std::pair<std::string, ui::TextAnchor>> kAnchors = {
    {"UpperLeft", ui::TextAnchor::UpperLeft},     {"UpperCenter", ui::TextAnchor::UpperCenter},
    {"UpperRight", ui::TextAnchor::UpperRight},   {"MiddleLeft", ui::TextAnchor::MiddleLeft},
    {"MiddleCenter", ui::TextAnchor::MiddleCenter}, {"MiddleRight", ui::TextAnchor::MiddleRight},
    {"LowerLeft", ui::TextAnchor::LowerLeft},     {"LowerCenter", ui::TextAnchor::LowerCenter},
    {"LowerRight", ui::TextAnchor::LowerRight},
};

// Four numbers, no short forms: [8, 8, 4, 2] gives left 8, right 8, top 4 and bottom 2.
void ReadPadding(ui::Padding& p, const Json& j, TemplateContext& ctx) {
    std::vector<float> v;
    detail::ReadValue(j, v, ctx);
    if (v.size() != 4) ctx.Fail("expects [left, right, top, bottom]");
    p = {v[0], v[1], v[2], v[3]};
}

template <class T>
void GroupFields(TypeBuilder<T>& b) {
    b.Custom("padding", [](T& g, const Json& j, TemplateContext& ctx) { ReadPadding(g.padding, j, ctx); })
        .Enum("childAlignment", &ui::LayoutGroup::childAlignment, kAnchors);
}

// Takes the builder by value so that Register's result can be passed straight in; GroupFields
// takes a reference and gets the named parameter.
template <class T>
void RowFields(TypeBuilder<T> b) {
    GroupFields(b);
    b.Field("spacing", &ui::HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &ui::HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &ui::HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &ui::HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &ui::HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

// Only the properties a key names are set, the rest stay empty: {"t": 0.5, "alpha": 0} has a time
// and an alpha of 0 but no scale, position or rotation. An alpha of 0 is thus distinct from none.
AnimKey ReadKey(const Json& j, TemplateContext& ctx) {
    if (!j.is_object()) ctx.Fail("a key must be an object");
    AnimKey k;
    for (const auto& [name, v] : j.items()) {
        if (name == "t") detail::ReadValue(v, k.time, ctx);
        else if (name == "ease") {
            std::string e;
            detail::ReadValue(v, e, ctx);
            auto ease = EaseFromName(e);
            if (!ease) ctx.Fail("unknown ease '" + e + "'");
            k.ease = *ease;
        } else if (name == "scale") detail::ReadValue(v, k.scale.emplace(), ctx);
        else if (name == "alpha") detail::ReadValue(v, k.alpha.emplace(), ctx);
        else if (name == "position") detail::ReadValue(v, k.position.emplace(), ctx);
        else if (name == "rotation") detail::ReadValue(v, k.rotation.emplace(), ctx);
        else ctx.Fail("unknown key field '" + name + "'");
    }
    return k;
}

void ReadClips(Animator& a, const Json& j, TemplateContext& ctx) {
    if (!j.is_object()) ctx.Fail("clips must be an object of clip names");
    for (const auto& [name, entry] : j.items()) {
        if (!entry.is_object()) ctx.Fail("clip '" + name + "' must be an object");
        AnimClip clip;
        clip.name = name;
        for (const auto& [k, v] : entry.items()) {
            if (k == "length") detail::ReadValue(v, clip.length, ctx);
            else if (k == "loop") detail::ReadValue(v, clip.loop, ctx);
            else if (k == "tag") detail::ReadValue(v, clip.tag, ctx);
            else if (k == "next") detail::ReadValue(v, clip.next, ctx);
            else if (k == "keys") {
                if (!v.is_array()) ctx.Fail("keys must be a list");
                for (const auto& key : v) clip.keys.push_back(ReadKey(key, ctx));
            } else ctx.Fail("clip '" + name + "' has an unknown field '" + k + "'");
        }
        // Appends to the clips the animator already has; a repeated name is not refused.
        a.clips.push_back(std::move(clip));
    }
    // Checked only after all clips are read, so a clip may name a "next" that stands after it in
    // the template, or itself.
    for (const auto& c : a.clips)
        if (!c.next.empty() && std::none_of(a.clips.begin(), a.clips.end(), [&](const AnimClip& o) { return o.name == c.next; }))
            ctx.Fail("clip '" + c.name + "' is followed by an unknown clip '" + c.next + "'");
}

// A key left out keeps the default of AnimTransition. The names in "from" and "to" are not
// compared with the clips, which may not have been read at this point.
void ReadTransitions(Animator& a, const Json& j, TemplateContext& ctx) {
    if (!j.is_array()) ctx.Fail("transitions must be a list");
    for (const auto& t : j) {
        if (!t.is_object()) ctx.Fail("a transition must be an object");
        AnimTransition tr;
        for (const auto& [k, v] : t.items()) {
            if (k == "from") detail::ReadValue(v, tr.from, ctx);
            else if (k == "trigger") detail::ReadValue(v, tr.trigger, ctx);
            else if (k == "to") detail::ReadValue(v, tr.to, ctx);
            else ctx.Fail("unknown transition field '" + k + "'");
        }
        a.transitions.push_back(tr);
    }
}

}  // namespace

// Runs its body once, however often it is called; lookups and builds call it first, so no separate
// start-up step is needed. The strings are what template files write as "type", as field keys and
// in "call", so changing one breaks the templates that use it.
void Templates::RegisterEngineTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace ui;
        Register<Canvas>("Canvas").Field("overrideSorting", &Canvas::overrideSorting).Field("sortingOrder", &Canvas::sortingOrder);
        Register<CanvasScaler>("CanvasScaler")
            .Field("referenceResolution", &CanvasScaler::referenceResolution)
            .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
        Register<CanvasGroup>("CanvasGroup")
            .Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        Register<GraphicRaycaster>("GraphicRaycaster");
        Register<RectMask2D>("RectMask2D");
        Register<StateObjects>("StateObjects").Field("initialState", &StateObjects::initialState);
        // Method makes Next available to bindings as "StepMachine.Next". A method that is not
        // listed this way cannot be called from a template, even if it is public.
        Register<StepMachine>("StepMachine").Field("defaultStep", &StepMachine::defaultStep).Method("Next", &StepMachine::Next);
        auto holeMask = Register<HoleMask>("HoleMask");
        GraphicFields(holeMask);
        holeMask.Field("hole", &HoleMask::hole).Field("padding", &HoleMask::padding);
        Register<VertexRevealAnimation>("VertexRevealAnimation")
            .Field("m_TextComponent", &VertexRevealAnimation::m_TextComponent)
            .Field("FadeSpeed", &VertexRevealAnimation::FadeSpeed)
            .Field("RolloverCharacterSpread", &VertexRevealAnimation::RolloverCharacterSpread)
            .Field("ColorTint", &VertexRevealAnimation::ColorTint)
            .Field("ColorTintFadeIn", &VertexRevealAnimation::ColorTintFadeIn)
            .Field("realTime", &VertexRevealAnimation::realTime)
            .Method("StartAnimateVertexFadeInColors", &VertexRevealAnimation::StartAnimateVertexFadeInColors)
            .Method("StopAnimateVertexFadeInColors", &VertexRevealAnimation::StopAnimateVertexFadeInColors);
        Register<TextAnimation>("TextAnimation")
            .Field("Time", &TextAnimation::Time)
            .Field("txt", &TextAnimation::txt)
            .Field("OnShowAtStart", &TextAnimation::OnShowAtStart)
            .Field("ShowText", &TextAnimation::ShowText)
            .Field("isUseLanguage", &TextAnimation::isUseLanguage)
            .Field("Label", &TextAnimation::Label)
            .Method("OnShow", &TextAnimation::OnShow)
            .Method("OnHide", &TextAnimation::OnHide);

        auto image = Register<Image>("Image");
        GraphicFields(image);
        // The key is "imageType" although the member is `type`: in a component entry "type" names
        // the component, and AddComponents skips it when it reads the fields.
        image.Field("sprite", &Image::sprite)
            .Enum("imageType", &Image::type, {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}})
            .Enum("fillMethod", &Image::fillMethod,
                  {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}})
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillAmount", &Image::fillAmount)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("preserveAspect", &Image::preserveAspect)
            .Field("grey", &Image::grey)
            .Custom("nativeSize", [](Image& img, const Json& j, TemplateContext& ctx) {
                bool on = false;
                detail::ReadValue(j, on, ctx);
                // An action and not a stored setting: true sizes the image once while the template
                // is read, false does nothing.
                if (on) img.SetNativeSize();
            });

        auto text = Register<Text>("Text");
        GraphicFields(text);
        text.Field("text", &Text::text)
            .Field("font", &Text::font)
            .Field("fontSize", &Text::fontSize)
            .Enum("alignment", &Text::alignment, kAnchors)
            .Field("richText", &Text::richText)
            .Field("wrap", &Text::wrap)
            .Field("lineSpacing", &Text::lineSpacing)
            .Field("maxVisibleCharacters", &Text::maxVisibleCharacters);

        auto button = Register<Button>("Button");
        SelectableFields(button);
        button.Field("onClick", &Button::onClick).Method("Press", &Button::Press);

        auto toggle = Register<Toggle>("Toggle");
        SelectableFields(toggle);
        toggle.Field("graphic", &Toggle::graphic).Field("group", &Toggle::group).Field("onValueChanged", &Toggle::onValueChanged).Custom("isOn", [](Toggle& t, const Json& j, TemplateContext& ctx) {
            // Set through a method instead of as a plain field, and through the one that does not
            // notify, since this is a starting state and not a change by the user. Slider's value
            // is handled the same way.
            bool on = false;
            detail::ReadValue(j, on, ctx);
            t.SetIsOnWithoutNotify(on);
        });
        Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);

        auto slider = Register<Slider>("Slider");
        SelectableFields(slider);
        slider.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect)
            .Field("onValueChanged", &Slider::onValueChanged)
            .Custom("value", [](Slider& s, const Json& j, TemplateContext& ctx) {
                float v = 0;
                detail::ReadValue(j, v, ctx);
                s.SetValueWithoutNotify(v);
            });

        Register<ScrollRect>("ScrollRect")
            .Field("content", &ScrollRect::content)
            .Field("viewport", &ScrollRect::viewport)
            .Field("horizontal", &ScrollRect::horizontal)
            .Field("vertical", &ScrollRect::vertical)
            .Enum("movementType", &ScrollRect::movementType,
                  {{"Unrestricted", MovementType::Unrestricted}, {"Elastic", MovementType::Elastic}, {"Clamped", MovementType::Clamped}})
            .Field("elasticity", &ScrollRect::elasticity)
            .Field("inertia", &ScrollRect::inertia)
            .Field("decelerationRate", &ScrollRect::decelerationRate)
            .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
            .Field("snapToChildren", &ScrollRect::snapToChildren)
            .Field("snapSpeed", &ScrollRect::snapSpeed);

        auto input = Register<InputField>("InputField");
        SelectableFields(input);
        input.Field("textComponent", &InputField::textComponent)
            .Field("placeholder", &InputField::placeholder)
            .Field("characterLimit", &InputField::characterLimit)
            .Custom("text", [](InputField& f, const Json& j, TemplateContext& ctx) {
                std::string t;
                detail::ReadValue(j, t, ctx);
                // Goes through SetText, the input's own setter, where the fields above are written
                // directly.
                f.SetText(t);
            });

        RowFields(Register<HorizontalLayoutGroup>("HorizontalLayoutGroup"));
        RowFields(Register<VerticalLayoutGroup>("VerticalLayoutGroup"));
        auto grid = Register<GridLayoutGroup>("GridLayoutGroup");
        GroupFields(grid);
        grid.Field("cellSize", &GridLayoutGroup::cellSize)
            .Field("spacing", &GridLayoutGroup::spacing)
            .Enum("constraint", &GridLayoutGroup::constraint,
                  {{"Flexible", GridConstraint::Flexible}, {"FixedColumnCount", GridConstraint::FixedColumnCount},
                   {"FixedRowCount", GridConstraint::FixedRowCount}})
            .Field("constraintCount", &GridLayoutGroup::constraintCount);
        // Shared by both axes, so width and height accept the same two names.
        const std::vector<std::pair<std::string, FitMode>> fits = {{"Unconstrained", FitMode::Unconstrained},
                                                                   {"PreferredSize", FitMode::PreferredSize}};
        Register<ContentSizeFitter>("ContentSizeFitter")
            .Enum("horizontalFit", &ContentSizeFitter::horizontalFit, fits)
            .Enum("verticalFit", &ContentSizeFitter::verticalFit, fits);
        Register<LayoutElement>("LayoutElement")
            .Field("ignoreLayout", &LayoutElement::ignoreLayout)
            .Field("preferredWidth", &LayoutElement::preferredWidth)
            .Field("preferredHeight", &LayoutElement::preferredHeight);

        Register<RecyclingList>("RecyclingList")
            .Field("cellTemplate", &RecyclingList::cellTemplate)
            .Field("cellSize", &RecyclingList::cellSize)
            .Field("vertical", &RecyclingList::vertical)
            .Field("snap", &RecyclingList::snap)
            .Field("snapSpeed", &RecyclingList::snapSpeed)
            .Field("decelerationRate", &RecyclingList::decelerationRate);

        // Clips and transitions are nested structures, so they have readers of their own; the
        // other fields are single values.
        Register<Animator>("Animator")
            .Custom("clips", ReadClips)
            .Custom("transitions", ReadTransitions)
            .Field("defaultClip", &Animator::defaultClip)
            .Field("unscaledTime", &Animator::unscaledTime)
            .Field("speed", &Animator::speed);

        Register<SkeletalFigure>("SkeletalFigure")
            .Field("skin", &SkeletalFigure::skin)
            .Field("timeScale", &SkeletalFigure::timeScale)
            .Field("sortingOrder", &SkeletalFigure::sortingOrder);
    });
}

}  // namespace engine
