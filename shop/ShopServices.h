#pragma once
// What the shop installs in the layers below it.

namespace game {

// The start-up steps: the first-open advert's manager, the consent form and the first-open advert.
void RegisterShopServices();

}  // namespace game
