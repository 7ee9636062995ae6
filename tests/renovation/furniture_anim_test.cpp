// The furniture's squash-and-stretch, big pieces driven together, and the room's props that wait
// for a task or a level.
#include "RoomFixture.h"

#include "engine/Animator.h"
#include "engine/Random.h"
#include "engine/TimelinePlayer.h"
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"
#include "renovation/FunitureAnim.h"
#include "renovation/RoomProps.h"

#include <functional>

namespace roomscreen {
namespace {

// Plays furniture animations in small fixed steps, records what each frame looks like and compares
// chosen frames with expected values. The fixture's helpers build a piece, wait for its rest
// position and sample a run, and a pick rule then finds the frame that matters. Later tests use
// the same fixture for parts driven by one big piece, for props that stay hidden until a task or
// level, and for a skin swapped in a whole room. Time moves only when the engine is stepped, so an
// animation has to be started before sampling begins.
constexpr double kFrame = 0.005;

// Serves both as a recorded frame and as an expected one. In an expected frame a negative scale,
// height or alpha means that value is not checked, while 0 is a real expectation; only for t does
// 0 switch the check off.
struct Sample {
    double t;
    float sx, sy, y, alpha;
};

struct Anims : RoomFixture {
    engine::GameObject* Piece(const std::string& name, bool overrideScale, float scale, float delay = 0) {
        auto* go = engine::GameObject::Create(name);
        // The piece stays inactive until its fields are filled in, so it first wakes with this
        // case's scale and delay instead of the defaults.
        go->SetActive(false);
        go->AddComponent<engine::ui::Image>();
        auto* anim = go->AddComponent<FunitureAnim>();
        anim->OverrideScale = overrideScale;
        anim->Scale = scale;
        anim->delay = delay;
        go->SetActive(true);
        eng->StepFor(0.02, kFrame);  // the rest position is taken 0.01 s after creation
        EXPECT_TRUE(anim->ready());
        return go;
    }
    // Sample i is the state after i steps, because each frame is recorded before the engine moves
    // on; sample 0 is the piece straight after the animation call. The extra sample after the loop
    // catches the effect of the last step, and that is the one Last returns.
    std::vector<Sample> Run(engine::GameObject* go, double seconds) {
        std::vector<Sample> out;
        auto* image = go->GetComponent<engine::ui::Image>();
        for (double t = 0; t <= seconds; t += kFrame) {
            out.push_back({t, go->transform.localScale.x, go->transform.localScale.y, go->transform.localPosition.y,
                           image->color.a});
            eng->Step(kFrame);
        }
        out.push_back({seconds, go->transform.localScale.x, go->transform.localScale.y, go->transform.localPosition.y,
                       image->color.a});
        return out;
    }
};

// The frame a rule picks out of a run.
using Pick = std::function<const Sample&(const std::vector<Sample>&)>;
const Sample& Last(const std::vector<Sample>& s) { return s.back(); }
// Ranks frames by width minus height, so even growth scores nothing: (2.05, 1.95) scores 0.1 while
// (2.1, 2.1) scores 0. When several frames tie, max_element returns the first, which makes the
// time limit in a case apply to the earliest arrival. The result refers into the vector, so the
// run must outlive it.
const Sample& WidestX(const std::vector<Sample>& s) {
    return *std::max_element(s.begin(), s.end(), [](auto& a, auto& b) { return a.sx - a.sy < b.sx - b.sy; });
}
const Sample& TallestY(const std::vector<Sample>& s) {
    return *std::max_element(s.begin(), s.end(), [](auto& a, auto& b) { return a.sy - a.sx < b.sy - b.sx; });
}
// Looks at x alone, which is enough where both axes grow together; the case still checks y
// separately.
const Sample& Biggest(const std::vector<Sample>& s) {
    return *std::max_element(s.begin(), s.end(), [](auto& a, auto& b) { return a.sx < b.sx; });
}
const Sample& Highest(const std::vector<Sample>& s) {
    return *std::max_element(s.begin(), s.end(), [](auto& a, auto& b) { return a.y < b.y; });
}
const Sample& Early(const std::vector<Sample>& s) { return s[2]; }  // 0.01 s in

}  // namespace

// Each row runs one animation on a fresh piece and checks one picked frame. The sizes are offsets
// from the rest scale, not factors: rest 2 peaks at 2.1 and the built-in rest 1.6 peaks at 1.7,
// both 0.1 more. A lead time shifts the whole run, so a delay of 0.5 moves the latest peak from
// 0.84 to 1.34 s.
TEST_F(Anims, ScaleAndPositionOverTime) {
    enum class Op { On, Off, Focus };
    struct Case {
        const char* what;
        Op op;
        bool overrideScale;
        float scale, delay;
        Pick pick;
        Sample want;  // t: the latest time the picked frame may come at (0: any)
    };
    const Case cases[] = {
        // Scale 2: rests at (2, 2), grows to (2.1, 2.1) 0.3 up, then settles.
        {"on: invisible at first", Op::On, true, 2, 0, Early, {0, -1, -1, 0, 0}},
        {"on: grown and raised", Op::On, true, 2, 0, Biggest, {0.84, 2.1f, 2.1f, 0.3f, 1}},
        {"on: settled", Op::On, true, 2, 0, Last, {0, 2, 2, 0, 1}},
        {"on: built-in sizes", Op::On, false, 0, 0, Biggest, {0.84, 1.7f, 1.7f, 0.3f, 1}},
        {"on: built-in rest", Op::On, false, 0, 0, Last, {0, 1.6f, 1.6f, 0, 1}},
        {"on: a lead time", Op::On, true, 2, 0.5f, Biggest, {1.34, 2.1f, 2.1f, 0.3f, 1}},
        // Squash, stretch, then away: invisible 1.75 above the rest position.
        {"off: squashed", Op::Off, true, 2, 0, WidestX, {0.19, 2.05f, 1.95f, 0, 1}},
        {"off: stretched", Op::Off, true, 2, 0, TallestY, {0, 1.95f, 2.05f, -1, -1}},
        {"off: gone", Op::Off, true, 2, 0, Last, {0, 1.95f, 2.05f, 1.75f, 0}},
        {"off: built-in squash", Op::Off, false, 0, 0, WidestX, {0, 1.65f, 1.55f, 0, 1}},
        // The bounce at a quarter pace: 0.35 up, back to rest.
        {"focus: squashed", Op::Focus, true, 2, 0, WidestX, {0, 2.05f, 1.95f, 0, 1}},
        {"focus: jumped", Op::Focus, true, 2, 0, Highest, {0.3, -1, -1, 0.35f, 1}},
        {"focus: back at rest", Op::Focus, true, 2, 0, Last, {0, 2, 2, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* go = Piece("Piece", c.overrideScale, c.scale, c.delay);
        auto* anim = go->GetComponent<FunitureAnim>();
        switch (c.op) {
            case Op::On: anim->AnimOn(); break;
            case Op::Off: anim->AnimOff(); break;
            case Op::Focus: anim->AnimFocus(); break;
        }
        // Two seconds leave room for the delayed row, whose peak may come as late as 1.34 s.
        const auto run = Run(go, 2.0);
        const Sample& s = c.pick(run);
        constexpr float eps = 0.006f;  // a frame's worth of the eased tweens
        // The limit only bounds the frame from above; a peak that comes sooner passes.
        if (c.want.t > 0) {
            EXPECT_LE(s.t, c.want.t);
        }
        if (c.want.sx >= 0) {
            EXPECT_NEAR(s.sx, c.want.sx, eps);
        }
        if (c.want.sy >= 0) {
            EXPECT_NEAR(s.sy, c.want.sy, eps);
        }
        if (c.want.y >= 0) {
            EXPECT_NEAR(s.y, c.want.y, eps);
        }
        if (c.want.alpha >= 0) {
            EXPECT_NEAR(s.alpha, c.want.alpha, eps);
        }
        // Removed at once, so the next row starts without this piece or its running tweens.
        eng->DestroyImmediate(go);
    }
}

TEST_F(Anims, AnimOnEndsOnlyItsOwnTweens) {
    engine::GameObject* go = Piece("Piece", true, 1);
    auto* other = engine::GameObject::Create("Camera");
    // All three tweens last 3 s, so none can finish by itself within the 1.5 s this test runs. One
    // belongs to another object, one to no object and one to the piece, and only the last may be
    // ended by AnimOn.
    auto elsewhere = engine::Tweens::LocalMoveY(other, 500, 3.0);
    auto counter = engine::Tweens::Value(0, 100, 3.0, [](float) {});
    auto own = engine::Tweens::LocalMoveY(go, 900, 3.0);
    go->GetComponent<FunitureAnim>()->AnimOn();
    EXPECT_FALSE(own->IsActive());  // the piece's earlier move gives way
    EXPECT_TRUE(elsewhere->IsActive());
    EXPECT_TRUE(counter->IsActive());
    eng->StepFor(1.5, kFrame);
    // If the earlier move to 900 were still alive, it would fight the animation and the piece
    // would not be back at height 0.
    EXPECT_NEAR(go->transform.localPosition.y, 0, 1e-4);
    EXPECT_GT(other->transform.localPosition.y, 0);
    EXPECT_TRUE(elsewhere->IsActive());
}

TEST_F(Anims, BigFurnitureDrivesItsPartsOnceOrEveryThreeSeconds) {
    auto* big = engine::GameObject::Create("Big");
    // Inactive while the parts are created and listed, so everything wakes together with the list
    // complete.
    big->SetActive(false);
    auto* animator = big->AddComponent<engine::Animator>();
    animator->clips = {engine::AnimClip{"Appear", 1.1f, false, "", "", {}}, engine::AnimClip{"Focus", 0.5f, false, "", "", {}}};
    std::vector<engine::GameObject*> parts;
    auto* bf = big->AddComponent<BigFuniture>();
    for (const char* name : {"Left", "Right"}) {
        auto* part = engine::GameObject::Create(name, big);
        part->AddComponent<engine::ui::Image>();
        bf->funitureAnims.emplace_back(part->AddComponent<FunitureAnim>());
        parts.push_back(part);
    }
    big->SetActive(true);
    // Lets the parts take their rest positions before a clip starts them, as Piece does for a
    // single one.
    eng->StepFor(0.02, kFrame);
    auto alpha = [&](int i) { return parts[static_cast<size_t>(i)]->GetComponent<engine::ui::Image>()->color.a; };

    animator->Play("Appear");  // the piece's clip starts every part
    // Two frames are enough to see the start: a part that has begun to appear is invisible first,
    // so alpha 0 shows that the clip reached both parts.
    eng->StepFor(0.01, kFrame);
    EXPECT_EQ(alpha(0), 0);
    EXPECT_EQ(alpha(1), 0);
    eng->StepFor(1.5, kFrame);
    EXPECT_NEAR(alpha(0), 1, 1e-4);
    // The parts set no scale of their own, so they settle at the built-in 1.6.
    EXPECT_NEAR(parts[1]->transform.localScale.x, 1.6f, 1e-4);

    bf->PlayAnimOnLoop();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A round steps 2.99 s against a loop of 3 s. The parts are therefore seen invisible at
        // about 0.02, 3.01 and 6.00 s, just as they restart, and fully shown at about 2.99, 5.98
        // and 8.97 s, just before the next restart. More rounds would drift ahead of the loop and
        // fail.
        eng->StepFor(0.02, kFrame);
        EXPECT_EQ(alpha(1), 0) << "each round starts the parts again";
        eng->StepFor(2.97, kFrame);
        EXPECT_NEAR(alpha(1), 1, 1e-4);
    }

    animator->SetBool("isFocus", true);
    // Clears the flag set above but must leave the animator running.
    bf->SetBoolFalse();
    EXPECT_FALSE(animator->GetBool("isFocus"));
    EXPECT_TRUE(animator->enabled());
}

// WithLevel chooses which condition counts, and the other one is ignored. Level 10 at player level
// 9 stays hidden although the task is done, and at level 10 it shows although the task is open.
// Without WithLevel, a done task shows the prop at player level 1, and an open one hides it even
// at level 50.
TEST_F(Anims, PropsWaitForTheirTaskOrLevel) {
    struct Case {
        const char* what;
        bool withLevel;
        int level;
        int playerLevel;
        bool taskDone;
        bool shown;
    };
    const Case cases[] = {
        {"level 10 at level 9", true, 10, 9, true, false},
        {"level 10 at level 10", true, 10, 10, false, true},
        {"task done", false, 10, 1, true, true},
        {"task open", false, 0, 50, false, false},
    };
    // The pauses are random; a fixed seed makes every run of the test see the same ones.
    engine::Random::Instance().Seed(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data().Level = c.playerLevel;
        data().DoneTasks = c.taskDone ? std::vector<std::string>{"0_1_1"} : std::vector<std::string>{};

        auto* plain = engine::GameObject::Create("Sign");
        // This object is already active when its fields are set, so the row's values count only
        // because the condition is judged after AddComponent has returned.
        auto* unlock = plain->AddComponent<UnlockWithTask>();
        unlock->WithLevel = c.withLevel;
        unlock->Level = c.level;

        auto* prop = engine::GameObject::Create("Steam");
        prop->SetActive(false);
        auto* animator = prop->AddComponent<engine::Animator>();
        animator->clips = {engine::AnimClip{"Puff", 1.0f, false, "", "", {}}};
        auto* player = prop->AddComponent<engine::TimelinePlayer>();
        player->clip = "Puff";
        auto* timeline = prop->AddComponent<InteractiveTimeLine>();
        timeline->WithLevel = c.withLevel;
        timeline->Level = c.level;
        prop->SetActive(true);

        // Within the longest first pause the timeline has begun.
        bool played = false;
        for (double t = 0; t < 5.5; t += 0.02) {
            eng->Step(0.02);
            // Remembers any playing frame, since the timeline may be back in a pause when the loop
            // ends.
            played = played || player->playing();
        }
        EXPECT_EQ(plain->activeSelf(), c.shown);
        EXPECT_EQ(prop->activeSelf(), c.shown);
        EXPECT_EQ(timeline->active(), c.shown);
        EXPECT_EQ(played, c.shown);
        eng->DestroyImmediate(plain);
        eng->DestroyImmediate(prop);
    }
}

TEST_F(Anims, TheTimelinePlaysInBurstsWithPausesOfAtMostFiveSeconds) {
    engine::Random::Instance().Seed(11);
    // The prop waits for this task; without it the timeline would stay hidden and never play.
    data().DoneTasks = {"0_1_1"};
    auto* prop = engine::GameObject::Create("Steam");
    prop->SetActive(false);
    auto* animator = prop->AddComponent<engine::Animator>();
    animator->clips = {engine::AnimClip{"Puff", 1.0f, true, "", "", {}}};
    auto* player = prop->AddComponent<engine::TimelinePlayer>();
    player->clip = "Puff";
    prop->AddComponent<InteractiveTimeLine>();
    prop->SetActive(true);
    // Runs of play and of pause over a minute.
    std::vector<std::pair<bool, double>> runs;
    for (double t = 0; t < 60; t += 0.01) {
        eng->Step(0.01);
        const bool p = player->playing();
        // Opens a new run only when the state changes, so neighbouring runs alternate between play
        // and pause. Each frame adds its 0.01 s to the current run.
        if (runs.empty() || runs.back().first != p) runs.push_back({p, 0});
        runs.back().second += 0.01;
    }
    // Guards the loop below, which would check nothing on a list of one or two runs. A burst and
    // its pause take about 6 s at most, so a minute holds well over eight runs.
    ASSERT_GT(runs.size(), 8u);
    for (size_t i = 1; i + 1 < runs.size(); ++i) {  // the first and the last run are cut by the window
        if (runs[i].first) EXPECT_NEAR(runs[i].second, 0.98, 0.03) << i;
        else EXPECT_LE(runs[i].second, 5.02) << i;
    }
}

TEST_F(Anims, ANewSkinAtALevelUpGrowsInAndTheOldOneFloatsAway) {
    DecorationState& state = *decorations->GetDecorationState(112);
    // Set before the room is built, so the room comes up showing skin 1 and the message has
    // something to replace.
    state.SetSkin(1);
    Room();
    Frames(0.1);
    engine::GameObject* old = piece(112)->activeSkin.Get();
    Send(Message(QelMessageType::OnChangeFurnitureSkin, {112, 2, true, true}));
    float oldHighest = 0;
    float newBiggest = 0, newHighest = 0;
    engine::Handle<engine::GameObject> oldHandle(old);
    for (double t = 0; t < 3; t += 0.01) {
        eng->Step(0.01);
        // The old skin is destroyed during this loop, so it is reached through the handle and not
        // the raw pointer.
        if (oldHandle) oldHighest = std::max(oldHighest, oldHandle.Get()->transform.localPosition.y);
        // Until the new skin exists, activeSkin may still give the old one, whose rise to 175
        // would spoil the new skin's peak of 30.
        if (auto* made = piece(112)->activeSkin.Get(); made && made != old) {
            newBiggest = std::max(newBiggest, made->transform.localScale.x);
            newHighest = std::max(newHighest, made->transform.localPosition.y);
        }
    }
    EXPECT_FALSE(oldHandle);                     // gone once it has floated away
    // The old skin goes away at the top of its rise, so the last height seen may fall a little
    // short; anything above 157.5 is accepted.
    EXPECT_GT(oldHighest, 0.9f * 175);           // 1.75 room units up
    EXPECT_NEAR(newBiggest, 1.1f, 0.01f);       // grown a tenth past its rest size
    EXPECT_NEAR(newHighest, 30, 1);              // 0.3 room units up
    engine::GameObject* made = piece(112)->activeSkin.Get();
    EXPECT_NEAR(made->transform.localPosition.y, 0, 1e-3);
    EXPECT_NEAR(made->GetComponent<engine::ui::Image>()->color.a, 1, 1e-3);
}

}  // namespace roomscreen

namespace roomscreen {

// The room's big piece: the cabinet of spot 101 with a plant on its top, driven together by its clips.
TEST_F(Anims, TheBigCabinetGrowsInPartByPartFromItsTemplate) {
    engine::Files::SetDataPath(MERGE_DATA_DIR);
    // Templates cached from another data path would otherwise be used in place of the ones just
    // pointed to.
    engine::Templates::ClearCache();
    for (int skin = 1; skin <= 3; ++skin) {
        SCOPED_TRACE(skin);
        engine::GameObject* piece = engine::Templates::InstantiateOrThrow("ResDeco_1_101_" + std::to_string(skin));
        // As with single pieces, the rest positions must be taken before the clip starts the
        // parts.
        eng->StepFor(0.02, kFrame);
        engine::GameObject* body = piece->Find("Body");
        engine::GameObject* plant = piece->Find("Plant");
        ASSERT_EQ(piece->GetComponent<BigFuniture>()->funitureAnims.size(), 2u);
        piece->GetComponent<engine::Animator>()->Play("Appear");
        double bodyPeak = 0, plantPeak = 0;
        float bodyBiggest = 0, plantBiggest = 0;
        for (double t = 0; t < 1.5; t += kFrame) {
            eng->Step(kFrame);
            // The strict comparison keeps the time of the first frame at the greatest size, so a
            // peak held for several frames does not move it. Both parts are timed on the same
            // clock, so any constant offset drops out of their difference.
            if (body->transform.localScale.x > bodyBiggest) bodyBiggest = body->transform.localScale.x, bodyPeak = t;
            if (plant->transform.localScale.x > plantBiggest) plantBiggest = plant->transform.localScale.x, plantPeak = t;
        }
        EXPECT_NEAR(bodyBiggest, 1.1f, 0.006f);
        EXPECT_NEAR(plantBiggest, 1.1f, 0.006f);
        // 0.2 s is 40 frames here, and the tolerance allows four of them.
        EXPECT_NEAR(plantPeak - bodyPeak, 0.2, 0.02);  // the plant's lead time
        EXPECT_NEAR(plant->GetComponent<engine::ui::Image>()->color.a, 1, 1e-4);
        EXPECT_NEAR(body->transform.localPosition.y, 0, 1e-3);
        eng->DestroyImmediate(piece);
    }
}

}  // namespace roomscreen
