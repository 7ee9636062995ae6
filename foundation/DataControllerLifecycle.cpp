// The data controller's own set-up, its per-second work and its part of the new-day reset.
#include "foundation/DataController.h"
#include "records/ContentIds.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/SceneController.h"
#include "foundation/services/RoomServices.h"
#include "foundation/services/Services.h"
#include "foundation/GlobalTimer.h"

namespace game {

void DataController::Awake() {
    CanDropBubble = false;
    auto& settings = engine::Settings::Instance();
    for (const char* key : {"should_show_top_notification", "should_play_hello", "should_open_starter"})
        settings.SetInt(key, 1);
}

void DataController::Start() {
    isInitData = false;
    SetUpDataPaths();
    if (auto* clock = GlobalTimer::Instance()) {
        clockSubscription_ = clock->SubscribeImmortal(this);
        postDataTimeStamp = clock->GetUnixTimeStampNow();
    }
    listBubbleID.clear();
    FirstCheckOpen = true;
}

void DataController::LoadData(bool loadSceneDeco) {
    auto step = [](int n, const char* what) { engine::Log().info("LoadData step {}: {}", n, what); };
    step(1, "PrepareGameData");
    PrepareGameData();
    step(2, "LoadLocalData");
    LoadLocalData();
    auto& services = Services::Get();
    step(3, "deliver held purchases");
    services.loadSteps().AllowSilentPurchases();
    step(4, "decoration states");
    RoomServices::Get().decoration().LoadDecorationData();
    step(5, "player classification");
    services.loadSteps().LoadPlayerClassify();
    step(6, "online services");
    services.api().Init();
    step(7, "live events");
    services.liveops().Init();
    step(8, "advertising data");
    services.loadSteps().LoadAdsData();
    step(9, "choose the board");
    CurrentBoard = IsDoneTutorial(content::kTutSecondBoard) ? 1 : 0;
    step(10, loadSceneDeco ? "change to Decoration" : "stay");
    if (!loadSceneDeco) return;
    if (auto* scenes = SceneController::Instance())
        scenes->LoadScene("Decoration", false, true);
    else
        engine::Log().warn("no scene controller: staying in the start-up scene");
}

void DataController::OnTick() { CheckInfinityEnergyExpiry(); }

bool DataController::IsNull() { return IsDestroying() || !AliveToken() || !*AliveToken(); }

}  // namespace game
