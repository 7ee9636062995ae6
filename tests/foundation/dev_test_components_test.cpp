// The testers' components: the swipe reading, the first-run file, the following child and the
// object that flies off.
#include "../engine/TestEngine.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Touch.h"
#include "foundation/ui/DevTestComponents.h"

#include <gtest/gtest.h>

using engine::GameObject;
using game::HmEasyController;
using Swipe = HmEasyController::Swipe;

TEST(DevTestComponents, SwipesAreReadBySectorAndDistance) {
    struct Case { engine::Vec2 to; Swipe expect; };
    // The length of the move must exceed 40, so 41 is a swipe and 40 is not. The direction may
    // lean a little, as (10, -80) is still Up, but an exact diagonal belongs to no direction.
    const Case cases[] = {
        {{60, 0}, Swipe::Right},  {{-60, 0}, Swipe::Left},  {{0, -60}, Swipe::Up},  // screen y grows down
        {{0, 60}, Swipe::Down},   {{5, 0}, Swipe::None},    {{30, 0}, Swipe::None}, // too short: a press
        {{41, 0}, Swipe::Right},  {{40, 0}, Swipe::None},                            // more than 40 pixels
        {{60, -60}, Swipe::None}, {{60, 60}, Swipe::None},                           // diagonals: no sector
        {{10, -80}, Swipe::Up},   {{-10, 80}, Swipe::Down},
    };
    // Starting at (100, 100) instead of the origin shows that only the difference between the two
    // points matters.
    for (const auto& c : cases) EXPECT_EQ(HmEasyController::Classify({100, 100}, {100 + c.to.x, 100 + c.to.y}), c.expect)
        << c.to.x << "," << c.to.y;
    // The angle is an optional output; a move straight to the right reads as 90 degrees.
    float angle = 0;
    HmEasyController::Classify({0, 0}, {50, 0}, &angle);
    EXPECT_FLOAT_EQ(angle, 90);
}

struct DevComponents : enginetest::EngineFixture {};

TEST_F(DevComponents, ASwipeUpMovesThePlayerAndARightOneTurnsIt) {
    auto* player = GameObject::Create("Player");
    auto* c = GameObject::Create("Touch")->AddComponent<HmEasyController>();
    c->player = engine::Handle<GameObject>(player);
    eng->Step(0.016);
    auto& touch = engine::Touch::Current();
    touch.Down(0, {200, 400});
    // Each phase of the touch gets a step of its own, so the component sees the press, the move
    // and the release in separate frames.
    eng->Step(0.016);
    touch.Move(0, {205, 300});
    eng->Step(0.016);
    touch.Up(0, {205, 300});
    eng->Step(0.016);
    // From (200, 400) to (205, 300) is 5 across and 100 up, a swipe Up, which raises the player by
    // 2.
    EXPECT_FLOAT_EQ(player->transform.localPosition.y, 2);
    touch.Down(0, {200, 400});
    eng->Step(0.016);
    touch.Move(0, {300, 400});
    eng->Step(0.016);
    touch.Up(0, {300, 400});
    eng->Step(0.016);
    // The second swipe goes 100 to the right, so it turns the player by 45 and leaves the height
    // at 2.
    EXPECT_FLOAT_EQ(c->playerYaw, 45);
    EXPECT_FLOAT_EQ(player->transform.localPosition.y, 2);
}

TEST_F(DevComponents, TheTestFileGreetsOnceThenNotesTheSecondTime) {
    const auto path = engine::Files::PersistentDataPath() / game::TestFile::kFile;
    // The greeting is written only when the file doesn't exist yet, so this test needs a
    // persistent folder without it. The second component finds the file and replaces its text.
    GameObject::Create("A")->AddComponent<game::TestFile>();
    eng->Step(0.016);
    EXPECT_EQ(engine::Files::ReadAll(path).value_or(""), "Hello and Welcome");
    GameObject::Create("B")->AddComponent<game::TestFile>();
    eng->Step(0.016);
    EXPECT_EQ(engine::Files::ReadAll(path).value_or(""), "This is second time");
}

TEST_F(DevComponents, TheChildFollowsItsHolderAndTheFlyerGoes) {
    auto* parent = GameObject::Create("Parent");
    GameObject::Create("First", parent);
    auto* holderObject = GameObject::Create("Holder", parent);
    auto* child = GameObject::Create("Child");
    child->SetActive(false);
    child->transform.localPosition = {5, 5, 0};
    // The holder is switched off before the component is added, so that child is already set when
    // the enable call runs.
    holderObject->SetActive(false);
    auto* holder = holderObject->AddComponent<game::testEnable>();
    holder->child = engine::Handle<GameObject>(child);
    holderObject->SetActive(true);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(child->parent(), parent);
    // Enabling the holder puts the child ahead of First, its older sibling, and resets its local
    // position from 5 to 0.
    EXPECT_EQ(parent->children().front().get(), child);
    EXPECT_FLOAT_EQ(child->transform.localPosition.x, 0);
    holderObject->SetActive(false);
    EXPECT_FALSE(child->activeSelf());
    // Destroying the holder takes the child along, although the two are siblings and not parent
    // and child.
    engine::Engine::Get().DestroyImmediate(holderObject);
    eng->Step(0.016);
    EXPECT_EQ(parent->children().size(), 1u);  // only "First" is left

    auto* flyer = GameObject::Create("Flyer");
    engine::Handle<GameObject> h(flyer);
    flyer->AddComponent<game::TestObjFly>();
    eng->Step(0.016);
    // Forty steps of 0.016 s make 0.64 s, by which time the flyer has destroyed itself and its
    // handle is empty.
    for (int i = 0; i < 40; ++i) eng->Step(0.016);
    EXPECT_FALSE(h);
}
