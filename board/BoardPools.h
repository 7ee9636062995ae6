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
// Puts an object at a world point as an offset from its parent's centre (its anchored position
// zero), so a move of the local offset back to zero lands it in the parent.
void PlaceAtWorldAsOffset(engine::GameObject& go, engine::Vec2 world);

// Makes sure a pool manager exists (the board's pools live in it across scenes).
void EnsureSmartPool();

}  // namespace game
