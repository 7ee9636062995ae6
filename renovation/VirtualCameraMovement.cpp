/*
 * Turns finger drags into movement of either this object's canvas rectangle or the world camera
 * rig, once per Update. The choice depends on whether the object sits under a canvas. A drag moves
 * the rig only while it is inside the target area, and once no finger is down a rig outside it
 * jumps to the nearest point of the bounding area in one step.
 */
#include "renovation/VirtualCameraMovement.h"

#include "engine/Log.h"
#include "engine/ui/Canvas.h"

namespace game {

bool VirtualCameraMovement::OnInterfaceRect() const {
    if (engine::WorldSpace::Of(gameObject())) return false;
    for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
        if (o->GetComponent<engine::ui::Canvas>()) return true;
    return false;
}

void VirtualCameraMovement::MoveRect(engine::Vec2 screenDelta) {
    const engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    float scale = 1;
    // The floor keeps the divisions below finite. With a scale factor of 2 and sensitivity 1, a
    // 10-point drag moves the rectangle 5 canvas units.
    if (auto* canvas = root->GetComponent<engine::ui::Canvas>()) scale = std::max(1e-4f, canvas->scaleFactor());
    // Screen points grow downwards, the canvas upwards.
    const engine::Vec2 d{screenDelta.x * sensitivity / scale, -screenDelta.y * sensitivity / scale};
    gameObject().transform.anchoredPosition = gameObject().transform.anchoredPosition + d;
}

void VirtualCameraMovement::MoveRig(engine::GameObject& rig, engine::Vec2 screenDelta) {
    engine::Camera* camera = Camera();
    if (!camera) {
        engine::Log().error("VirtualCameraMovement: no camera found");
        return;
    }
    const engine::Vec3 pos = engine::WorldSpace::Position(rig);
    // Adding the drag in screen space and converting back lets the camera's current view decide
    // the world distance; the rig's own z is written back unchanged.
    engine::Vec3 screen = camera->WorldToScreenPoint(pos);
    screen.x += screenDelta.x * sensitivity;
    screen.y += screenDelta.y * sensitivity;
    const engine::Vec3 moved = camera->ScreenToWorldPoint(screen);
    engine::WorldSpace::SetPosition(rig, {moved.x, moved.y, pos.z});
}

void VirtualCameraMovement::Update() {
    const auto fingers = Use.GetFingers();
    const engine::Vec2 delta = engine::Touch::ScreenDelta(fingers);
    engine::GameObject* rig = virtualCameraTarget.Get();
    auto inTarget = [this](engine::GameObject& r) {
        const engine::Vec3 p = engine::WorldSpace::Position(r);
        engine::Collider2D* target = m_BoundingShapeTarget2D.Get();
        // Without a target area the rig counts as inside, so it drags freely and is not pulled
        // back.
        return !target || target->OverlapPoint({p.x, p.y});
    };
    if (!(delta == engine::Vec2{})) {
        if (OnInterfaceRect()) MoveRect(delta);
        else if (rig && inTarget(*rig)) MoveRig(*rig, delta);
    }
    if (fingers.empty() && rig && !inTarget(*rig)) {
        if (engine::Collider2D* bounds = m_BoundingShape2D.Get()) {
            const engine::Vec3 p = engine::WorldSpace::Position(*rig);
            const engine::Vec2 c = bounds->ClosestPoint({p.x, p.y});
            engine::WorldSpace::SetPosition(*rig, {c.x, c.y, p.z});
        }
    }
}

}  // namespace game
