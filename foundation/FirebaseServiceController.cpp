#include "foundation/FirebaseServiceController.h"

#include "platform/AnalyticsService.h"

FirebaseServiceController& FirebaseServiceController::Instance() {
    static FirebaseServiceController controller;
    return controller;
}

void FirebaseServiceController::LogEvent(const std::string& name) { platform::AnalyticsService::Instance().LogEvent(name); }
