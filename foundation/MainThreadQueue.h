#pragma once
// Hands work from other threads to the main thread. The queue itself belongs to the engine and lives
// as long as the process, so a worker can never reach a queue that its scene already destroyed; this
// component is the scene's face of it.
#include "engine/GameObject.h"
#include "engine/JobQueue.h"

namespace game {

class MainThreadQueue : public engine::Component {
public:
    static engine::Handle<MainThreadQueue> Instance;  // the most recently woken queue

    void Awake() override;
    // Appends a job to run on the main thread at the next drain. Callable from any thread;
    // an empty job throws std::invalid_argument.
    void AddJob(engine::JobQueue::Job job);
    static void Post(engine::JobQueue::Job job);  // the same, without a scene component
};

}  // namespace game
