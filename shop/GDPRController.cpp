#include "shop/GDPRController.h"

#include "engine/Delayed.h"
#include "engine/Log.h"
#include "platform/AdMediation.h"

namespace game {

bool GDPRController::doneLoaded = false;

namespace {
unsigned g_attempt = 0;  // a late answer of an earlier attempt must not end a newer one

void Finish(unsigned attempt, const char* how) {
    if (attempt != g_attempt || GDPRController::doneLoaded) return;
    GDPRController::doneLoaded = true;
    engine::Log().info("consent step done ({}); asking for tracking permission; ad formats set up", how);
}
}  // namespace

void GDPRController::ShowUMP() {
    doneLoaded = false;
    const unsigned attempt = ++g_attempt;
    platform::AdMediation::Instance().Initialize([attempt] { Finish(attempt, "mediation ready"); });
    engine::RunAfterRealtime(kTimeoutSeconds, [attempt] { Finish(attempt, "timed out"); });
}

}  // namespace game
