/*
 * Moves the room camera's rig, either over time or at once. Focus and FocusPosition both end in
 * GlideTo, which works out the time and runs one tween kept in glide_, while FocusImmediately
 * drops that tween and sets the position itself. Callers reach the enabled component through
 * Instance, which OnEnable and OnDisable maintain.
 */
#include "renovation/CameraFurnitureFocus.h"

#include "engine/Camera.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
engine::Handle<CameraFurnitureFocus> g_current;

float Distance(engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
}  // namespace

CameraFurnitureFocus* CameraFurnitureFocus::Instance() { return g_current.Get(); }

void CameraFurnitureFocus::OnEnable() { g_current = engine::Handle<CameraFurnitureFocus>(this); }

void CameraFurnitureFocus::OnDisable() {
    // A mover enabled later may already hold the slot, and disabling this one must not clear it.
    if (g_current.Get() == this) g_current.Reset();
}

engine::GameObject* CameraFurnitureFocus::Rig() {
    if (engine::GameObject* r = rig.Get()) return r;
    return &gameObject();
}

float CameraFurnitureFocus::Duration(float distance, float speed) {
    // A speed of zero or less (or a distance that is no number) would give no usable time.
    if (!(speed > 0) || !std::isfinite(distance)) return kMaxSeconds;
    // At speed 0.5 a distance of 0.25 takes 0.5 s, while a distance of 3 would take 6 s and is cut
    // to 1.
    return std::min(distance / speed, kMaxSeconds);
}

float CameraFurnitureFocus::GlideTo(engine::Vec3 destination) {
    engine::GameObject* r = Rig();
    const engine::Vec3 start = engine::WorldSpace::Position(*r);
    const float seconds = Duration(Distance(start, destination), speed);
    // Two live tweens would both write the rig's position, so the old one ends before the new one
    // starts.
    if (glide_) glide_->Kill();  // the newest focus wins
    glide_.reset();
    // The time is 0 when the rig already stands at the destination, and then no tween is needed.
    if (seconds <= 0) {
        engine::WorldSpace::SetPosition(*r, destination);
        return seconds;
    }
    // The tween holds a handle and not the pointer, so a rig destroyed during the glide is
    // skipped.
    engine::Handle<engine::GameObject> handle(r);
    glide_ = engine::Tweens::Value(0, 1, seconds, [handle, start, destination](float t) {
        if (engine::GameObject* g = handle.Get())
            engine::WorldSpace::SetPosition(*g, start + (destination - start) * t);
    });
    glide_->SetEase(engine::Ease::Linear).SetTarget(r);
    return seconds;
}

float CameraFurnitureFocus::Focus(const engine::GameObject& target) {
    const engine::Vec3 t = engine::WorldSpace::Position(target);
    return GlideTo({t.x, t.y, engine::WorldSpace::Position(*Rig()).z});
}

float CameraFurnitureFocus::FocusPosition(engine::Vec3 target) {
    engine::Log().info("FocusPosition ({:.2f}, {:.2f}, {:.2f})", target.x, target.y, target.z);
    return GlideTo(target);
}

void CameraFurnitureFocus::FocusImmediately(const engine::GameObject& target) {
    // A glide still running would move the rig away again after the jump.
    if (glide_) glide_->Kill();
    glide_.reset();
    engine::GameObject* r = Rig();
    const engine::Vec3 t = engine::WorldSpace::Position(target);
    engine::WorldSpace::SetPosition(*r, {t.x, t.y, engine::WorldSpace::Position(*r).z});
}

}  // namespace game
