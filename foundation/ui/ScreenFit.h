#pragma once
// Components that fit the interface to the screen's shape: the safe area, the forced ratio of wide
// screens, the dynamic width-or-height match, the resolution cap, aspect-ratio scaling of objects,
// the image anchor fix, the line spacing by language, the canvas layer assignment, the camera sort
// axis and the version label. The rules are plain functions below so that every case can be checked
// without a screen; the components apply them at start and again whenever the screen changes size
// (a desktop window can be resized at any time).
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace screenfit {

struct Anchors {
    engine::Vec2 min, max;
};
// `safe` in pixels from the bottom-left corner. With no reported inset on a screen taller than
// 9:16, a quarter of the height beyond 9:16 is kept free at the bottom and at the top.
Anchors SafeAreaAnchors(const engine::ui::Rect& safe, int w, int h, bool shouldMoveBottom);

struct ScalerSetting {
    engine::Vec2 referenceResolution;
    float match = 0;
};
// Wider than 9:16: reference 1090 x 1950, matched on height. Otherwise none (nothing changes).
std::optional<ScalerSetting> ForcedRatio(int w, int h);
// (W / H - 4/3) / (7/9), clamped to 0..1: 0 at 4:3 and every portrait shape, 1 at 19:9 landscape.
float DynamicMatch(int w, int h);
// Wider than refWidth: refWidth x trunc(refWidth * H / W). Otherwise none.
std::optional<std::pair<int, int>> LimitedResolution(int w, int h, int refWidth);
// The Value of the first entry whose Key is within 0.1 of the ratio; 1 when none is. Entries
// whose texts are not numbers are skipped.
struct RatioEntry {
    std::string Key, Value;
};
float AspectScale(float ratio, const std::vector<RatioEntry>& table);
// -50 for Vietnamese (its stacked marks need room), else 0.
float LineSpacingFor(const std::string& language);

}  // namespace screenfit

// Base of the components that re-apply themselves when the screen changes size.
class ScreenFitComponent : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

protected:
    virtual void Apply() = 0;

private:
    int appliedW_ = 0, appliedH_ = 0;
};

class SafeArea : public ScreenFitComponent {
public:
    bool shouldMoveBottom = true;
    engine::ui::Rect safeArea;
    engine::Vec2 anchorMin, anchorMax;

protected:
    void Apply() override;
};

class ForceCanvasRatio : public ScreenFitComponent {
protected:
    void Apply() override;

private:
    std::optional<screenfit::ScalerSetting> original_;
};

class CanvasDynamicAdjust : public ScreenFitComponent {
protected:
    void Apply() override;
};

class ResolutionLimiter : public engine::Component {
public:
    int refWidth = 1080;
    void Start() override;
};

class AutoSizeObjects : public ScreenFitComponent {
public:
    enum class Rotation { Portrait, Landscape };
    Rotation ScreenRotation = Rotation::Portrait;
    std::vector<engine::Handle<engine::GameObject>> ListObjects, ListOverLayObjects;
    std::vector<screenfit::RatioEntry> SizeAlongRaito, OverLaySizeAlongRaito;
    float Raito = 1;

protected:
    void Apply() override;

private:
    // The factors applied last, so that a new screen shape replaces them instead of piling up.
    float applied_ = 1, appliedOverlay_ = 1;
};

class AutoFitImage : public engine::Component {
public:
    void OnEnable() override { gameObject().transform.anchoredPosition = {0.5f, 0}; }
};

class LineSpaceOptimizeByLanguage : public engine::Component {
public:
    engine::Handle<engine::ui::Text> Text;
    void OnEnable() override;
};

// Our canvases are drawn in layers by sorting order; a root canvas already covers the screen, so
// the camera and plane distance are kept for the record and the sorting applies to the canvas.
class CanvasCameraAssign : public engine::Component {
public:
    bool shouldOverrideSorting = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 1;
    int planeDistance = 7;
    void OnEnable() override;
};

// Interface objects are drawn in tree order; the axis is kept for the world camera's sorting.
class CameraSortingAxis : public engine::Component {
public:
    engine::Vec3 renderAxis{0, 0, 1};
    void OnEnable() override {}
};

class VersionText : public engine::Component {
public:
    void Start() override;
};

void RegisterScreenFitComponents();

}  // namespace game
