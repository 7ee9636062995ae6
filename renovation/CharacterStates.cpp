/*
 * Drives the character's loop of waiting, choosing a spot and walking, with each state a component
 * that begins its work in OnEnable. A state finishes by telling the state machine to move on.
 * RandomDestinationState hands its choice to MovingState through the shared destination setter, so
 * it has to run before the walk begins.
 */
#include "renovation/CharacterStates.h"

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/StateMachine.h"
#include "renovation/CharacterAI.h"

namespace game {

namespace {
// A state that belongs to no machine does its work and then stays where it is.
void GoNext(engine::Component& state) {
    if (auto* machine = engine::ComponentStateMachine::Of(state)) machine->Next();
}
}  // namespace

void IdleState::OnEnable() { StartRoutine(Wait()); }

engine::Routine IdleState::Wait() {
    co_await engine::WaitSeconds(engine::Random::Instance().Range(idleMin, idleMax));
    GoNext(*this);
}

void RandomDestinationState::OnEnable() {
    // The draw is made among the destinations that still exist, so a destroyed one cannot be
    // picked. With none left, the setter keeps its former target and the machine still moves on.
    std::vector<engine::GameObject*> live;
    for (const auto& d : destinations)
        if (engine::GameObject* g = d.Get()) live.push_back(g);
    if (auto* setter = destinationSetter.Get(); setter && !live.empty())
        setter->target = engine::Handle<engine::GameObject>(live[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(live.size())))]);
    GoNext(*this);
}

void MovingState::OnEnable() { StartRoutine(Walk()); }

engine::Routine MovingState::Walk() {
    engine::DestinationSetter* setter = destinationSetter.Get();
    if (!setter || !setter->target) co_return;
    const engine::Vec3 d = engine::WorldSpace::Position(*setter->target);
    // The goal is copied once and compared in x and y only, so a target moved during the walk does
    // not shift it and depth does not count.
    const engine::Vec2 destination{d.x, d.y};
    engine::Handle<engine::GameObject> body(&setter->gameObject());
    auto away = [body, destination] {
        // A destroyed body counts as arrived, which ends the loop instead of waiting forever.
        if (!body) return false;
        const engine::Vec3 p = engine::WorldSpace::Position(*body);
        return (engine::Vec2{p.x, p.y} - destination).Length() > kArrival;
    };
    while (away()) {
        co_await engine::NextFrame();
        // The character's own locks (a focus, a celebration) pause the animation updates here too.
        const auto* character = body ? body->GetComponent<CharacterAI>() : nullptr;
        // The distance is still tested each frame during a lock; only the animation update is
        // skipped.
        if (character && character->isMovementLocked) continue;
        if (engine::Animator* anim = characterAnimator.Get()) {
            const engine::Vec2 v = characterController ? characterController->velocity() : engine::Vec2{};
            CharacterAnimation::Update(*anim, v, targetFlip, SPEED, ANGLE);
        }
    }
    // The loop can end while the last speed shown is above 0, so it is set to rest here.
    if (engine::Animator* anim = characterAnimator.Get()) anim->SetFloat(SPEED, 0);
    if (engine::Component* next = nextState.Get()) {
        if (auto* machine = engine::ComponentStateMachine::Of(*this)) machine->Enter(next);
    } else {
        GoNext(*this);
    }
}

}  // namespace game
