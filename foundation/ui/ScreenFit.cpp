/*
 * Turns the screen's pixel size into anchors, canvas scaling and object sizes. The functions in
 * `screenfit` do the arithmetic and touch no object; the components read `Screen`, call them and
 * write the results out. Those based on `ScreenFitComponent` go through `Apply` at start and again
 * after a size change, so an `Apply` must be repeatable without adding to its earlier result.
 * `ForceCanvasRatio` and `CanvasDynamicAdjust` can sit on one object and write the same scaler's
 * match.
 */
#include "foundation/ui/ScreenFit.h"

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Text.h"
#include "platform/DeviceInfo.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;
using engine::ui::Rect;

namespace screenfit {

namespace {
constexpr float kTallRatio = 1080.0f / 1920.0f;  // 9:16
}

Anchors SafeAreaAnchors(const Rect& safe, int w, int h, bool shouldMoveBottom) {
    const float W = static_cast<float>(std::max(1, w)), H = static_cast<float>(std::max(1, h));
    auto convert = [&](const Rect& r) {
        Anchors a;
        // With `shouldMoveBottom` off the lower edge stays at 0 in both conversions below,
        // whatever inset is reported there.
        a.min = {r.xMin / W, shouldMoveBottom ? r.yMin / H : 0.0f};
        a.max = {r.xMax / W, r.yMax / H};
        return a;
    };
    Anchors a = convert(safe);
    // Exact comparison works because a full-screen area divides equal numbers, giving exactly 1.
    // With `shouldMoveBottom` off, a bottom inset alone also counts as none.
    const bool noInset = a.min.x == 0 && a.min.y == 0 && a.max.x == 1 && a.max.y == 1;
    if (noInset && W / H < kTallRatio) {
        // At 1080 x 2400 the height beyond 9:16 is 480, so 120 pixels stay free at each end: y
        // runs from 120 to 2280, as anchors 0.05 to 0.95.
        const float extra = H - 1920.0f * W / 1080.0f;
        a = convert(Rect{0, extra / 4, W, extra / 4 + (H - extra / 2)});
    }
    return a;
}

std::optional<ScalerSetting> ForcedRatio(int w, int h) {
    // Exactly 9:16 is not wide: 1080 x 1920 gives 0.5625 and no setting, while 1536 x 2048 gives
    // 0.75 and the forced one.
    if (h <= 0 || static_cast<float>(w) / static_cast<float>(h) <= 0.5625f) return std::nullopt;
    return ScalerSetting{{1090, 1950}, 1};
}

float DynamicMatch(int w, int h) {
    if (h <= 0) return 0;
    const float m = (static_cast<float>(w) / static_cast<float>(h) - 1.3333334f) / 0.7777778f;
    return std::clamp(m, 0.0f, 1.0f);
}

std::optional<std::pair<int, int>> LimitedResolution(int w, int h, int refWidth) {
    if (w <= 0 || refWidth <= 0 || w <= refWidth) return std::nullopt;
    // Widened before multiplying so that large sizes do not overflow an int. 1440 x 2961 limited
    // to 1080 gives 2220.75, cut to 2220.
    const long long height = static_cast<long long>(refWidth) * h / w;  // truncated
    return std::make_pair(refWidth, static_cast<int>(height));
}

float AspectScale(float ratio, const std::vector<RatioEntry>& table) {
    for (const auto& e : table) {
        const auto key = engine::text::ToNumber<double>(e.Key);
        const auto value = engine::text::ToNumber<double>(e.Value);
        if (!key || !value || !std::isfinite(*key) || !std::isfinite(*value)) continue;
        // The first match wins, not the nearest, so the table's order matters: a ratio of 2.26
        // takes key 2.2 if it stands before 2.3.
        if (std::fabs(*key - ratio) < 0.1) return static_cast<float>(*value);
    }
    return 1;
}

float LineSpacingFor(const std::string& language) { return language == "Vietnamese" ? -50.0f : 0.0f; }

}  // namespace screenfit

// ---- Re-applying on a new screen size ----

void ScreenFitComponent::Start() {
    // Noted before `Apply`, so the first `LateUpdate` does not apply the same size again.
    appliedW_ = engine::ui::Screen::width();
    appliedH_ = engine::ui::Screen::height();
    Apply();
}

void ScreenFitComponent::LateUpdate() {
    const int w = engine::ui::Screen::width(), h = engine::ui::Screen::height();
    if (w == appliedW_ && h == appliedH_) return;
    appliedW_ = w;
    appliedH_ = h;
    Apply();
}

void SafeArea::Apply() {
    const int w = engine::ui::Screen::width(), h = engine::ui::Screen::height();
    safeArea = engine::ui::Screen::SafeArea();
    const auto a = screenfit::SafeAreaAnchors(safeArea, w, h, shouldMoveBottom);
    anchorMin = a.min;
    anchorMax = a.max;
    auto& t = gameObject().transform;
    t.anchorMin = anchorMin;
    t.anchorMax = anchorMax;
}

void ForceCanvasRatio::Apply() {
    auto* scaler = gameObject().GetComponent<engine::ui::CanvasScaler>();
    if (!scaler) return;
    // Saved once, before this component first writes to the scaler; saving on a later pass could
    // take the forced values for the canvas's own.
    if (!original_) original_ = screenfit::ScalerSetting{scaler->referenceResolution, scaler->matchWidthOrHeight};
    if (auto s = screenfit::ForcedRatio(engine::ui::Screen::width(), engine::ui::Screen::height())) {
        scaler->referenceResolution = s->referenceResolution;
        scaler->matchWidthOrHeight = s->match;
        return;
    }
    // Back from a wide window: the canvas's own reference, and its own match unless the dynamic
    // match looks after it.
    scaler->referenceResolution = original_->referenceResolution;
    // `CanvasDynamicAdjust` sets this same value, so in this branch the result does not depend on
    // which of the two applies first.
    if (auto* dynamic = gameObject().GetComponent<CanvasDynamicAdjust>(); dynamic && dynamic->enabled())
        scaler->matchWidthOrHeight = screenfit::DynamicMatch(engine::ui::Screen::width(), engine::ui::Screen::height());
    else
        scaler->matchWidthOrHeight = original_->match;
}

void CanvasDynamicAdjust::Apply() {
    if (auto* scaler = gameObject().GetComponent<engine::ui::CanvasScaler>())
        scaler->matchWidthOrHeight = screenfit::DynamicMatch(engine::ui::Screen::width(), engine::ui::Screen::height());
}

void ResolutionLimiter::Start() {
    if (auto r = screenfit::LimitedResolution(engine::ui::Screen::width(), engine::ui::Screen::height(), refWidth))
        engine::ui::Screen::RequestResolution(r->first, r->second);
}

void AutoSizeObjects::Apply() {
    const float w = static_cast<float>(engine::ui::Screen::width()), h = static_cast<float>(engine::ui::Screen::height());
    // Long side over short side in the expected rotation, about 2.22 for 1080 x 2400 in portrait;
    // the table keys have to be written that way round.
    Raito = ScreenRotation == Rotation::Landscape ? w / h : h / w;
    auto scale = [](std::vector<engine::Handle<engine::GameObject>>& list, float by) {
        for (auto& o : list)
            if (auto* go = o.Get()) {
                auto& s = go->transform.localScale;
                s = {s.x * by, s.y * by, s.z * by};
            }
    };
    const float factor = screenfit::AspectScale(Raito, SizeAlongRaito);
    const float overlay = screenfit::AspectScale(Raito, OverLaySizeAlongRaito);
    // Dividing by the factor applied last takes it out and puts the new one in: going from 0.9 to
    // 1.2 multiplies by 1.333, and the object ends at 1.2 times its own scale. An object in both
    // lists carries both factors.
    scale(ListObjects, factor / applied_);
    scale(ListOverLayObjects, overlay / appliedOverlay_);
    // A factor of 0 is stored as 1, since the stored number is the divisor on the next pass.
    applied_ = factor != 0 ? factor : 1;
    appliedOverlay_ = overlay != 0 ? overlay : 1;
}

void LineSpaceOptimizeByLanguage::OnEnable() {
    // The language is read at enable, so a label already on screen keeps its spacing until it is
    // enabled again.
    if (auto* t = Text.Get()) t->lineSpacing = screenfit::LineSpacingFor(engine::Localization::CurrentLanguage());
}

void CanvasCameraAssign::OnEnable() {
    if (!shouldOverrideSorting) return;
    if (auto* canvas = gameObject().GetComponent<engine::ui::Canvas>()) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = sortingOrder;
    }
}

void VersionText::Start() {
    if (auto* t = gameObject().GetComponent<engine::ui::Text>()) t->text = "Ver " + platform::DeviceInfo::AppVersion();
}

// ---- Registration ----

namespace {
// The entries stay texts and keep their order here; `AspectScale` parses them later. Clearing
// first makes a second read replace the table rather than extend it.
void ReadRatioTable(std::vector<screenfit::RatioEntry>& out, const engine::Json& j, engine::TemplateContext& ctx) {
    out.clear();
    if (!j.is_array()) ctx.Fail("a ratio table is a list of { \"Key\": \"2.2\", \"Value\": \"0.9\" }");
    for (const auto& e : j) {
        if (!e.is_object() || !e.contains("Key") || !e.contains("Value") || !e["Key"].is_string() || !e["Value"].is_string())
            ctx.Fail("a ratio entry needs the texts Key and Value");
        out.push_back({e["Key"].get<std::string>(), e["Value"].get<std::string>()});
    }
}
}  // namespace

// The quoted names are the keys that templates use, so a C++ member can be renamed freely only
// while its quoted name stays.
void RegisterScreenFitComponents() {
    using engine::Templates;
    Templates::Register<SafeArea>("SafeArea").Field("shouldMoveBottom", &SafeArea::shouldMoveBottom);
    Templates::Register<ForceCanvasRatio>("ForceCanvasRatio");
    Templates::Register<CanvasDynamicAdjust>("CanvasDynamicAdjust");
    Templates::Register<ResolutionLimiter>("ResolutionLimiter").Field("refWidth", &ResolutionLimiter::refWidth);
    using A = AutoSizeObjects;
    Templates::Register<A>("AutoSizeObjects")
        .Enum("ScreenRotation", &A::ScreenRotation, {{"Portrait", A::Rotation::Portrait}, {"Landscape", A::Rotation::Landscape}})
        .Field("ListObjects", &A::ListObjects)
        .Field("ListOverLayObjects", &A::ListOverLayObjects)
        .Custom("SizeAlongRaito", [](A& a, const engine::Json& j, engine::TemplateContext& ctx) { ReadRatioTable(a.SizeAlongRaito, j, ctx); })
        .Custom("OverLaySizeAlongRaito",
                [](A& a, const engine::Json& j, engine::TemplateContext& ctx) { ReadRatioTable(a.OverLaySizeAlongRaito, j, ctx); });
    Templates::Register<AutoFitImage>("AutoFitImage");
    Templates::Register<LineSpaceOptimizeByLanguage>("LineSpaceOptimizeByLanguage")
        .Field("Text", &LineSpaceOptimizeByLanguage::Text);
    Templates::Register<CanvasCameraAssign>("CanvasCameraAssign")
        .Field("shouldOverrideSorting", &CanvasCameraAssign::shouldOverrideSorting)
        .Field("sortingLayerName", &CanvasCameraAssign::sortingLayerName)
        .Field("sortingOrder", &CanvasCameraAssign::sortingOrder)
        .Field("planeDistance", &CanvasCameraAssign::planeDistance);
    Templates::Register<CameraSortingAxis>("CameraSortingAxis").Field("renderAxis", &CameraSortingAxis::renderAxis);
    Templates::Register<VersionText>("VersionText");
}

}  // namespace game
