/*
 * Keeps a registry of scene builders and runs loads and unloads as operations counted down once
 * per frame. A request queues an operation on a driver component, whose Update calls Tick; when
 * the countdown ends, Tick unloads the scene or runs its builder through Build, which then
 * notifies the listeners. Immediate loads go straight to Build. The registry, the listeners and
 * the frame count are process-wide and take no lock.
 */
#include "engine/SceneManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {
int g_loadFrames = 3;

// Drives the operations from the frame loop; lives in the persistent scene.
struct SceneDriver : Component {
    std::vector<std::shared_ptr<AsyncOperation>> operations;
    void Update() override { SceneManager::Tick(); }
};

// Creates the driver on first use, and again if its object has been destroyed, since the handle
// then tests false. New objects land in the active scene, so the persistent one is made active for
// the creation and the previous one restored.
SceneDriver* Driver() {
    static Handle<SceneDriver> driver;
    if (!driver) {
        auto& eng = Engine::Get();
        Scene& keep = eng.activeScene();
        eng.SetActiveScene(eng.persistentScene());
        auto* go = GameObject::Create("SceneManager");
        eng.SetActiveScene(keep);
        driver = Handle<SceneDriver>(go->AddComponent<SceneDriver>());
    }
    return driver.Get();
}

Scene* Build(const std::string& name, const SceneManager::Builder& builder) {
    auto& eng = Engine::Get();
    Scene& keep = eng.activeScene();
    Scene& scene = eng.CreateScene(name);
    eng.SetActiveScene(scene);
    // The guard keeps a throwing builder from skipping the steps below: the active scene is still
    // restored and the load still announced.
    Engine::Guard("building scene", [&] { builder(scene); });
    // The builder may have unloaded the scene that was active; fall back to the new one.
    bool keepAlive = false;
    // Only addresses are compared, so a scene that has been unloaded is never dereferenced.
    for (Scene* s : eng.scenes()) keepAlive |= (s == &keep);
    eng.SetActiveScene(keepAlive ? keep : scene);
    SceneManager::AnnounceSceneLoaded(name);
    return &scene;
}

std::vector<std::pair<int, SceneManager::LoadedListener>>& LoadedListeners() {
    static std::vector<std::pair<int, SceneManager::LoadedListener>> listeners;
    return listeners;
}
}  // namespace

int SceneManager::AddSceneLoadedListener(LoadedListener listener) {
    // Ids start at 1 and are not reused, so a stale id removes nothing.
    static int nextId = 0;
    LoadedListeners().emplace_back(++nextId, std::move(listener));
    return nextId;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(LoadedListeners(), [id](const auto& entry) { return entry.first == id; });
}

void SceneManager::AnnounceSceneLoaded(const std::string& name) {
    // A copy: a listener may add or remove listeners.
    const auto listeners = LoadedListeners();
    for (const auto& [id, listener] : listeners) Engine::Guard("a scene-loaded listener", [&] { listener(name); });
}

std::vector<SceneManager::Entry>& SceneManager::Registry() {
    static std::vector<Entry> registry;
    return registry;
}

const SceneManager::Entry* SceneManager::Find(const std::string& name) {
    for (const auto& e : Registry())
        if (e.name == name) return &e;
    return nullptr;
}

void SceneManager::Register(const std::string& name, Builder builder, bool catalogue) {
    auto& reg = Registry();
    // Registering a name again replaces its builder, so a name has at most one entry.
    std::erase_if(reg, [&](const Entry& e) { return e.name == name; });
    reg.push_back({name, std::move(builder), catalogue});
}

bool SceneManager::IsRegistered(const std::string& name) { return Find(name) != nullptr; }
bool SceneManager::IsCatalogue(const std::string& name) {
    const Entry* e = Find(name);
    return e && e->catalogue;
}
void SceneManager::ClearRegistry() { Registry().clear(); }
void SceneManager::SetLoadFrames(int frames) { g_loadFrames = std::max(1, frames); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, int priority) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    op->priority = priority;
    op->framesLeft = g_loadFrames;
    // An unknown name returns an operation that is already finished and never queued, so a caller
    // waiting on isDone does not hang.
    if (!Find(name)) {
        Log().error("scene '{}' is not known", name);
        op->progress = 1;
        op->isDone = true;
        return op;
    }
    auto& ops = Driver()->operations;
    ops.push_back(op);
    // Higher priority comes first and equal priorities keep their request order: 0, 5, 0 becomes
    // 5, 0, 0. This settles the order only among operations that finish in the same Tick; each one
    // counts down every frame regardless.
    std::stable_sort(ops.begin(), ops.end(), [](const auto& a, const auto& b) { return a->priority > b->priority; });
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    op->isUnload = true;
    op->framesLeft = 1;
    Driver()->operations.push_back(op);
    return op;
}

Scene* SceneManager::LoadSceneNow(const std::string& name) {
    const Entry* e = Find(name);
    if (!e) {
        Log().error("scene '{}' is not known", name);
        return nullptr;
    }
    // Copied because the builder may change the registry, which would leave the entry pointer
    // dangling.
    Builder builder = e->builder;
    return Build(name, builder);
}

void SceneManager::Tick() {
    auto* driver = Driver();
    auto ops = driver->operations;  // finishing one may start another
    for (auto& op : ops) {
        if (op->isDone) continue;
        // With 3 load frames, progress reads 0.3, then 0.6, and the third Tick builds the scene
        // and sets 1. The cap at 0.9 matters when the frame count is lowered while a load is
        // running.
        if (--op->framesLeft > 0) {
            if (!op->isUnload) op->progress = std::min(0.9f, op->progress + 0.9f / static_cast<float>(g_loadFrames));
            continue;
        }
        if (op->isUnload) {
            Engine::Get().UnloadScene(op->sceneName);
        } else if (const Entry* e = Find(op->sceneName)) {
            Builder builder = e->builder;
            Build(op->sceneName, builder);
        }
        op->progress = 1;
        op->isDone = true;
    }
    // Erases from the live list, not the copy, so operations queued during this Tick stay for the
    // next one.
    std::erase_if(driver->operations, [](const auto& op) { return op->isDone; });
}

Scene* SceneManager::GetSceneByName(const std::string& name) { return Engine::Get().FindScene(name); }
Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }
bool SceneManager::SetActiveScene(const std::string& name) {
    Scene* s = Engine::Get().FindScene(name);
    if (!s) return false;
    Engine::Get().SetActiveScene(*s);
    return true;
}

}  // namespace engine
