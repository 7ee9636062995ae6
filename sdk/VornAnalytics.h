#pragma once
// The SDK's static analytics API: named events with ordered text parameters, routed to the
// send-now or the batch queue of the core.
#include "sdk/Records.h"

#include <map>
#include <string>

namespace vorn {

class VornAnalytics {
public:
    // The default routing table.
    static std::map<std::string, EventType> InitEventType();
};

}  // namespace vorn
