#include "board/BoardPools.h"

#include "engine/Templates.h"

#include <map>

namespace game {

std::shared_ptr<const PoolTemplate> BoardPool(const std::string& templateName) {
    static std::map<std::string, std::shared_ptr<const PoolTemplate>> pools;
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

void EnsureSmartPool() {
    if (SmartPool::Instance()) return;
    engine::GameObject::Create("SmartPool")->AddComponent<SmartPool>();
}

}  // namespace game
