/*
 * Zooms an orthographic camera from a two-finger pinch, keeping a target size that the camera's
 * real size follows. While the fingers pinch, Update takes a fixed share of the way per step;
 * afterwards it settles over time using the last time stamp.
 */
#include "renovation/VirtualCameraPinchScale.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace game {

void VirtualCameraPinchScale::Awake() {
    if (!virtualCamera) virtualCamera = engine::Handle<engine::Camera>(gameObject().GetComponent<engine::Camera>());
    if (engine::Camera* cam = virtualCamera.Get()) originCameraSize = targetCameraSize = cam->orthographicSize;
}

void VirtualCameraPinchScale::Update() {
    engine::Camera* cam = virtualCamera.Get();
    if (!cam) return;
    const auto fingers = Use.GetFingers();
    const int count = static_cast<int>(fingers.size());
    const float now = static_cast<float>(engine::Time::time());
    const float scale = engine::Touch::PinchScale(fingers);
    if (count == 2 && scale != 1) {
        // With an origin and current size of 10, a scale of 1.2 and sensitivity 1, the target
        // becomes 12 and the camera goes to 10.5.
        targetCameraSize = std::clamp(targetCameraSize * std::pow(scale, sensitivity), kPinchMin * originCameraSize,
                                      kPinchMax * originCameraSize);
        cam->orthographicSize += (targetCameraSize - cam->orthographicSize) * kStepShare;
        timeStamp = now;
        lastFingerCount = 2;
        return;
    }
    // Runs once when a pinch ends: the settle clock restarts and the target is held to the
    // narrower range, so 17.5 becomes 14 for an origin of 10.
    if (count != 2 && lastFingerCount == 2) {
        timeStamp = now;
        targetCameraSize = std::clamp(targetCameraSize, kSettleMin * originCameraSize, kSettleMax * originCameraSize);
    }
    const float progress = (now - timeStamp) * damping;
    if (progress < 1)
        cam->orthographicSize += (targetCameraSize - cam->orthographicSize) * std::clamp(progress, 0.0f, 1.0f);
    lastFingerCount = count;
}

}  // namespace game
