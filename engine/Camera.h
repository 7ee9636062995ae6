#pragma once
// A world seen through an orthographic camera. Objects under a WorldSpace root are placed in world
// units (transform.localPosition x and y; z is depth and only carried); the camera centres on the
// object it follows and maps the root onto the screen every frame, so the objects themselves know
// nothing of the camera. The interface's own "world" (pixels, y up) stays what it is.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <optional>

namespace engine {

// Marks the root of a world: children are drawn through the camera whose `world` it is. The root
// may sit inside a canvas (so texts under it keep pixel-like sizes): its local units then count
// `unitsPerWorldUnit` to a world unit. It must not be a root canvas itself.
class WorldSpace : public Component {
public:
    float unitsPerWorldUnit = 1;

    // The world root an object belongs to, or null for interface and plain objects.
    static WorldSpace* Of(const GameObject& go);
    // The object's position in world units; an object outside any world gives its local position.
    static Vec3 Position(const GameObject& go);
    // Moves the object (through its local position) so that it lands on `p`.
    static void SetPosition(GameObject& go, Vec3 p);
};

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view's height in world units
    Handle<GameObject> follow;   // centred on every frame when set
    Handle<WorldSpace> world;    // the root it draws
    // When set, the world rectangle (min and max corners, world units) the view keeps within: the
    // centre is held back from the edges, and a view taller or wider than the rectangle is zoomed
    // in until it fits, so nothing outside it ever shows.
    struct Area {
        Vec2 min, max;
    };
    std::optional<Area> confine;

    // The most recently enabled live camera, or null.
    static Camera* main();

    Vec3 position() const { return position_; }
    void SetPosition(Vec3 p) { position_ = p; }
    float PixelsPerUnit() const;

    // Screen points are pixels of the game area from its top-left corner, y down (as input gives
    // them); a screen point's z is its depth in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    // Takes the followed object's position, then places and scales the world root (through its
    // local position and scale) so that world units land on the screen; runs every LateUpdate.
    void Apply();
    // Holds the view within `confine` (a no-op without it); Apply does it after following.
    void Confine();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Apply(); }

private:
    Vec3 position_{0, 0, -10};
};

}  // namespace engine
