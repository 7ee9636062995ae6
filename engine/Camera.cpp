/*
 * Works out where objects lie relative to their world root, and places that root so the camera's
 * point falls in the middle of the screen. Positions go through the interface's matrices, so they
 * include the parents' transforms below the root, while depth is a plain sum of local z values.
 * Enabled cameras share one list whose last live entry is the main camera. Apply follows, then
 * confines, then places the root, because each step uses the position or size the one before it
 * settled.
 */
#include "engine/Camera.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace engine {

namespace {
std::vector<Handle<Camera>>& Enabled() {
    static std::vector<Handle<Camera>> cameras;
    return cameras;
}

// From the world root's space to the object's (pixels both, as the interface lays them out).
std::optional<ui::Affine> RootToObject(const GameObject& root, const GameObject& go) {
    // Both matrices contain the root's own placement and the inverse cancels it, so the result
    // doesn't depend on where the camera has put the root.
    const auto inverse = ui::WorldMatrix(root).Inverse();
    if (!inverse) return std::nullopt;
    return *inverse * ui::WorldMatrix(go);
}

float DepthBelow(const GameObject& root, const GameObject& go) {
    float z = 0;
    for (const GameObject* o = &go; o && o != &root; o = o->parent()) z += o->transform.localPosition.z;
    return z;
}
float Units(const WorldSpace& w) { return w.unitsPerWorldUnit > 0 ? w.unitsPerWorldUnit : 1; }
}  // namespace

WorldSpace* WorldSpace::Of(const GameObject& go) {
    for (const GameObject* o = &go; o; o = o->parent())
        if (auto* w = o->GetComponent<WorldSpace>()) return w;
    return nullptr;
}

Vec3 WorldSpace::Position(const GameObject& go) {
    WorldSpace* world = Of(go);
    if (!world) return go.transform.localPosition;
    const GameObject& root = world->gameObject();
    if (&root == &go) return {};
    const auto m = RootToObject(root, go);
    const Vec2 p = m ? m->Apply({0, 0}) : Vec2{};
    const float u = Units(*world);
    return {p.x / u, p.y / u, DepthBelow(root, go) / u};
}

void WorldSpace::SetPosition(GameObject& go, Vec3 p) {
    WorldSpace* world = Of(go);
    // The root is the origin of its own world, so a request to move it is ignored; an object
    // outside any world just takes `p` as its local position.
    if (!world || &world->gameObject() == &go) {
        if (!world) go.transform.localPosition = p;
        return;
    }
    const Vec3 now = Position(go);
    const float u = Units(*world);
    ui::Affine parentM;  // the root's own space when the parent is the root
    if (go.parent() != &world->gameObject()) {
        const auto m = RootToObject(world->gameObject(), *go.parent());
        if (!m) return;
        parentM = *m;
    }
    const auto inverse = parentM.Inverse();
    if (!inverse) return;
    // The move is a difference in the root's space, brought into the parent's space before it is
    // added. With 100 local units per world unit and a parent scaled by 2, moving 2 world units
    // adds 200 / 2 = 100 to the local x.
    const Vec2 d = inverse->ApplyVector({(p.x - now.x) * u, (p.y - now.y) * u});
    go.transform.localPosition.x += d.x;
    go.transform.localPosition.y += d.y;
    go.transform.localPosition.z += (p.z - now.z) * u;
}

Camera* Camera::main() {
    auto& list = Enabled();
    std::erase_if(list, [](const Handle<Camera>& h) { return !h || h->IsDestroying(); });
    return list.empty() ? nullptr : list.back().Get();
}

void Camera::OnEnable() {
    auto& list = Enabled();
    // Removing the old entry before appending keeps a camera in the list once and makes the one
    // enabled last the main camera.
    std::erase_if(list, [this](const Handle<Camera>& h) { return !h || h.Get() == this; });
    list.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(Enabled(), [this](const Handle<Camera>& h) { return !h || h.Get() == this; });
}

float Camera::PixelsPerUnit() const {
    // The lower bound keeps a zero or negative size from dividing by zero or flipping the view. A
    // 1000 pixel high screen with size 5 gives 100 pixels per unit.
    return static_cast<float>(ui::Screen::height()) / (2 * std::max(orthographicSize, 1e-3f));
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    const float ppu = PixelsPerUnit();
    return {ui::Screen::width() * 0.5f + (w.x - position_.x) * ppu, ui::Screen::height() * 0.5f - (w.y - position_.y) * ppu,
            w.z - position_.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const float ppu = PixelsPerUnit();
    return {position_.x + (s.x - ui::Screen::width() * 0.5f) / ppu, position_.y - (s.y - ui::Screen::height() * 0.5f) / ppu,
            position_.z + s.z};
}

void Camera::Confine() {
    if (!confine || ui::Screen::width() <= 0 || ui::Screen::height() <= 0) return;
    const Vec2 lo = confine->min, hi = confine->max;
    if (!(hi.x > lo.x && hi.y > lo.y)) return;
    const float aspect = static_cast<float>(ui::Screen::width()) / static_cast<float>(ui::Screen::height());
    // The largest half-height whose view fits the area on both axes.
    const float fit = std::min((hi.y - lo.y) * 0.5f, (hi.x - lo.x) * 0.5f / aspect);
    // The field itself is lowered and stays so until it is set again. For a 20 by 10 area and an
    // aspect of 2.5, `fit` is min(5, 10 / 2.5) = 4, which makes the view 20 wide and 8 high.
    orthographicSize = std::min(orthographicSize, fit);
    const float halfH = orthographicSize, halfW = orthographicSize * aspect;
    // When the view fills an axis, rounding can put the upper bound just under the lower one; the
    // inner max keeps them in the order std::clamp requires.
    position_.x = std::clamp(position_.x, lo.x + halfW, std::max(lo.x + halfW, hi.x - halfW));
    position_.y = std::clamp(position_.y, lo.y + halfH, std::max(lo.y + halfH, hi.y - halfH));
}

void Camera::Apply() {
    if (GameObject* target = follow.Get()) {
        const Vec3 p = WorldSpace::Position(*target);
        position_.x = p.x;
        position_.y = p.y;
    }
    Confine();
    WorldSpace* space = world.Get();
    if (!space) return;
    GameObject& root = space->gameObject();
    ui::Affine parentM;
    if (root.parent()) parentM = ui::WorldMatrix(*root.parent());
    const auto toParent = parentM.Inverse();
    if (!toParent) return;
    const float ppu = PixelsPerUnit();
    // The parent's scale applies on top of the root's, so it is divided out. At 100 pixels per
    // unit, with a parent scale of 2 and 50 local units per world unit, the root's scale is 100 /
    // (2 * 50) = 1.
    const float scale = ppu / (std::max(parentM.ScaleX(), 1e-6f) * Units(*space));
    RectTransform& t = root.transform;
    t.localRotation = 0;
    t.localScale = {scale, scale, 1};
    // Cleared before the origin is measured, so that the offset found below is the whole new
    // position and not a correction to last frame's.
    t.localPosition = {};
    // Where the world's origin lands now, and where it belongs: the camera's point in the middle.
    const Vec2 origin = ui::WorldMatrix(root).Apply({0, 0});
    // y runs up here, unlike in screen points, so both axes subtract. On an 800 pixel wide screen
    // with the camera at x = 3 and 100 pixels per unit, the origin belongs at 400 - 300 = 100.
    const Vec2 wanted{ui::Screen::width() * 0.5f - position_.x * ppu, ui::Screen::height() * 0.5f - position_.y * ppu};
    const Vec2 d = toParent->ApplyVector(wanted - origin);
    t.localPosition = {d.x, d.y, 0};
}

}  // namespace engine
