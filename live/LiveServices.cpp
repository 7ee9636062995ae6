/*
 * Puts the live layer's implementations into the foundation's service slots in one call, then runs
 * the registration functions of the live panels, popups and event widgets. Lower layers reach this
 * code through the service interfaces only after that call has run.
 */
#include "live/LiveServices.h"

#include "engine/Engine.h"
#include "engine/Sprites.h"
#include "live/APIController.h"
#include "live/AccountControllers.h"
#include "live/AvatarLoader.h"
#include "live/PlayerProfilePanelController.h"
#include "live/AdjustTrackingController.h"
#include "live/EventAchievement.h"
#include "live/EventCollect.h"
#include "live/EventChest.h"
#include "live/EventLeaderboard.h"
#include "live/EventPopups.h"
#include "live/EventRush.h"
#include "live/LiveopsController.h"
#include "live/MainMenuEventButtons.h"
#include "live/PushNotificationController.h"
#include "live/VornLiveBackend.h"

#include <memory>

namespace game {

void RegisterLiveServices() {
    Service<IAdjustTrackingController>::Install(std::make_unique<AdjustTrackingController>());
    // Both clock functions look for the engine at each call and give 0.0 while there is none, so
    // they can be handed over before an engine exists.
    Service<IAPIController>::Install(std::make_unique<APIController>(
        std::make_unique<VornLiveBackend>(), [] { return engine::Engine::Exists() ? engine::Engine::Get().time() : 0.0; },
        [] { return engine::Engine::Exists() ? engine::Engine::Get().clock().UtcNow() : 0.0; }));
    // The constructor makes this instance the one Current() returns and, if an engine exists,
    // computes the week's windows right away.
    Service<ILiveopsController>::Install(std::make_unique<LiveopsController>());
    Service<INotifications>::Install(std::make_unique<PushNotificationController>());
    Service<IAccount>::Install(std::make_unique<AccountTransactionController>());
    RegisterAccountPanels();
    RegisterProfilePanel();
    AvatarLoader::Register();
    RegisterEventPopups();
    RegisterEventCollect();
    RegisterMainMenuEventButtons();
    RegisterEventRush();
    RegisterEventAchievement();
    RegisterEventLeaderboard();
    RegisterEventChest();
}

}  // namespace game
