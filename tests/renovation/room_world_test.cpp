// The room world mounted on a world node: what it builds, the furniture kept off the floor, and the
// first cloud's reveal once the player reaches level 2 in the room.
#include "room_world_fixture.h"

#include "engine/NavGrid.h"
#include "engine/StateMachine.h"
#include "renovation/CameraFurnitureFocus.h"
#include "renovation/CharacterAI.h"
#include "renovation/CharacterStates.h"
#include "renovation/CloudControl.h"
#include "renovation/RoomWorld.h"

namespace {

using engine::GameObject;
using engine::Vec3;

struct MountFixture : datatest::DataFixture {
    game::MessageManager* bus = nullptr;
    GameObject* world = nullptr;
    void SetUp() override {
        DataFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        engine::Touch::Current().Reset();
        bus = GameObject::Create("Bus")->AddComponent<game::MessageManager>();
        eng->Step(0.016);
        world = GameObject::Create("World");
        // A piece standing on the spot of the sixth destination (0.5, 6.5), 2.2 units wide.
        GameObject* piece = GameObject::Create("1_101", GameObject::Create("Restaurant1", world));
        piece->transform.sizeDelta = {220, 220};
        piece->transform.anchoredPosition = {0, 700};
    }
    void TearDown() override {
        engine::Touch::Current().Reset();
        DataFixture::TearDown();
    }
};

TEST_F(MountFixture, BuildsCameraCharacterAndCloudsAndKeepsTheFloorWalkable) {
    game::RoomWorld* room = game::RoomWorld::Mount(*world);
    EXPECT_EQ(game::RoomWorld::Mount(*world), room);  // once
    eng->Step(0.016);
    for (const char* path : {"CameraRig", "RoomCamera", "CameraBounds/DragArea", "CameraBounds/BoundingArea",
                             "Characters/Character/Figure", "Clouds/Cloud3", "Clouds/Star0", "Clouds/Cover2", "Clouds/Cover3"})
        EXPECT_NE(world->Find(path), nullptr) << path;
    ASSERT_NE(game::CameraFurnitureFocus::Instance(), nullptr);
    ASSERT_NE(game::CharacterAI::Instance(), nullptr);
    ASSERT_NE(game::CloudControl::Instance(), nullptr);
    EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize, game::RoomWorld::kCameraSize);

    // The piece blocks the floor under its lower half; the destination it stood on moved off it.
    const auto& grid = *room->grid;
    EXPECT_FALSE(grid.Walkable(*grid.CellAt({0.5f, 6.5f})));
    EXPECT_FALSE(grid.Walkable(*grid.CellAt({-0.5f, 6.5f})));
    EXPECT_TRUE(grid.Walkable(*grid.CellAt({0.5f, 7.5f})));
    for (const auto& d : world->Find("WalkGrid")->children()) {
        const Vec3 p = engine::WorldSpace::Position(*d);
        EXPECT_TRUE(grid.Walkable(*grid.CellAt({p.x, p.y}))) << d->name;
    }
    // A piece of the room's furniture is a world object: a finger on it still drags the camera.
    EXPECT_EQ(engine::WorldSpace::Of(*world->Find("Restaurant1/1_101"))->unitsPerWorldUnit, game::RoomWorld::kUnits);
}

TEST_F(MountFixture, TheFirstCloudIsRevealedWhenTheLevelReachesTwoInTheRoom) {
    dc->SetLevel(1);
    game::RoomWorld::Mount(*world);
    eng->Step(0.016);
    GameObject* cloud0 = world->Find("Clouds/Cloud0");
    ASSERT_TRUE(cloud0->activeSelf());
    bus->SendMessage(game::Message(game::QelMessageType::OnDataChange));
    EXPECT_FALSE(world->Find("Clouds/SetAnimCloud1")->activeSelf());  // still level 1
    dc->SetLevel(2);
    bus->SendMessage(game::Message(game::QelMessageType::OnDataChange));
    EXPECT_TRUE(world->Find("Clouds/SetAnimCloud1")->activeSelf());
    eng->StepFor(1.1, 0.02);
    EXPECT_TRUE(dc->IsDoneTutorial(game::CloudControl::CloudKey(0)));
    EXPECT_EQ(cloud0->GetComponent<engine::Animator>()->currentClip(), game::CloudControl::kRemoveTrigger);
}

}  // namespace
