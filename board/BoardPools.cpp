/*
 * Keeps one pool template per name, spawns instances through SmartPool and places objects at world
 * points. SpawnFromBoardPool creates the pool manager first if there is none, so callers need no
 * set-up of their own.
 */
#include "board/BoardPools.h"

#include "engine/Templates.h"
#include "engine/ui/Canvas.h"

#include <map>

namespace game {

std::shared_ptr<const PoolTemplate> BoardPool(const std::string& templateName) {
    static std::map<std::string, std::shared_ptr<const PoolTemplate>> pools;
    // A new name gets a null slot that is filled just below; the factory captures the name by
    // value because it outlives this call.
    auto& slot = pools[templateName];
    if (!slot)
        slot = PoolTemplate::Make(templateName, [templateName](engine::GameObject* parent) {
            return engine::Templates::Instantiate(templateName, parent);
        });
    return slot;
}

engine::GameObject* SpawnFromBoardPool(const std::string& templateName, engine::GameObject* parent) {
    EnsureSmartPool();
    return SmartPool::Spawn(BoardPool(templateName), parent);
}

void PlaceAtWorldAsOffset(engine::GameObject& go, engine::Vec2 world) {
    go.transform.anchoredPosition = {0, 0};
    go.transform.localPosition = {0, 0, 0};
    const engine::Vec2 p0 = engine::ui::WorldPosition(go);
    // Moving one local unit measures the parent's scale. If world x goes from 100 to 102, the
    // scale is 2, and a target x of 150 becomes a local offset of 25. The x scale serves y as
    // well.
    go.transform.localPosition = {1, 0, 0};
    const float scale = engine::ui::WorldPosition(go).x - p0.x;
    const float s = scale > 1e-6f ? scale : 1.0f;
    go.transform.localPosition = {(world.x - p0.x) / s, (world.y - p0.y) / s, 0};
}

void EnsureSmartPool() {
    if (SmartPool::Instance()) return;
    engine::GameObject::Create("SmartPool")->AddComponent<SmartPool>();
}

}  // namespace game
