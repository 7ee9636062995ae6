// What an overlay that points at one thing needs of the engine: a dark layer whose hole lets taps
// through to its target, lifting a target above it and back, a machine of steps, and text that
// reveals itself character by character on game or real time.
#include "engine/StateMachine.h"
#include "engine/Routine.h"
#include "engine/ui/Spotlight.h"
#include "engine/ui/TextReveal.h"
#include "engine/ui/Widgets.h"
#include "ui_test_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Press and release at one point, with no move or frame between them.
void Tap(Vec2 at) {
    EventSystem::Current().PointerDown(at);
    EventSystem::Current().PointerUp(at);
}
}  // namespace

TEST_F(UiTest, TheHoleOfTheMaskLetsTapsThroughToItsTargetOnly) {
    auto* target = Box("Target", canvas, -300, 0);
    auto* other = Box("Other", canvas, 300, 0);
    int targetTaps = 0, otherTaps = 0;
    target->AddComponent<Button>()->onClick.AddListener([&] { ++targetTaps; });
    other->AddComponent<Button>()->onClick.AddListener([&] { ++otherTaps; });

    // Order 200 places the overlay above the fixture's canvas, so without a hole every tap would
    // stop at the mask.
    auto* overlay = MakeCanvas("Overlay", 200);
    auto* dim = GameObject::Create("Dim", overlay);
    dim->transform.anchorMin = {0, 0};
    dim->transform.anchorMax = {1, 1};
    auto* mask = dim->AddComponent<HoleMask>();
    mask->color = {0, 0, 0, 0.7f};
    // The mask holds a handle to the target, which the test later destroys while the mask lives
    // on.
    mask->hole = Handle<GameObject>(target);
    mask->padding = 10;
    Step();

    Tap(At(-300, 0));
    // Off centre by 95 units, to show that the opening covers the target's width and not just its
    // middle.
    Tap(At(-300 + 95, 0));
    Tap(At(300, 0));
    Tap(At(0, 600));
    EXPECT_EQ(targetTaps, 2);
    EXPECT_EQ(otherTaps, 0) << "the mask swallows every tap outside its hole";

    // The hole follows the target; without one the whole screen is covered.
    target->transform.anchoredPosition = {0, -500};
    // The hole is checked after a frame has run, once the target's new position is in place.
    Step();
    Tap(At(0, -500));
    EXPECT_EQ(targetTaps, 3);
    // With its target gone the mask has no hole rectangle left, so it closes. The tap at the old
    // spot and the one on the other button are both swallowed.
    Engine::Get().Destroy(target);
    Step();
    Tap(At(0, -500));
    Tap(At(300, 0));
    EXPECT_EQ(otherTaps, 0);
    EXPECT_FALSE(mask->HoleWorldRect());
}

// Two cases: an object without a canvas, where Raise has to add one, and an object with its own
// canvas, whose settings Raise borrows and Lower must give back.
TEST_F(UiTest, ARaisedObjectTakesTapsAboveTheMaskAndLowersToWhatItWas) {
    auto* plain = Box("Plain", canvas, -300, 0);
    auto* layered = Box("Layered", canvas, 300, 0);
    auto* own = layered->AddComponent<Canvas>();
    own->sortingOrder = 5;
    int plainTaps = 0, layeredTaps = 0;
    plain->AddComponent<Button>()->onClick.AddListener([&] { ++plainTaps; });
    layered->AddComponent<Button>()->onClick.AddListener([&] { ++layeredTaps; });
    auto* overlay = MakeCanvas("Overlay", 200);
    // The box has no size of its own; the stretched anchors below make it fill the overlay, so it
    // takes every tap that is not raised above it.
    auto* dim = Box("Dim", overlay, 0, 0, 0, 0);
    dim->transform.anchorMin = {0, 0};
    dim->transform.anchorMax = {1, 1};

    Raise(*plain, 219);
    Raise(*layered, 219);
    Raise(*layered, 220);  // a second lift only changes the order
    Step();
    EXPECT_TRUE(IsRaised(*plain));
    EXPECT_EQ(own->sortingOrder, 220);
    // Both objects are above 200 now, one at 219 and one at 220, so the taps reach their buttons
    // and not the dark layer.
    Tap(At(-300, 0));
    Tap(At(300, 0));
    EXPECT_EQ(plainTaps, 1);
    EXPECT_EQ(layeredTaps, 1);

    Lower(*plain);
    Lower(*layered);
    Step();
    EXPECT_FALSE(IsRaised(*plain));
    EXPECT_EQ(plain->GetComponent<Canvas>(), nullptr) << "what Raise added goes";
    EXPECT_EQ(plain->GetComponent<GraphicRaycaster>(), nullptr);
    ASSERT_EQ(layered->GetComponent<Canvas>(), own) << "the object's own canvas stays";
    EXPECT_FALSE(own->overrideSorting);
    // The order from before the first lift comes back. Had the second Raise stored the value it
    // found, this would be 219.
    EXPECT_EQ(own->sortingOrder, 5);
    Tap(At(-300, 0));
    Tap(At(300, 0));
    // The sum is still the one tap each from before, so neither of the last two got through.
    EXPECT_EQ(plainTaps + layeredTaps, 2) << "back under the mask";
}

TEST_F(UiTest, AStepMachineWalksItsChildrenInOrderAndStaysOnTheLast) {
    auto* root = GameObject::Create("Tutorial");
    // The root stays inactive while the steps and the machine are added, so the machine starts
    // only when everything is in place.
    root->SetActive(false);
    for (const char* n : {"A", "B", "C"}) GameObject::Create(n, root);
    auto* machine = root->AddComponent<StepMachine>();
    root->SetActive(true);
    // Joins the names of the active steps, so a result such as "AB" would show that two steps were
    // on at once.
    auto active = [&] {
        std::string s;
        for (const auto& c : root->children())
            if (c->activeSelf()) s += c->name;
        return s;
    };
    EXPECT_EQ(active(), "") << "no default step: nothing until the first advance";
    machine->Next();
    EXPECT_EQ(active(), "A");
    machine->Next();
    machine->Next();
    EXPECT_EQ(active(), "C");
    machine->Next();
    EXPECT_EQ(active(), "C") << "no wrap-around, no exit";
    // Three steps have the indices 0 to 2, so 3 is the first one out of range. A refused jump
    // returns false and leaves C active.
    EXPECT_FALSE(machine->GoTo(3));
    EXPECT_FALSE(machine->GoTo(-1));
    EXPECT_EQ(active(), "C") << "a jump past the last step changes nothing";
    EXPECT_TRUE(machine->GoTo(0));
    EXPECT_EQ(active(), "A");

    auto* other = GameObject::Create("Other");
    other->SetActive(false);
    // Both steps are switched on by hand, so the machine must itself turn off the one that is not
    // the default.
    for (const char* n : {"A", "B"}) GameObject::Create(n, other)->SetActive(true);
    // Set before the root is activated, since the machine reads it when it starts.
    other->AddComponent<StepMachine>()->defaultStep = 1;
    other->SetActive(true);
    EXPECT_FALSE(other->children()[0]->activeSelf());
    EXPECT_TRUE(other->children()[1]->activeSelf()) << "the default step is entered at start";
    // The machine can be found from one of its steps, even from an inactive one.
    EXPECT_EQ(StepMachine::Of(*other->children()[0]), other->GetComponent<StepMachine>());
}

namespace {
// Holds one line of text with its reveal and counts the completion events. Make replaces label and
// reveal but does not reset completions, so a test that calls it again must do that itself.
struct RevealTest : UiTest {
    Text* label = nullptr;
    VertexRevealAnimation* reveal = nullptr;
    int completions = 0;
    void Make(const std::string& text, bool realTime) {
        auto* go = GameObject::Create("Line", canvas);
        label = go->AddComponent<Text>();
        label->text = text;
        reveal = go->AddComponent<VertexRevealAnimation>();
        reveal->realTime = realTime;
        reveal->OnCompleteAnimationFadeIn.AddListener([this] { ++completions; });
    }
    // Moves time by one reveal step (0.24 s at the default speed) in small frames.
    void OneStep() { engine_->StepFor(reveal->StepSeconds(), 0.02); }
};
}  // namespace

// Each step adds 25 of 255 to a character's alpha: 25 after the first, 250 after the tenth, and
// 275 after the eleventh, which is cut to 255. The second character runs one step behind, so "ab"
// needs twelve steps in all.
TEST_F(RevealTest, EachCharacterTakesElevenStepsAndTheRevealCompletesOnce) {
    Make("ab", false);
    reveal->StartAnimateVertexFadeInColors();
    EXPECT_NEAR(label->CharacterAlpha(0), 25 / 255.0f, 1e-4) << "the first step runs at once";
    EXPECT_FLOAT_EQ(label->CharacterAlpha(1), 0);
    // Nine more steps make ten, counting the one that ran inside the start call.
    for (int i = 0; i < 9; ++i) OneStep();
    EXPECT_NEAR(label->CharacterAlpha(0), 250 / 255.0f, 1e-4) << "after ten steps";
    OneStep();
    EXPECT_FLOAT_EQ(label->CharacterAlpha(0), 1) << "the eleventh is clamped to full";
    EXPECT_LT(label->CharacterAlpha(1), 1);
    EXPECT_EQ(completions, 0);
    OneStep();
    EXPECT_EQ(completions, 1) << "the second character started one step later";
    // Keeps time running after the end, to show that the event is not raised again.
    for (int i = 0; i < 5; ++i) OneStep();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(reveal->IsFadingIn());
}

TEST_F(RevealTest, StoppingHalfwayShowsEverythingAndRaisesTheEventOnce) {
    Make("Hello there", false);
    reveal->StartAnimateVertexFadeInColors();
    // Five steps have run, so even the first character is only at 125 of 255 when the reveal is
    // stopped.
    for (int i = 0; i < 4; ++i) OneStep();
    reveal->StopAnimateVertexFadeInColors();
    for (int i = 0; i < label->characterCount(); ++i) EXPECT_FLOAT_EQ(label->CharacterAlpha(i), 1);
    reveal->StopAnimateVertexFadeInColors();
    // Long enough for a reveal that was still running to go on and raise a second event. Neither
    // this nor the second stop adds one.
    for (int i = 0; i < 30; ++i) OneStep();
    EXPECT_EQ(completions, 1);
}

// With nothing to fade in, the event comes from within the start call, with no frame stepped. Code
// that waits for the event therefore also gets past an empty line.
TEST_F(RevealTest, ATextWithoutVisibleCharactersCompletesAtOnce) {
    for (const char* text : {"", "   ", " \n "}) {
        // The counter is shared by the three passes, so it starts again from zero for each text.
        completions = 0;
        Make(text, false);
        reveal->StartAnimateVertexFadeInColors();
        EXPECT_EQ(completions, 1) << "'" << text << "'";
    }
}

TEST_F(RevealTest, ARealTimeRevealRunsWhileGameTimeIsFrozenAndAGameTimeOneWaits) {
    Make("Hi", true);
    auto* frozen = GameObject::Create("Frozen", canvas)->AddComponent<Text>();
    frozen->text = "Hi";
    auto* gameTime = frozen->gameObject().AddComponent<VertexRevealAnimation>();
    int gameTimeDone = 0;
    gameTime->OnCompleteAnimationFadeIn.AddListener([&] { ++gameTimeDone; });
    engine_->SetTimeScale(0);
    reveal->StartAnimateVertexFadeInColors();
    gameTime->StartAnimateVertexFadeInColors();
    // Two characters need twelve steps. The first runs at once and the other eleven take 11 x 0.24
    // = 2.64 s, so 5 s is enough for the real-time one.
    engine_->StepFor(5, 0.02);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(gameTimeDone, 0);
    // The first step belongs to the start call and needs no time to pass, so the waiting text
    // stands at one step and not at zero.
    EXPECT_NEAR(frozen->CharacterAlpha(0), 25 / 255.0f, 1e-4);
    engine_->SetTimeScale(1);
    engine_->StepFor(5, 0.02);
    EXPECT_EQ(gameTimeDone, 1);
}

TEST_F(UiTest, TheLoadingDotsGrowToThreeAndShrinkBack) {
    auto* go = GameObject::Create("Loading", canvas);
    go->SetActive(false);
    auto* label = go->AddComponent<Text>();
    auto* dots = go->AddComponent<TextAnimation>();
    // Seconds for each frame of the dots; set while the object is inactive, so it holds from the
    // first frame.
    dots->Time = 0.5f;
    go->SetActive(true);
    engine_->StepFor(0.25, 0.05);  // sample between two frames of the dots
    std::vector<std::string> seen;
    for (int i = 0; i < 9; ++i) {
        seen.push_back(label->text);
        engine_->StepFor(0.5, 0.05);
    }
    // Spaces pad each text to ten characters, so its length does not change with the dots. A cycle
    // runs 0, 1, 2, 3, 2, 1, 0 and the next begins with 0 again, which is why the seventh and
    // eighth samples are equal.
    const std::vector<std::string> want = {"Loading   ", "Loading.  ", "Loading.. ", "Loading...", "Loading.. ",
                                           "Loading.  ", "Loading   ", "Loading   ", "Loading.  "};
    EXPECT_EQ(seen, want);
    dots->OnHide();
    // Two seconds is four frames of the dots, in any of which a running animation would have
    // written the text again.
    engine_->StepFor(2, 0.05);
    EXPECT_EQ(label->text, "") << "hidden until the next show";
    // The new text appears at once, without a step, and starts with no dots.
    dots->SetText("Saving");
    EXPECT_EQ(label->text, "Saving   ");
}
