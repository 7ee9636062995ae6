// The room camera: focus glides, pinch zoom and drag inside the bounds.
#include "room_world_fixture.h"

#include "engine/Collider2D.h"
#include "engine/ui/Graphic.h"
#include "renovation/CameraFurnitureFocus.h"
#include "renovation/VirtualCameraMovement.h"
#include "renovation/VirtualCameraPinchScale.h"

namespace {

using roomtest::RoomFixture;
using engine::Vec2;
using engine::Vec3;

// Moves the room camera by focus calls and simulated fingers and checks where the rig or the zoom
// ends up. The focus tests add the glide component to the rig, while the pinch and drag fixtures
// put theirs on the camera and give it a known size or bounds. Finger and wheel input goes into
// the shared touch state and acts on the next engine step, so a press needs its own step before
// the fingers move.
TEST_F(RoomFixture, FocusGlidesAtItsSpeedForAtMostOneSecond) {
    struct Case {
        float distance, speed, seconds;
    };
    // The glide takes distance divided by speed, capped at 1 s: 0.4 at speed 1 gives 0.4 s, 0.4 at
    // 0.5 gives 0.8 s, and 5 at 1 is cut to 1 s. A speed of 0 or less also gives 1 s, and no
    // distance gives 0.
    for (const Case& c : {Case{0.4f, 1, 0.4f}, Case{5, 1, 1}, Case{0.4f, 0.5f, 0.8f}, Case{3, 0, 1}, Case{3, -2, 1},
                          Case{0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.distance << " at " << c.speed);
        rig->transform.localPosition = {0, 0, -10};
        auto* focus = rig->AddComponent<game::CameraFurnitureFocus>();
        focus->speed = c.speed;
        // The sofa lies 15 units deeper than the rig. If depth counted, the 0.4 rows would hit the
        // cap of 1 s.
        engine::GameObject* sofa = At("Sofa", {c.distance, 0, 5});
        const float seconds = focus->Focus(*sofa);
        EXPECT_FLOAT_EQ(seconds, c.seconds);
        if (c.seconds > 0) {
            eng->StepFor(c.seconds * 0.5f, 0.01);
            EXPECT_LT(Pos(*rig).x, c.distance - 0.01f);  // under way, not there yet
        }
        eng->StepFor(c.seconds * 0.5f + 0.02f, 0.01);
        EXPECT_NEAR(Pos(*rig).x, c.distance, 1e-4);
        EXPECT_FLOAT_EQ(Pos(*rig).z, -10);  // Focus keeps the rig's depth
        eng->DestroyImmediate(sofa);
        // The next row adds a new component to the same rig, so this one is switched off and a
        // step is run for its removal.
        focus->SetEnabled(false);
        eng->Destroy(focus);
        eng->Step(0.01);
    }
}

TEST_F(RoomFixture, FocusPositionTakesAllThreeAxesAndANewFocusReplacesTheOld) {
    auto* focus = rig->AddComponent<game::CameraFurnitureFocus>();
    EXPECT_EQ(game::CameraFurnitureFocus::Instance(), focus);
    engine::LogCapture log;
    // The length uses every axis: the root of 0.09 + 0.16 is 0.5, which takes 0.5 s at the default
    // speed.
    EXPECT_FLOAT_EQ(focus->FocusPosition({0, 0.3f, 0.4f}), 0.5f);
    EXPECT_TRUE(log.Contains("FocusPosition (0.00, 0.30, 0.40)"));
    eng->StepFor(0.2, 0.01);
    // The first glide still has 0.3 s to run here. If it went on, y would end at 0.3 instead of 0.
    focus->FocusPosition({-3, 0, 0});  // the second glide wins
    eng->StepFor(1.1, 0.01);
    EXPECT_NEAR(Pos(*rig).x, -3, 1e-4);
    EXPECT_NEAR(Pos(*rig).y, 0, 1e-4);
    engine::GameObject* lamp = At("Lamp", {7, 8, 3});
    focus->FocusImmediately(*lamp);
    // The lamp's depth of 3 is ignored and the rig stays at 0.
    EXPECT_EQ(Pos(*rig), (Vec3{7, 8, 0}));
}

struct PinchFixture : RoomFixture {
    game::VirtualCameraPinchScale* pinch = nullptr;
    void SetUp() override {
        RoomFixture::SetUp();
        // Set before the component is added, because that size becomes the origin from which the
        // zoom limits are measured.
        camera->orthographicSize = 10;
        pinch = camera->gameObject().AddComponent<game::VirtualCameraPinchScale>();
        eng->Step(0.016);
    }
    // Two fingers whose spread changes by `ratio` every frame.
    void Pinch(float ratio, int frames) {
        auto& touch = engine::Touch::Current();
        float half = 100;
        touch.Down(0, {540 - half, 960});
        touch.Down(1, {540 + half, 960});
        // Gives the zoom a first spread of 200 pixels to compare the next frame with.
        eng->Step(0.016);
        for (int i = 0; i < frames; ++i) {
            half *= ratio;
            touch.Move(0, {540 - half, 960});
            touch.Move(1, {540 + half, 960});
            eng->Step(0.016);
            EXPECT_GE(camera->orthographicSize, 5 - 1e-4);
            EXPECT_LE(camera->orthographicSize, 17.5 + 1e-4);
        }
    }
    // Does not step the engine; the caller must do so before the release takes effect.
    void Lift() {
        engine::Touch::Current().Up(0, {0, 0});
        engine::Touch::Current().Up(1, {0, 0});
    }
};

TEST_F(PinchFixture, PinchingStaysWithinHalfToSevenFourthsAndSettlesWithinPointSixToOnePointFour) {
    EXPECT_FLOAT_EQ(pinch->originCameraSize, 10);
    struct Case {
        float ratio;
        float pinchedTarget, settled;
    };
    // With origin 10, the pinch may reach 5 to 17.5 and then settles within 6 to 14. The second
    // row starts from the settled 14, not from 10, yet has the same limits, since they follow the
    // origin and not the current size.
    for (const Case& c : {Case{1.1f, 17.5f, 14}, Case{1 / 1.1f, 5, 6}}) {
        SCOPED_TRACE(c.ratio);
        Pinch(c.ratio, 60);
        EXPECT_FLOAT_EQ(pinch->targetCameraSize, c.pinchedTarget);
        EXPECT_NEAR(camera->orthographicSize, c.pinchedTarget, 0.01);  // 25 % of the way each step
        Lift();
        eng->Step(0.016);
        EXPECT_FLOAT_EQ(pinch->targetCameraSize, c.settled);
        // Settling takes one second divided by damping.
        eng->StepFor(1.0 / pinch->damping, 0.016);
        EXPECT_NEAR(camera->orthographicSize, c.settled, 0.01);
        const float settled = camera->orthographicSize;
        eng->StepFor(0.5, 0.016);
        EXPECT_FLOAT_EQ(camera->orthographicSize, settled);  // the settle is over
    }
    // Two fingers that do not move change nothing.
    Pinch(1, 10);
    Lift();
    eng->StepFor(1, 0.016);
    // Still 6 from the last row, which is already inside the settled range, so lifting the fingers
    // has nothing to correct.
    EXPECT_NEAR(camera->orthographicSize, 6, 0.01);
}

TEST_F(PinchFixture, TheWheelZoomsLikeAPinch) {
    auto& touch = engine::Touch::Current();
    for (int i = 0; i < 20; ++i) {
        touch.Wheel({540, 960}, 1);  // towards the room: smaller size
        eng->Step(0.016);
    }
    EXPECT_LT(camera->orthographicSize, 9);
    // A wheel has no finger to lift, so the size must be back at 6 or more without any release.
    eng->StepFor(1.2, 0.016);
    EXPECT_GE(camera->orthographicSize, 6 - 0.01);
}

struct DragFixture : RoomFixture {
    game::VirtualCameraMovement* drag = nullptr;
    engine::GameObject* bounds = nullptr;
    void SetUp() override {
        RoomFixture::SetUp();
        bounds = At("Bounds", {0, 0, 0});
        // Both areas sit on one object around the origin, and the handles below tell the script
        // which is which.
        auto* target = bounds->AddComponent<engine::BoxCollider2D>();
        target->size = {4, 4};  // dragging moves the rig while it is within 2 of the middle
        auto* bounding = bounds->AddComponent<engine::BoxCollider2D>();
        bounding->size = {2, 2};  // lifted fingers pull it back within 1
        drag = camera->gameObject().AddComponent<game::VirtualCameraMovement>();
        drag->virtualCameraTarget = engine::Handle<engine::GameObject>(rig);
        drag->m_BoundingShapeTarget2D = engine::Handle<engine::Collider2D>(target);
        drag->m_BoundingShape2D = engine::Handle<engine::Collider2D>(bounding);
        eng->Step(0.016);
    }
};

TEST_F(DragFixture, DragMovesTheRigOnlyInsideTheTargetAndSnapsBackOnRelease) {
    auto& touch = engine::Touch::Current();
    touch.Down(0, {540, 960});
    eng->Step(0.016);
    std::vector<float> xs;
    for (int i = 1; i <= 5; ++i) {
        touch.Move(0, {540.0f + 192.0f * static_cast<float>(i), 960});  // one world unit a frame
        eng->Step(0.016);
        xs.push_back(Pos(*rig).x);
    }
    // 1, 2 (the edge still counts as inside), 3 — outside now, so it stays there.
    EXPECT_EQ(xs.size(), 5u);
    EXPECT_NEAR(xs[0], 1, 1e-3);
    EXPECT_NEAR(xs[1], 2, 1e-3);
    EXPECT_NEAR(xs[2], 3, 1e-3);
    EXPECT_NEAR(xs[4], 3, 1e-3);
    touch.Up(0, {0, 0});
    eng->Step(0.016);
    // The whole way back from 3 to 1 happens in the single step after the release.
    EXPECT_EQ(Pos(*rig), (Vec3{1, 0, 0}));  // the nearest point of the bounding area

    // Screen y grows downwards: with sensitivity -1 a finger moving down moves the rig up, so the
    // room follows the finger.
    drag->sensitivity = -1;
    touch.Down(0, {540, 960});
    eng->Step(0.016);
    touch.Move(0, {540, 960 + 96});
    eng->Step(0.016);
    // 96 pixels are half of the 192 that make one world unit.
    EXPECT_NEAR(Pos(*rig).y, 0.5f, 1e-3);
    touch.Up(0, {0, 0});
}

TEST_F(DragFixture, FingersThatBeganOnTheInterfaceDoNotDrag) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    engine::GameObject* panel = engine::GameObject::Create("Panel", canvas);
    panel->transform.sizeDelta = {400, 400};
    panel->AddComponent<engine::ui::Image>();
    auto& touch = engine::Touch::Current();
    touch.Down(0, {540, 960});
    eng->Step(0.016);
    // The finger travels 200 pixels, which would move the rig by about one unit if the press had
    // not begun on the panel.
    touch.Move(0, {740, 960});
    eng->Step(0.016);
    EXPECT_EQ(Pos(*rig), (Vec3{0, 0, 0}));
    touch.Up(0, {740, 960});
}

TEST_F(DragFixture, WithoutACameraNothingMovesAndTheErrorIsLogged) {
    // With the camera off, the 60 pixel drag below cannot be turned into world units, so the rig
    // must stay where it is.
    camera->SetEnabled(false);
    engine::LogCapture log;
    auto& touch = engine::Touch::Current();
    touch.Down(0, {540, 960});
    eng->Step(0.016);
    touch.Move(0, {600, 960});
    eng->Step(0.016);
    EXPECT_EQ(Pos(*rig), (Vec3{0, 0, 0}));
    EXPECT_TRUE(log.Contains("no camera"));
    touch.Up(0, {600, 960});
}

}  // namespace
