// The tutorial machinery: steps in order, the tap that ends a dialog step once, game time frozen
// by a dialog and never left frozen, the dialog views' answers to the bus, the opener and the
// funnels.
#include "GameFixture.h"

#include "engine/Animator.h"
#include "engine/Localization.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextReveal.h"
#include "foundation/MessagePayloads.h"
#include "progression/ProgressionServices.h"
#include "progression/RewardPanelController.h"
#include "progression/TutorialSteps.h"
#include "progression/Tutorials.h"

#include <memory>

using namespace game;
using engine::GameObject;

namespace {

// Keeps the name and number of each funnel event and drops the four strings. The vector belongs to
// the fixture and is only borrowed, since the recorder itself is handed over to the Service
// registry.
struct FunnelRecorder final : IAPIController {
    std::vector<std::pair<std::string, int>>* sent;
    explicit FunnelRecorder(std::vector<std::pair<std::string, int>>* s) : sent(s) {}
    void FunnelLog(const std::string& name, int number, const std::string&, const std::string&, const std::string&,
                   const std::string&) override {
        sent->emplace_back(name, number);
    }
};

// Counts its own game-time seconds: what a game-time wait sees.
class GameClockProbe : public engine::Component {
public:
    int seconds = 0;
    void Start() override { StartRoutine(Run()); }

private:
    engine::Routine Run() {
        // Has no end of its own; it counts for as long as the component's routine is run. At time
        // scale 0 the wait never completes and the count stands still.
        for (;;) {
            co_await engine::WaitSeconds(1);
            ++seconds;
        }
    }
};

// A template: a one-character view of type 1 (with a revealing label) and a machine of three steps.
const char* kTutorial = R"({
  "name": "T", "components": [{"type": "Canvas", "sortingOrder": 200}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "View", "components": [{"type": "DialogController", "dialogType": 1, "dialog": "View/Panel/Line",
                                     "animator": "View/Panel", "dialogPanel": "View/Panel", "NPCImage": "View/Panel/Npc",
                                     "sprNPC": ["chef", "waiter"]}],
     "children": [{"name": "Panel", "components": [
                     {"type": "Animator", "unscaledTime": true,
                      "clips": {"Appear": {"length": 0.25, "keys": []}, "Disappear": {"length": 0.5, "keys": []}}}],
                   "children": [{"name": "Line", "components": [{"type": "Text"},
                                  {"type": "VertexRevealAnimation", "realTime": true}]},
                                {"name": "Npc", "components": [{"type": "Image"}]}]}]},
    {"name": "Arrow", "active": false},
    {"name": "Steps", "components": [{"type": "StepMachine", "defaultStep": 0}],
     "children": [
       {"name": "Hello", "components": [{"type": "GreetingTutorialState", "dialogType": 1, "key": "tut_hello",
                                         "npcImage": "waiter", "delay": 0.5, "childs": ["Arrow"]}]},
       {"name": "Timer", "components": [{"type": "TimeDelayTutorialState", "delay": 1.0}]},
       {"name": "Quiet", "components": [{"type": "GreetingTutorialState", "dialogType": 1, "key": ""}]}
     ]}
  ]})";

// Sets up the services, one localized line and a listener on the dialog messages. Time scale is
// shared by the whole engine, so each test starts from 1 whatever ran before it.
struct TutorialTest : progtest::GameFixture {
    std::vector<std::pair<std::string, int>> funnels;
    std::vector<std::string> dialogMessages;
    struct Listener : IMessageHandle {
        std::vector<std::string>* out;
        void Handle(const Message& m) override {
            const auto d = payload::TutorialDialog::From(m);
            // Writes a message as type:text, with a dash when it carries no text. A hide message
            // of type -1 therefore reads -1:-, which cannot be confused with an empty line.
            out->push_back(std::to_string(d.dialogType) + ":" + d.text.value_or("-"));
        }
    } listener;
    // The bus was given a plain pointer to listener, so TearDown drops the subscription before the
    // rest of the fixture is taken apart.
    MessageSubscription sub;

    void SetUp() override {
        GameFixture::SetUp();
        RegisterProgressionServices();
        Service<IAPIController>::Install(std::make_unique<FunnelRecorder>(&funnels));
        engine::Localization::SetLanguage("en", {{"tut_hello", "Hello, chef!"}});
        listener.out = &dialogMessages;
        sub = bus->Subscribe(QelMessageType::TutorialDialog, &listener);
        eng->SetTimeScale(1);
    }
    void TearDown() override {
        sub.Reset();
        engine::Localization::SetLanguage("en", {});
        GameFixture::TearDown();
    }
    GameObject* Open(const char* json = kTutorial) {
        return engine::Templates::InstantiateJson(engine::Json::parse(json), nullptr, "T");
    }
    // Joins the names of all active steps. Two steps on at the same time would read HelloTimer and
    // none reads as an empty string, so one comparison also proves that exactly one step is
    // active.
    static std::string Active(GameObject* root) {
        std::string s;
        for (const auto& c : root->Find("Steps")->children())
            if (c->activeSelf()) s += c->name;
        return s;
    }
    // Advances the engine by real seconds in frames of 0.02. How much game time passes depends on
    // the scale, which may be 0.
    void Frames(double seconds) { eng->StepFor(seconds, 0.02); }
    double Scale() const { return eng->timeScale(); }
};

}  // namespace

TEST_F(TutorialTest, StepsRunInOrderAndAPausedDialogRevealsItsLineInRealTimeOnly) {
    auto* probe = GameObject::Create("Probe")->AddComponent<GameClockProbe>();
    GameObject* t = Open();
    ASSERT_NE(t, nullptr);
    auto* hello = t->Find("Steps/Hello")->GetComponent<GreetingTutorialState>();
    auto* line = t->Find("View/Panel/Line")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(Active(t), "Hello");
    // The step looks up its key before sending: the message carries the localized text, not
    // tut_hello.
    EXPECT_EQ(dialogMessages, std::vector<std::string>{"1:Hello, chef!"});
    // No frame has run since Open, so the freeze, the shown panel and the arrow are all in place
    // by the time the template has been instantiated.
    EXPECT_EQ(Scale(), 0);
    EXPECT_TRUE(t->Find("View/Panel")->activeSelf());
    EXPECT_TRUE(t->Find("Arrow")->activeSelf());
    EXPECT_EQ(t->Find("View/Panel/Npc")->GetComponent<engine::ui::Image>()->sprite, "waiter");

    Frames(3);
    EXPECT_EQ(probe->seconds, 0) << "game time is frozen while the step waits for its tap";
    // The character at index 3 being more than half opaque shows that the reveal has moved on
    // during three seconds in which the probe counted nothing.
    EXPECT_GT(line->CharacterAlpha(3), 0.5f) << "while the line types itself out on real time";
    EXPECT_EQ(line->text, "Hello, chef!");

    hello->OnClickChangeState();
    EXPECT_EQ(Scale(), 1) << "the tap gives game time back at once";
    EXPECT_FALSE(t->Find("Arrow")->activeSelf());
    eng->SetTimeScale(0);  // frozen by something else: the exit delay is real time all the same
    hello->OnClickChangeState();  // a second tap during the exit delay does nothing
    // The step's exit delay is 0.5 s. After 0.3 s it is still Hello, and after 0.6 s in all it has
    // gone on to Timer. A second tap that restarted the delay would still show Hello then.
    Frames(0.3);
    EXPECT_EQ(Active(t), "Hello");
    Frames(0.3);
    EXPECT_EQ(Active(t), "Timer");
    EXPECT_EQ(Scale(), 1) << "the exit sets the scale to 1 again";
    // Timer waits 1.0 s and began within the previous 0.3 s of frames, so another 1.1 s is enough
    // to reach Quiet.
    Frames(1.1);
    EXPECT_EQ(Active(t), "Quiet");
    EXPECT_EQ(dialogMessages.size(), 1u) << "an empty key sends no line";
    EXPECT_EQ(line->text, "Hello, chef!") << "and the previous line stays";
    EXPECT_GT(probe->seconds, 0);

    // Quiet sets no delay of its own, so a tenth of a second is enough for it to leave.
    t->Find("Steps/Quiet")->GetComponent<GreetingTutorialState>()->OnClickChangeState();
    Frames(0.1);
    EXPECT_EQ(Active(t), "") << "the last step left itself; advancing from it opens nothing";
    // The machine keeps the index of the last step although no step object is active any more, so
    // current() alone does not tell whether a tutorial is still running.
    EXPECT_EQ(t->Find("Steps")->GetComponent<engine::StepMachine>()->current(), 2);
}

TEST_F(TutorialTest, APausedStepLeftWithoutItsTapGivesGameTimeBack) {
    struct Way {
        const char* name;
        std::function<void(GameObject*)> leave;
    };
    // Four ways for a paused step to end without OnClickChangeState. Whichever one is taken, the
    // step has to release its hold on game time.
    const std::vector<Way> ways = {
        {"the template is destroyed", [](GameObject* t) { engine::Engine::Get().Destroy(t); }},
        {"a skip jumps past it", [](GameObject* t) { t->Find("Steps")->GetComponent<engine::StepMachine>()->GoTo(1); }},
        {"its step object is switched off", [](GameObject* t) { t->Find("Steps/Hello")->SetActive(false); }},
        {"its scene goes", [](GameObject*) { engine::Engine::Get().UnloadScene("Tutorial"); }},
    };
    for (const auto& way : ways) {
        // Created before the Tutorial scene becomes the active one, so it survives that scene's
        // unloading and can still measure game time afterwards.
        auto* probe = GameObject::Create("Probe")->AddComponent<GameClockProbe>();  // on the screen that stays
        auto& scene = eng->CreateScene("Tutorial");
        eng->SetActiveScene(scene);
        GameObject* t = Open();
        Frames(0.5);
        // Makes sure the step had really frozen time; otherwise a scale of 1 after leaving would
        // prove nothing.
        ASSERT_EQ(Scale(), 0) << way.name;
        way.leave(t);
        Frames(0.1);
        EXPECT_EQ(Scale(), 1) << way.name;
        const int before = probe->seconds;
        Frames(0.95);
        // The probe has had about 0.1 s of game time before the snapshot and gets 0.95 s after it.
        // That makes 1.05 s, which completes exactly one of its one-second waits.
        EXPECT_EQ(probe->seconds, before + 1) << way.name << ": game-time waits run again";
        // In the last case the scene has already been unloaded. In the skip and switched-off cases
        // the template is still standing, and goes with the scene here.
        if (eng->FindScene("Tutorial")) eng->UnloadScene("Tutorial");
        eng->SetActiveScene(*eng->scenes().front());
        eng->SetTimeScale(1);
    }
}

// The freeze is shared between the steps that hold it. If the first to go simply set the scale to
// 1, the game would run on behind the dialog that is still open.
TEST_F(TutorialTest, TwoPausedTutorialsKeepGameTimeFrozenUntilBothAreGone) {
    GameObject* a = Open();
    GameObject* b = Open();
    Frames(0.1);
    eng->Destroy(a);
    Frames(0.1);
    EXPECT_EQ(Scale(), 0) << "the other dialog still waits for its tap";
    eng->Destroy(b);
    Frames(0.1);
    EXPECT_EQ(Scale(), 1);
}

TEST_F(TutorialTest, AStepThatDoesNotPauseOrPausesLaterSetsTheScaleOnGameTime) {
    const std::string json = R"({"name": "P", "children": [{"name": "Steps", "components": [{"type": "StepMachine", "defaultStep": 0}],
        "children": [{"name": "S", "components": [{"type": "GreetingTutorialState", "key": "x", "shouldPauseGame": SHOULD,
                                                   "delayPauseGame": DELAY}]}]}]})";
    // The scale expected shortly after opening and after the pause delay. The first is compared
    // only when the delay is 0.
    struct Case {
        const char* should;
        const char* delay;
        double afterFrame, afterDelay;
    };
    for (const Case& c : {Case{"false", "0", 1, 1}, Case{"true", "0.5", 1, 0}, Case{"false", "0.5", 1, 1}}) {
        std::string j = json;
        // The search is case-sensitive, so it finds the upper-case placeholder and passes over the
        // property names shouldPauseGame and delayPauseGame.
        j.replace(j.find("SHOULD"), 6, c.should);
        j.replace(j.find("DELAY"), 5, c.delay);
        eng->SetTimeScale(0.5);  // anything but what the step sets
        GameObject* t = Open(j.c_str());
        Frames(0.04);
        if (std::string(c.delay) == "0") {
            EXPECT_EQ(Scale(), c.afterFrame) << c.should << " " << c.delay;
        }
        // The pause delay counts game time. Should the scale still be 0.5, a delay of 0.5 s takes
        // a full real second, so the wait has to be longer than that.
        Frames(1.5);
        EXPECT_EQ(Scale(), c.afterDelay) << c.should << " " << c.delay;
        engine::Engine::Get().Destroy(t);
        // Lets the destroyed step finish its clean-up before the scale is reset, so nothing it
        // does to the scale reaches into the next case.
        Frames(0.04);
        eng->SetTimeScale(1);
    }
}

TEST_F(TutorialTest, TheOneCharacterViewPulsesUpdatesAndCancelsAPendingHideForItsOwnLine) {
    GameObject* t = Open();
    auto* view = t->Find("View")->GetComponent<DialogController>();
    auto* anim = t->Find("View/Panel")->GetComponent<engine::Animator>();
    std::vector<std::string> played;
    // Attached after Open, so the Appear clip of the first line is not in the list and the list
    // starts empty.
    anim->onClipStart.AddListener([&](const std::string& c) { played.push_back(c); });
    auto send = [&](const payload::TutorialDialog& d) { bus->SendMessage(d.ToMessage()); };

    send(payload::TutorialDialog::Line(1, "again", std::string("nobody")));
    EXPECT_TRUE(played.empty()) << "a line while shown pulses the view instead of appearing again";
    EXPECT_EQ(t->Find("View/Panel/Npc")->GetComponent<engine::ui::Image>()->sprite, "chef") << "unknown picture: the first";
    Frames(0.05);
    EXPECT_GT(t->Find("View/Panel")->transform.localScale.x, 1.0f);
    // By now 0.45 s have passed since the line was sent; the pulse must be over and have put the
    // scale back to exactly 1.
    Frames(0.4);
    EXPECT_FLOAT_EQ(t->Find("View/Panel")->transform.localScale.x, 1.0f);

    send(payload::TutorialDialog::Hide(-1));  // the hide step: every view not of type -1
    EXPECT_EQ(played, std::vector<std::string>{"Disappear"});
    // Disappear lasts 0.5 s, so after 0.2 s the panel is still visible with its hide pending,
    // which is the state the next line has to interrupt.
    Frames(0.2);
    EXPECT_TRUE(view->hiding());
    send(payload::TutorialDialog::Line(1, "still here"));
    EXPECT_FALSE(view->hiding()) << "the new line cancels the hide";
    // Far longer than the 0.3 s that were left of the hide, so the panel being active afterwards
    // shows that the hide was dropped and not just put off.
    Frames(1);
    EXPECT_TRUE(t->Find("View/Panel")->activeSelf());
    EXPECT_EQ(t->Find("View/Panel/Line")->GetComponent<engine::ui::Text>()->text, "still here");
    // A line that interrupts a hide plays Appear again, unlike a line sent to a fully shown view,
    // which only pulses.
    EXPECT_EQ(played.back(), "Appear");

    // A line for another type also makes this view hide itself, so one message is enough to switch
    // from one view to another.
    send(payload::TutorialDialog::Line(2, "for another view"));
    Frames(0.7);
    EXPECT_FALSE(t->Find("View/Panel")->activeSelf()) << "hidden after the length of Disappear, in real time";

    send(payload::TutorialDialog::Hide(-2));  // stop listening for good
    send(payload::TutorialDialog::Line(1, "too late"));
    Frames(0.1);
    EXPECT_FALSE(t->Find("View/Panel")->activeSelf());
}

TEST_F(TutorialTest, TheConversationViewFollowsTheSpeakersStatuses) {
    GameObject* root = GameObject::Create("Talk");
    // Kept inactive while it is put together, so the view is first enabled with its type, handles
    // and pictures already set. Activating it any earlier would start it half wired.
    root->SetActive(false);
    auto clips = [](engine::Animator* a) {
        // Each animator gets all five clips, because the second character plays the NPC1 clips as
        // well and the names do not tell the two apart.
        for (const char* n : {"Appear", "Disappear", "NPC1Appear", "NPC1Listen", "NPC1AppearListen"}) {
            engine::AnimClip clip;
            clip.name = n;
            clip.length = 0.2f;
            a->clips.push_back(clip);
        }
        a->unscaledTime = true;
    };
    auto* panel = GameObject::Create("Panel", root);
    auto* view = root->AddComponent<ConversationDialogController>();
    view->dialogType = 3;
    view->dialogPanel = engine::Handle<GameObject>(panel);
    view->dialog = engine::Handle<engine::ui::Text>(GameObject::Create("Line", panel)->AddComponent<engine::ui::Text>());
    view->sprNPC = {"chef", "waiter"};
    // Index 0 is the first character and 1 the second, in played, npcs and images alike. In images
    // the second index picks the normal picture (0) or the off one (1).
    std::vector<std::string> played[2];
    GameObject* npcs[2];
    engine::ui::Image* images[2][2];
    for (int i = 0; i < 2; ++i) {
        npcs[i] = GameObject::Create(i ? "Npc2" : "Npc1", panel);
        npcs[i]->SetActive(false);
        auto* a = npcs[i]->AddComponent<engine::Animator>();
        clips(a);
        a->onClipStart.AddListener([&played, i](const std::string& c) { played[i].push_back(c); });
        images[i][0] = npcs[i]->AddComponent<engine::ui::Image>();
        images[i][1] = GameObject::Create("Off", npcs[i])->AddComponent<engine::ui::Image>();
        // A name that is not in sprNPC, so a later check can tell an untouched off image from one
        // that was given the fallback picture.
        images[i][1]->sprite = "old";
        (i ? view->aniNPC2 : view->aniNPC1) = engine::Handle<engine::Animator>(a);
        (i ? view->npc2 : view->npc1) = engine::Handle<GameObject>(npcs[i]);
        (i ? view->NPCImage2 : view->NPCImage1) = engine::Handle<engine::ui::Image>(images[i][0]);
        (i ? view->NPCImage2_off : view->NPCImage1_off) = engine::Handle<engine::ui::Image>(images[i][1]);
    }
    root->AddComponent<engine::Animator>();
    clips(root->GetComponent<engine::Animator>());
    view->animator = engine::Handle<engine::Animator>(root->GetComponent<engine::Animator>());
    root->SetActive(true);
    // Sends a status and a picture for each character: 1 speaks, 2 listens and 0 is hidden.
    auto talk = [&](int s1, const char* p1, int s2, const char* p2) {
        bus->SendMessage(payload::TutorialDialog::Conversation(3, "line", {s1, p1}, {s2, p2}).ToMessage());
    };

    talk(1, "waiter", 2, "nobody");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(played[0], std::vector<std::string>{"NPC1Appear"});
    // This character was hidden and comes in already listening, which has a clip of its own. One
    // who goes from speaking to listening plays NPC1Listen instead, as the third message shows.
    EXPECT_EQ(played[1], std::vector<std::string>{"NPC1AppearListen"});
    EXPECT_EQ(images[0][0]->sprite, "waiter");
    EXPECT_EQ(images[0][1]->sprite, "waiter");
    EXPECT_EQ(images[1][0]->sprite, "chef") << "an unknown picture: the first on the normal image";
    EXPECT_EQ(images[1][1]->sprite, "old") << "and the off image keeps its own";

    talk(1, "waiter", 2, "chef");
    EXPECT_EQ(played[0].size(), 2u) << "speaking replays NPC1Appear every time";
    EXPECT_EQ(played[1].size(), 1u) << "listening after listening plays nothing";
    talk(2, "waiter", 0, "chef");
    EXPECT_EQ(played[0].back(), "NPC1Listen");
    EXPECT_FALSE(npcs[1]->activeSelf()) << "status 0 hides the character";

    // Brings both characters back first, so that the next message has a visible second one to
    // hide.
    talk(1, "chef", 1, "waiter");
    EXPECT_TRUE(npcs[1]->activeSelf());
    payload::TutorialDialog firstOnly = payload::TutorialDialog::Line(3, "just one");
    firstOnly.first = payload::TutorialDialog::Speaker{1, "chef"};
    bus->SendMessage(firstOnly.ToMessage());
    EXPECT_TRUE(npcs[0]->activeSelf());
    EXPECT_FALSE(npcs[1]->activeSelf()) << "a message without the second speaker hides it";
    eng->Destroy(root);
    Frames(0.05);
}

TEST_F(TutorialTest, TheTimerAndPopupStepsAdvanceOnTheirOwnAndDelayDestroyUsesRealTime) {
    const char* json = R"({"name": "W", "children": [
        {"name": "Gone", "components": [{"type": "DelayDestroy", "DelayMilisec": 800}]},
        {"name": "Steps", "components": [{"type": "StepMachine", "defaultStep": 0}], "children": [
          {"name": "Popup", "components": [{"type": "WaitPanelDiscoveryTutorial"}]},
          {"name": "Popup2", "components": [{"type": "WaitPanelDiscoveryTutorial"}]},
          {"name": "End", "components": [{"type": "HideTutorialDialog"}]}]}]})";
    // Time is frozen before the template opens, so whatever moves or disappears in the next second
    // does so without game time.
    eng->SetTimeScale(0);
    GameObject* t = Open(json);
    Frames(0.04);
    EXPECT_EQ(Active(t), "End") << "no reward popup open: both waits advance at once";
    // The last step sends a hide of type -1 with no text, which the listener writes this way.
    EXPECT_EQ(dialogMessages.back(), "-1:-");
    EXPECT_NE(t->Find("Gone"), nullptr);
    Frames(1);
    EXPECT_EQ(t->Find("Gone"), nullptr) << "removed after 800 ms of real time, game time frozen";
    eng->Destroy(t);
    eng->SetTimeScale(1);

    auto* popup = GameObject::Create("Popup")->AddComponent<RewardPanelController>();
    // The same template again, now with a popup in the scene. The first wait has to hold for as
    // long as that popup counts as open.
    t = Open(json);
    Frames(0.5);
    EXPECT_EQ(Active(t), "Popup") << "waits while the popup is open";
    // The popup object still exists; the flag alone ends the wait. The second wait then finds
    // nothing open either, and both are passed within two frames.
    popup->isClose = true;
    Frames(0.04);
    EXPECT_EQ(Active(t), "End");
}

TEST_F(TutorialTest, TheSkipButtonJumpsAndReportsAndAJumpPastTheEndIsRefused) {
    GameObject* t = Open();
    auto* skip = t->AddComponent<BtnSkipController>();
    skip->machine = engine::Handle<engine::StepMachine>(t->Find("Steps")->GetComponent<engine::StepMachine>());
    skip->TextSkip = "Story_2";
    // The machine has steps 0 to 2, so 7 lies past the end. The refused jump must not leave the
    // current step, or the player would be left with no step at all.
    skip->goToStateIndex = 7;
    skip->OnClick();
    EXPECT_EQ(Active(t), "Hello") << "refused: the tutorial stays where it is";
    skip->goToStateIndex = 1;
    skip->OnClick();
    EXPECT_EQ(Active(t), "Timer");
    // The jump left a paused step without its tap, so the scale has to be given back here too.
    EXPECT_EQ(Scale(), 1);
}

TEST_F(TutorialTest, TheOpenerRecordsOnceAndTheFunnelsSendOnceExceptTheOrderSteps) {
    Tutorials::Register("test_tut", "TutorialDialogView");
    GameObject* first = Tutorials::TryOpen("test_tut");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(dc->IsDoneTutorial("test_tut")) << "recorded when it opens";
    EXPECT_EQ(Tutorials::TryOpen("test_tut"), nullptr) << "never twice";
    EXPECT_EQ(Tutorials::Show("no_template_yet"), nullptr);
    EXPECT_EQ(Tutorials::TemplateOf("10000000"), "Tutorial10000000");
    ClearOperationsOnDefaults();
    Service<IBoardHosts>::Get().ShowTutorial("test_tut");  // the board asks once it has recorded
    EXPECT_TRUE(OperationsOnDefaults().empty());

    EXPECT_TRUE(SendFunnelStep(0));
    // What counts as sent is the id a step is recorded under, not the event name, so steps 0 and
    // 19 each go out once although both are called lv3_merge3.
    EXPECT_TRUE(SendFunnelStep(19)) << "the same name as step 0, recorded under another id";
    EXPECT_FALSE(SendFunnelStep(0));
    EXPECT_FALSE(SendFunnelStep(19));
    EXPECT_TRUE(SendFunnelStep(11));
    EXPECT_TRUE(SendFunnelStep(11)) << "an order step is sent on every finish";
    EXPECT_FALSE(SendFunnelStep(28));
    // Step 1 is guarded by this tutorial's own id. Once it is recorded a plain call is refused,
    // and only the call with true gets past the mark.
    dc->AddDoneTutorial("10000000");
    EXPECT_FALSE(SendFunnelStep(1));
    EXPECT_TRUE(SendFunnelStep(1, true)) << "its opener has just recorded the id";
    // Nine calls were made and five returned true. The list holds exactly those five in call
    // order, so a refused call sends nothing.
    const std::vector<std::pair<std::string, int>> want = {
        {"lv3_merge3", 0}, {"lv3_merge3", 19}, {"lv2_task", 11}, {"lv2_task", 11}, {"lv1_opengame", 1}};
    EXPECT_EQ(funnels, want);
    EXPECT_TRUE(dc->IsDoneTutorial("funnel_splash"));
    // Order steps leave no mark among the done tutorials, which is why step 11 could be sent
    // twice.
    EXPECT_FALSE(dc->IsDoneTutorial("lv2_task"));
    EXPECT_TRUE(SendGuideStep("3_merge_1stItem"));
    EXPECT_FALSE(SendGuideStep("3_merge_first"));
}
