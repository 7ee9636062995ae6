#include "renovation/RenovationServices.h"

#include "renovation/Renovation.h"
#include "renovation/RoomWorld.h"

namespace game {

void RegisterRenovationServices() {
    RegisterRenovation();
    RegisterRoomWorldComponents();
}

}  // namespace game
