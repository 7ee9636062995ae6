#include "engine/ui/Frame.h"

#include "engine/Engine.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// ---- DrawContext ----

void DrawContext::SetClip(const std::optional<Rect>& worldClip) {
    std::optional<PixelRect> px;
    if (worldClip) {
        const int x0 = PixelFloor(worldClip->xMin);
        const int x1 = PixelCeil(worldClip->xMax);
        const int y0 = PixelFloor(screenH_ - worldClip->yMax);
        const int y1 = PixelCeil(screenH_ - worldClip->yMin);
        px = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (px == clip_) return;
    Flush();
    clip_ = px;
    renderer_.SetClip(clip_);
}

void DrawContext::Use(int texture, bool triangles) {
    if (texture == texture_ && triangles == triangles_) return;
    Flush();
    texture_ = texture;
    triangles_ = triangles;
}

void DrawContext::AddRect(int texture, const Affine& m, const Rect& l, float u0, float v0, float u1, float v1, Color c) {
    if (c.a <= 0.001f) return;
    if (m.AxisAligned()) {
        Use(texture, false);
        const Vec2 tl = m.Apply({l.xMin, l.yMax}), br = m.Apply({l.xMax, l.yMin});
        quads_.push_back({tl.x, screenH_ - tl.y, br.x, screenH_ - br.y, u0, v0, u1, v1, c});
        return;
    }
    Use(texture, true);
    const int base = static_cast<int>(vertices_.size());
    const Vec2 pts[4] = {m.Apply({l.xMin, l.yMax}), m.Apply({l.xMax, l.yMax}), m.Apply({l.xMax, l.yMin}), m.Apply({l.xMin, l.yMin})};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) vertices_.push_back({pts[i].x, screenH_ - pts[i].y, c, us[i], vs[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void DrawContext::AddFan(int texture, const Affine& m, const std::vector<Vec2>& pts, const Rect& uv, Color c) {
    if (pts.size() < 3 || c.a <= 0.001f) return;
    Use(texture, true);
    const int base = static_cast<int>(vertices_.size());
    for (const Vec2& p : pts) {
        const Vec2 w = m.Apply(p);
        const float u = uv.width() > 0 ? (p.x - uv.xMin) / uv.width() : 0;
        const float v = uv.height() > 0 ? (uv.yMax - p.y) / uv.height() : 0;
        vertices_.push_back({w.x, screenH_ - w.y, c, u, v});
    }
    for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

void DrawContext::AddPixelQuad(int texture, const Quad& q) {
    if (q.color.a <= 0.001f) return;
    Use(texture, false);
    quads_.push_back(q);
}

void DrawContext::Flush() {
    if (!quads_.empty()) renderer_.DrawQuads(texture_, quads_);
    if (!indices_.empty()) renderer_.DrawTriangles(texture_, vertices_, indices_);
    quads_.clear();
    vertices_.clear();
    indices_.clear();
}

// ---- UiFrame ----

int UiFrame::NewLayer(int sortOrder, bool raycaster) {
    FrameLayer layer;
    layer.sortOrder = sortOrder;
    layer.sequence = static_cast<int>(layers_.size());
    layer.raycaster = raycaster;
    layers_.push_back(std::move(layer));
    return static_cast<int>(layers_.size()) - 1;
}

void UiFrame::Build() {
    layers_.clear();
    if (!Engine::Exists()) return;
    const int base = NewLayer(0, false);  // objects outside any canvas: drawn, never hit
    for (Scene* scene : Engine::Get().scenes())
        for (size_t i = 0; i < scene->roots().size(); ++i) {
            GameObject& root = *scene->roots()[i];
            Visit(root, Affine{}, ScreenWorldRect(), Context{base, 1, true, std::nullopt});
        }
    std::stable_sort(layers_.begin(), layers_.end(), [](const FrameLayer& a, const FrameLayer& b) {
        return a.sortOrder < b.sortOrder;
    });
}

void UiFrame::Visit(GameObject& go, const Affine& parentM, const Rect& parentRect, Context ctx) {
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    ApplySelfFit(go);
    Rect rect;
    const Affine m = parentM * LocalToParent(go, parentRect, rect);
    ApplyChildLayout(go, rect);

    if (auto* canvas = go.GetComponent<Canvas>(); canvas && canvas->enabled() && canvas->StartsLayer()) {
        auto* ray = go.GetComponent<GraphicRaycaster>();
        ctx.layer = NewLayer(canvas->sortingOrder, ray && ray->enabled());
    }
    if (auto* group = go.GetComponent<CanvasGroup>(); group && group->enabled()) {
        ctx.alpha *= Clamp01(group->alpha);
        ctx.blocks = ctx.blocks && group->blocksRaycasts;
    }
    for (const auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->IsActiveAndEnabled()) continue;
        layers_[static_cast<size_t>(ctx.layer)].items.push_back({g, m, rect, ctx.alpha, ctx.blocks && g->raycastTarget, ctx.clip});
    }
    if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        const Rect w = WorldRect(go);
        ctx.clip = ctx.clip ? ctx.clip->Intersect(w) : w;
    }
    const auto& children = go.children();
    for (size_t i = 0; i < children.size(); ++i) Visit(*children[i], m, rect, ctx);
}

size_t UiFrame::itemCount() const {
    size_t n = 0;
    for (const auto& l : layers_) n += l.items.size();
    return n;
}

namespace {
bool Hits(const FrameItem& it, Vec2 world) {
    if (!it.hittable) return false;
    if (it.clip && !it.clip->Contains(world)) return false;
    const auto inv = it.world.Inverse();
    if (!inv) return false;
    return it.graphic->HitLocal(inv->Apply(world), it.rect);
}
}  // namespace

std::vector<GameObject*> UiFrame::RaycastAll(Vec2 world) const {
    std::vector<GameObject*> out;
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (!layer->raycaster) continue;
        for (auto it = layer->items.rbegin(); it != layer->items.rend(); ++it)
            if (Hits(*it, world)) out.push_back(&it->graphic->gameObject());
    }
    return out;
}

GameObject* UiFrame::Raycast(Vec2 world) const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (!layer->raycaster) continue;
        for (auto it = layer->items.rbegin(); it != layer->items.rend(); ++it)
            if (Hits(*it, world)) return &it->graphic->gameObject();
    }
    return nullptr;
}

namespace {
// Whether an item may show on the screen: its rectangle's screen box, widened by half its size each
// way for what a graphic draws past its rectangle (outlines, shadows, overflowing text), meets the
// screen. An item without a size always draws. A room of many pieces draws only those in view.
bool MayShow(const FrameItem& it, const Rect& screen) {
    if (it.rect.Empty()) return true;
    const Vec2 corners[] = {it.world.Apply({it.rect.xMin, it.rect.yMin}), it.world.Apply({it.rect.xMax, it.rect.yMin}),
                            it.world.Apply({it.rect.xMin, it.rect.yMax}), it.world.Apply({it.rect.xMax, it.rect.yMax})};
    Rect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) {
        box.xMin = std::min(box.xMin, c.x);
        box.yMin = std::min(box.yMin, c.y);
        box.xMax = std::max(box.xMax, c.x);
        box.yMax = std::max(box.yMax, c.y);
    }
    if (!std::isfinite(box.xMin) || !std::isfinite(box.yMin) || !std::isfinite(box.xMax) || !std::isfinite(box.yMax))
        return true;
    const float mx = box.width() * 0.5f, my = box.height() * 0.5f;
    return box.xMax + mx >= screen.xMin && box.xMin - mx <= screen.xMax && box.yMax + my >= screen.yMin &&
           box.yMin - my <= screen.yMax;
}
}  // namespace

void UiFrame::Draw(IRenderer& renderer, Color clear) const {
    renderer.BeginFrame(clear);
    {
        DrawContext ctx(renderer);
        const Rect screen = ScreenWorldRect();
        for (const auto& layer : layers_)
            for (const auto& it : layer.items) {
                if (!MayShow(it, screen)) continue;
                ctx.SetClip(it.clip);
                it.graphic->Draw(ctx, it.world, it.rect, it.alpha);
            }
        ctx.Flush();
        ctx.SetClip(std::nullopt);
    }
    renderer.EndFrame();
}

void DrawUi(IRenderer& renderer, Color clear) {
    UiFrame frame;
    frame.Build();
    frame.Draw(renderer, clear);
}

}  // namespace engine::ui
