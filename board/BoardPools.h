#pragma once
// Pool templates of the board's data templates, one per template name for the whole run, so every
// view, overlay and component of a kind comes from and goes back to the same pool.
#include "foundation/SmartPool.h"

#include <memory>
#include <string>

namespace game {

std::shared_ptr<const PoolTemplate> BoardPool(const std::string& templateName);
// An instance from the named template's pool under `parent` (null when the template fails).
engine::GameObject* SpawnFromBoardPool(const std::string& templateName, engine::GameObject* parent);
// Makes sure a pool manager exists (the board's pools live in it across scenes).
void EnsureSmartPool();

}  // namespace game
