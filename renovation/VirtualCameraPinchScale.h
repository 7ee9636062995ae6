#pragma once
// The room camera's zoom: two fingers pinch its orthographic size within 0.5 to 1.75 times the size
// it had when created, and after the pinch it settles within 0.6 to 1.4 times.
#include "engine/Camera.h"
#include "engine/Touch.h"

namespace game {

class VirtualCameraPinchScale : public engine::Component {
public:
    static constexpr float kPinchMin = 0.5f, kPinchMax = 1.75f;
    static constexpr float kSettleMin = 0.6f, kSettleMax = 1.4f;
    static constexpr float kStepShare = 0.25f;  // of the way to the target at once, per pinch step

    engine::FingerFilter Use;
    engine::Handle<engine::Camera> _camera;  // carried, not read
    float sensitivity = 1;  // exponent of the pinch scale
    float damping = 1;      // settle speed per second
    engine::Handle<engine::Camera> virtualCamera;  // the camera on this object when unset
    float originCameraSize = 10;
    float targetCameraSize = 10;
    float timeStamp = 0;
    int lastFingerCount = 0;

    engine::Camera* Camera() const { return _camera.Get(); }
    void SetCamera(engine::Camera* c) { _camera = engine::Handle<engine::Camera>(c); }
    float Sensitivity() const { return sensitivity; }
    void SetSensitivity(float v) { sensitivity = v; }
    float Damping() const { return damping; }
    void SetDamping(float v) { damping = v; }
    void AddFinger(const engine::Finger& f) { Use.AddFinger(f); }
    void RemoveFinger(const engine::Finger& f) { Use.RemoveFinger(f); }
    void RemoveAllFingers() { Use.RemoveAllFingers(); }

    void Awake() override;
    void Update() override;
};

}  // namespace game
