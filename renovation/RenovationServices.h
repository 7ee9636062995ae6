#pragma once
// What the renovation code installs in the layers below it.

namespace game {

// Installs this folder's implementations of the foundation's services.
void RegisterRenovationServices();

}  // namespace game
