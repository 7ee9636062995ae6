// Story pages (typed out, completed by a first tap, turned by the next), the skip that leaves a
// paused dialog step behind, the level-up overlay's gated taps, the panel forwarders without their
// panel, and which story names a level record may carry.
#include "GameFixture.h"

#include "engine/Localization.h"
#include "engine/StateMachine.h"
#include "engine/Templates.h"
#include "engine/ui/TextReveal.h"
#include "progression/PanelTutorials.h"
#include "progression/ProgressionServices.h"
#include "progression/StoryState.h"
#include "progression/TutorialSteps.h"
#include "progression/Tutorials.h"

#include <string>

using namespace game;
using engine::GameObject;

namespace {

// Two pages, a dialog step that freezes game time, and the end; a skip button to the end.
const char* kStory = R"({
  "name": "S", "components": [{"type": "Canvas", "sortingOrder": 200}],
  "children": [
    {"name": "Steps", "components": [{"type": "StepMachine", "defaultStep": 0}],
     "children": [
       {"name": "Page1", "components": [{"type": "StoryState", "DisplayText": "Steps/Page1/Text", "key": "page_one"}],
        "children": [{"name": "Text", "components": [{"type": "Text"}, {"type": "VertexRevealAnimation", "realTime": true}]}]},
       {"name": "Page2", "components": [{"type": "StoryState", "DisplayText": "Steps/Page2/Text"}],
        "children": [{"name": "Text", "components": [{"type": "Text", "text": "Short."}, {"type": "VertexRevealAnimation", "realTime": true}]}]},
       {"name": "Dialog", "components": [{"type": "GreetingTutorialState", "dialogType": 1, "key": "x"}]},
       {"name": "End", "components": []}
     ]},
    {"name": "Skip", "components": [{"type": "BtnSkipController", "machine": "Steps", "TextSkip": "Story_T", "goToStateIndex": 3}]}
  ]})";

// The overlay alone, with its parts.
const char* kOverlay = R"({
  "name": "L", "components": [{"type": "CanvasGroup"},
    {"type": "LevelUpTUT", "levelTxt": "Star/Number", "TaskImg": "Task", "group": "", "StarAnimator": "Star",
     "DetailTxt": "Detail", "ClickAnyWhereToCLoseTxt": "Tap", "firstPos": "A", "midlePos": "B", "lastPos": "C", "duration": 0.5}],
  "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "Task"}, {"name": "Detail"}, {"name": "Tap"},
               {"name": "Star", "children": [{"name": "Number", "components": [{"type": "Text"}]}]}]})";

// Runs story JSON on the real step machine and engine clock, so the tests can drive pages by taps
// and by passing time.
struct StoryTest : progtest::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        RegisterProgressionServices();
        // Only the first page's key has a text. The second page has no key and keeps the "Short."
        // written in its template.
        engine::Localization::SetLanguage("en", {{"page_one", "Once upon a time, a small kitchen opened its doors."}});
        // Some steps set the time scale to 0, so each test starts from a known running clock
        // instead of relying on the previous one.
        eng->SetTimeScale(1);
    }
    void TearDown() override {
        // The language table is set through a static call and would otherwise carry this test's
        // text into later ones.
        engine::Localization::SetLanguage("en", {});
        GameFixture::TearDown();
    }
    GameObject* Open(const char* json, const char* name) {
        return engine::Templates::InstantiateJson(engine::Json::parse(json), nullptr, name);
    }
    // Joins the names of all active steps. If two steps were on at once, the result would be
    // something like "Page1Page2" and fail the comparison, so each check also proves that just one
    // is on.
    static std::string Active(GameObject* root) {
        std::string s;
        for (const auto& c : root->Find("Steps")->children())
            if (c->activeSelf()) s += c->name;
        return s;
    }
    // Uses small steps of 0.02 s so that reveals and waits advance gradually, as in play, and do
    // not finish in one jump.
    void Frames(double seconds) { eng->StepFor(seconds, 0.02); }
};

// Finds a page by its path whether or not it is the active step, which lets a test tap a page that
// has already been turned.
StoryState* Page(GameObject* t, const char* name) { return t->Find(std::string("Steps/") + name)->GetComponent<StoryState>(); }

}  // namespace

TEST_F(StoryTest, ATapDuringTheRevealCompletesThePageAndTheNextTapTurnsIt) {
    GameObject* t = Open(kStory, "S");
    // Short enough that the page has started to type but has not reached the fourth letter, the
    // one whose alpha is read below.
    Frames(0.1);
    auto* text = t->Find("Steps/Page1/Text")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(text->text, "Once upon a time, a small kitchen opened its doors.") << "the page's text comes from the language file";
    EXPECT_TRUE(Page(t, "Page1")->isShowingText);
    EXPECT_LT(text->CharacterAlpha(3), 0.5f) << "still typing";
    EXPECT_EQ(eng->timeScale(), 1) << "pages do not freeze game time";

    // The same call serves both taps. What it does depends on isShowingText: while that is true it
    // finishes the text and stays, and once it is false it turns the page.
    Page(t, "Page1")->OnClickChangeState();
    EXPECT_EQ(Active(t), "Page1") << "the first tap only completes the page";
    EXPECT_FALSE(Page(t, "Page1")->isShowingText);
    EXPECT_EQ(text->CharacterAlpha(3), 1.0f);

    Page(t, "Page1")->OnClickChangeState();
    EXPECT_EQ(Active(t), "Page2");
    Page(t, "Page1")->OnClickChangeState();  // a page that was turned takes no more taps
    EXPECT_EQ(Active(t), "Page2");

    // A page left to finish typing turns on its first tap.
    Frames(5);
    EXPECT_FALSE(Page(t, "Page2")->isShowingText);
    Page(t, "Page2")->OnClickChangeState();
    EXPECT_EQ(Active(t), "Dialog");

    // Jumped back to by a skip, a page types anew and needs its taps again.
    t->Find("Steps")->GetComponent<engine::StepMachine>()->GoTo(0);
    Frames(0.1);
    // Page 1 was completed and turned earlier, so re-entering it must reset both its typing state
    // and its refusal of further taps.
    EXPECT_TRUE(Page(t, "Page1")->isShowingText);
    Page(t, "Page1")->OnClickChangeState();
    EXPECT_EQ(Active(t), "Page1");
}

TEST_F(StoryTest, SkippingPastAPausedDialogOfTheStoryGivesGameTimeBack) {
    GameObject* t = Open(kStory, "S");
    Frames(0.1);
    // Two taps take the story past page 1, one to complete and one to turn. Page 2 is left to
    // finish typing, so it needs only one.
    Page(t, "Page1")->OnClickChangeState();
    Page(t, "Page1")->OnClickChangeState();
    Frames(5);
    Page(t, "Page2")->OnClickChangeState();
    ASSERT_EQ(Active(t), "Dialog");
    ASSERT_EQ(eng->timeScale(), 0) << "the story's dialog step freezes game time";
    // The button jumps to index 3, counted from 0, which is "End". The dialog is left without its
    // own tap, so restoring the time scale has to happen as the step is left and not in its click
    // handler.
    t->Find("Skip")->GetComponent<BtnSkipController>()->OnClick();
    EXPECT_EQ(Active(t), "End");
    EXPECT_EQ(eng->timeScale(), 1);
}

TEST_F(StoryTest, TheLevelUpOverlayIgnoresTapsDuringItsAnimationsAndStallsWhileTimeIsFrozen) {
    dc->SetLevel(2);
    GameObject* o = Open(kOverlay, "L");
    auto* overlay = o->GetComponent<LevelUpTUT>();
    // Tapped before a single frame has run and again at 0.5 s, both while the overlay is still
    // coming in. Neither tap may be stored and acted on later.
    overlay->OnNextClick();
    Frames(0.5);
    overlay->OnNextClick();  // still jumping in
    EXPECT_FALSE(overlay->canClick);
    Frames(1.0);
    // After 1.5 s in all, the overlay accepts taps. An ASSERT, because the rest of the test
    // depends on the next tap being taken.
    ASSERT_TRUE(overlay->canClick);
    EXPECT_EQ(o->Find("Star/Number")->GetComponent<engine::ui::Text>()->text, "2");
    EXPECT_TRUE(o->Find("Detail")->activeSelf());
    EXPECT_TRUE(o->activeSelf()) << "the early taps did not start the out-animation";

    overlay->OnNextClick();
    // The tap closes the gate at once, not when the out-animation ends, so a quick second tap
    // finds it shut.
    EXPECT_FALSE(overlay->canClick);
    eng->SetTimeScale(0);
    // Five seconds of frames pass with the time scale at 0. The overlay must not have moved on, or
    // it would vanish behind a dialog that has paused the game.
    Frames(5);
    EXPECT_TRUE(o->activeSelf()) << "its waits are on game time";
    eng->SetTimeScale(1);
    overlay->OnNextClick();  // a second tap while it plays out changes nothing
    Frames(3);
    EXPECT_FALSE(o->activeSelf()) << "played out once, then switched off";
    // The parts shown for this level are switched off as well, so the overlay is back in its
    // starting state.
    EXPECT_FALSE(o->Find("Detail")->activeSelf());
}

// Puts the three forwarders on a live step while none of their panels is open. Each call has to
// find nothing and return, without a crash and without moving the tutorial on.
TEST_F(StoryTest, PanelForwardersDoNothingWithoutTheirPanel) {
    const char* json = R"({"name": "F", "children": [{"name": "Steps", "components": [{"type": "StepMachine", "defaultStep": 0}],
        "children": [{"name": "S", "components": [{"type": "GreetingTutorialState", "key": "x", "shouldPauseGame": false},
                                                 {"type": "TaskPanelTutorial", "taskId": "0_1_1"}, {"type": "PanelLevelTutorial"},
                                                 {"type": "TopBarTutorial"}]},
                     {"name": "Next", "components": []}]}]})";
    GameObject* t = Open(json, "F");
    GameObject* step = t->Find("Steps/S");
    step->GetComponent<TaskPanelTutorial>()->OnClickFinishTask();
    step->GetComponent<TaskPanelTutorial>()->OnTaskDetailClickFinish();
    step->GetComponent<TaskPanelTutorial>()->OnClickCloseTaskPanel();
    step->GetComponent<PanelLevelTutorial>()->OnBtnLevelUpClick();
    step->GetComponent<TopBarTutorial>()->OnClickLevelBtn();
    // Gives any step change that a forwarder might have scheduled a full second to take effect
    // before the active step is checked.
    Frames(1);
    EXPECT_EQ(Active(t), "S");
    // The greeting step on the same object must not have registered a tap, since that flag would
    // show that a forwarder had passed its click on regardless.
    EXPECT_FALSE(step->GetComponent<GreetingTutorialState>()->hasClickChangeState);
}

// The name comes from a level record, so one that is not a plain id gives an empty story name
// instead of being passed on. The path and the name with a space are both refused.
TEST(StoryIdTest, ALevelRecordNamesAStoryByAPlainIdOnly) {
    struct Case {
        std::string id;
        std::string story;
    };
    // The last two cases mark the length limit: 64 characters are accepted unchanged, while 65
    // give an empty name and are not cut to fit.
    const Case cases[] = {
        {"Story_2", "Story_2"},
        {"", ""},
        {"../templates/Story_2", ""},
        {"Story 2", ""},
        {std::string(65, 'S'), ""},
        {std::string(64, 'S'), std::string(64, 'S')},
    };
    for (const auto& c : cases) EXPECT_EQ(Tutorials::StoryOf(c.id), c.story) << c.id;
}
