#pragma once
// Scenes by name: registered builders, loaded and unloaded asynchronously and additively with a
// progress fraction, as a scene change behind a curtain needs them.
#include "engine/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A running load or unload. `progress` climbs to 1 and `isDone` turns true when it has finished.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    int priority = 0;
    bool isUnload = false;
    int framesLeft = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Registers how a scene is built. Catalogue scenes are the ones loaded by address.
    static void Register(const std::string& name, Builder builder, bool catalogue = false);
    static bool IsRegistered(const std::string& name);
    static bool IsCatalogue(const std::string& name);
    static void ClearRegistry();

    // Builds the scene over the next frames and leaves the active scene as it is. The scene's
    // objects are created while it is the active scene, so GameObject::Create lands in it.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, int priority = 0);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Builds the scene at once (the first scene of the application).
    static Scene* LoadSceneNow(const std::string& name);

    static Scene* GetSceneByName(const std::string& name);
    static Scene& GetActiveScene();
    static bool SetActiveScene(const std::string& name);

    // How many frames a load takes (tests use more to watch the progress move).
    static void SetLoadFrames(int frames);

    static void Tick();  // advances the running operations; called once per frame

    // Announced after every completed scene load (at once or asynchronously), with the scene's
    // name, on the main thread. A listener that throws is logged and the others still run.
    using LoadedListener = std::function<void(const std::string& sceneName)>;
    static int AddSceneLoadedListener(LoadedListener listener);
    static void RemoveSceneLoadedListener(int id);
    static void AnnounceSceneLoaded(const std::string& name);

private:
    struct Entry {
        std::string name;
        Builder builder;
        bool catalogue;
    };
    static std::vector<Entry>& Registry();
    static const Entry* Find(const std::string& name);
};

}  // namespace engine
