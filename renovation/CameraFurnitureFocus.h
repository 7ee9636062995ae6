#pragma once
// The room camera's programmatic moves: a straight glide of the rig to a piece of furniture or a
// point, at `speed` world units per second and never longer than one second.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace game {

class CameraFurnitureFocus : public engine::Component {
public:
    static constexpr float kMaxSeconds = 1;

    float speed = 1;  // world units per second; 0 or less glides for the whole second
    engine::Handle<engine::GameObject> rig;  // the rig the camera follows; this object when unset

    // The enabled mover of the room, or null.
    static CameraFurnitureFocus* Instance();

    // Glides to (target x, target y, own z); returns the glide's seconds, so callers can wait.
    float Focus(const engine::GameObject& target);
    // Glides to all three coordinates of `target`.
    float FocusPosition(engine::Vec3 target);
    // Jumps to (target x, target y, own z).
    void FocusImmediately(const engine::GameObject& target);

    // The glide's seconds for a distance at a speed.
    static float Duration(float distance, float speed);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::GameObject* Rig();
    float GlideTo(engine::Vec3 destination);
    engine::TweenPtr glide_;
};

}  // namespace game
