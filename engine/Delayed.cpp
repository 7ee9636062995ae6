#include "engine/Delayed.h"

#include "engine/Engine.h"

#include <vector>

namespace engine {

namespace {
class DelayedJobs final : public Component {
public:
    void Add(double due, std::function<void()> job) { pending_.push_back({due, std::move(job)}); }
    void Update() override {
        const double now = Engine::Get().realtimeSinceStartup();
        std::vector<std::function<void()>> ready;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->due <= now) {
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
    };
    std::vector<Pending> pending_;
};
}  // namespace

void RunAfterRealtime(double seconds, std::function<void()> job) {
    if (!Engine::Exists()) {
        job();
        return;
    }
    auto& eng = Engine::Get();
    static Handle<DelayedJobs> jobs;
    if (!jobs) {
        Scene& keep = eng.activeScene();
        eng.SetActiveScene(eng.persistentScene());
        auto* host = GameObject::Create("DelayedJobs");
        eng.SetActiveScene(keep);
        jobs = Handle<DelayedJobs>(host->AddComponent<DelayedJobs>());
    }
    jobs->Add(eng.realtimeSinceStartup() + seconds, std::move(job));
    eng.RequestFrame(seconds);  // a sleeping window wakes for it
}

}  // namespace engine
