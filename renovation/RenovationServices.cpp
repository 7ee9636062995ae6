/*
 * Passes the folder's service installation on to the room's single registration call.
 */
#include "renovation/RenovationServices.h"

#include "renovation/Renovation.h"

namespace game {

void RegisterRenovationServices() { RegisterRenovation(); }

}  // namespace game
