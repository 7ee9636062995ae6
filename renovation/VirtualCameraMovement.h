#pragma once
// The room camera under the player's fingers: dragging moves the rig while it is inside the target
// area and pulls it back into the bounding area when the fingers lift.
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Touch.h"

namespace game {

class VirtualCameraMovement : public engine::Component {
public:
    engine::Handle<engine::GameObject> virtualCameraTarget;  // the rig
    engine::FingerFilter Use;
    engine::Handle<engine::Camera> _camera;  // the main camera when unset
    float sensitivity = 1.0f;
    float damping = -1.0f;  // carried, not read
    float inertia = 0;      // carried, not read
    engine::Vec3 remainingTranslation;  // carried, not read
    engine::Handle<engine::Collider2D> m_BoundingShape2D;
    engine::Handle<engine::Collider2D> m_BoundingShapeTarget2D;

    engine::Camera* Camera() const { return _camera ? _camera.Get() : engine::Camera::main(); }
    void SetCamera(engine::Camera* c) { _camera = engine::Handle<engine::Camera>(c); }
    float Sensitivity() const { return sensitivity; }
    void SetSensitivity(float v) { sensitivity = v; }
    float Damping() const { return damping; }
    void SetDamping(float v) { damping = v; }
    float Inertia() const { return inertia; }
    void SetInertia(float v) { inertia = v; }
    void AddFinger(const engine::Finger& f) { Use.AddFinger(f); }
    void RemoveFinger(const engine::Finger& f) { Use.RemoveFinger(f); }
    void RemoveAllFingers() { Use.RemoveAllFingers(); }

    void Update() override;

private:
    bool OnInterfaceRect() const;
    void MoveRect(engine::Vec2 screenDelta);
    void MoveRig(engine::GameObject& rig, engine::Vec2 screenDelta);
};

}  // namespace game
