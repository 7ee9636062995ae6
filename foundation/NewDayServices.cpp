/*
 * Runs the daily reset as separately guarded steps, of which only the later two need the player
 * record.
 */
#include "foundation/NewDayServices.h"

#include "engine/Engine.h"
#include "foundation/DataController.h"
#include "foundation/services/ProgressionSeam.h"

namespace game {

void NewDayServices::RunNewDayReset() {
    // The daily-order manager's new-day reset restarts the daily missions itself.
    engine::Engine::Guard("new-day reset: daily orders", [] { Service<IDailyTasksManager>::Get().ResetNewDayData(); });
    auto* dc = game::DataController::Instance();
    // Without a DataController there is no record to clear; the daily-orders step has already run
    // by then.
    if (!dc) return;
    engine::Engine::Guard("new-day reset: daily purchase counts", [dc] { dc->GetGameData().ListIAPDaily.clear(); });
    engine::Engine::Guard("new-day reset: free gifts", [dc] { dc->GetGameData().FreeType = -1; });
}

}  // namespace game
