/*
 * Draws and hit-tests a layer with a rectangular hole over a target, and lifts objects into a
 * sorting layer of their own. Draw stores the placement it was given and HoleLocal converts the
 * target's world rectangle with it, so the drawn hole and the hole that taps pass through agree.
 * Raise leaves a RaisedLayer component on the object as its record; Lower undoes what that record
 * holds, and IsRaised reads it.
 */
#include "engine/ui/Spotlight.h"

#include "engine/Engine.h"
#include "engine/ui/Frame.h"

#include <algorithm>

namespace engine::ui {

namespace {
// Remembers what Raise added to an object, so that Lower takes away only that.
class RaisedLayer : public Component {
public:
    // Set only for components Raise had to add; an empty handle means the object already had its
    // own.
    Handle<Component> canvas, raycaster;
    int previousOrder = 0;
    bool hadOverride = false;
};
}  // namespace

std::optional<Rect> HoleMask::HoleWorldRect() const {
    GameObject* target = hole.Get();
    if (!target || !target->activeInHierarchy()) return std::nullopt;
    Rect r = WorldRect(*target);
    r.xMin -= padding;
    r.yMin -= padding;
    r.xMax += padding;
    r.yMax += padding;
    return r;
}

// Gives the hole in this layer's own space, cut to rect; nullopt means nothing is cut out. The
// inverse can flip an axis, so the corners are sorted again before clipping.
std::optional<Rect> HoleMask::HoleLocal(const Rect& rect) const {
    const auto world = HoleWorldRect();
    if (!world) return std::nullopt;
    const auto inv = (placed_ ? lastWorld_ : WorldMatrix(gameObject())).Inverse();
    if (!inv) return std::nullopt;
    const Vec2 a = inv->Apply({world->xMin, world->yMin});
    const Vec2 b = inv->Apply({world->xMax, world->yMax});
    Rect local{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    local = local.Intersect(rect);
    if (local.Empty()) return std::nullopt;
    return local;
}

void HoleMask::Draw(DrawContext& ctx, const Affine& world, const Rect& rect, float alpha) {
    lastWorld_ = world;
    placed_ = true;
    const Color c = Tinted(alpha);
    const int tex = IRenderer::kWhiteTexture;
    // For a 100 by 100 rect with a hole from 40 to 60 on both axes, the bands are 100x40 below and
    // above and 40x20 left and right. They do not overlap, which would darken a translucent colour
    // twice.
    const auto h = HoleLocal(rect);
    if (!h) {
        ctx.AddRect(tex, world, rect, 0, 0, 1, 1, c);
        return;
    }
    // Four bands around the hole: below, above, left and right of it.
    const Rect bands[4] = {{rect.xMin, rect.yMin, rect.xMax, h->yMin},
                           {rect.xMin, h->yMax, rect.xMax, rect.yMax},
                           {rect.xMin, h->yMin, h->xMin, h->yMax},
                           {h->xMax, h->yMin, rect.xMax, h->yMax}};
    for (const Rect& b : bands)
        if (!b.Empty()) ctx.AddRect(tex, world, b, 0, 0, 1, 1, c);
}

bool HoleMask::HitLocal(Vec2 local, const Rect& rect) const {
    if (!rect.Contains(local)) return false;
    const auto h = HoleLocal(rect);
    return !(h && h->Contains(local));
}

void Raise(GameObject& go, int sortingOrder) {
    if (go.IsDestroying()) return;
    auto* mark = go.GetComponent<RaisedLayer>();
    if (!mark) {
        mark = go.AddComponent<RaisedLayer>();
        auto* canvas = go.GetComponent<Canvas>();
        if (!canvas) {
            canvas = go.AddComponent<Canvas>();
            mark->canvas = Handle<Component>(canvas);
        } else {
            // Taken only when the mark is new, so raising a lifted object again cannot overwrite
            // the original order with a raised one.
            mark->previousOrder = canvas->sortingOrder;
            mark->hadOverride = canvas->overrideSorting;
        }
        if (!go.GetComponent<GraphicRaycaster>()) mark->raycaster = Handle<Component>(go.AddComponent<GraphicRaycaster>());
    }
    auto* canvas = go.GetComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = sortingOrder;
}

void Lower(GameObject& go) {
    auto* mark = go.GetComponent<RaisedLayer>();
    if (!mark) return;
    auto& engine = Engine::Get();
    if (Component* added = mark->canvas.Get()) {
        // The canvas goes at the end of the frame; until then it must not keep its own layer.
        static_cast<Canvas*>(added)->overrideSorting = false;
        added->SetEnabled(false);
        engine.Destroy(added);
    } else if (auto* own = go.GetComponent<Canvas>()) {
        own->overrideSorting = mark->hadOverride;
        own->sortingOrder = mark->previousOrder;
    }
    if (Component* added = mark->raycaster.Get()) {
        added->SetEnabled(false);
        engine.Destroy(added);
    }
    engine.Destroy(mark);
    // The mark can still be found until its destruction takes effect; disabling it makes IsRaised
    // answer false at once.
    mark->SetEnabled(false);
}

bool IsRaised(const GameObject& go) {
    auto* mark = go.GetComponent<RaisedLayer>();
    return mark && mark->enabled();
}

}  // namespace engine::ui
