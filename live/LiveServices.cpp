#include "live/LiveServices.h"

namespace game {

// Nothing of this folder is called from below yet.
void RegisterLiveServices() {}

}  // namespace game
