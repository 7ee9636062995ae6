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
    const auto inverse = ui::WorldMatrix(root).Inverse();
    if (!inverse) return std::nullopt;
    return *inverse * ui::WorldMatrix(go);
}

float DepthBelow(const GameObject& root, const GameObject& go) {
    float z = 0;
    for (const GameObject* o = &go; o && o != &root; o = o->parent()) z += o->transform.localPosition.z;
    return z;
}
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
    return {p.x, p.y, DepthBelow(root, go)};
}

void WorldSpace::SetPosition(GameObject& go, Vec3 p) {
    WorldSpace* world = Of(go);
    if (!world || &world->gameObject() == &go) {
        if (!world) go.transform.localPosition = p;
        return;
    }
    const Vec3 now = Position(go);
    ui::Affine parentM;  // the root's own space when the parent is the root
    if (go.parent() != &world->gameObject()) {
        const auto m = RootToObject(world->gameObject(), *go.parent());
        if (!m) return;
        parentM = *m;
    }
    const auto inverse = parentM.Inverse();
    if (!inverse) return;
    const Vec2 d = inverse->ApplyVector({p.x - now.x, p.y - now.y});
    go.transform.localPosition.x += d.x;
    go.transform.localPosition.y += d.y;
    go.transform.localPosition.z += p.z - now.z;
}

Camera* Camera::main() {
    auto& list = Enabled();
    std::erase_if(list, [](const Handle<Camera>& h) { return !h || h->IsDestroying(); });
    return list.empty() ? nullptr : list.back().Get();
}

void Camera::OnEnable() {
    auto& list = Enabled();
    std::erase_if(list, [this](const Handle<Camera>& h) { return !h || h.Get() == this; });
    list.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(Enabled(), [this](const Handle<Camera>& h) { return !h || h.Get() == this; });
}

float Camera::PixelsPerUnit() const {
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

void Camera::Apply() {
    if (GameObject* target = follow.Get()) {
        const Vec3 p = WorldSpace::Position(*target);
        position_.x = p.x;
        position_.y = p.y;
    }
    WorldSpace* root = world.Get();
    if (!root) return;
    const float ppu = PixelsPerUnit();
    RectTransform& t = root->gameObject().transform;
    t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
    t.sizeDelta = {};
    t.localPosition = {};
    t.localRotation = 0;
    t.anchoredPosition = {-position_.x * ppu, -position_.y * ppu};
    t.localScale = {ppu, ppu, 1};
}

}  // namespace engine
