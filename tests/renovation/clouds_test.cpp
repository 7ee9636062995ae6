// The room's clouds: lifted by level, the reveals and their guard, and the restaurant covers.
#include "room_world_fixture.h"
#include "merge/SourcePaths.h"

#include "engine/Animator.h"
#include "renovation/CameraFurnitureFocus.h"
#include "renovation/CloudControl.h"
#include "renovation/HideCloudScript.h"
#include "renovation/RoomWorld.h"

#include "engine/Templates.h"

namespace {

using game::CloudControl;

struct CloudFixture : roomtest::RoomFixture {
    CloudControl* clouds = nullptr;
    engine::GameObject* holder = nullptr;
    std::vector<engine::GameObject*> stars;
    game::CameraFurnitureFocus* mover = nullptr;

    void SetUp() override {
        RoomFixture::SetUp();
        mover = rig->AddComponent<game::CameraFurnitureFocus>();
    }
    // The controller starts inactive, so the test chooses the level before it is enabled.
    void MakeClouds(int level) {
        dc->SetLevel(level);
        holder = At("Clouds", {0, 0, 0});
        holder->SetActive(false);
        clouds = holder->AddComponent<CloudControl>();
        for (int x = 0; x < CloudControl::kClouds; ++x) {
            auto* anim = engine::GameObject::Create("Cloud" + std::to_string(x), holder)->AddComponent<engine::Animator>();
            anim->clips = {{"Idle", 1, true, "", "", {}}, {"Remove", 0.5f, false, "", "", {}}};
            anim->transitions = {{"", CloudControl::kRemoveTrigger, "Remove"}};
            anim->defaultClip = "Idle";
            clouds->CloudAnim.emplace_back(anim);
            stars.push_back(engine::GameObject::Create("Star" + std::to_string(x), holder));
        }
        clouds->Star1 = engine::Handle<engine::GameObject>(stars[0]);
        clouds->Star2 = engine::Handle<engine::GameObject>(stars[1]);
        clouds->Star3 = engine::Handle<engine::GameObject>(stars[2]);
        clouds->Star4 = engine::Handle<engine::GameObject>(stars[3]);
        holder->SetActive(true);
        eng->Step(0.016);
    }
    bool Shown(int x) const { return clouds->CloudAnim[static_cast<size_t>(x)]->gameObject().activeSelf(); }
    bool Done(int x) const { return dc->IsDoneTutorial(CloudControl::CloudKey(x)); }
};

TEST_F(CloudFixture, EnteringTheRoomLiftsTheCloudsOfTheLevelAndShowsTheRest) {
    struct Case {
        int level;
        std::vector<bool> lifted;
    };
    for (const Case& c : {Case{1, {false, false, false, false}}, Case{2, {true, false, false, false}},
                          Case{5, {true, true, false, false}}, Case{7, {true, true, true, false}},
                          Case{8, {true, true, true, true}}}) {
        SCOPED_TRACE(c.level);
        data().Tutorials.clear();
        stars.clear();
        MakeClouds(c.level);
        for (int x = 0; x < CloudControl::kClouds; ++x) {
            EXPECT_EQ(Done(x), c.lifted[static_cast<size_t>(x)]) << x;
            EXPECT_EQ(Shown(x), !c.lifted[static_cast<size_t>(x)]) << x;
        }
        eng->DestroyImmediate(holder);
    }
}

TEST_F(CloudFixture, TheFourthRevealGlidesRemovesLightsAndRunsOnceAtATime) {
    MakeClouds(7);
    ASSERT_TRUE(Shown(3));
    // The skin chooser asks on every apply or close: five asks, one reveal.
    game::CloudTUT4* first = game::CloudTUT4::Spawn();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game::CloudTUT4::Spawn(), nullptr);
    // Made directly, a second copy removes itself without acting.
    auto* copy = engine::GameObject::Create("CloudTUT4 copy")->AddComponent<game::CloudTUT4>();
    engine::Handle<engine::GameObject> copyObject(&copy->gameObject());
    eng->Step(0.01);
    eng->Step(0.01);
    EXPECT_FALSE(copyObject);
    EXPECT_TRUE(game::CloudReveal::IsRunning(3));
    EXPECT_FLOAT_EQ(mover->speed, 0.5f);
    EXPECT_FALSE(stars[3]->activeSelf());
    // 0.1 + 2.1 s later the camera glides; 1 s after that the cloud goes.
    eng->StepFor(2.15, 0.01);
    EXPECT_NEAR(Pos(*rig).x, 0, 1e-4);
    eng->StepFor(0.1, 0.01);
    EXPECT_LT(Pos(*rig).x, -0.01f);
    eng->StepFor(0.9, 0.01);
    EXPECT_FALSE(Done(3));
    eng->StepFor(0.1, 0.01);
    EXPECT_TRUE(Done(3));
    EXPECT_EQ(clouds->CloudAnim[3]->currentClip(), "Remove");
    EXPECT_NEAR(Pos(*rig).x, -3.2f, 1e-3);
    EXPECT_NEAR(Pos(*rig).y, 2.4f, 1e-3);
    eng->StepFor(0.5, 0.01);
    EXPECT_TRUE(stars[3]->activeSelf());
    EXPECT_TRUE(game::CloudReveal::IsRunning(3));
    eng->StepFor(0.55, 0.01);
    EXPECT_FALSE(game::CloudReveal::IsRunning(3));
    EXPECT_EQ(mover->speed, 0.5f);  // kept until the room loads again
    EXPECT_NE(game::CloudTUT4::Spawn(), nullptr);  // a later ask may run again
}

// The top bar makes the level-5 and level-7 reveals from their templates.
TEST_F(CloudFixture, TheRevealTemplatesActOnlyWhereTheRoomsCloudsAre) {
    game::RegisterRoomWorldComponents();
    engine::Files::SetDataPath(std::filesystem::path(MERGE_SOURCE_DIR) / "data");  // the shipped templates
    engine::GameObject* away = engine::Templates::Instantiate("Cloud3TUT");  // on the board: no clouds
    ASSERT_NE(away, nullptr);
    engine::Handle<engine::GameObject> awayHandle(away);
    eng->Step(0.01);
    EXPECT_FALSE(awayHandle);
    EXPECT_FALSE(game::CloudReveal::IsRunning(2));
    EXPECT_EQ(game::CloudTUT3::Spawn(), nullptr);

    MakeClouds(5);
    ASSERT_NE(engine::Templates::Instantiate("Cloud3TUT"), nullptr);
    EXPECT_TRUE(game::CloudReveal::IsRunning(2));
    eng->StepFor(3.25, 0.01);  // 0.1 + 2.1 + 1 s
    EXPECT_TRUE(Done(2));
    EXPECT_NEAR(Pos(*rig).x, 3.5f, 1e-3);
    EXPECT_NEAR(Pos(*rig).y, -3.5f, 1e-3);
    eng->StepFor(0.6, 0.01);
    EXPECT_TRUE(stars[2]->activeSelf());
    EXPECT_FALSE(game::CloudReveal::IsRunning(2));  // its object is gone at once after the star
}

TEST_F(CloudFixture, TheFirstCloudLiftsASecondAfterItsRevealIsEnabled) {
    MakeClouds(1);
    engine::GameObject* revealObject = engine::GameObject::Create("SetAnimCloud1", holder);
    revealObject->AddComponent<game::SetAnimCloud1>();
    EXPECT_FALSE(stars[0]->activeSelf());
    eng->StepFor(0.98, 0.01);
    EXPECT_FALSE(Done(0));
    eng->StepFor(0.04, 0.01);
    EXPECT_TRUE(Done(0));
    eng->StepFor(0.5, 0.01);
    EXPECT_TRUE(stars[0]->activeSelf());
    EXPECT_FALSE(game::CloudReveal::IsRunning(0));
}

using roomtest::RoomFixture;

TEST_F(RoomFixture, CoversOpenAtTheirRestaurantsLevelOnEnableOrASecondLater) {
    struct Case {
        int resId, editorLevel, playerLevel, raisedTo;
        bool goneAtOnce, goneLater;
    };
    for (const Case& c : {Case{2, 5, 21, 21, false, false}, Case{2, 5, 22, 22, true, true}, Case{3, 5, 90, 91, false, true},
                          Case{3, 5, 91, 91, true, true}, Case{1, 4, 4, 4, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.resId << " at " << c.playerLevel);
        dc->SetLevel(c.playerLevel);
        engine::GameObject* cover = At("Cover", {0, 0, 0});
        cover->SetActive(false);
        auto* script = cover->AddComponent<game::HideCloudScript>();
        script->ResID = c.resId;
        script->level = c.editorLevel;
        cover->SetActive(true);
        EXPECT_EQ(!cover->activeSelf(), c.goneAtOnce);
        dc->SetLevel(c.raisedTo);
        eng->StepFor(1.05, 0.05);
        EXPECT_EQ(!cover->activeSelf(), c.goneLater);
        // Past the one later check, a raised level changes nothing until the cover is enabled again.
        dc->SetLevel(200);
        eng->StepFor(2, 0.1);
        EXPECT_EQ(!cover->activeSelf(), c.goneLater);
        eng->DestroyImmediate(cover);
    }
}

// Under its cover a restaurant's pieces sleep, and wake when the cover goes, at once or a second
// later.
TEST_F(RoomFixture, ACoveredRestaurantSleepsUntilItsCoverGoes) {
    engine::GameObject* world = At("World", {0, 0, 0});
    engine::GameObject* clouds = engine::GameObject::Create("Clouds", world);
    engine::GameObject* restaurant = engine::GameObject::Create("Restaurant2", world);
    engine::GameObject* other = engine::GameObject::Create("Restaurant3", world);
    dc->SetLevel(21);
    engine::GameObject* cover = engine::GameObject::Create("Cover2", clouds);
    cover->SetActive(false);
    cover->AddComponent<game::HideCloudScript>()->ResID = 2;
    cover->SetActive(true);
    EXPECT_FALSE(restaurant->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    dc->SetLevel(22);
    eng->StepFor(1.05, 0.05);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(restaurant->activeSelf());
    // Enabled again at its level, it does not cover the restaurant even for a frame.
    cover->SetActive(true);
    EXPECT_TRUE(restaurant->activeSelf());
    EXPECT_FALSE(cover->activeSelf());
    eng->DestroyImmediate(world);
}

}  // namespace
