#pragma once
// What an overlay needs to point at one thing on a busy screen: a dark layer with a hole that
// follows a target (taps inside the hole fall through to what lies below), and a way to lift an
// object into a drawing layer of its own, above such a layer, and to put it back afterwards.
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Fills its rectangle with `color` except for the hole: the world rectangle of `hole` grown by
// `padding` on every side. Hits land on it everywhere but in the hole, so it swallows every tap
// except those meant for the target. Without a hole (none set, or destroyed) it is a plain layer.
class HoleMask : public Graphic {
public:
    Handle<GameObject> hole;
    float padding = 0;  // world pixels

    // The hole in world space, when there is one.
    std::optional<Rect> HoleWorldRect() const;
    void Draw(DrawContext& ctx, const Affine& world, const Rect& rect, float alpha) override;
    bool HitLocal(Vec2 local, const Rect& rect) const override;

private:
    std::optional<Rect> HoleLocal(const Rect& rect) const;
    mutable Affine lastWorld_;  // the placement the hole is converted with (set by the frame)
    mutable bool placed_ = false;
};

// Lifts `go` into a drawing layer of its own at `sortingOrder`, hit-testable, above the layer it
// sits in: adds a nested canvas that overrides sorting and a hit-tester, where it has none. A lift
// of a lifted object only changes the order. Lower removes what Raise added and nothing else, so
// the object falls back into its parent's layer. Both are safe on a destroyed object.
void Raise(GameObject& go, int sortingOrder);
void Lower(GameObject& go);
// Whether the object is lifted by Raise.
bool IsRaised(const GameObject& go);

}  // namespace engine::ui
