/*
 * Runs the walking character: its animation from the walker's velocity, its gestures, and the
 * moments when the room takes control of it. PlaceNear stops the walker and sets isMovementLocked,
 * and the routine that follows (FocusRoutine or Celebrate) must release both; OnDisable does so
 * when the component stops first. While the lock is set, Update leaves the animator alone. Taps
 * move the shared target object and restart MovingState, which does the walking.
 */
#include "renovation/CharacterAI.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/StateMachine.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "renovation/CharacterStates.h"

#include <cmath>

namespace game {

// ---- CharacterAnimation ----

float CharacterAnimation::SignedAngle(engine::Vec2 v) {
    const float len = v.Length();
    if (len <= 0) return 0;
    // Rounding can push the ratio slightly past 1, where acos gives no number, hence the clamp.
    // The y test then adds the side: velocity (0, -1) gives 90 and (0, 1) gives -90.
    const float unsignedDeg = std::acos(std::clamp(v.x / len, -1.0f, 1.0f)) * 180.0f / 3.14159265358979f;
    return v.y <= 0 ? unsignedDeg : -unsignedDeg;
}

bool CharacterAnimation::FlipFor(float a, bool current) {
    // The gap between 89 and 91 degrees keeps the current mirror, so a nearly vertical walk does
    // not flicker from side to side.
    if ((a > 91 && a < 180) || (a > -180 && a < -91)) return true;
    if (a > -89 && a < 89) return false;
    return current;
}

bool CharacterAnimation::IsFlip(const engine::Animator& figure) { return figure.gameObject().transform.localScale.x < 0; }

void CharacterAnimation::SetFlip(engine::Animator& figure, bool flip) {
    // The whole scale is replaced, so a figure sized by another scale on this object would lose
    // it.
    figure.gameObject().transform.localScale = {flip ? -1.0f : 1.0f, 1, 1};
}

void CharacterAnimation::Update(engine::Animator& figure, engine::Vec2 velocity, bool& targetFlip, const std::string& speedName,
                                const std::string& angleName) {
    const float speed = velocity.Length();
    figure.SetFloat(speedName, speed);
    if (speed > kMovingSpeed) {
        const float a = SignedAngle(velocity);
        targetFlip = FlipFor(a, targetFlip);
        if (IsFlip(figure) != targetFlip) SetFlip(figure, targetFlip);
        // The animator takes the angle as a fraction of a half turn: straight down is 90 / 180 =
        // 0.5. Speeds above 0 but not above kMovingSpeed reach neither branch and leave the last
        // angle in place.
        figure.SetFloat(angleName, a / 180);
    } else if (speed == 0) {
        figure.SetFloat(angleName, kIdleAngle);
    }
}

// ---- CharacterAI ----

namespace {
engine::Handle<CharacterAI> g_current;
// The handler lives in a function so that it is built on first use, whatever order the program's
// globals are set up in.
std::function<void(const GameTask&)>& FocusTaskHandler() {
    static std::function<void(const GameTask&)> handler;
    return handler;
}
}  // namespace

CharacterAI* CharacterAI::Instance() { return g_current.Get(); }

void CharacterAI::SetFocusTaskHandler(std::function<void(const GameTask&)> handler) { FocusTaskHandler() = std::move(handler); }

void CharacterAI::Awake() {
    // A walker assigned beforehand is kept; the lookup only fills an empty handle.
    if (!pathWalker) pathWalker = engine::Handle<engine::PathWalker>(gameObject().GetComponent<engine::PathWalker>());
}

void CharacterAI::Start() { StartRoutine(StartUp()); }

// Holds the walker still while the room settles. With the kTaskPosTutorial step done, it waits for
// the end of the frame and then asks through the message bus for the furniture focus.
engine::Routine CharacterAI::StartUp() {
    SetCanMove(false);
    if (DataController* dc = DataController::Instance(); dc && dc->IsDoneTutorial(kTaskPosTutorial)) {
        co_await engine::EndOfFrame();
        OnDisplayCharacterOnTaskPos();
    }
    co_await engine::NextFrame();
    SetCanMove(true);
}

void CharacterAI::OnEnable() {
    g_current = engine::Handle<CharacterAI>(this);
    if (MessageManager* bus = MessageManager::Instance()) loading_ = bus->Subscribe(QelMessageType::OnLoadingCompleted, this);
    // The listener holds a handle, so a tap that arrives after the character is gone does nothing.
    engine::Handle<CharacterAI> self(this);
    tapListener_ = engine::Touch::Current().onFingerTap.AddListener([self](const engine::Finger& f) {
        if (CharacterAI* c = self.Get(); c && c->IsActiveAndEnabled() && c->tapFilter.Accepts(f)) c->OnFingerTap(f);
    });
}

void CharacterAI::OnDisable() {
    loading_.Reset();
    engine::Touch::Current().onFingerTap.RemoveListener(tapListener_);
    // The routines that would release the locks stop with the component.
    isMovementLocked = false;
    SetCanMove(true);
    if (g_current.Get() == this) g_current.Reset();
}

void CharacterAI::Handle(const Message& message) {
    if (message.type != QelMessageType::OnLoadingCompleted) return;
    auto& settings = engine::Settings::Instance();
    if (settings.GetInt(SHOULD_PLAY_HELLO) != 1) return;
    // The flag is cleared before the wave, so a later loading message finds 0 and does not repeat
    // it.
    settings.SetInt(SHOULD_PLAY_HELLO, 0);
    if (auto* anim = characterAnimator.Get()) anim->SetTrigger(HELLO);
}

void CharacterAI::SetCanMove(bool canMove) {
    if (auto* walker = pathWalker.Get()) walker->canMove = canMove;
}

void CharacterAI::ResetTriggers() {
    if (auto* anim = characterAnimator.Get()) anim->ResetAllTriggers();
}

void CharacterAI::Update() {
    if (isMovementLocked) return;
    engine::Animator* anim = characterAnimator.Get();
    const float now = static_cast<float>(engine::Time::time());
    // The clock runs on during a lock, so a gesture that fell due meanwhile fires on the first
    // free Update. timeStamp starts at 0, so a character first updated after second 8 gestures at
    // once.
    if (now - timeStamp > randomActThreshold) {
        randomActThreshold = engine::Random::Instance().Range(kActMin, kActMax);
        timeStamp = now;
        if (anim) anim->SetTrigger(ACT);
    }
    if (!anim) return;
    const engine::Vec2 velocity = pathWalker ? pathWalker->velocity() : engine::Vec2{};
    CharacterAnimation::Update(*anim, velocity, targetFlip, SPEED, ANGLE);
}

// Puts the character and its walk target on the same spot, so the walker has no old destination to
// return to when released. Without a grid or a walkable node the point itself is used. The depth
// comes from the target, or from the character when there is no target. The caller must release
// the walker and the lock afterwards.
void CharacterAI::PlaceNear(engine::Vec3 point) {
    engine::Vec2 p{point.x, point.y};
    if (auto* walker = pathWalker.Get(); walker && walker->grid)
        if (auto node = walker->grid->NearestWalkable(p)) p = *node;
    SetCanMove(false);
    const float z = target ? engine::WorldSpace::Position(*target).z : engine::WorldSpace::Position(gameObject()).z;
    const engine::Vec3 spot{p.x, p.y, z};
    if (engine::GameObject* t = target.Get()) engine::WorldSpace::SetPosition(*t, spot);
    if (auto* walker = pathWalker.Get()) walker->Teleport(spot);
    else engine::WorldSpace::SetPosition(gameObject(), spot);
    ResetTriggers();
    isMovementLocked = true;
}

void CharacterAI::Face(engine::Vec3 point) {
    engine::Animator* anim = characterAnimator.Get();
    if (!anim) return;
    const engine::Vec3 me = engine::WorldSpace::Position(gameObject());
    // The sign follows SignedAngle, where down is positive: a point below the character gives 0.1
    // and one above it, or level with it, gives -0.1.
    anim->SetFloat(ANGLE, point.y < me.y ? CharacterAnimation::kIdleAngle : -CharacterAnimation::kIdleAngle);
    // targetFlip is updated along with the scale, because Update would otherwise turn the figure
    // back to the old side on its next moving frame.
    targetFlip = point.x < me.x;
    CharacterAnimation::SetFlip(*anim, targetFlip);
}

void CharacterAI::Focus(const engine::GameObject& furniture) {
    const engine::Vec3 p = engine::WorldSpace::Position(furniture);
    PlaceNear(p);
    Face(p);
    StartRoutine(FocusRoutine());
}

engine::Routine CharacterAI::FocusRoutine() {
    // Real time lets the lock end even while the game clock is stopped.
    co_await engine::WaitRealtime(kFocusLockSeconds);
    SetCanMove(true);
    isMovementLocked = false;
}

// Only moves the walk target, keeping its depth; unlike the furniture overload it neither places
// the character nor takes the lock.
void CharacterAI::Focus(engine::Vec3 position) {
    engine::GameObject* t = target.Get();
    if (!t) return;
    engine::WorldSpace::SetPosition(*t, {position.x, position.y, engine::WorldSpace::Position(*t).z});
}

void CharacterAI::OnDecorationCompleted(const engine::GameObject& furniture, float moveTime, bool shouldFocusNextTask) {
    StartRoutine(Celebrate(engine::WorldSpace::Position(furniture), moveTime, shouldFocusNextTask));
}

// Stands the character by the furniture for moveTime seconds, then turns it, plays the happy
// gesture and frees it. The position is passed by value, so the furniture may vanish during the
// waits.
engine::Routine CharacterAI::Celebrate(engine::Vec3 furniturePos, float moveTime, bool shouldFocusNextTask) {
    PlaceNear(furniturePos);
    co_await engine::WaitSeconds(moveTime);
    Face(furniturePos);
    if (auto* anim = characterAnimator.Get()) anim->SetTrigger(HAPPY);
    // The animator gets a frame to act on the trigger before its current clip's length is read
    // below.
    co_await engine::NextFrame();
    if (AudioController* audio = AudioController::Instance(); audio && !happyClip.name.empty()) audio->PlaySfx(happyClip);
    const float length = characterAnimator ? characterAnimator->currentClipLength() : 0;
    // A clip of 1.5 s holds the character for 3.5 s; with no animator it is held for 2 s.
    co_await engine::WaitSeconds(length + 2.0);
    // The release comes before the early exits below, so none of them leaves the character locked.
    SetCanMove(true);
    isMovementLocked = false;
    if (!shouldFocusNextTask) co_return;
    DataController* dc = DataController::Instance();
    if (!dc) co_return;
    // The list may hold empty slots for unknown ids: the last task that is there.
    for (auto it = dc->ListGameCurrentTasks.rbegin(); it != dc->ListGameCurrentTasks.rend(); ++it) {
        if (!*it) continue;
        // With no handler installed the celebration simply ends here.
        if (FocusTaskHandler()) FocusTaskHandler()(**it);
        break;
    }
}

void CharacterAI::OnDisplayCharacterOnTaskPos() {
    SetCanMove(false);
    if (MessageManager* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnFocusFurniture));
    SetCanMove(true);
}

void CharacterAI::OnFingerTap(const engine::Finger& finger) {
    engine::Camera* camera = engine::Camera::main();
    engine::GameObject* t = target.Get();
    if (!camera || !t) return;
    engine::Vec3 world = camera->ScreenToWorldPoint({finger.screen.x, finger.screen.y, kTapDepth});
    // A tap on a wall or off the floor walks to the nearest floor instead, so the walk can end.
    if (auto* walker = pathWalker.Get(); walker && walker->grid) {
        const auto cell = walker->grid->CellAt({world.x, world.y});
        // A point outside the grid has no cell and is treated like a blocked one. If the grid has
        // no walkable node either, the tapped point stays as it is.
        if (!cell || !walker->grid->Walkable(*cell))
            if (auto node = walker->grid->NearestWalkable({world.x, world.y})) world = {node->x, node->y, world.z};
    }
    engine::WorldSpace::SetPosition(*t, world);
    ResetTriggers();
    StartRoutine(ActLater());
    // Walk there: the destination becomes the walk target and the walk starts afresh.
    if (auto* setter = gameObject().GetComponent<engine::DestinationSetter>()) setter->target = target;
    // MovingState reads its destination once, when its walk begins, so a walk already under way
    // would go on measuring against the old spot. Entering the state again makes it read the new
    // one.
    if (auto* moving = gameObject().GetComponentInChildren<MovingState>())
        if (auto* machine = engine::ComponentStateMachine::Of(*moving)) machine->Enter(moving);
}

engine::Routine CharacterAI::ActLater() {
    co_await engine::WaitSeconds(kTapActDelay);
    if (auto* anim = characterAnimator.Get()) anim->SetTrigger(ACT);
}

}  // namespace game
