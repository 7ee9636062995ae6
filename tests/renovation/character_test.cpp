// The walking character: the angle and mirror table, its states, focus, taps and the wave.
#include "room_world_fixture.h"

#include "engine/Animator.h"
#include "engine/NavGrid.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/StateMachine.h"
#include "renovation/CharacterAI.h"
#include "renovation/CharacterStates.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::CharacterAnimation;

// Happy is the only trigger with a transition: it starts a 1.5 s clip that falls back to the
// looping Idle. Act and Hello lead nowhere, so they stay set until reset and tests can read them
// with IsTriggerSet, while Happy is checked by the current clip.
engine::Animator* Figure(engine::GameObject* parent) {
    auto* anim = engine::GameObject::Create("Figure", parent)->AddComponent<engine::Animator>();
    anim->clips = {{"Idle", 1.0f, true, "", "", {}}, {"Happy", 1.5f, false, "", "Idle", {}}};
    anim->transitions = {{"", "Happy", "Happy"}};
    anim->defaultClip = "Idle";
    return anim;
}

using roomtest::RoomFixture;

// The expected angle is measured from the right, positive downwards, and divided by 180: straight
// down is 90 / 180 = 0.5, up-left is -135 / 180 = -0.75. The mirror turns on beyond 90 degrees and
// off below it; at exactly 90 or 180 it keeps its earlier value, hence the paired rows with both
// starting mirrors.
TEST_F(RoomFixture, AngleAndMirrorFollowTheVelocity) {
    engine::Animator* anim = Figure(world);
    struct Case {
        Vec2 velocity;
        bool flipBefore;
        float angle;  // the "Angle" parameter
        bool flipAfter;
    };
    const float d = 0.7071f;
    // Directions 1.5 degrees to either side of vertical, to show that the mirror switches close to
    // 90 and not only for clearly sideways movement.
    const float a91 = 91.5f * 3.14159265f / 180, a89 = 88.5f * 3.14159265f / 180;
    for (const Case& c : {
             Case{{0, -1}, false, 0.5f, false},         // straight down
             Case{{0, -1}, true, 0.5f, true},           // exactly 90: the mirror is kept
             Case{{0, 1}, true, -0.5f, true},           // exactly -90
             Case{{-d, d}, false, -0.75f, true},        // up-left, -135
             Case{{-1, 0}, false, 1.0f, false},         // exactly 180: kept
             Case{{-1, 0}, true, 1.0f, true},
             Case{{1, 0}, true, 0.0f, false},           // right
             Case{{std::cos(a91), -std::sin(a91)}, false, 91.5f / 180, true},
             Case{{std::cos(a89), std::sin(a89)}, true, -88.5f / 180, false},
             Case{{0.005f, 0}, true, 0.3f, true},       // barely moving: the angle is left as it was
             Case{{0, 0}, true, 0.1f, true},            // standing
         }) {
        SCOPED_TRACE(testing::Message() << c.velocity.x << "," << c.velocity.y);
        // Update is given the wanted mirror as well as the animator, and the two must agree
        // afterwards.
        bool targetFlip = c.flipBefore;
        CharacterAnimation::SetFlip(*anim, c.flipBefore);
        // A starting value that differs from every computed angle: the barely moving row must
        // leave 0.3 alone, while the standing row must replace it with 0.1.
        anim->SetFloat("Angle", 0.3f);
        CharacterAnimation::Update(*anim, c.velocity, targetFlip, "Speed", "Angle");
        EXPECT_NEAR(anim->GetFloat("Angle"), c.angle, 1e-4);
        // Speed is the plain length of the velocity, also in the slow row where the angle is not
        // updated.
        EXPECT_NEAR(anim->GetFloat("Speed"), c.velocity.Length(), 1e-5);
        EXPECT_EQ(CharacterAnimation::IsFlip(*anim), c.flipAfter);
        EXPECT_EQ(targetFlip, c.flipAfter);
    }
}

// A character on a small floor with a wall in the middle, wired as a cycle: Idle, then
// RandomDestination, then Moving, then Idle again. Walking goes through the setter's target, which
// is either the walk target or one of the two spots.
struct CharacterFixture : roomtest::RoomFixture {
    engine::GameObject* body = nullptr;
    engine::GameObject* walkTarget = nullptr;
    engine::PathWalker* walker = nullptr;
    engine::DestinationSetter* setter = nullptr;
    game::CharacterAI* ai = nullptr;
    engine::Animator* anim = nullptr;
    game::IdleState* idle = nullptr;
    game::RandomDestinationState* pick = nullptr;
    game::MovingState* moving = nullptr;
    std::vector<engine::GameObject*> spots;

    void SetUp() override {
        RoomFixture::SetUp();
        // A fixed seed makes the idle times and the chosen spot the same on each run.
        engine::Random::Instance().Seed(7);
        // Ten by five cells of size 1 from (-5, -2.5), so the floor spans x -5 to 5 and y -2.5 to
        // 2.5. The four blocked cells cover x -2 to 2 and y -0.5 to 0.5, and the character starts
        // on a cell centre in a corner.
        auto grid = std::make_shared<engine::NavGrid>(engine::NavGrid::FromRows({
                                                          "..........",
                                                          "..........",
                                                          "...####...",
                                                          "..........",
                                                          "..........",
                                                      },
                                                      1, engine::Vec2{-5, -2.5f}));
        walkTarget = At("WalkTarget", {0.5f, -2, 5});
        body = At("Character", {-4.5f, -2, 5});
        walker = body->AddComponent<engine::PathWalker>();
        walker->grid = grid;
        walker->maxSpeed = 2;
        setter = body->AddComponent<engine::DestinationSetter>();
        setter->target = engine::Handle<engine::GameObject>(walkTarget);
        anim = Figure(body);
        for (Vec3 p : {Vec3{4.5f, 2, 5}, Vec3{-4.5f, 2, 5}}) spots.push_back(At("Spot", p));
        auto* machine = body->AddComponent<engine::ComponentStateMachine>();
        idle = body->AddComponent<game::IdleState>();
        pick = body->AddComponent<game::RandomDestinationState>();
        for (auto* s : spots) pick->destinations.emplace_back(s);
        pick->destinationSetter = engine::Handle<engine::DestinationSetter>(setter);
        moving = body->AddComponent<game::MovingState>();
        moving->characterAnimator = engine::Handle<engine::Animator>(anim);
        moving->destinationSetter = engine::Handle<engine::DestinationSetter>(setter);
        moving->characterController = engine::Handle<engine::PathWalker>(walker);
        // Moving is added below without a follow-up name; the way back to Idle is this handle.
        moving->nextState = engine::Handle<engine::Component>(idle);
        machine->AddState("Idle", idle, "RandomDestination");
        machine->AddState("RandomDestination", pick, "Moving");
        machine->AddState("Moving", moving);
        machine->initial = "Idle";
        ai = body->AddComponent<game::CharacterAI>();
        ai->characterAnimator = engine::Handle<engine::Animator>(anim);
        // The same object the setter starts with. RandomDestination points the setter at a spot,
        // so a tap or a focus has to work through this target again.
        ai->target = engine::Handle<engine::GameObject>(walkTarget);
        eng->Step(0.016);
    }
    // Drops the depth, so that distances to a goal are measured on the floor plane only.
    Vec2 Here() const {
        const Vec3 p = Pos(*body);
        return {p.x, p.y};
    }
};

TEST_F(CharacterFixture, IdlesThenWalksToARandomSpotAroundTheWallAndIdlesAgain) {
    EXPECT_EQ(ai, game::CharacterAI::Instance());
    EXPECT_TRUE(idle->enabled());
    EXPECT_FALSE(walker->canMove);  // held for the first frame
    eng->Step(0.016);
    EXPECT_TRUE(walker->canMove);
    // Idle lasts whole seconds, 3 to 8: still idle at 2.9 s, gone by 8.1 s.
    eng->StepFor(2.9, 0.05);
    EXPECT_TRUE(idle->enabled());
    float maxSpeed = 0;
    bool walked = false;
    // At most 400 steps of 0.05 s, or 20 s, which is well over the longest idle time; the bound
    // keeps a stuck state machine from hanging the test.
    for (int i = 0; i < 400 && !walked; ++i) {
        eng->Step(0.05);
        maxSpeed = std::max(maxSpeed, anim->GetFloat("Speed"));
        walked = moving->enabled();
    }
    ASSERT_TRUE(walked);
    // Read only once Moving is active, because the state before it is the one that picks the spot.
    engine::GameObject* chosen = setter->target.Get();
    ASSERT_TRUE(chosen == spots[0] || chosen == spots[1]);
    for (int i = 0; i < 400 && moving->enabled(); ++i) eng->Step(0.05);
    EXPECT_TRUE(idle->enabled());
    const Vec3 dest = Pos(*chosen);
    EXPECT_LE((Here() - Vec2{dest.x, dest.y}).Length(), game::MovingState::kArrival);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0);
}

TEST_F(CharacterFixture, FocusPlacesItOnTheNearestWalkableNodeFacingTheFurnitureForATenthOfASecond) {
    // Gets past the first frame, in which movement is held anyway, so the lock seen below comes
    // from Focus.
    eng->Step(0.016);
    engine::GameObject* shelf = At("Shelf", {-1.5f, 0.1f, 0});  // on the wall
    ai->Focus(*shelf);
    // The nearest walkable node is a cell centre next to the wall; the walk target goes there too.
    const Vec2 node = *walker->grid->NearestWalkable({-1.5f, 0.1f});
    EXPECT_EQ(Here(), node);
    EXPECT_EQ((Vec2{Pos(*walkTarget).x, Pos(*walkTarget).y}), node);
    EXPECT_FLOAT_EQ(Pos(*body).z, 5);  // the walk target's depth
    EXPECT_TRUE(ai->isMovementLocked);
    EXPECT_FALSE(walker->canMove);
    // Positive angles point down: a node above the shelf gives 0.1, one below it gives -0.1. The
    // expectation follows the node, so it doesn't depend on which side of the wall the grid picks.
    EXPECT_FLOAT_EQ(anim->GetFloat("Angle"), node.y > 0.1f ? 0.1f : -0.1f);
    // Mirrored only when the shelf is strictly to the left of the node; with equal x the figure
    // stays unmirrored.
    EXPECT_EQ(CharacterAnimation::IsFlip(*anim), -1.5f < node.x);
    // Locked at 0.08 s and free by 0.12 s, which brackets the tenth of a second with frames of
    // 0.02 s.
    eng->StepFor(0.08, 0.02);
    EXPECT_TRUE(ai->isMovementLocked);
    eng->StepFor(0.04, 0.02);
    EXPECT_FALSE(ai->isMovementLocked);
    EXPECT_TRUE(walker->canMove);
}

TEST_F(CharacterFixture, ATapWalksToTheFingerAndActsHalfASecondLater) {
    eng->Step(0.016);
    auto& touch = engine::Touch::Current();
    // Screen (540 + 3 * 192, 960 - 1.5 * 192) is world (3, 1.5) with the camera at the origin.
    const Vec2 tap{540 + 3 * 192.0f, 960 - 1.5f * 192.0f};
    touch.Down(0, tap);
    eng->Step(0.016);
    touch.Up(0, tap);
    // No frame runs between the release and these checks, so the target and the Moving state must
    // already have changed by now.
    const Vec3 t = Pos(*walkTarget);
    EXPECT_NEAR(t.x, 3, 1e-3);
    EXPECT_NEAR(t.y, 1.5f, 1e-3);
    EXPECT_FLOAT_EQ(t.z, camera->position().z + 15);
    EXPECT_TRUE(moving->enabled());
    EXPECT_EQ(setter->target.Get(), walkTarget);
    // Counting the 0.016 s frame of the press, this is about 0.47 s, just short of the half
    // second; the next 0.1 s goes past it.
    eng->StepFor(0.45, 0.05);
    EXPECT_FALSE(anim->IsTriggerSet("Act"));
    eng->StepFor(0.1, 0.05);
    EXPECT_TRUE(anim->IsTriggerSet("Act"));
    for (int i = 0; i < 200 && moving->enabled(); ++i) eng->Step(0.05);
    EXPECT_LE((Here() - Vec2{3, 1.5f}).Length(), game::MovingState::kArrival);

    // A tap on the wall walks to the nearest floor, so the walk still ends.
    const Vec2 wall{540 + 0.2f * 192.0f, 960 - 0.2f * 192.0f};  // world (0.2, 0.2): the wall's cells
    touch.Down(0, wall);
    eng->Step(0.016);
    touch.Up(0, wall);
    const Vec3 snapped = Pos(*walkTarget);
    // CellAt is dereferenced unchecked, which relies on the moved target lying inside the grid.
    EXPECT_TRUE(walker->grid->Walkable(*walker->grid->CellAt({snapped.x, snapped.y})));
    for (int i = 0; i < 200 && moving->enabled(); ++i) eng->Step(0.05);
    EXPECT_TRUE(idle->enabled());
}

TEST_F(CharacterFixture, WavesOnceAtTheFirstLoadingOfARunAndActsEverySixToEightSeconds) {
    // The greeting depends on this stored flag: the first message finds 1, sets Hello and writes
    // 0, so the second one finds nothing to do.
    engine::Settings::Instance().SetInt(game::CharacterAI::SHOULD_PLAY_HELLO, 1);
    bus->SendMessage(game::Message(game::QelMessageType::OnLoadingCompleted));
    EXPECT_TRUE(anim->IsTriggerSet("Hello"));
    EXPECT_EQ(engine::Settings::Instance().GetInt(game::CharacterAI::SHOULD_PLAY_HELLO), 0);
    // Without this the trigger from the first message would still be set and the second check
    // would fail.
    anim->ResetAllTriggers();
    bus->SendMessage(game::Message(game::QelMessageType::OnLoadingCompleted));
    EXPECT_FALSE(anim->IsTriggerSet("Hello"));

    // Gestures: the first after 8 s, then every 6 to 8 s.
    std::vector<double> acts;
    // 600 steps of 0.05 s are 30 s. Even with the longest gaps the gestures fall at about 8, 16
    // and 24 s, so at least three are recorded.
    for (int i = 0; i < 600; ++i) {
        // Nothing consumes Act in this figure, so it is cleared before each step; otherwise one
        // gesture would be recorded again on each later frame.
        anim->ResetTrigger("Act");
        eng->Step(0.05);
        if (anim->IsTriggerSet("Act")) acts.push_back(eng->time());
    }
    ASSERT_GE(acts.size(), 3u);
    for (size_t i = 1; i < acts.size(); ++i) {
        // Gestures are only noticed at the end of a frame, so a gap may be off by one 0.05 s step;
        // 0.06 allows for that and rounding.
        EXPECT_GE(acts[i] - acts[i - 1], 6 - 0.06);
        EXPECT_LE(acts[i] - acts[i - 1], 8 + 0.06);
    }
}

TEST_F(CharacterFixture, CelebratesBesideTheFurnitureThenFocusesTheLastCurrentTask) {
    std::vector<std::string> focused;
    // The handler is static and captures a local by reference, so it must be replaced before this
    // test returns. The checks here are EXPECTs, which don't leave early, so the last line is
    // reached.
    game::CharacterAI::SetFocusTaskHandler([&](const game::GameTask& t) { focused.push_back(t.TaskID); });
    game::GameTask task;
    task.TaskID = "0_1_2";
    dc->ListGameCurrentTasks = {task, std::nullopt};  // an empty slot at the end is skipped
    eng->Step(0.016);
    engine::GameObject* table = At("Table", {3.5f, 2, 0});
    ai->OnDecorationCompleted(*table, 0.5f, true);
    EXPECT_TRUE(ai->isMovementLocked);
    eng->StepFor(0.45, 0.05);
    EXPECT_FALSE(anim->IsTriggerSet("Happy"));
    eng->StepFor(0.1, 0.05);
    EXPECT_EQ(anim->currentClip(), "Happy");
    // Then the clip's length (1.5 s) and 2 s more.
    eng->StepFor(3.3, 0.05);
    EXPECT_TRUE(ai->isMovementLocked);
    EXPECT_TRUE(focused.empty());
    eng->StepFor(0.3, 0.05);
    EXPECT_FALSE(ai->isMovementLocked);
    EXPECT_EQ(focused, (std::vector<std::string>{"0_1_2"}));
    game::CharacterAI::SetFocusTaskHandler({});
}

}  // namespace
