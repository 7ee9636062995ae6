#include "foundation/Startup.h"
#include "foundation/BackKey.h"
#include "foundation/ContentErrorScreen.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MainThreadQueue.h"
#include "foundation/MessageManager.h"
#include "foundation/SceneController.h"
#include "foundation/SettingPanelController.h"
#include "foundation/TopBarController.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/ui/CommonComponents.h"
#include "foundation/ui/DevTestComponents.h"
#include "foundation/ui/ItemWidgets.h"
#include "sdk/VornInitialization.h"

#include <functional>
#include <map>
#include <string>

namespace game {

namespace {
using engine::GameObject;

void BuildManagers() {
    auto& eng = engine::Engine::Get();
    // Built switched off so each component is set up before its first call.
    auto* managers = GameObject::Create("Managers");
    managers->SetActive(false);
    eng.DontDestroyOnLoad(managers);
    managers->AddComponent<MessageManager>();
    managers->AddComponent<GlobalTimer>();
    managers->AddComponent<AudioController>()->UseBuiltInClips();
    managers->AddComponent<MainThreadQueue>();
    managers->AddComponent<BackKeyController>();
    Service<IStartupSteps>::Get().AddManagers(*managers);
    managers->AddComponent<FirebaseServiceController>();
    // The attribution SDK's values go to the backend SDK's core, which exists by now.
    managers->AddComponent<vorn::VornAdjustInfo>();
    managers->AddComponent<DataController>();

    try {
        GameObject* controllerObject = engine::Templates::InstantiateOrThrow("Startup");
        eng.DontDestroyOnLoad(controllerObject);
    } catch (const engine::TemplateError& e) {
        ShowContentErrorScreen("templates/Startup.json", e.what());
    }

    managers->SetActive(true);
}

// A scene made of the template of its own name. A damaged scene template would leave an empty
// screen: the player sees which file is broken instead, and nothing more loads.
bool FromTemplate(engine::Scene& scene) {
    try {
        engine::Templates::InstantiateOrThrow(scene.name());
        return true;
    } catch (const engine::TemplateError& e) {
        ShowContentErrorScreen("templates/" + scene.name() + ".json", e.what());
        return false;
    }
}

std::map<std::string, std::function<void()>>& Overlays() {
    static std::map<std::string, std::function<void()>> overlays;
    return overlays;
}

// The room and the board: their own screen, with the top bar and the overlays over it.
void WithTopBar(engine::Scene& scene) {
    if (FromTemplate(scene)) MountScreenOverlays();
}

}  // namespace

void AddScreenOverlay(const std::string& key, std::function<void()> mount) { Overlays()[key] = std::move(mount); }

void MountScreenOverlays() {
    TopBarController::Mount();
    for (const auto& [key, mount] : Overlays())
        if (mount) mount();
}

void RegisterGameScenes() {
    using engine::SceneManager;
    SceneManager::Register("Startup", [](engine::Scene&) { BuildManagers(); }, false);
    SceneManager::Register("Reset", [](engine::Scene& s) { FromTemplate(s); }, false);
    SceneManager::Register("Loading", [](engine::Scene& s) { FromTemplate(s); }, true);
    SceneManager::Register("Decoration", WithTopBar, true);
    SceneManager::Register("Merge", WithTopBar, true);
}

void RegisterGameComponents() {
    RegisterSceneComponents();
    RegisterAudioComponents();
    RegisterCommonComponents();
    RegisterDevTestComponents();
    RegisterItemWidgets();
    RegisterTopBarComponents();
    RegisterSmallPanels();
    RegisterSettingPanel();
}

void StartGame() {
    engine::Templates::RegisterEngineTypes();
    RegisterGameComponents();
    RegisterGameScenes();
    // The loading curtain's drapes and emblem ("curtain_<part>"), drawn before anything else shows.
    engine::Sprites::SetVectorFolder("curtain_", "art/curtain");
    auto& eng = engine::Engine::Get();
    // The backend SDK's core exists before the first scene, and starts once it is there.
    vorn::VornInitialization::LoadSettings();
    engine::Scene* startup = engine::SceneManager::LoadSceneNow("Startup");
    if (!startup) return;
    eng.SetActiveScene(*startup);
    vorn::VornInitialization::AfterFirstScene();
    if (eng.FindScene("Init") && eng.FindScene("Init")->roots().empty()) eng.UnloadScene("Init");
}

}  // namespace game
