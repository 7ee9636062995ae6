#pragma once
// A character walking the room: it idles, walks to random spots, makes a gesture every 6 to 8
// seconds, waves on the first arrival of a run, stands by a piece of furniture when the game looks
// at it, celebrates a new skin, and walks where the player taps. Its figure is an animator driven
// through the skeletal-character wrapper, mirrored for walking left.
#include "engine/Audio.h"
#include "records/ContentIds.h"
#include "engine/NavGrid.h"
#include "engine/Touch.h"
#include "foundation/MessageManager.h"
#include "foundation/ui/CommonComponents.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class GameTask;

// What the character's animator shows: "Speed", "Angle" and the mirror, from a velocity.
struct CharacterAnimation {
    static constexpr float kMovingSpeed = 0.01f;
    static constexpr float kIdleAngle = 0.1f;

    // Degrees from the velocity to the x axis: 0 right, 90 down, -90 up, 180 left.
    static float SignedAngle(engine::Vec2 velocity);
    // The wanted mirror for an angle: on beyond 91 degrees either way, off within 89, else kept.
    static bool FlipFor(float angle, bool current);
    // One frame's update of the parameters and the mirror; `targetFlip` is the wanted mirror.
    static void Update(SkeletalAnimatorController& figure, engine::Vec2 velocity, bool& targetFlip,
                       const std::string& speedName, const std::string& angleName);
};

class CharacterAI : public engine::Component, public IMessageHandle {
public:
    static constexpr const char* SHOULD_PLAY_HELLO = "should_play_hello";
    static constexpr const char* kTaskPosTutorial = content::kTutFirstRun;
    static constexpr float kTapDepth = 15;
    static constexpr double kFocusLockSeconds = 0.1;  // real time
    static constexpr double kTapActDelay = 0.5;
    static constexpr float kActMin = 6, kActMax = 8;

    std::string SPEED = "Speed", ANGLE = "Angle", ACT = "Act", READ = "Read", HELLO = "Hello", HAPPY = "Happy";
    engine::Handle<SkeletalAnimatorController> characterAnimator;
    engine::Handle<engine::GameObject> target;  // the walk target
    std::vector<engine::Handle<engine::GameObject>> restaurantsPos;  // carried, not read
    engine::AudioClip happyClip;
    bool targetFlip = false;
    bool isMovementLocked = false;
    float timeStamp = 0;
    float randomActThreshold = 8;
    // Moves the character and gives its velocity; found on this object.
    engine::Handle<engine::PathWalker> pathWalker;
    engine::FingerFilter tapFilter;  // the room's tap gesture skips fingers that began on the interface

    // The enabled character of the room, or null.
    static CharacterAI* Instance();
    // How the room looks at a main task after a celebration (the decoration data installs it).
    static void SetFocusTaskHandler(std::function<void(const GameTask&)> handler);

    void Focus(const engine::GameObject& furniture);
    void Focus(engine::Vec3 position);
    void OnDecorationCompleted(const engine::GameObject& furniture, float moveTime, bool shouldFocusNextTask);
    void OnDisplayCharacterOnTaskPos();
    void OnFingerTap(const engine::Finger& finger);

    void Handle(const Message& message) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine StartUp();
    engine::Routine FocusRoutine();
    engine::Routine Celebrate(engine::Vec3 furniturePos, float moveTime, bool shouldFocusNextTask);
    engine::Routine ActLater();
    void PlaceNear(engine::Vec3 point);  // the nearest walkable node; walker paused, movement locked
    void Face(engine::Vec3 point);
    void ResetTriggers();
    void SetCanMove(bool canMove);

    MessageSubscription loading_;
    int tapListener_ = 0;
};

}  // namespace game
