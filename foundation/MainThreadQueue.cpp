/*
 * Passes jobs from the scene component and from the static call alike into the engine's one job
 * queue.
 */
#include "foundation/MainThreadQueue.h"

#include "engine/Engine.h"

namespace game {

engine::Handle<MainThreadQueue> MainThreadQueue::Instance;

void MainThreadQueue::Awake() { Instance = engine::Handle<MainThreadQueue>(this); }

void MainThreadQueue::AddJob(engine::JobQueue::Job job) { Post(std::move(job)); }

void MainThreadQueue::Post(engine::JobQueue::Job job) { engine::Engine::Get().jobs().Add(std::move(job)); }

}  // namespace game
