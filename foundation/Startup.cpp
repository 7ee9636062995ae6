#include "foundation/Startup.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MainThreadQueue.h"
#include "foundation/MessageManager.h"
#include "foundation/SceneController.h"
#include "shop/AppOpen.h"

namespace game {

namespace {
using engine::GameObject;
using engine::Vec2;

GameObject* Stretch(GameObject* go) {
    go->transform.anchorMin = {0, 0};
    go->transform.anchorMax = {1, 1};
    go->transform.sizeDelta = {0, 0};
    return go;
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder, GameObject* parent = nullptr) {
    auto* go = Stretch(GameObject::Create(name, parent));
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->overrideSorting = parent != nullptr;
    if (!parent) go->AddComponent<engine::ui::CanvasScaler>();
    go->AddComponent<engine::ui::GraphicRaycaster>();
    return go;
}

GameObject* MakeImage(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, engine::Color color,
                      const std::string& sprite = "") {
    auto* go = GameObject::Create(name, parent);
    go->transform.anchoredPosition = pos;
    go->transform.sizeDelta = size;
    auto* img = go->AddComponent<engine::ui::Image>();
    img->color = color;
    img->sprite = sprite;
    return go;
}

GameObject* MakeText(const std::string& name, GameObject* parent, Vec2 pos, const std::string& text, int size) {
    auto* go = GameObject::Create(name, parent);
    go->transform.anchoredPosition = pos;
    go->transform.sizeDelta = {900, static_cast<float>(size) * 1.6f};
    auto* t = go->AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = engine::ui::TextAnchor::MiddleCenter;
    t->color = {0.25f, 0.16f, 0.1f, 1};
    t->raycastTarget = false;
    return go;
}

// A button that asks the scene controller for a change between catalogue scenes.
GameObject* MakeSceneButton(const std::string& name, GameObject* parent, Vec2 pos, const std::string& label,
                            const std::string& target) {
    auto* go = MakeImage(name, parent, pos, {520, 150}, {0.95f, 0.6f, 0.2f, 1}, "button");
    auto* button = go->AddComponent<engine::ui::Button>();
    button->onClick.AddListener([target] {
        if (auto* scenes = SceneController::Instance()) scenes->LoadScene(target, true, true);
    });
    MakeText("Label", go, {0, 0}, label, 56)->GetComponent<engine::ui::Text>()->color = {1, 1, 1, 1};
    return go;
}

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
    managers->AddComponent<AppOpen>();
    managers->AddComponent<FirebaseServiceController>();
    managers->AddComponent<DataController>();

    auto* controllerObject = GameObject::Create("SceneController");
    controllerObject->SetActive(false);
    eng.DontDestroyOnLoad(controllerObject);
    auto* loadCanvas = MakeCanvas("LoadCanvas", 500, controllerObject);
    MakeImage("Backdrop", loadCanvas, {0, 0}, {1080, 1920}, {0.98f, 0.86f, 0.66f, 1});
    MakeText("Title", loadCanvas, {0, 300}, "Merge Kitchen", 96);
    auto* frame = MakeImage("BarFrame", loadCanvas, {0, -500}, {760, 60}, {0.35f, 0.22f, 0.12f, 1}, "bar");
    auto* bar = MakeImage("ProgressBar", frame, {0, 0}, {740, 44}, {0.4f, 0.8f, 0.3f, 1}, "bar");
    bar->transform.anchorMin = bar->transform.anchorMax = {0, 0.5f};
    bar->transform.pivot = {0, 0.5f};
    bar->transform.anchoredPosition = {10, 0};
    auto* controller = controllerObject->AddComponent<SceneController>();
    controller->loadCanvas = engine::Handle<GameObject>(loadCanvas);
    controller->progressBar = engine::Handle<GameObject>(bar);

    managers->SetActive(true);
    controllerObject->SetActive(true);
}

void BuildLoading(engine::Scene&) {
    auto* canvas = MakeCanvas("Curtain", 400);
    auto* curtain = canvas->AddComponent<LoadingSceneController>();
    auto* left = MakeImage("Left", canvas, {-909, 0}, {620, 1920}, {0.85f, 0.33f, 0.25f, 1});
    auto* right = MakeImage("Right", canvas, {909, 0}, {620, 1920}, {0.85f, 0.33f, 0.25f, 1});
    left->transform.localPosition.x = -909;
    right->transform.localPosition.x = 909;
    curtain->leftObj = engine::Handle<GameObject>(left);
    curtain->rightObj = engine::Handle<GameObject>(right);
    curtain->circle = engine::Handle<GameObject>(MakeImage("Circle", canvas, {0, 0}, {360, 360}, {1, 0.9f, 0.5f, 1}, "badge"));
    curtain->CharObj = engine::Handle<GameObject>(MakeText("Char", canvas, {0, 0}, "Chef", 64));
    curtain->Tiltle = engine::Handle<GameObject>(MakeText("Title", canvas, {0, 320}, "Loading", 72));
}

void BuildDecoration(engine::Scene&) {
    auto* canvas = MakeCanvas("MainCanvas", 0);
    MakeImage("Room", canvas, {0, 0}, {1080, 1920}, {0.93f, 0.88f, 0.78f, 1});
    MakeText("Title", canvas, {0, 700}, "The Restaurant", 80);
    MakeSceneButton("PlayButton", canvas, {0, -600}, "Play", "Merge");
}

void BuildMerge(engine::Scene&) {
    auto* canvas = MakeCanvas("MergeCanvas", 0);
    MakeImage("Board", canvas, {0, 0}, {1080, 1920}, {0.55f, 0.75f, 0.55f, 1});
    MakeText("Title", canvas, {0, 700}, "The Board", 80);
    MakeSceneButton("HomeButton", canvas, {0, -700}, "Home", "Decoration");
}

void BuildReset(engine::Scene&) {
    auto* go = GameObject::Create("Restart");
    auto* autoLoad = go->AddComponent<AutoLoadScene>();
    autoLoad->sceneName = "Decoration";
    autoLoad->isCurrentAddressable = false;
    autoLoad->isNextAddressable = true;
}
}  // namespace

void RegisterGameScenes() {
    using engine::SceneManager;
    SceneManager::Register("Startup", [](engine::Scene&) { BuildManagers(); }, false);
    SceneManager::Register("Reset", BuildReset, false);
    SceneManager::Register("Loading", BuildLoading, true);
    SceneManager::Register("Decoration", BuildDecoration, true);
    SceneManager::Register("Merge", BuildMerge, true);
}

void StartGame() {
    RegisterGameScenes();
    auto& eng = engine::Engine::Get();
    engine::Scene* startup = engine::SceneManager::LoadSceneNow("Startup");
    if (!startup) return;
    eng.SetActiveScene(*startup);
    if (eng.FindScene("Init") && eng.FindScene("Init")->roots().empty()) eng.UnloadScene("Init");
}

}  // namespace game
