// The data controller's own set-up, its per-second work and its part of the new-day reset.
#include "foundation/DataController.h"
#include "records/ContentIds.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/CloudCopy.h"
#include "foundation/SceneController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"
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
    // The tables read later on demand are read now: a damaged one stops the load here, before any
    // screen depends on it, rather than in the middle of play.
    GetItemDataBase("");
    GetPlayerLevelData(0);
    GetInfoMaxLevel(0);
    GetType8Config("");
    step(2, "LoadLocalData");
    LoadLocalData();
    step(3, "deliver held purchases");
    Service<IShopLoadSteps>::Get().AllowSilentPurchases();
    step(4, "decoration states");
    Service<IDecorationService>::Get().LoadDecorationData();
    step(5, "player classification");
    Service<IShopLoadSteps>::Get().LoadPlayerClassify();
    step(6, "online services");
    Service<IAPIController>::Get().Init();
    step(7, "live events");
    Service<ILiveopsController>::Get().Init();
    step(8, "advertising data");
    Service<IShopLoadSteps>::Get().LoadAdsData();
    step(9, "choose the board");
    CurrentBoard = IsDoneTutorial(content::kTutSecondBoard) ? 1 : 0;
    step(10, loadSceneDeco ? "change to Decoration" : "stay");
    if (!loadSceneDeco) return;
    if (auto* scenes = SceneController::Instance())
        scenes->LoadScene("Decoration", false, true);
    else
        engine::Log().warn("no scene controller: staying in the start-up scene");
}

void DataController::OnTick() {
    if (auto* clock = GlobalTimer::Instance()) CloudCopy::Instance().Tick(*this, clock->GetUnixTimeStampNow());
    CheckInfinityEnergyExpiry();
}

bool DataController::IsNull() { return IsDestroying() || !AliveToken() || !*AliveToken(); }

}  // namespace game
