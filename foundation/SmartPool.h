#pragma once
// Object pools for board items, their effects and animated icons: one pool per template, keyed by
// the template's id (never reused, so a new template can never inherit an old one's instances),
// plus small companions that send an instance back by themselves after a delay, an animation or a
// particle effect.
#include "engine/SingleInstance.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

// Identifies a template for the whole run; ids are handed out once and never again.
struct TemplateId {
    uint64_t value = 0;
    auto operator<=>(const TemplateId&) const = default;
};

// What pools copy: a name and a factory that builds a new object under a parent (null: at the
// root of the active scene). Data-driven templates plug in by supplying the factory. A factory may
// build its object switched off, so that components get their fields before they wake; the pool
// switches it on.
class PoolTemplate {
public:
    using Factory = std::function<engine::GameObject*(engine::GameObject* parent)>;

    static std::shared_ptr<PoolTemplate> Make(std::string name, Factory factory);

    TemplateId id() const { return id_; }
    const std::string& name() const { return name_; }
    engine::GameObject* Instantiate(engine::GameObject* parent) const;

    // Built-in templates by path ("Effects/MergeFx"): PreloadResource reads a folder of them and
    // AssetPoolPreloader loads one by its path.
    static void Register(const std::string& path, std::shared_ptr<PoolTemplate> tpl);
    static std::shared_ptr<PoolTemplate> Find(const std::string& path);
    static std::vector<std::shared_ptr<PoolTemplate>> InFolder(const std::string& folder);
    static void ClearRegistry();

    // Only Make hands out ids, so no two templates ever share one.
    class MakeKey {
        friend class PoolTemplate;
        MakeKey() = default;
    };
    PoolTemplate(MakeKey, TemplateId id, std::string name, Factory factory)
        : id_(id), name_(std::move(name)), factory_(std::move(factory)) {}

private:
    TemplateId id_;
    std::string name_;
    Factory factory_;
};

// Marks an instance a pool made, naming its pool.
class PoolIdentify : public engine::Component {
public:
    TemplateId pool;
};

class Pool {
public:
    Pool(std::shared_ptr<const PoolTemplate> tpl, int capacity);

    // A waiting instance (destroyed ones are dropped on the way), or a new copy; switched on.
    engine::GameObject* Spawn(engine::Vec3 position, float rotation);
    engine::GameObject* Spawn(engine::GameObject* parent);
    // Keeps the instance once, however often it comes back, and switches it off.
    void Despawn(engine::GameObject* instance);

    int nextId = 0;
    std::vector<engine::Handle<engine::GameObject>> inactive;  // a stack: the last returned on top
    std::shared_ptr<const PoolTemplate> source;                // the template copies are made from

private:
    engine::GameObject* PopWaiting();
    engine::GameObject* NewCopy(engine::GameObject* parent);
};

class SmartPool : public engine::Component, public engine::SingleInstance<SmartPool> {
public:
    static constexpr int DEFAULT_POOL_SIZE = 5;

    // The pool manager's own object, where waiting instances are kept.
    static engine::GameObject* Container();

    static engine::GameObject* Spawn(const std::shared_ptr<const PoolTemplate>& tpl, engine::Vec3 position,
                                     float rotation);
    static engine::GameObject* Spawn(const std::shared_ptr<const PoolTemplate>& tpl, engine::GameObject* parent);
    // An object no pool made is only switched off.
    static void Despawn(engine::GameObject* instance);
    static void Init(const std::shared_ptr<const PoolTemplate>& tpl, int capacity);
    static void Preload(const std::shared_ptr<const PoolTemplate>& tpl, int count);
    static void PreloadResource(const std::string& folder, int count);

    Pool* FindPool(TemplateId id);

    void Awake() override;

    std::map<TemplateId, Pool> pools;
};

// Sets the object on, at local position zero and local scale one.
void SetDefaultPoolTransform(engine::GameObject& object);

// ---- What the companions need of effects: a particle system's life and an animation player ----

// A particle system as the companions see it: alive while it still emits or shows particles.
class ParticleLifetime : public engine::Component {
public:
    virtual bool IsAlive() const = 0;
};

// An animation player as the companions see it.
class AnimationPlayer : public engine::Component {
public:
    virtual void Play(const std::string& stateName) = 0;
    virtual double CurrentStateLength() const = 0;  // seconds, layer 0
};

// ---- Companions ----

// Each time it is enabled: waits `delay` seconds of game time, then returns its object to its pool.
class AutoDeActiveAfterDelay : public engine::Component {
public:
    float delay = 0;
    void OnEnable() override;

private:
    engine::Routine Run();
};

// Every frame, once its particle system has ended: switches off its object (or the parent).
class AutoDeactiveParticle : public engine::Component {
public:
    engine::Handle<ParticleLifetime> ps;
    bool isGotParrent = false;
    void Start() override;
    void Update() override;
};

// The same test, but returns its object (or the parent) to its pool.
class AutoDespawnParticle : public engine::Component {
public:
    engine::Handle<ParticleLifetime> ps;
    bool isGotParrent = false;
    void Start() override;
    void Update() override;
};

// Each time it is enabled with `playOnEnable`: plays `animationName`, waits, returns its object.
// The wait is `delay` seconds of game time, or, while `delay` is 0, the played state's length,
// which is then kept in `delay` for later runs.
class AutoDespawnAfterFinishAnimation : public engine::Component {
public:
    float delay = 0;
    std::string animationName;
    bool playOnEnable = true;
    engine::Handle<AnimationPlayer> animator;

    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Run();
};

// When it starts: loads the template at `item` and warms its pool with one instance.
class AssetPoolPreloader : public engine::Component {
public:
    std::string item;
    void Start() override;

private:
    engine::Routine Load();
};

}  // namespace game
