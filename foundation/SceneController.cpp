/*
 * Scene changes run as coroutines, chosen in Begin by whether the current and next scenes come
 * from the catalogue or are built in. Leaving a catalogue scene hides the swap behind the curtain
 * in the "Loading" scene; leaving a built-in one shows a progress bar instead. Each path ends in
 * Finish, which frees the controller for the next change and announces OnLoadingCompleted.
 * AutoLoadScene answers that message by asking for a further change.
 */
#include "foundation/SceneController.h"
#include "foundation/ui/ScreenFit.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "foundation/ClearAllDataController.h"
#include "foundation/GameTime.h"
#include "foundation/services/ShopSeam.h"
#include "platform/DeviceInfo.h"

#include <algorithm>

namespace game {

namespace {
constexpr int kLoadPriority = 100;

void Announce() {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnLoadingCompleted));
}

// The operation is held by value, so it stays alive for as long as the coroutine waits on it.
engine::Routine WaitFor(std::shared_ptr<engine::AsyncOperation> op) {
    auto done = [op] { return op->isDone; };
    co_await engine::Until(done);
}
}  // namespace

void SceneController::Awake() { ClaimInstance(); }

void SceneController::OnDestroy() { ReleaseInstance(); }

void SceneController::Start() {
    if (auto* bar = progressBar.Get()) {
        // The laid-out size counts as the full bar and must be read before the width is cut to 10,
        // because DrawBar scales from it.
        originWidth = bar->transform.sizeDelta.x;
        originHeight = bar->transform.sizeDelta.y;
        bar->transform.sizeDelta.x = 10;
    }
    StartRoutine(StartUpBar());
}

void SceneController::DrawBar(float p) {
    progress = p;
    if (auto* bar = progressBar.Get()) bar->transform.sizeDelta = {p * originWidth, originHeight};
}

engine::Routine SceneController::StartUpBar() {
    double budget = 1.5;
    while (budget > 0) {
        co_await engine::WaitRealtime(0.05);
        budget -= 0.05;
        // Fills the first quarter of the bar over 1.5 seconds: with 0.75 left, the bar stands at
        // 0.75 * 0.25 / 1.5 = 0.125. BuiltInToCatalogue carries on from 0.25.
        DrawBar(static_cast<float>((1.5 - std::max(budget, 0.0)) * 0.25 / 1.5));
    }
}

void SceneController::LoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable) {
    if (isLoading) {
        engine::Log().info("scene change to {} dropped: a change is running", sceneName);
        return;
    }
    Begin(sceneName, currentAddressable, nextAddressable);
}

// Unlike LoadScene, this does not check isLoading, so it replaces a change that is still running.
// A refused built-in to built-in request returns before anything is stopped.
void SceneController::ForceLoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable) {
    Begin(sceneName, currentAddressable, nextAddressable);
}

void SceneController::Begin(const std::string& sceneName, bool currentAddressable, bool nextAddressable) {
    if (!currentAddressable && !nextAddressable) {
        // No change goes from one built-in scene to another; refuse it rather than stay busy for ever.
        engine::Log().error("scene change to {} refused: built-in to built-in", sceneName);
        return;
    }
    isLoading = true;
    // Ends the start-up bar or an earlier change first, so that two coroutines do not drive the
    // same bar and scenes.
    StopAllRoutines();
    engine::Log().info("scene change to {}", sceneName);
    if (currentAddressable && nextAddressable)
        StartRoutine(CatalogueToCatalogue(sceneName));
    else if (nextAddressable)
        StartRoutine(BuiltInToCatalogue(sceneName));
    else
        StartRoutine(CatalogueToBuiltIn(sceneName));
}

void SceneController::Finish() {
    // Cleared before Announce because handlers run synchronously inside it: one that calls
    // LoadScene directly would otherwise find the controller busy and be dropped.
    isLoading = false;
    // A screen that froze game time and went with the old scene must not leave it frozen.
    if (engine::Engine::Get().timeScale() != 1) SetGameTimeScale(1, "Time scale 1 after loading");
    engine::Log().info("OnLoadingCompleted: {} is showing", engine::SceneManager::GetActiveScene().name());
    Announce();
}

// The start of every change out of a catalogue scene: the curtain comes up and closes, and the
// scene behind it goes.
engine::Routine SceneController::CloseCurtainAndUnloadCurrent() {
    co_await WaitFor(engine::SceneManager::LoadSceneAsync("Loading", kLoadPriority));
    // Gives the curtain, which starts closing in its own Start, time to cover the old scene before
    // that is unloaded.
    co_await engine::WaitRealtime(0.4);
    curtain_.Reset();
    if (auto* s = engine::SceneManager::GetSceneByName("Loading"))
        for (const auto& root : s->roots())
            if (!curtain_) curtain_ = engine::Handle<LoadingSceneController>(root->GetComponentInChildren<LoadingSceneController>());
    if (!currentScene.empty()) co_await WaitFor(engine::SceneManager::UnloadSceneAsync(currentScene));
}

// The target is taken by value because the coroutine outlives the call that started it, and a
// reference to the caller's string could dangle after the first wait.
engine::Routine SceneController::CatalogueToCatalogue(std::string target) {
    co_await CloseCurtainAndUnloadCurrent();
    co_await WaitFor(engine::SceneManager::LoadSceneAsync(target, kLoadPriority));
    engine::SceneManager::SetActiveScene(target);
    co_await engine::WaitRealtime(0.25);
    currentScene = target;
    if (curtain_) curtain_->FadeOut();
    // The curtain's objects belong to the "Loading" scene, so unloading it before this wait would
    // cut the opening short.
    co_await engine::WaitRealtime(0.4);
    engine::SceneManager::UnloadSceneAsync("Loading");
    co_await engine::NextFrame();
    Finish();
}

engine::Routine SceneController::FirstRoomSteps() {
    co_await engine::NextFrame();
    co_await engine::WaitSeconds(0.5);
    if (platform::Network::IsReachable()) {
        Service<IStartupSteps>::Get().ShowConsentForm();
        // Set only on the online branch: after an offline start, the next change from a built-in
        // scene to "Decoration" goes through these steps again.
        isFirstLoaded = true;
        co_await engine::Until([] { return Service<IStartupSteps>::Get().IsConsentDone(); });
        co_await engine::WaitSeconds(0.1);
    } else {
        Service<IStartupSteps>::Get().SkipFirstOpenAdvert();
        co_await engine::WaitSeconds(0.1);
    }
    Service<IStartupSteps>::Get().StartCountDown(*this);
    Service<IStartupSteps>::Get().StartFirstOpenAdvert();
    // Two separate conditions: first the advert step has to be over, then no advert may still be
    // on screen.
    co_await engine::Until([] { return Service<IStartupSteps>::Get().IsFirstOpenAdvertStepOver(); });
    co_await engine::WaitSeconds(0.1);
    co_await engine::Until([] { return !Service<IStartupSteps>::Get().IsFirstOpenAdvertShowing(); });
}

engine::Routine SceneController::BuiltInToCatalogue(std::string target) {
    if (target == "Decoration" && !isFirstLoaded) co_await FirstRoomSteps();
    float p = 0.25f;
    DrawBar(p);
    // Read before SetActiveScene below, after which the active scene would be the target and the
    // old one could not be found for unloading.
    const std::string previous = engine::SceneManager::GetActiveScene().name();
    if (auto* canvas = loadCanvas.Get()) canvas->SetActive(true);
    auto op = engine::SceneManager::LoadSceneAsync(target, kLoadPriority);
    while (!op->isDone) {
        co_await engine::NextFrame();
        // Loading covers the bar up to one half. Since p starts at 0.25, the bar stands still
        // until progress passes 0.5; at 0.8 it shows 0.4.
        p = std::max(p, 0.5f * op->progress);  // the bar never moves back
        DrawBar(p);
    }
    engine::SceneManager::SetActiveScene(target);
    currentScene = target;
    // Fills the second half in steps of 0.1 seconds: with 1.0 left, the bar is at 0.5 + 0.5 * 0.5
    // / 1.5, about 0.67. The 1e-9 bound absorbs rounding in the repeated subtraction, which could
    // otherwise cost an extra step.
    for (double left = 1.5; left > 1e-9;) {
        co_await engine::WaitRealtime(0.1);
        left -= 0.1;
        DrawBar(std::max(p, static_cast<float>(0.5 + 0.5 * (1.5 - std::max(left, 0.0)) / 1.5)));
    }
    if (previous != target && engine::SceneManager::GetSceneByName(previous))
        co_await WaitFor(engine::SceneManager::UnloadSceneAsync(previous));
    if (auto* canvas = loadCanvas.Get()) canvas->SetActive(false);
    Finish();
}

engine::Routine SceneController::CatalogueToBuiltIn(std::string target) {
    co_await CloseCurtainAndUnloadCurrent();
    co_await WaitFor(engine::SceneManager::LoadSceneAsync(target, kLoadPriority));
    co_await engine::NextFrame();
    // FadeOut returns how long to wait before the curtain's scene may go; the same 0.4 seconds is
    // used when no curtain was found.
    const float t = curtain_ ? curtain_->FadeOut() : 0.4f;
    co_await engine::WaitRealtime(t);
    engine::SceneManager::UnloadSceneAsync("Loading");
    Finish();
}

// ---- AutoLoadScene ----

void AutoLoadScene::Start() {
    if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::OnLoadingCompleted, this);
}

void AutoLoadScene::Handle(const Message& message) {
    // The subscription lasts as long as the component, even while it is disabled, hence the check
    // before starting a routine.
    if (message.type == QelMessageType::OnLoadingCompleted && IsActiveAndEnabled()) StartRoutine(LoadLater());
}

engine::Routine AutoLoadScene::LoadLater() {
    co_await engine::WaitRealtime(0.1);
    // Goes through LoadScene, so the request is dropped if another change began during the wait.
    if (auto* scenes = SceneController::Instance()) scenes->LoadScene(sceneName, isCurrentAddressable, isNextAddressable);
}

}  // namespace game

// ---- The curtain ----

namespace game {

namespace {
// Grows to `big` after `delay`, then goes to `end` over `settle` seconds.
void Pop(engine::GameObject* go, double delay, engine::Vec3 big, double grow, float end, double settle) {
    if (!go) return;
    // The object can be destroyed with its scene before the first tween ends, so the callback
    // holds a handle and checks it instead of keeping the raw pointer.
    engine::Handle<engine::GameObject> h(go);
    engine::Tweens::Scale(go, big, grow)->SetDelay(delay).OnComplete([h, end, settle] {
        if (h) engine::Tweens::Scale(h.Get(), end, settle);
    });
}
}  // namespace

float LoadingSceneController::FadeIn() {
    if (leftObj) engine::Tweens::LocalMoveX(leftObj.Get(), -302, timeIn);
    if (rightObj) engine::Tweens::LocalMoveX(rightObj.Get(), 302, timeIn);
    // The delays stagger the three pops: Tiltle at 0.05 seconds, CharObj at 0.1, circle at 0.15.
    Pop(circle.Get(), 0.15, ScaleBig, timeIn, 1, timeOut);
    Pop(CharObj.Get(), 0.1, ScaleBig, timeIn, 1, timeOut);
    Pop(Tiltle.Get(), 0.05, ScaleBig, timeIn, 1, timeOut);
    return 0.4f;
}

float LoadingSceneController::FadeOut() {
    if (leftObj) engine::Tweens::LocalMoveX(leftObj.Get(), -909, timeIn)->SetDelay(0.01);
    if (rightObj) engine::Tweens::LocalMoveX(rightObj.Get(), 909, timeIn)->SetDelay(0.01);
    // Same pop as in FadeIn, but it ends at scale 0 and the durations trade places: growth takes
    // timeOut, and the shrink three quarters of timeIn, so 0.15 seconds for a timeIn of 0.2.
    Pop(circle.Get(), 0.15, ScaleBig, timeOut, 0, 0.75 * timeIn);
    Pop(CharObj.Get(), 0.1, ScaleBig, timeOut, 0, 0.75 * timeIn);
    Pop(Tiltle.Get(), 0.05, ScaleBig, timeOut, 0, 0.75 * timeIn);
    return 0.4f;
}

void LoadingSceneController::_OnReClick() {
    // Without this, the FadeOut of the earlier sequence could open the curtain in the middle of
    // the new one.
    StopAllRoutines();
    StartRoutine(OwnSequence());
}

void LoadingSceneController::Start() {
    // The halves start open, off the screen, and close from there.
    if (leftObj) leftObj->transform.localPosition.x = -909;
    if (rightObj) rightObj->transform.localPosition.x = 909;
    StartRoutine(OwnSequence());
}

void SceneChangeButton::Go() {
    // Both flags are fixed to true, so this button always asks for a catalogue-to-catalogue
    // change.
    if (auto* scenes = SceneController::Instance()) scenes->LoadScene(sceneName, true, true);
}

void RegisterSceneComponents() {
    using engine::Templates;
    RegisterClearAllDataController();
    RegisterScreenFitComponents();  // every screen's canvas fits itself to the screen
    // The strings are the names the registry knows these types, fields and methods by, separate
    // from the C++ identifiers: renaming a member does not rename its entry.
    Templates::Register<SceneController>("SceneController")
        .Field("progressBar", &SceneController::progressBar)
        .Field("loadCanvas", &SceneController::loadCanvas);
    Templates::Register<LoadingSceneController>("LoadingSceneController")
        .Field("leftObj", &LoadingSceneController::leftObj)
        .Field("rightObj", &LoadingSceneController::rightObj)
        .Field("circle", &LoadingSceneController::circle)
        .Field("CharObj", &LoadingSceneController::CharObj)
        .Field("Tiltle", &LoadingSceneController::Tiltle)
        .Field("timeIn", &LoadingSceneController::timeIn)
        .Field("timeOut", &LoadingSceneController::timeOut)
        .Method("_OnReClick", &LoadingSceneController::_OnReClick);
    Templates::Register<AutoLoadScene>("AutoLoadScene")
        .Field("sceneName", &AutoLoadScene::sceneName)
        .Field("isCurrentAddressable", &AutoLoadScene::isCurrentAddressable)
        .Field("isNextAddressable", &AutoLoadScene::isNextAddressable);
    Templates::Register<SceneChangeButton>("SceneChangeButton")
        .Field("sceneName", &SceneChangeButton::sceneName)
        .Method("Go", &SceneChangeButton::Go);
}

engine::Routine LoadingSceneController::OwnSequence() {
    FadeIn();
    // The curtain opens by itself after this wait, whether or not SceneController has called
    // FadeOut on it.
    co_await engine::WaitSeconds(3.0);
    FadeOut();
}

}  // namespace game
