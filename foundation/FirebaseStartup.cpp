// The start of the remote services and the moment the game data is loaded.
#include "foundation/FirebaseServiceController.h"

#include "engine/Log.h"
#include "foundation/ConfigLoader.h"
#include "foundation/ContentErrorScreen.h"
#include "foundation/DataController.h"
#include "platform/RemoteConfig.h"

namespace game {

namespace {
engine::Routine StartSequence(FirebaseServiceController* self);

void LoadOnce(FirebaseServiceController* self) {
    self->isLoadedGame = true;
    auto* dc = DataController::Instance();
    if (!dc) {
        engine::Log().error("no data controller to load the game data");
        return;
    }
    try {
        dc->LoadData(true);
    } catch (const ConfigLoadError& e) {
        // The shipped content is broken: say so on screen and go no further.
        ShowContentErrorScreen(e.key().empty() ? std::string("configuration") : e.key(), e.what());
    }
}

// When the configuration is ready (or cannot come): load now if the routine has started, else let
// the routine load at its next step.
void ConfigurationReady(FirebaseServiceController* self) {
    if (self->isLoadedGame) return;
    if (self->isStarted)
        LoadOnce(self);
    else
        self->isPreLoadGame = true;
}

engine::Routine StartSequence(FirebaseServiceController* self) {
    co_await engine::WaitSeconds(1.0);
    self->isStarted = true;
    co_await engine::WaitSeconds(1.0);
    if (!self->isLoadedGame && self->isPreLoadGame) LoadOnce(self);
    co_await engine::WaitSeconds(3.0);
    if (!self->isLoadedGame) LoadOnce(self);
}
}  // namespace

void FirebaseServiceController::Awake() {
    engine::Handle<FirebaseServiceController> self(this);
    platform::RemoteConfig::Instance().CheckDependencies([self](platform::DependencyStatus status) {
        if (!self) return;
        if (status != platform::DependencyStatus::Available) {
            engine::Log().error("Could not resolve all Firebase dependencies: {}", platform::DependencyStatusName(status));
            ConfigurationReady(self.Get());
            return;
        }
        self->isFirebaseInited = true;
        platform::RemoteConfig::Instance().Fetch([self](bool ok, const std::string& error) {
            if (!self) return;
            if (!ok)
                engine::Log().error("cant fetch remote config {}", error);
            else
                platform::RemoteConfig::Instance().Activate();  // not awaited
            ConfigurationReady(self.Get());
        });
    });
}

void FirebaseServiceController::Start() { StartRoutine(StartSequence(this)); }

}  // namespace game
