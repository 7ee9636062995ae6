#pragma once
// What the live code installs in the layers below it.

namespace game {

// Installs this folder's implementations of the foundation's services.
void RegisterLiveServices();

}  // namespace game
