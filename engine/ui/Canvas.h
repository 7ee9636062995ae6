#pragma once
// Drawing layers and interface space. World space is the game area in pixels with the origin at
// the bottom-left corner and y pointing up; a root canvas scales its children from reference units
// (1080 x 1920 by default) to those pixels.
//
// Placement of an object inside its parent's rectangle: anchors, pivot, anchoredPosition and
// sizeDelta give the rectangle; localPosition (x, y) is an extra offset of the pivot on top of it
// (what animations and local moves change); then rotation and scale about the pivot.
#include "engine/GameObject.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

// The size of the game area in pixels (the window's letterboxed area, or the offscreen surface).
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
    // The part of the screen free of notches and system bars, in pixels from the bottom-left corner;
    // the whole screen unless the platform reports an inset.
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();
    // A requested render resolution (the resolution cap); the app applies it where it can.
    static void RequestResolution(int w, int h);
    static bool TakeResolutionRequest(int& w, int& h);
};

// A drawing layer. A root canvas fills the screen; a nested one with overrideSorting starts its own
// layer at sortingOrder (tutorials raise targets this way to 219/220 above a dimming layer).
class Canvas : public Component {
public:
    bool overrideSorting = false;
    int sortingOrder = 0;

    bool IsRoot() const { return gameObject().parent() == nullptr; }
    // Root canvases and nested ones with overrideSorting start a layer of their own.
    bool StartsLayer() const { return IsRoot() || overrideSorting; }
    float scaleFactor() const;
};

// Scales a root canvas from its reference resolution to the screen, matching width (0) or
// height (1) or a blend, as the usual logarithmic rule does.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // clamped to 0..1

    float ScaleFactorFor(int screenW, int screenH) const;
};

// Alpha, interactable and hit-blocking for a whole subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Makes the graphics of its canvas's layer hit-testable.
class GraphicRaycaster : public Component {};

// Clips the drawing and the hits of its subtree to its own rectangle.
class RectMask2D : public Component {};

// ---- Space ----

// The rectangle of an object in its own local space (relative to its pivot).
Rect LocalRect(const GameObject& go);
// From the object's local space to world space.
Affine WorldMatrix(const GameObject& go);
// Computes both in one walk.
Affine WorldMatrix(const GameObject& go, Rect& localRect);
// The world position of the object's pivot.
Vec2 WorldPosition(const GameObject& go);
// Moves the object (through its anchored position) so that its pivot lands on `world`.
void SetWorldPosition(GameObject& go, Vec2 world);
// The axis-aligned bounds of the object's rectangle in world space.
Rect WorldRect(const GameObject& go);
// Screen points (pixels from the game area's top-left corner, y down) and world points.
Vec2 ScreenToWorld(Vec2 screen);
Vec2 WorldToScreen(Vec2 world);
// Reference units (1080 x 1920 from the top-left corner, as scripts give taps) to screen points.
Vec2 ReferenceToScreen(Vec2 reference);
Vec2 ScreenToReference(Vec2 screen);

// Internal: placement of one object inside its parent's rectangle.
Affine LocalToParent(const GameObject& go, const Rect& parentRect, Rect& ownRect);
Rect ScreenWorldRect();

// True when `go` and every canvas group above it allow interaction.
bool GroupsAllowInteraction(const GameObject& go);

}  // namespace engine::ui
