/*
 * Computes where UI objects lie on screen, in pixels with y up. WorldMatrix climbs to the topmost
 * parent, then multiplies the LocalToParent matrices on the way down, handing each object's
 * rectangle to its child for anchoring. Nothing is cached, so a query reflects the current
 * transforms and screen size, at the cost of a walk up the parents.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
int g_screenW = 1080;
int g_screenH = 1920;

// A canvas below another object gets no root treatment and is laid out like an ordinary rectangle.
Canvas* RootCanvasOf(const GameObject& go) {
    if (go.parent()) return nullptr;
    auto* c = go.GetComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}
}  // namespace

namespace {
bool g_hasSafeArea = false;
Rect g_safeArea;
bool g_hasRequest = false;
int g_requestW = 0, g_requestH = 0;
}  // namespace

Rect Screen::SafeArea() {
    const Rect full{0, 0, static_cast<float>(g_screenW), static_cast<float>(g_screenH)};
    if (!g_hasSafeArea) return full;
    // Clipping happens on reading, so an area set before a resize still fits the new screen. An
    // empty overlap falls back to the full screen.
    const Rect r = g_safeArea.Intersect(full);
    return r.Empty() ? full : r;
}
void Screen::SetSafeArea(const Rect& area) {
    g_safeArea = area;
    g_hasSafeArea = true;
}
void Screen::ClearSafeArea() { g_hasSafeArea = false; }
void Screen::RequestResolution(int w, int h) {
    g_requestW = std::max(1, w);
    g_requestH = std::max(1, h);
    g_hasRequest = true;
}
// Taking a request clears it. Without one, w and h stay untouched; of several requests, the last
// wins.
bool Screen::TakeResolutionRequest(int& w, int& h) {
    if (!g_hasRequest) return false;
    g_hasRequest = false;
    w = g_requestW;
    h = g_requestH;
    return true;
}

int Screen::width() { return g_screenW; }
int Screen::height() { return g_screenH; }
void Screen::SetSize(int w, int h) {
    // At least one pixel keeps the logarithms and divisions by the screen size defined.
    g_screenW = std::max(1, w);
    g_screenH = std::max(1, h);
}

float CanvasScaler::ScaleFactorFor(int screenW, int screenH) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float match = Clamp01(matchWidthOrHeight);
    // Blending in log space makes doubling and halving cancel out: ratios of 2 and 0.5 at match
    // 0.5 give a factor of 1, where a plain average gives 1.25.
    const float logW = std::log2(screenW / referenceResolution.x);
    const float logH = std::log2(screenH / referenceResolution.y);
    return std::pow(2.0f, Lerp(logW, logH, match));
}

float Canvas::scaleFactor() const {
    if (auto* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ScaleFactorFor(Screen::width(), Screen::height());
    return 1;
}

Rect ScreenWorldRect() { return {0, 0, static_cast<float>(g_screenW), static_cast<float>(g_screenH)}; }

Affine LocalToParent(const GameObject& go, const Rect& parentRect, Rect& ownRect) {
    if (Canvas* root = RootCanvasOf(go)) {
        // The floor prevents division by zero below.
        const float s = std::max(1e-4f, root->scaleFactor());
        const float w = g_screenW / s, h = g_screenH / s;
        // The root rectangle is centred on its origin: 1080 pixels at scale 2 span -270 to 270
        // units.
        ownRect = {-w / 2, -h / 2, w / 2, h / 2};
        return Affine::Translate({g_screenW / 2.0f, g_screenH / 2.0f}) * Affine::Scale({s, s});
    }
    const RectTransform& t = go.transform;
    const Vec2 psize = parentRect.size();
    const Vec2 offMin = t.OffsetMin(), offMax = t.OffsetMax();
    // Anchors are fractions of the parent: with a parent from -540 to 540, anchor 0.5 and offset
    // -50 put the edge at -50.
    const Vec2 mn{parentRect.xMin + psize.x * t.anchorMin.x + offMin.x, parentRect.yMin + psize.y * t.anchorMin.y + offMin.y};
    const Vec2 mx{parentRect.xMin + psize.x * t.anchorMax.x + offMax.x, parentRect.yMin + psize.y * t.anchorMax.y + offMax.y};
    const Vec2 size = mx - mn;
    const Vec2 pivotPos{mn.x + size.x * t.pivot.x + t.localPosition.x, mn.y + size.y * t.pivot.y + t.localPosition.y};
    // Placing the pivot at the origin makes rotation and scale act around it.
    ownRect = {-size.x * t.pivot.x, -size.y * t.pivot.y, size.x * (1 - t.pivot.x), size.y * (1 - t.pivot.y)};
    Affine m = Affine::Translate(pivotPos);
    if (t.localRotation != 0) m = m * Affine::RotateDegrees(t.localRotation);
    return m * Affine::Scale({t.localScale.x, t.localScale.y});
}

Affine WorldMatrix(const GameObject& go, Rect& localRect) {
    Affine parentM;
    Rect parentRect = ScreenWorldRect();
    // The recursive call replaces the screen rectangle with the parent's own one.
    if (go.parent()) parentM = WorldMatrix(*go.parent(), parentRect);
    return parentM * LocalToParent(go, parentRect, localRect);
}

Affine WorldMatrix(const GameObject& go) {
    Rect r;
    return WorldMatrix(go, r);
}

Rect LocalRect(const GameObject& go) {
    Rect r;
    WorldMatrix(go, r);
    return r;
}

Vec2 WorldPosition(const GameObject& go) { return WorldMatrix(go).Apply({0, 0}); }

void SetWorldPosition(GameObject& go, Vec2 world) {
    const Vec2 now = WorldPosition(go);
    Affine parentM;
    if (go.parent()) parentM = WorldMatrix(*go.parent());
    // A parent scaled to zero has no inverse, so the object stays put.
    const auto inv = parentM.Inverse();
    if (!inv) return;
    // The move is a difference, so only the parent's rotation and scale matter, not its
    // translation.
    const Vec2 delta = inv->ApplyVector(world - now);
    go.transform.anchoredPosition = go.transform.anchoredPosition + delta;
}

Rect WorldRect(const GameObject& go) {
    Rect local;
    const Affine m = WorldMatrix(go, local);
    // Under rotation any corner can be the extreme one, so all four are measured to get the
    // upright bounding box.
    const Vec2 pts[4] = {m.Apply({local.xMin, local.yMin}), m.Apply({local.xMax, local.yMin}),
                         m.Apply({local.xMin, local.yMax}), m.Apply({local.xMax, local.yMax})};
    Rect out{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Vec2& p : pts) {
        out.xMin = std::min(out.xMin, p.x);
        out.yMin = std::min(out.yMin, p.y);
        out.xMax = std::max(out.xMax, p.x);
        out.yMax = std::max(out.yMax, p.y);
    }
    return out;
}

// The flip is its own inverse: at height 1920, y 100 becomes 1820 and back.
Vec2 ScreenToWorld(Vec2 screen) { return {screen.x, g_screenH - screen.y}; }
Vec2 WorldToScreen(Vec2 world) { return {world.x, g_screenH - world.y}; }
// Each axis scales separately, and y is not flipped.
Vec2 ReferenceToScreen(Vec2 r) { return {r.x * g_screenW / 1080.0f, r.y * g_screenH / 1920.0f}; }
Vec2 ScreenToReference(Vec2 s) { return {s.x * 1080.0f / g_screenW, s.y * 1920.0f / g_screenH}; }

// One enabled, non-interactable group on the object or any ancestor blocks it; disabled groups are
// ignored.
bool GroupsAllowInteraction(const GameObject& go) {
    for (const GameObject* o = &go; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace engine::ui
