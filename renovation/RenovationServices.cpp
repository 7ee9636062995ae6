#include "renovation/RenovationServices.h"

namespace game {

// Nothing of this folder is called from below yet.
void RegisterRenovationServices() {}

}  // namespace game
