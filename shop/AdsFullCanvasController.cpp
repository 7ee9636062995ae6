/*
 * Puts a short screen ahead of an interstitial and runs the trigger's next step through one shared
 * closure. ShowInterstitialLeadIn builds that closure and passes it to Init; the screen then uses
 * it both as the interstitial's close callback and in Close. The first call empties the shared
 * step, so a later one returns early.
 */
#include "shop/AdsFullCanvasController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "shop/AdsController.h"

#include <memory>

namespace game {

void AdsFullCanvasController::Init(std::function<void()> then) {
    callBack = std::move(then);
    AdsController::Instance().currAdsFullCanvas = engine::Handle<engine::GameObject>(&gameObject());
    // Credited in memory; the next save of the record carries it.
    if (auto* dc = DataController::Instance()) dc->SetGem(dc->Gem() + 1);
    if (auto* close = closeButton.Get()) close->SetActive(false);
    StartRoutine(ShowInterAds());
}

engine::Routine AdsFullCanvasController::ShowInterAds() {
    co_await engine::WaitRealtime(kBeforeAdSeconds);
    if (!AdsController::Instance().ShowInterstitial(callBack))
        engine::Log().info("lead-in: no interstitial could show; the player closes the screen");
    // Counted from the request, not from the advert's close: the button appears about 1.5 + 1.0 =
    // 2.5 s after Init.
    co_await engine::WaitRealtime(kClosableAfterSeconds);
    CanClick = true;
    if (auto* close = closeButton.Get()) close->SetActive(true);
}

void AdsFullCanvasController::Close() {
    // A tap before the routine sets CanClick, or a second tap while the object is being destroyed,
    // does nothing.
    if (!CanClick || gameObject().IsDestroying()) return;
    auto step = callBack;
    engine::Engine::Get().Destroy(&gameObject());
    if (step) step();
}

void ShowInterstitialLeadIn(std::function<void()> then) {
    // The step may finish an order or level up: it runs once, whoever asks first.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    auto handOver = [once] {
        // The step leaves the shared slot before it runs, so a nested or later hand-over finds it
        // empty.
        auto step = std::move(*once);
        *once = nullptr;
        if (!step) return;
        step();
        auto& ads = AdsController::Instance();
        // When Close led here the canvas is already being destroyed; only the interstitial's path
        // has to destroy it.
        if (auto* canvas = ads.currAdsFullCanvas.Get(); canvas && !canvas->IsDestroying())
            engine::Engine::Get().Destroy(canvas);
        ads.currAdsFullCanvas = {};
    };
    if (!engine::Templates::Exists(AdsFullCanvasController::kTemplate)) {
        engine::Log().warn("no template {}: the interstitial shows without its lead-in", AdsFullCanvasController::kTemplate);
        // When nothing shows, the step runs here at once.
        if (!AdsController::Instance().ShowInterstitial(handOver)) handOver();
        return;
    }
    engine::GameObject* go = engine::Templates::Instantiate(AdsFullCanvasController::kTemplate);
    auto* canvas = go ? go->GetComponent<AdsFullCanvasController>() : nullptr;
    if (!canvas) {
        handOver();
        return;
    }
    engine::Engine::Get().DontDestroyOnLoad(go);
    canvas->Init(handOver);
}

void RegisterLeadInComponents() {
    engine::Templates::Register<AdsFullCanvasController>("AdsFullCanvasController")
        .Field("closeButton", &AdsFullCanvasController::closeButton)
        .Method("Close", &AdsFullCanvasController::Close);
}

}  // namespace game
