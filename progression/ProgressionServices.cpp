#include "progression/ProgressionServices.h"

#include "progression/ProgressionScreens.h"

namespace game {

void RegisterProgressionServices() { RegisterProgressionScreens(); }

}  // namespace game
