#pragma once
// What the shop installs in the layers below it.

#include <string>

namespace game {

// The start-up steps: the first-open advert's manager, the consent form and the first-open advert.
void RegisterShopServices();

// The cross-promotion campaign server (the local backend's origin); empty: none, the cached
// campaigns alone. Set before the game starts.
void SetCrossPromoServer(const std::string& origin);

}  // namespace game
