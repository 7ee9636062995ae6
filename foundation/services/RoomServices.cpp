/*
 * Holds the process-wide pair of room services, filled with defaults on first use.
 */
#include "foundation/services/RoomServices.h"

namespace game {

RoomServices& RoomServices::Get() {
    static RoomServices services;
    return services;
}

void RoomServices::Reset() {
    decoration_ = std::make_unique<IDecorationService>();
    panels_ = std::make_unique<IRoomPanels>();
}

}  // namespace game
