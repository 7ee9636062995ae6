#pragma once
// Every change between the start-up scene, the room ("Decoration"), the board ("Merge") and the
// restart scene ("Reset"): the start-up progress bar, the consent and first-open advert steps before
// the first room, the curtain, loading and unloading, and OnLoadingCompleted at the end of each change.
#include "engine/SingleInstance.h"
#include "engine/GameObject.h"
#include "foundation/MessageManager.h"

#include <string>

namespace game {

class SceneController : public engine::Component, public engine::SingleInstance<SceneController> {
public:

    bool isLoading = false;
    engine::Handle<engine::GameObject> progressBar;  // its width shows the progress
    engine::Handle<engine::GameObject> loadCanvas;   // holds the bar during a change from a built-in scene
    std::string currentScene;                        // the last catalogue scene loaded
    float originWidth = 0;
    float originHeight = 0;
    bool isFirstLoaded = false;
    float progress = 0;  // the fraction the bar shows

    // Ignored while a change runs. The flags say whether the current and the next scene are
    // catalogue scenes (true) or built-in ones (false).
    void LoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable);
    // The same without the busy check: stops a running change.
    void ForceLoadScene(const std::string& sceneName, bool currentAddressable, bool nextAddressable);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Begin(const std::string& sceneName, bool currentAddressable, bool nextAddressable);
    void DrawBar(float p);
    void Finish();
    engine::Routine StartUpBar();
    engine::Routine CatalogueToCatalogue(std::string target);
    engine::Routine BuiltInToCatalogue(std::string target);
    engine::Routine CatalogueToBuiltIn(std::string target);
    engine::Routine FirstRoomSteps();
    engine::Routine CloseCurtainAndUnloadCurrent();
    engine::Handle<class LoadingSceneController> curtain_;
};

// The curtain of the "Loading" scene.
class LoadingSceneController : public engine::Component {
public:
    engine::Handle<engine::GameObject> leftObj, rightObj, circle, CharObj, Tiltle;
    float timeIn = 0.4f;
    float timeOut = 0.08f;
    engine::Vec3 ScaleBig{1.08f, 1.08f, 1.08f};

    float FadeIn();   // closes the curtain; returns its length in seconds
    float FadeOut();  // opens it
    void _OnReClick();
    void Start() override;

private:
    engine::Routine OwnSequence();
};

// A button of a placeholder screen that changes to another catalogue scene.
class SceneChangeButton : public engine::Component {
public:
    std::string sceneName;
    void Go();
};

// Makes the scene components known to the templates.
void RegisterSceneComponents();

// Lets a scene ask for the next change once it has been shown.
class AutoLoadScene : public engine::Component, public IMessageHandle {
public:
    std::string sceneName;
    bool isCurrentAddressable = false;
    bool isNextAddressable = true;

    void Start() override;
    void Handle(const Message& message) override;

private:
    engine::Routine LoadLater();
    MessageSubscription subscription_;
};

}  // namespace game
