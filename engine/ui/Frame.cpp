/*
 * Flattens the object trees into sorted layers of draw items, and uses that one list both to draw
 * the interface and to find what a point hits. Visit carries matrix, alpha, clip and layer down
 * the tree; Draw walks the items forwards and the raycasts walk them backwards, so the topmost
 * graphic is hit first. DrawContext gathers neighbouring shapes into batches for the renderer. A
 * single shared frame serves drawing and hit tests, and is rebuilt once it no longer matches the
 * objects. FrameRecorder stores renderer calls as a stream of words that can be compared and
 * replayed.
 */
#include "engine/ui/Frame.h"

#include "engine/Engine.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// ---- DrawContext ----

void DrawContext::SetClip(const std::optional<Rect>& worldClip) {
    // Flips y to run downwards and rounds outwards so partly covered pixels stay visible. On a
    // screen 1920 high, y from 100.5 to 200.5 becomes rows 1719 to 1820, a height of 101. An
    // inverted rectangle gets size 0.
    std::optional<PixelRect> px;
    if (worldClip) {
        const int x0 = PixelFloor(worldClip->xMin);
        const int x1 = PixelCeil(worldClip->xMax);
        const int y0 = PixelFloor(screenH_ - worldClip->yMax);
        const int y1 = PixelCeil(screenH_ - worldClip->yMin);
        px = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (px == clip_) return;
    // The queued shapes belong to the old clip, so they must be sent before it changes. An equal
    // clip returns above and leaves the batch whole.
    Flush();
    clip_ = px;
    renderer_.SetClip(clip_);
}

// A batch holds one texture and one kind of shape. Sending it on a change keeps the drawing order,
// since shapes are not regrouped.
void DrawContext::Use(int texture, bool triangles) {
    if (texture == texture_ && triangles == triangles_) return;
    Flush();
    texture_ = texture;
    triangles_ = triangles;
}

// An unrotated rectangle goes out as a quad given by two corners; another one needs four vertices
// and two triangles. The texture point (u0, v0) belongs to the top-left corner, which is yMax in
// local space.
void DrawContext::AddRect(int texture, const Affine& m, const Rect& l, float u0, float v0, float u1, float v1, Color c) {
    if (c.a <= 0.001f) return;
    if (m.AxisAligned()) {
        Use(texture, false);
        const Vec2 tl = m.Apply({l.xMin, l.yMax}), br = m.Apply({l.xMax, l.yMin});
        quads_.push_back({tl.x, screenH_ - tl.y, br.x, screenH_ - br.y, u0, v0, u1, v1, c});
        return;
    }
    Use(texture, true);
    // Indices count from the start of the batch: with 4 vertices already queued, the next
    // rectangle uses 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(vertices_.size());
    const Vec2 pts[4] = {m.Apply({l.xMin, l.yMax}), m.Apply({l.xMax, l.yMax}), m.Apply({l.xMax, l.yMin}), m.Apply({l.xMin, l.yMin})};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) vertices_.push_back({pts[i].x, screenH_ - pts[i].y, c, us[i], vs[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// Fills a polygon with triangles that share its first point, so the outline must be fully visible
// from there, as a convex one is. `uv` is the local rectangle that the whole texture covers, with
// v = 0 at its top; a side without length gives 0 instead of a division by zero.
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
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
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

// Use flushes when the kind of shape changes, so quads and triangles are not queued together and
// their order here does not matter.
void DrawContext::Flush() {
    if (!quads_.empty()) renderer_.DrawQuads(texture_, quads_);
    if (!indices_.empty()) renderer_.DrawTriangles(texture_, vertices_, indices_);
    quads_.clear();
    vertices_.clear();
    indices_.clear();
}

// ---- UiFrame ----

namespace {
// What the interface pass needs of an object's components, found once per change of them.
struct UiParts final : GameObject::Derived {
    // Keeps the first canvas, raycaster, group and mask, but every graphic. Enabled flags are left
    // to Visit, which reads them on each build, because this result is kept until the components
    // change.
    explicit UiParts(const GameObject& go) {
        for (const auto& c : go.components()) {
            Component* p = c.get();
            if (p->IsDestroying()) continue;
            if (auto* g = dynamic_cast<Graphic*>(p)) graphics.push_back(g);
            else if (auto* cv = dynamic_cast<Canvas*>(p); cv && !canvas) canvas = cv;
            else if (auto* r = dynamic_cast<GraphicRaycaster*>(p); r && !raycaster) raycaster = r;
            else if (auto* cg = dynamic_cast<CanvasGroup*>(p); cg && !group) group = cg;
            else if (auto* m = dynamic_cast<RectMask2D*>(p); m && !mask) mask = m;
            // Tested apart from the chain above, so a component that matched there can still count
            // as layout.
            if (dynamic_cast<LayoutGroup*>(p) || dynamic_cast<ContentSizeFitter*>(p)) layout = true;
        }
    }
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    bool layout = false;
    std::vector<Graphic*> graphics;
};
}  // namespace

// The returned index holds until Build sorts the layers. Item lists of the former frame are taken
// from `spare_` to reuse their storage.
int UiFrame::NewLayer(int sortOrder, bool raycaster) {
    FrameLayer layer;
    layer.sortOrder = sortOrder;
    layer.sequence = static_cast<int>(layers_.size());
    layer.raycaster = raycaster;
    if (!spare_.empty()) {
        layer.items.swap(spare_.back());
        spare_.pop_back();
    }
    layers_.push_back(std::move(layer));
    return static_cast<int>(layers_.size()) - 1;
}

void UiFrame::Build() {
    for (auto& layer : layers_) {
        layer.items.clear();
        spare_.push_back(std::move(layer.items));
    }
    layers_.clear();
    // Zero marks the frame as not current, which is how it stays when there is no engine.
    builtVersion_ = 0;
    drawn_ = false;
    if (!Engine::Exists()) return;
    const int base = NewLayer(0, false);  // objects outside any canvas: drawn, never hit
    for (Scene* scene : Engine::Get().scenes())
        for (size_t i = 0; i < scene->roots().size(); ++i) {
            GameObject& root = *scene->roots()[i];
            Visit(root, Affine{}, ScreenWorldRect(), Context{base, 1, true, std::nullopt});
        }
    // Sort order, then the order the layers began in (a stable sort without its buffer).
    std::sort(layers_.begin(), layers_.end(), [](const FrameLayer& a, const FrameLayer& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.sequence < b.sequence;
    });
    // Read after the visits: they run layout code, and a version raised meanwhile would otherwise
    // make the new frame look stale at once.
    builtVersion_ = Engine::structureVersion();
    builtFrame_ = Engine::Get().frameCount();
    builtW_ = Screen::width();
    builtH_ = Screen::height();
}

bool UiFrame::Current() const {
    return builtVersion_ != 0 && builtVersion_ == Engine::structureVersion() && Engine::Exists() &&
           builtFrame_ == Engine::Get().frameCount() && builtW_ == Screen::width() && builtH_ == Screen::height();
}

// `ctx` is a copy, so what an object changes in it reaches its children but not its siblings. An
// object's items are added before those of its children, which puts children on top within a
// layer.
void UiFrame::Visit(GameObject& go, const Affine& parentM, const Rect& parentRect, Context ctx) {
    if (!go.activeInHierarchy() || go.IsDestroying()) return;
    const UiParts& parts = go.DerivedFromComponents<UiParts>();
    // Fitting itself may change the object's size, so it comes before the rectangle is computed;
    // arranging the children needs that rectangle and must come before they are visited.
    if (parts.layout) ApplySelfFit(go);
    Rect rect;
    const Affine m = parentM * LocalToParent(go, parentRect, rect);
    if (parts.layout) ApplyChildLayout(go, rect);

    if (Canvas* canvas = parts.canvas; canvas && canvas->enabled() && canvas->StartsLayer()) {
        GraphicRaycaster* ray = parts.raycaster;
        // The subtree moves to the new layer but keeps the alpha and clip gathered so far. Without
        // an enabled raycaster on the canvas's own object, the layer is drawn but not hit.
        ctx.layer = NewLayer(canvas->sortingOrder, ray && ray->enabled());
    }
    if (CanvasGroup* group = parts.group; group && group->enabled()) {
        // Alphas multiply: a group at 0.5 inside another at 0.5 draws at 0.25. Once a group stops
        // blocking hits, no group below it can turn that back on.
        ctx.alpha *= Clamp01(group->alpha);
        ctx.blocks = ctx.blocks && group->blocksRaycasts;
    }
    if (!parts.graphics.empty()) {
        // Fetched after NewLayer, which may move the layers in memory, and not used once the
        // children are visited, for the same reason.
        auto& items = layers_[static_cast<size_t>(ctx.layer)].items;
        for (Graphic* g : parts.graphics)
            if (g->enabled()) items.push_back({g, m, rect, ctx.alpha, ctx.blocks && g->raycastTarget, ctx.clip});
    }
    // Comes after the object's own items, so a mask clips its children and not its own graphics.
    // WorldRect gives upright bounds, so a rotated mask clips to the box around it.
    if (RectMask2D* mask = parts.mask; mask && mask->enabled()) {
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
    // A matrix without an inverse, such as one with zero scale, has no area to hit.
    const auto inv = it.world.Inverse();
    if (!inv) return false;
    return it.graphic->HitLocal(inv->Apply(world), it.rect);
}
}  // namespace

// Lists hits from the top down. An object appears once for each of its graphics that is hit.
std::vector<GameObject*> UiFrame::RaycastAll(Vec2 world) const {
    std::vector<GameObject*> out;
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (!layer->raycaster) continue;
        for (auto it = layer->items.rbegin(); it != layer->items.rend(); ++it)
            if (Hits(*it, world)) out.push_back(&it->graphic->gameObject());
    }
    return out;
}

// Gives the first entry RaycastAll would list. Group alpha plays no part, so a subtree faded to 0
// still takes hits unless its group stops blocking them.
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
    // A NaN would fail the comparisons below and hide the item, so a box that is not finite is
    // drawn.
    if (!std::isfinite(box.xMin) || !std::isfinite(box.yMin) || !std::isfinite(box.xMax) || !std::isfinite(box.yMax))
        return true;
    // A box 100 wide whose right edge is at -40 still draws on a screen starting at 0, as -40 + 50
    // reaches 10; at -60 it is skipped.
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
                // Skipped before SetClip, so a hidden item does not break up a batch.
                if (!MayShow(it, screen)) continue;
                ctx.SetClip(it.clip);
                it.graphic->Draw(ctx, it.world, it.rect, it.alpha);
            }
        // Needed although SetClip can flush: it returns early when no clip is set, and the last
        // batch would stay queued. The next line leaves the renderer without a clip.
        ctx.Flush();
        ctx.SetClip(std::nullopt);
    }
    renderer.EndFrame();
}

namespace {
UiFrame& SharedFrame() {
    static UiFrame frame;
    return frame;
}
}  // namespace

UiFrame& BuildUi() {
    UiFrame& frame = SharedFrame();
    frame.Build();
    return frame;
}

// Reuses the frame only if it was drawn and still matches. Build clears the drawn mark, so a frame
// built here serves one test and the next one builds again, until DrawUi has drawn.
UiFrame& UiFrame::ForHitTest() {
    UiFrame& frame = SharedFrame();
    if (!frame.drawn_ || !frame.Current()) frame.Build();
    return frame;
}

void UiFrame::InvalidateShared() { SharedFrame().builtVersion_ = 0; }
void UiFrame::MarkSharedDrawn() { SharedFrame().drawn_ = true; }

void DrawUi(IRenderer& renderer, Color clear) {
    UiFrame& frame = BuildUi();
    frame.Draw(renderer, clear);
    UiFrame::MarkSharedDrawn();
}

// ---- FrameRecorder ----

namespace {
// The first word of each record. Replay must read exactly the words, in the same order, that the
// matching method below writes.
enum Op : uint32_t { kBegin = 1, kClip, kQuads, kTriangles };
}

void FrameRecorder::Put(Color c) {
    Put(c.r);
    Put(c.g);
    Put(c.b);
    Put(c.a);
}

void FrameRecorder::BeginFrame(Color clear) {
    // Keeps the last recording for comparison and reuses the older one's storage.
    previous_.swap(calls_);
    calls_.clear();
    Put(static_cast<int>(kBegin));
    Put(clear);
    // Part of the record so that a change of output size makes two otherwise equal frames differ.
    Put(OutputWidth());
    Put(OutputHeight());
}

void FrameRecorder::SetClip(const std::optional<PixelRect>& clip) {
    Put(static_cast<int>(kClip));
    Put(clip ? 1 : 0);
    if (!clip) return;
    Put(clip->x);
    Put(clip->y);
    Put(clip->w);
    Put(clip->h);
}

// Quads are kept as the renderers draw them: corners on whole pixels and tints in bytes, so that
// something drifting by less than a pixel leaves the frame equal to the last one shown.
void FrameRecorder::DrawQuads(int texture, std::span<const Quad> quads) {
    Put(static_cast<int>(kQuads));
    Put(texture);
    Put(static_cast<int>(quads.size()));
    // A tint of 0.5 is 127.5 and is stored as 128; Replay turns it back into 128 / 255, about
    // 0.502.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const Quad& q : quads) {
        for (float v : {q.x0, q.y0, q.x1, q.y1}) Put(PixelRound(v));
        for (float v : {q.u0, q.v0, q.u1, q.v1}) Put(v);
        for (float v : {q.color.r, q.color.g, q.color.b, q.color.a}) Put(byte(v));
    }
}

// Unlike quads, positions are kept as exact floats, so a rotated shape that moves by a fraction of
// a pixel does change the recording.
void FrameRecorder::DrawTriangles(int texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    Put(static_cast<int>(kTriangles));
    Put(texture);
    Put(static_cast<int>(vertices.size()));
    Put(static_cast<int>(indices.size()));
    for (const Vertex& v : vertices) {
        for (float f : {v.x, v.y, v.u, v.v}) Put(f);
        Put(v.color);
    }
    for (int i : indices) Put(i);
}

// Reads the recording through one shared cursor, `at`, and leaves it unchanged, so it can be
// replayed again.
void FrameRecorder::Replay() {
    size_t at = 0;
    auto i32 = [&] { return static_cast<int>(calls_[at++]); };
    auto f32 = [&] { return std::bit_cast<float>(calls_[at++]); };
    auto color = [&] {
        Color c;
        // Separate statements fix the order of the reads; as arguments of one function call they
        // could run in any order.
        c.r = f32();
        c.g = f32();
        c.b = f32();
        c.a = f32();
        return c;
    };
    std::vector<Quad> quads;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // An empty recording begins no frame, so it must not end one either.
    bool begun = false;
    while (at < calls_.size()) {
        switch (i32()) {
            case kBegin: {
                const Color clear = color();
                at += 2;  // the output size, compared only
                target_.BeginFrame(clear);
                begun = true;
                break;
            }
            case kClip: {
                if (i32() == 0) {
                    target_.SetClip(std::nullopt);
                    break;
                }
                PixelRect r;
                r.x = i32();
                r.y = i32();
                r.w = i32();
                r.h = i32();
                target_.SetClip(r);
                break;
            }
            case kQuads: {
                const int texture = i32();
                // The lists are reused between records; resizing may leave old values, which the
                // loop overwrites.
                quads.resize(static_cast<size_t>(i32()));
                for (Quad& q : quads) {
                    for (float* v : {&q.x0, &q.y0, &q.x1, &q.y1}) *v = static_cast<float>(i32());
                    for (float* v : {&q.u0, &q.v0, &q.u1, &q.v1}) *v = f32();
                    for (float* v : {&q.color.r, &q.color.g, &q.color.b, &q.color.a}) *v = static_cast<float>(i32()) / 255.0f;
                }
                target_.DrawQuads(texture, quads);
                break;
            }
            case kTriangles: {
                const int texture = i32();
                vertices.resize(static_cast<size_t>(i32()));
                indices.resize(static_cast<size_t>(i32()));
                for (Vertex& v : vertices) {
                    for (float* f : {&v.x, &v.y, &v.u, &v.v}) *f = f32();
                    v.color = color();
                }
                for (int& i : indices) i = i32();
                target_.DrawTriangles(texture, vertices, indices);
                break;
            }
            // The length of an unknown record cannot be told, so reading stops; a frame already
            // begun is still ended.
            default: at = calls_.size(); break;  // not written by this recorder
        }
    }
    if (begun) target_.EndFrame();
}

}  // namespace engine::ui
