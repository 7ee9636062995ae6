#pragma once
// The engine's heart: the frame loop, time, scenes, routines, deferred destruction and the
// main-thread job queue. One Engine exists at a time; tests make their own with a fake clock.
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/JobQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace detail {
struct RoutineSlot {
    RoutineId id;
    Component* owner;  // null once the owner stopped its routines
    Handle<Component> ownerHandle;
    Routine routine;
    RoutineState state;
    bool running = false;
    bool stopped = false;
};
}  // namespace detail

class Engine {
public:
    explicit Engine(std::unique_ptr<IClock> clock = std::make_unique<SystemClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();
    // The local wall clock of the running engine; the system's when none runs (a command-line tool).
    static double LocalNow();

    IClock& clock() { return *clock_; }
    FakeClock* fakeClock() { return dynamic_cast<FakeClock*>(clock_.get()); }
    JobQueue& jobs() { return jobs_; }

    // One frame measured by the clock (the window's loop).
    void RunFrame();
    // Headless: moves a fake clock by dt and runs one frame of exactly dt.
    void Step(double dt);
    // Steps frames of dt until `seconds` have passed.
    void StepFor(double seconds, double dt);

    // Time of the current frame.
    double deltaTime() const { return delta_ * timeScale_; }
    double unscaledDeltaTime() const { return delta_; }
    double timeScale() const { return timeScale_; }
    void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
    long long frameCount() const { return frame_; }
    double time() const { return gameTime_; }
    double unscaledTime() const { return realTime_; }
    double realtimeSinceStartup() { return clock_->Monotonic() - startMonotonic_; }
    void SetMaximumDeltaTime(double s) { maxDelta_ = s; }

    // Scenes.
    Scene& CreateScene(const std::string& name);  // becomes active if none is
    Scene* FindScene(const std::string& name) const;
    Scene& activeScene() const { return *active_; }
    void SetActiveScene(Scene& s) { active_ = &s; }
    void UnloadScene(const std::string& name);  // destroys its objects now
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(GameObject* root);
    std::vector<Scene*> scenes() const;

    // Destroys at the end of this frame, or after `delay` seconds of game time.
    void Destroy(Object* object, double delay = 0);
    // Destroys now: the calls run and memory is released (use outside a frame, as unloading does).
    void DestroyImmediate(GameObject* object);

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    // The application is about to end (a clean quit): sent once, before any object is destroyed.
    void SendApplicationQuit();

    // Runs f inside the exception boundary: a throw is logged with `what` and ends only f.
    static bool Guard(const char* what, const std::function<void()>& f);
    // Logs the exception being handled as the failure of `what` (inside a catch block).
    static void ReportFailure(const char* what);

    // Counts changes to the trees (objects made, moved, shown or hidden, components added, enabled
    // or removed): a frame built at one count still matches the objects while the count stays.
    static unsigned long long structureVersion();
    static void NoteStructureChange();

    // When the next frame has work to do, in real seconds from now: 0 while something runs every
    // frame (a tween, a routine waiting for the next frame or a condition, a start or a destruction
    // due, a queued job, a request), the time of the earliest timed wait otherwise, and infinity
    // when nothing is scheduled. Per-frame updates that change what is shown are found by the
    // window comparing frames; this tells when it may sleep.
    double SecondsUntilWork();
    // Asks for a frame at once, or after `seconds` of real time (a countdown's next tick).
    void RequestFrame(double seconds = 0);

    // Internal (used by GameObject, Component and routines).
    void Register(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void ForgetComponent(Component* c);
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    size_t RunningRoutines() const;

private:
    using RoutineSlot = detail::RoutineSlot;
    // A component with per-frame calls, kept in registration order.
    struct Updater {
        unsigned long long sequence;
        Component* component;
    };
    struct PendingDestroy {
        Handle<Object> target;
        double dueGameTime;
        bool immediateFrame;
    };

    void Frame(double delta);
    void CallStarts();
    void ResumeRoutines(bool endOfFrame);
    void Resume(RoutineSlot& slot);
    void ProcessDestroys();
    void DestroyObjectTree(GameObject* object);
    void RunDisable(Component* c);
    void Compact();
    void JoinUpdates(Component* c);
    void LeaveUpdates(Component* c);
    void MergeUpdates();
    void RunUpdates(std::vector<Updater>& list, bool late);

    std::unique_ptr<IClock> clock_;
    double startMonotonic_ = 0;
    double lastMonotonic_ = 0;
    double delta_ = 0;
    double timeScale_ = 1;
    double maxDelta_ = 1.0 / 3.0;
    double gameTime_ = 0;
    double realTime_ = 0;
    long long frame_ = 0;
    bool inFrame_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;

    std::vector<Component*> components_;  // registration order; null after forgetting
    std::vector<Component*> pendingStart_;
    size_t forgotten_ = 0;
    unsigned long long nextSequence_ = 1;
    std::vector<Updater> updates_, lateUpdates_;
    std::vector<Updater> joining_;  // merged into the lists between phases
    size_t updateHoles_ = 0;
    int batch_ = 0;  // > 0: a destruction under way compacts once at its end
    std::vector<double> requested_;  // real times of requested frames, a min-heap

    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    RoutineId nextRoutine_ = 1;
    std::vector<PendingDestroy> destroys_;
    JobQueue jobs_;
};

// The first live component of a type in the active scene, else in any loaded scene; null when none.
// (Screens that other code reaches by a search of the open scene.)
template <class T>
T* FindObjectOfType() {
    auto& eng = Engine::Get();
    auto search = [](const Scene& scene) -> T* {
        for (const auto& root : scene.roots()) {
            if (root->IsDestroying()) continue;
            if (auto* found = root->GetComponentInChildren<T>()) return found;
        }
        return nullptr;
    };
    if (T* found = search(eng.activeScene())) return found;
    for (Scene* scene : eng.scenes())
        if (T* found = search(*scene)) return found;
    return nullptr;
}

// Shorthands for the current engine's time, as the game reads it everywhere.
namespace Time {
inline double deltaTime() { return Engine::Get().deltaTime(); }
inline double unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
inline double timeScale() { return Engine::Get().timeScale(); }
inline double time() { return Engine::Get().time(); }
inline double realtimeSinceStartup() { return Engine::Get().realtimeSinceStartup(); }
inline long long frameCount() { return Engine::Get().frameCount(); }
}  // namespace Time

}  // namespace engine
