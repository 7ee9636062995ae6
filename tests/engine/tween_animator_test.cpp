/*
 * Drives tweens, the animator and the state machine, the first two with a fake clock, so a test
 * decides exactly how much time passes. Tweens and clips change the object's transform as Run
 * steps the engine, and the checks read it back between runs. Callbacks are collected in counters
 * or lists to show how often and in which order they fire. The state machine test needs no engine
 * and calls Update itself.
 */
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StateMachine.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

using namespace engine;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(std::make_unique<FakeClock>());
        ui::Screen::SetSize(1080, 1920);
        go = GameObject::Create("Thing");
    }
    void Run(double seconds) { engine_->StepFor(seconds, 0.01); }
    std::unique_ptr<Engine> engine_;
    GameObject* go = nullptr;
};

TEST_F(TweenTest, GameTimeFreezesAtTimeScaleZeroRealTimeDoesNot) {
    auto* other = GameObject::Create("Other");
    Tweens::AnchorPosY(go, 100, 1)->SetEase(Ease::Linear);
    Tweens::AnchorPosY(other, 100, 1)->SetEase(Ease::Linear).SetRealTime();
    engine_->SetTimeScale(0);
    Run(0.5);
    EXPECT_FLOAT_EQ(go->transform.anchoredPosition.y, 0);
    // Half a second of real time at 100 units per second gives 50; one step of 10 ms is 1 unit,
    // which the tolerance of 1.5 covers.
    EXPECT_NEAR(other->transform.anchoredPosition.y, 50, 1.5);
    engine_->SetTimeScale(1);
    Run(1.1);
    EXPECT_FLOAT_EQ(go->transform.anchoredPosition.y, 100);
    EXPECT_FLOAT_EQ(other->transform.anchoredPosition.y, 100);
}

TEST_F(TweenTest, DelayEaseAndCompletionCallback) {
    int done = 0;
    Tweens::Scale(go, 2, 0.5)->SetDelay(0.5).SetEase(Ease::InQuad).OnComplete([&] { ++done; });
    Run(0.45);
    EXPECT_FLOAT_EQ(go->transform.localScale.x, 1);
    Run(0.3);  // 0.25 s into the tween: eased 0.25
    // Halfway through, InQuad gives 0.5 * 0.5 = 0.25, and 1 + 0.25 * (2 - 1) = 1.25.
    EXPECT_NEAR(go->transform.localScale.x, 1.25, 0.05);
    Run(0.5);
    EXPECT_FLOAT_EQ(go->transform.localScale.x, 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// The timeline is: move from 0 to 0.5 s, grow beside it from 0 to 0.25 s, the callback at 0.5 s,
// and the size change from 0.5 to 1 s. Join starts together with the tween appended last and adds
// no time when it is shorter, so the total is 1 s and not 1.25.
TEST_F(TweenTest, SequenceAppendsJoinsAndCallsBack) {
    std::vector<std::string> order;
    auto seq = Tweens::NewSequence();
    auto move = Tweens::AnchorPosY(go, 100, 0.5);
    (void)(move->SetEase(Ease::Linear).OnComplete([&] { order.push_back("move"); }), 0);
    seq->Append(move);
    auto grow = Tweens::Scale(go, 3, 0.25);
    grow->SetEase(Ease::Linear);
    seq->Join(grow);
    seq->AppendCallback([&] { order.push_back("callback"); });
    seq->Append(Tweens::Size(go, {10, 10}, 0.5));
    seq->OnComplete([&] { order.push_back("done"); });
    EXPECT_DOUBLE_EQ(seq->duration(), 1.0);
    Run(0.3);
    EXPECT_FLOAT_EQ(go->transform.localScale.x, 3);
    EXPECT_LT(go->transform.anchoredPosition.y, 100);
    EXPECT_FLOAT_EQ(go->transform.sizeDelta.x, 100);  // not started yet
    Run(0.8);
    EXPECT_EQ(order, (std::vector<std::string>{"move", "callback", "done"}));
    EXPECT_FLOAT_EQ(go->transform.sizeDelta.x, 10);
}

TEST_F(TweenTest, KillByTargetOrIdAndDestroyedTargetsEndSilently) {
    int completed = 0;
    auto* image = go->AddComponent<ui::Image>();
    Tweens::Fade(image, 0, 1)->OnComplete([&] { ++completed; });
    Tweens::Scale(go, 2, 1)->SetId("pulse");
    EXPECT_EQ(Tweens::Kill(go), 2) << "an object's kill also ends its components' tweens";
    EXPECT_EQ(Tweens::Kill("pulse"), 0);

    Tweens::Scale(go, 2, 1)->SetId("pulse").OnComplete([&] { ++completed; });
    // With true the tween jumps to its end value and calls OnComplete, while the plain kill above
    // left the counter at 0.
    EXPECT_EQ(Tweens::Kill("pulse", true), 1);
    EXPECT_FLOAT_EQ(go->transform.localScale.x, 2);
    EXPECT_EQ(completed, 1);

    Tweens::Scale(go, 5, 1)->OnComplete([&] { ++completed; });
    Run(0.1);
    // Destroying the target ends its tween without calling OnComplete, so the counter stays at 1
    // although the run outlasts the tween's second.
    Engine::Get().Destroy(go);
    Run(1.5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, YoyoLoopsPunchAndPathEndWhereTheyShould) {
    Tweens::AnchorPosY(go, 10, 0.5)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Run(0.5);
    EXPECT_NEAR(go->transform.anchoredPosition.y, 10, 0.3);
    Run(0.6);
    EXPECT_FLOAT_EQ(go->transform.anchoredPosition.y, 0);

    float maxScale = 1;
    // A punch returns to its starting scale, so the peak has to be caught on each update; the end
    // value alone would not show that anything moved.
    Tweens::PunchScale(go, {0.5f, 0.5f, 0}, 0.5, 4, 0.5f)->OnUpdate([&] { maxScale = std::max(maxScale, go->transform.localScale.x); });
    Run(0.6);
    EXPECT_GT(maxScale, 1.2f);
    EXPECT_FLOAT_EQ(go->transform.localScale.x, 1);

    // Starts far above any distance on the screen so that the first update replaces it; the
    // smallest distance shows that the path really runs by p1 and not straight to p2.
    float passedP1 = 1e9f;
    const Vec2 start = ui::WorldPosition(*go), p1{800, 1400}, p2{100, 1700};
    Tweens::Path(go, p1, p2, 1)->SetEase(Ease::Linear).OnUpdate([&] {
        passedP1 = std::min(passedP1, (ui::WorldPosition(*go) - p1).Length());
    });
    Run(1.1);
    EXPECT_LT(passedP1, 15);
    EXPECT_NEAR(ui::WorldPosition(*go).x, p2.x, 0.01);
    EXPECT_NEAR(ui::WorldPosition(*go).y, p2.y, 0.01);
    (void)start;
}

TEST_F(TweenTest, JumpArcsAboveTheLineAndRotateByAdds) {
    const Vec2 start = ui::WorldPosition(*go), end = start + Vec2{300, 0};
    float highest = start.y;
    Tweens::Jump(go, end, 100, 1, 1)->SetEase(Ease::Linear).OnUpdate([&] { highest = std::max(highest, ui::WorldPosition(*go).y); });
    // RotateBy adds to the rotation found at the start, and the result is not wrapped: 30 + 360 =
    // 390.
    go->transform.localRotation = 30;
    Tweens::RotateBy(go, 360, 1);
    Run(0.5);
    EXPECT_NEAR(ui::WorldPosition(*go).y, start.y + 100, 1);
    Run(0.6);
    EXPECT_NEAR(highest, start.y + 100, 1);
    EXPECT_NEAR(ui::WorldPosition(*go).x, end.x, 0.01);
    EXPECT_NEAR(ui::WorldPosition(*go).y, end.y, 0.01);
    EXPECT_FLOAT_EQ(go->transform.localRotation, 390);
}

TEST_F(TweenTest, AnimatorPlaysClipsTriggersAndEndEvents) {
    auto* anim = go->AddComponent<Animator>();
    // The clip plays for 0.5 s and then hands over to Idle, the last name given here. Its two keys
    // take the scale from 0 to 1, so 0.26 s in it is about 0.5.
    AnimClip appear{"Appear", 0.5f, false, "", "Idle", {}};
    appear.keys.push_back({0, Ease::Linear, Vec2{0, 0}, std::nullopt, std::nullopt, std::nullopt});
    appear.keys.push_back({0.5f, Ease::Linear, Vec2{1, 1}, std::nullopt, std::nullopt, std::nullopt});
    AnimClip idle{"Idle", 1, true, "", "", {}};
    AnimClip disappear{"Disappear", 0.5f, false, "Disable", "", {}};
    disappear.keys.push_back({0.5f, Ease::Linear, Vec2{0, 0}, std::nullopt, std::nullopt, std::nullopt});
    anim->clips = {appear, idle, disappear};
    anim->transitions = {{"", "Close", "Disappear"}};
    // Set after AddComponent and still played with its start reported, so the default clip begins
    // in a later step and not when the component is added.
    anim->defaultClip = "Appear";
    std::vector<std::string> ended, entered;
    anim->onClipEnd.AddListener([&](const std::string& c) { ended.push_back(c); });
    anim->onClipStart.AddListener([&](const std::string& c) { entered.push_back(c); });
    Run(0.26);
    EXPECT_EQ(anim->currentClip(), "Appear");
    EXPECT_NEAR(go->transform.localScale.x, 0.5, 0.05);
    Run(0.3);
    EXPECT_EQ(anim->currentClip(), "Idle");
    EXPECT_EQ(ended, std::vector<std::string>{"Appear"});
    EXPECT_EQ(entered, (std::vector<std::string>{"Appear", "Idle"}));

    LogCapture log;
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_TRUE(log.Contains("Nope"));
    EXPECT_EQ(anim->currentClip(), "Idle");

    // Frozen game time: a scaled animator waits; an unscaled one plays on.
    engine_->SetTimeScale(0);
    // The trigger switches the clip at once even with time frozen; only its progress waits, so no
    // end is reported until unscaledTime is set.
    anim->SetTrigger("Close");
    EXPECT_EQ(anim->currentClip(), "Disappear");
    EXPECT_FLOAT_EQ(anim->currentClipLength(), 0.5f);
    EXPECT_EQ(anim->currentTag(), "Disable");
    Run(1);
    EXPECT_EQ(ended.size(), 1u);
    anim->unscaledTime = true;
    Run(0.6);
    EXPECT_EQ(ended.back(), "Disappear");
    EXPECT_FLOAT_EQ(go->transform.localScale.x, 0);
}

TEST_F(TweenTest, AnimatorSeeksAClipAtANormalisedTimeAndHoldsItAtSpeedZero) {
    auto* anim = go->AddComponent<Animator>();
    // A length of 2 tells a normalised time from seconds: Play at 0.25 must give scale 0.25, where
    // 0.25 s would give 0.125.
    AnimClip scroll{"scroll", 2, false, "", "", {}};
    scroll.keys.push_back({0, Ease::Linear, Vec2{0, 0}, std::nullopt, std::nullopt, std::nullopt});
    scroll.keys.push_back({2, Ease::Linear, Vec2{1, 1}, std::nullopt, std::nullopt, std::nullopt});
    AnimClip spin{"spin", 1, true, "", "", {}};
    spin.keys.push_back({0, Ease::Linear, std::nullopt, std::nullopt, std::nullopt, 0.0f});
    spin.keys.push_back({1, Ease::Linear, std::nullopt, std::nullopt, std::nullopt, 360.0f});
    anim->clips = {scroll, spin};
    anim->speed = 0;
    int entered = 0;
    anim->onClipStart.AddListener([&](const std::string&) { ++entered; });
    struct Case {
        const char* clip;
        float at, scale, rotation, normalised;
    };
    // A plain clip stops at its ends; a looping one wraps; a seek within the clip enters it once.
    for (const Case& c : {Case{"scroll", 0.25f, 0.25f, 0, 0.25f}, Case{"scroll", 0.75f, 0.75f, 0, 0.75f},
                          Case{"scroll", -3, 0, 0, 0}, Case{"scroll", 7, 1, 0, 1}, Case{"spin", 1.25f, 1, 90, 0.25f},
                          Case{"spin", -0.25f, 1, 270, 0.75f}}) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.at));
        // Scroll clamps, so -3 becomes 0 and 7 becomes 1. Spin loops, so 1.25 wraps to 0.25 of a
        // turn, 90 degrees, and -0.25 wraps to 0.75, 270 degrees.
        ASSERT_TRUE(anim->Play(c.clip, c.at));
        EXPECT_NEAR(anim->normalizedTime(), c.normalised, 1e-4);
        if (std::string(c.clip) == "scroll") {
            EXPECT_NEAR(go->transform.localScale.x, c.scale, 1e-4);
        } else {
            EXPECT_NEAR(go->transform.localRotation, c.rotation, 1e-3);
        }
        Run(0.5);  // speed 0: the look stays where it was put
        EXPECT_NEAR(anim->normalizedTime(), c.normalised, 1e-4);
    }
    EXPECT_EQ(entered, 2);  // scroll and spin, nothing for the seeks inside them
    EXPECT_FALSE(anim->Play("none", 0.5f));
}

TEST(StateMachineTest, EnterUpdateExitAndUnknownStates) {
    std::vector<std::string> log;
    StateMachine sm;
    auto state = [&](const std::string& n) {
        // The name is captured by value because the callbacks run after this helper has returned;
        // the log is captured by reference so that all states write to one list.
        return StateMachine::State{[&log, n] { log.push_back("enter " + n); }, [&log, n] { log.push_back("update " + n); },
                                   [&log, n] { log.push_back("exit " + n); }};
    };
    sm.AddState("A", state("A"));
    auto b = state("B");
    b.enter = [&] {
        log.push_back("enter B");
        sm.ChangeState("A");  // runs after B's enter returns
    };
    sm.AddState("B", b);
    EXPECT_TRUE(sm.ChangeState("A"));
    sm.Update();
    // The call succeeds although the machine ends up in A: B is entered, its own request then
    // runs, and B is left without an update.
    EXPECT_TRUE(sm.ChangeState("B"));
    LogCapture capture;
    EXPECT_FALSE(sm.ChangeState("C"));
    EXPECT_TRUE(capture.Contains("C"));
    EXPECT_EQ(sm.current(), "A");
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "update A", "exit A", "enter B", "exit B", "enter A"}));
}
