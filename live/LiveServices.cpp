#include "live/LiveServices.h"

#include "live/AdjustTrackingController.h"

#include <memory>

namespace game {

void RegisterLiveServices() {
    Service<IAdjustTrackingController>::Install(std::make_unique<AdjustTrackingController>());
}

}  // namespace game
