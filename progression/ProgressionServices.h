#pragma once
// What the progression code installs in the layers below it.

namespace game {

// Installs this folder's implementations of the foundation's services.
void RegisterProgressionServices();

}  // namespace game
