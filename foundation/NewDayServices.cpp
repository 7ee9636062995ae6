#include "foundation/NewDayServices.h"

#include "engine/Engine.h"
#include "foundation/DataController.h"
#include "foundation/services/Services.h"

namespace game {

void NewDayServices::RunNewDayReset() {
    engine::Engine::Guard("new-day reset: daily orders", [] { Services::Get().dailyTasks().ResetNewDayData(); });
    engine::Engine::Guard("new-day reset: daily missions", [] { Services::Get().dailyMissions().ReSetDailyMissions(); });
    auto* dc = game::DataController::Instance();
    if (!dc) return;
    engine::Engine::Guard("new-day reset: daily purchase counts", [dc] { dc->GetGameData().ListIAPDaily.clear(); });
    engine::Engine::Guard("new-day reset: free gifts", [dc] { dc->GetGameData().FreeType = -1; });
}

}  // namespace game
