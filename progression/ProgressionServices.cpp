#include "progression/ProgressionServices.h"

namespace game {

// Nothing of this folder is called from below yet.
void RegisterProgressionServices() {}

}  // namespace game
