/*
 * Reuses objects instead of building them anew. A spawn goes from SmartPool, which finds or
 * creates the pool for the template's id, to that Pool, which takes a waiting instance or has the
 * template build a copy. The way back relies on the PoolIdentify marker put on each copy, which
 * names the pool it belongs to. The static SmartPool calls need the manager to have claimed its
 * instance in Awake; without it, spawns log an error and return null. The companions at the end
 * call SmartPool::Despawn or switch their object off by themselves.
 */
#include "foundation/SmartPool.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <atomic>

namespace game {

namespace {


// Built on first use, so registering does not depend on the order in which static objects are set
// up.
std::map<std::string, std::shared_ptr<PoolTemplate>>& Registry() {
    static std::map<std::string, std::shared_ptr<PoolTemplate>> registry;
    return registry;
}

// "Effects/MergeFx" gives "Effects" and a path without a slash gives an empty folder.
// "Effects/Big/Boom" gives "Effects/Big", so a search for "Effects" does not reach into
// subfolders.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// An object already being destroyed still has a pointer but must not be handed out or stored
// again.
bool Usable(engine::GameObject* object) { return object && !object->IsDestroying(); }

}  // namespace

// ---- Templates ----

std::shared_ptr<PoolTemplate> PoolTemplate::Make(std::string name, Factory factory) {
    // Counting starts at 1, so a PoolIdentify left at its default value 0 matches no template made
    // here.
    static std::atomic<uint64_t> next{1};
    return std::make_shared<PoolTemplate>(MakeKey{}, TemplateId{next++}, std::move(name), std::move(factory));
}

engine::GameObject* PoolTemplate::Instantiate(engine::GameObject* parent) const {
    return factory_ ? factory_(parent) : nullptr;
}

void PoolTemplate::Register(const std::string& path, std::shared_ptr<PoolTemplate> tpl) {
    // A second template on the same path replaces the first for later lookups only; a pool already
    // made from the first keeps its own reference.
    if (tpl) Registry()[path] = std::move(tpl);
}

std::shared_ptr<PoolTemplate> PoolTemplate::Find(const std::string& path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<PoolTemplate>> PoolTemplate::InFolder(const std::string& folder) {
    std::vector<std::shared_ptr<PoolTemplate>> out;
    for (const auto& [path, tpl] : Registry())
        if (FolderOf(path) == folder) out.push_back(tpl);
    return out;
}

// Pools share ownership of their templates, so they can still build copies afterwards.
void PoolTemplate::ClearRegistry() { Registry().clear(); }

void SetDefaultPoolTransform(engine::GameObject& object) {
    object.SetActive(true);
    object.transform.localPosition = {};
    object.transform.localScale = engine::Vec3::One();
}

// ---- Pool ----

Pool::Pool(std::shared_ptr<const PoolTemplate> tpl, int capacity) : source(std::move(tpl)) {
    // Capacity only reserves room and is no upper limit. A negative value is raised to 0, since
    // the cast would turn it into a huge size.
    inactive.reserve(static_cast<size_t>(std::max(capacity, 0)));
}

engine::GameObject* Pool::PopWaiting() {
    while (!inactive.empty()) {
        engine::GameObject* top = inactive.back().Get();
        // Popped before the test, so unusable entries leave the stack for good and the loop is
        // sure to end.
        inactive.pop_back();
        if (Usable(top)) return top;  // one destroyed meanwhile (a scene change) is dropped
    }
    return nullptr;
}

engine::GameObject* Pool::NewCopy(engine::GameObject* parent) {
    engine::GameObject* copy = source->Instantiate(parent);
    if (!copy) {
        engine::Log().error("pool: template '{}' built no object", source->name());
        return nullptr;
    }
    // Numbers below ten get a leading zero: for a template "Coin" the first copy is "Coin_00", the
    // tenth "Coin_09" and the eleventh "Coin_10".
    copy->name = source->name() + (nextId <= 9 ? "_0" : "_") + std::to_string(nextId);
    ++nextId;
    // Without this marker SmartPool::Despawn could not find the pool and would only switch the
    // copy off.
    copy->AddComponent<PoolIdentify>()->pool = source->id();
    return copy;
}

engine::GameObject* Pool::Spawn(engine::Vec3 position, float rotation) {
    engine::GameObject* instance = PopWaiting();
    if (!instance) instance = NewCopy(nullptr);
    if (!instance) return nullptr;
    // A reused instance keeps its place in the tree (under the pool's object).
    instance->transform.localPosition = position;
    instance->transform.localRotation = rotation;
    // Switched on after it is placed, so components that act on being enabled find the new
    // position.
    instance->SetActive(true);
    return instance;
}

engine::GameObject* Pool::Spawn(engine::GameObject* parent) {
    engine::GameObject* instance = PopWaiting();
    if (!instance) instance = NewCopy(parent);
    if (!instance) return nullptr;
    // Needed for reused instances, which still hang under the pool manager's object.
    instance->SetParent(parent);
    SetDefaultPoolTransform(*instance);
    return instance;
}

void Pool::Despawn(engine::GameObject* instance) {
    // An instance stacked twice would later be handed to two callers at once, hence the search
    // before adding.
    const bool held = std::any_of(inactive.begin(), inactive.end(),
                                  [instance](const auto& h) { return h.Get() == instance; });
    if (!held) inactive.emplace_back(instance);
    instance->SetActive(false);
}

// ---- SmartPool ----

engine::GameObject* SmartPool::Container() {
    SmartPool* self = Instance();
    return self ? &self->gameObject() : nullptr;
}

void SmartPool::Awake() {
    if (!ClaimInstance()) {
        engine::Log().warn("a second pool manager on '{}' is not used", gameObject().name);
        return;
    }
    // Waiting instances are children of this object, so they outlive scene changes with it.
    engine::Engine::Get().DontDestroyOnLoad(&gameObject());
}

Pool* SmartPool::FindPool(TemplateId id) {
    auto it = pools.find(id);
    return it == pools.end() ? nullptr : &it->second;
}

void SmartPool::Init(const std::shared_ptr<const PoolTemplate>& tpl, int capacity) {
    SmartPool* self = Instance();
    if (!self || !tpl) return;
    // An existing pool is left untouched, so the capacity counts only for the first call with a
    // given template.
    self->pools.try_emplace(tpl->id(), tpl, capacity);
}

engine::GameObject* SmartPool::Spawn(const std::shared_ptr<const PoolTemplate>& tpl, engine::Vec3 position,
                                     float rotation) {
    Init(tpl, DEFAULT_POOL_SIZE);
    // Init returns quietly without a template or manager; this lookup is where either case shows
    // up.
    Pool* pool = tpl && Instance() ? Instance()->FindPool(tpl->id()) : nullptr;
    if (!pool) {
        engine::Log().error("pool: spawn without a template or a pool manager");
        return nullptr;
    }
    return pool->Spawn(position, rotation);
}

engine::GameObject* SmartPool::Spawn(const std::shared_ptr<const PoolTemplate>& tpl, engine::GameObject* parent) {
    Init(tpl, DEFAULT_POOL_SIZE);
    Pool* pool = tpl && Instance() ? Instance()->FindPool(tpl->id()) : nullptr;
    if (!pool) {
        engine::Log().error("pool: spawn without a template or a pool manager");
        return nullptr;
    }
    return pool->Spawn(parent);
}

void SmartPool::Despawn(engine::GameObject* instance) {
    if (!Usable(instance)) return;
    auto* marker = instance->GetComponent<PoolIdentify>();
    SmartPool* self = Instance();
    Pool* pool = marker && self ? self->FindPool(marker->pool) : nullptr;
    // Reached without a marker, without a manager, or when the manager has no pool under the
    // marker's id.
    if (!pool) {
        instance->SetActive(false);
        return;
    }
    // Moved out of its old parent before it is stored, so destroying that parent does not take the
    // waiting instance along.
    instance->SetParent(&self->gameObject());
    pool->Despawn(instance);
}

void SmartPool::Preload(const std::shared_ptr<const PoolTemplate>& tpl, int count) {
    Init(tpl, count);
    // All instances are taken before any goes back; returning each at once would hand out the same
    // one every time. Those already waiting count too: with 2 waiting and a count of 5, three new
    // copies are built.
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < count; ++i)
        if (auto* instance = Spawn(tpl, engine::Vec3{}, 0.0f)) made.push_back(instance);
    for (auto* instance : made) Despawn(instance);
}

void SmartPool::PreloadResource(const std::string& folder, int count) {
    for (const auto& tpl : PoolTemplate::InFolder(folder)) Preload(tpl, count);
}

// ---- Companions ----

void AutoDeActiveAfterDelay::OnEnable() { StartRoutine(Run()); }

engine::Routine AutoDeActiveAfterDelay::Run() {
    co_await engine::WaitSeconds(delay);
    SmartPool::Despawn(&gameObject());
}

namespace {
engine::GameObject* Target(engine::Component& self, bool parent) {
    engine::GameObject& own = self.gameObject();
    // An object at the root has no parent, so it stands in for itself even when the parent was
    // asked for.
    return parent && own.parent() ? own.parent() : &own;
}
}  // namespace

// Looked up once; without a particle component on this object, Update does nothing.
void AutoDeactiveParticle::Start() { ps = engine::Handle<ParticleLifetime>(gameObject().GetComponent<ParticleLifetime>()); }

void AutoDeactiveParticle::Update() {
    if (auto* p = ps.Get(); p && !p->IsAlive()) Target(*this, isGotParrent)->SetActive(false);
}

void AutoDespawnParticle::Start() { ps = engine::Handle<ParticleLifetime>(gameObject().GetComponent<ParticleLifetime>()); }

void AutoDespawnParticle::Update() {
    // With isGotParrent set, the parent must carry the pool's marker, otherwise it is only
    // switched off.
    if (auto* p = ps.Get(); p && !p->IsAlive()) SmartPool::Despawn(Target(*this, isGotParrent));
}

// Done in Awake because OnEnable, which starts the run that uses the player, comes before Start.
void AutoDespawnAfterFinishAnimation::Awake() {
    animator = engine::Handle<AnimationPlayer>(gameObject().GetComponentInChildren<AnimationPlayer>());
}

void AutoDespawnAfterFinishAnimation::OnEnable() {
    if (playOnEnable) StartRoutine(Run());
}

engine::Routine AutoDespawnAfterFinishAnimation::Run() {
    AnimationPlayer* player = animator.Get();
    if (player) player->Play(animationName);
    // Read after Play so that it measures the state just started. A state of 0.8 seconds leaves
    // delay at 0.8, and later runs wait that long even if animationName changes.
    if (delay == 0) delay = player ? static_cast<float>(player->CurrentStateLength()) : 0.0f;
    co_await engine::WaitSeconds(delay);
    SmartPool::Despawn(&gameObject());
}

void AssetPoolPreloader::Start() { StartRoutine(Load()); }

engine::Routine AssetPoolPreloader::Load() {
    co_await engine::NextFrame();  // the catalogue answers asynchronously
    auto tpl = PoolTemplate::Find(item);
    if (!tpl) {
        engine::Log().warn("pool preloader: no template at '{}'", item);
        co_return;
    }
    SmartPool::Preload(tpl, 1);
}

}  // namespace game
