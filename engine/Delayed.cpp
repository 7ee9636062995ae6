/*
 * Holds jobs until a real-time or game-time deadline passes, then runs them from a component's
 * per-frame Update. The two entry functions turn a delay into an absolute time on the chosen
 * clock, store it through Jobs() and request a frame for it. Jobs() keeps one host object, made
 * while the persistent scene is active so that unloading another scene leaves it alone.
 */
#include "engine/Delayed.h"

#include "engine/Engine.h"

#include <vector>

namespace engine {

namespace {
class DelayedJobs final : public Component {
public:
    void Add(double due, std::function<void()> job, bool gameTime = false) {
        pending_.push_back({due, std::move(job), gameTime});
    }
    void Update() override {
        const double now = Engine::Get().realtimeSinceStartup();
        const double game = Engine::Get().time();
        // Due jobs leave pending_ before the first one runs: a job may schedule another, and that
        // push_back would invalidate the iterator used here.
        std::vector<std::function<void()>> ready;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->due <= (it->gameTime ? game : now)) {
                ready.push_back(std::move(it->job));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& job : ready) Engine::Guard("delayed job", job);
    }

private:
    struct Pending {
        double due;
        std::function<void()> job;
        bool gameTime = false;
    };
    std::vector<Pending> pending_;
};

DelayedJobs& Jobs() {
    auto& eng = Engine::Get();
    static Handle<DelayedJobs> jobs;
    // The static handle outlives an engine, so a host that died with one is replaced here.
    if (!jobs) {
        Scene& keep = eng.activeScene();
        eng.SetActiveScene(eng.persistentScene());
        auto* host = GameObject::Create("DelayedJobs");
        eng.SetActiveScene(keep);
        jobs = Handle<DelayedJobs>(host->AddComponent<DelayedJobs>());
    }
    return *jobs;
}
}  // namespace

void RunAfterRealtime(double seconds, std::function<void()> job) {
    if (!Engine::Exists()) {
        job();
        return;
    }
    Jobs().Add(Engine::Get().realtimeSinceStartup() + seconds, std::move(job));
    Engine::Get().RequestFrame(seconds);  // a sleeping window wakes for it
}

void RunAfterGameTime(double seconds, std::function<void()> job) {
    if (!Engine::Exists()) {
        job();
        return;
    }
    Jobs().Add(Engine::Get().time() + seconds, std::move(job), true);
    Engine::Get().RequestFrame(seconds);  // game time runs at most as fast as real time
}

}  // namespace engine
