#pragma once
// The living part of the room scene, mounted on its world node: the camera with its rig, drag and
// pinch bounds, a walking character on the first restaurant's floor, the four clouds with their
// stars and the first cloud's reveal, and the covers of the second and third restaurants. The
// furniture stays the room's own; its pieces under "Restaurant1" are kept off the walk grid.
#include "engine/GameObject.h"
#include "engine/NavGrid.h"
#include "foundation/MessageManager.h"

#include <memory>

namespace game {

class RoomWorld : public engine::Component, public IMessageHandle {
public:
    static constexpr float kUnits = 100;  // reference units per world unit
    static constexpr float kCameraSize = 9.6f;  // a whole restaurant's height
    static constexpr float kRestaurantHeight = 19.2f;

    // Builds everything under `world` (reusing or making the nodes "Characters", "Clouds",
    // "CameraBounds" and "WalkGrid"); returns the component that keeps it.
    static RoomWorld* Mount(engine::GameObject& world);

    std::shared_ptr<engine::NavGrid> grid;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Handle(const Message& message) override;

private:
    void Build();
    void BlockFurniture();
    void RevealFirstCloudWhenDue();
    bool built_ = false;
    MessageSubscription dataChange_;
};

// Registers the room world's components for templates.
void RegisterRoomWorldComponents();

}  // namespace game
