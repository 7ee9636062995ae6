// The settings panel's links, the panel stack, the rating panel's outcomes, the toast's timing, the
// screen-fit rules and the developer inputs.
#include "DataFixture.h"

#include "engine/Animator.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/DevTools.h"
#include "foundation/FortuneWheel.h"
#include "foundation/SettingPanelController.h"
#include "foundation/Startup.h"
#include "foundation/SupportMail.h"
#include "foundation/TopBarController.h"
#include "foundation/ui/ScreenFit.h"
#include "foundation/ui/SmallPanels.h"
#include "platform/DeviceInfo.h"
#include "platform/SystemLinks.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::GameObject;

namespace {

// The query of a mailto link split at "&" into name=value fields.
std::vector<std::string> QueryFields(const std::string& link) {
    std::vector<std::string> out;
    const auto q = link.find('?');
    if (q == std::string::npos) return out;
    size_t start = q + 1;
    while (true) {
        const auto amp = link.find('&', start);
        out.push_back(link.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

TEST(SupportMail, EveryOutsidePieceStaysInsideItsField) {
    struct Case {
        std::string userId, separator, subject;
    };
    const Case cases[] = {
        {"u1", "___", "subject=Merge%20Game%20Feedback_id_u1___dev___PC___1.0.0___Type%3A3"},
        // A user id from an edited save file must not add a header or start a fragment.
        {"a&cc=evil@x.example#frag", "___",
         "subject=Merge%20Game%20Feedback_id_a%26cc%3Devil%40x.example%23frag___dev___PC___1.0.0___Type%3A3"},
        // No user id: nothing between the marker and the first separator.
        {"", "___", "subject=Merge%20Game%20Feedback_id____dev___PC___1.0.0___Type%3A3"},
        // The feedback separators are "#", which would end the link's query unencoded.
        {"u1", "###", "subject=Merge%20Game%20Feedback_id_u1%23%23%23dev%23%23%23PC%23%23%231.0.0%23%23%23Type%3A3"},
    };
    for (const auto& c : cases) {
        SupportMailFacts f{"help@x.example", "Merge Game", c.userId, "dev", "PC", "1.0.0", 3, "Hi & bye?\nline 2"};
        const std::string link = BuildSupportMail(f, c.separator);
        SCOPED_TRACE(link);
        EXPECT_EQ(link.rfind("mailto:help%40x.example?", 0), 0u);
        EXPECT_EQ(link.find('#'), std::string::npos);
        const auto fields = QueryFields(link);
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0], c.subject);
        EXPECT_EQ(fields[1], "body=Hi%20%26%20bye%3F%0Aline%202");
        EXPECT_TRUE(platform::SystemLinks::IsAcceptable(link));
    }
}

TEST(SystemLinks, OnlyBoundedLinksOfKnownSchemesGoOut) {
    platform::SystemLinks::ClearOpened();
    EXPECT_TRUE(platform::SystemLinks::Open("https://mergegame.example/privacy"));
    EXPECT_TRUE(platform::SystemLinks::Open("market://details?id=com.studio.mergegame"));
    for (const std::string& bad : std::vector<std::string>{"", "file:///etc/passwd", "javascript:alert(1)", "https://a b", "mailto:a\nb",
                                  "https://x/" + std::string(platform::SystemLinks::kMaxLength, 'a')})
        EXPECT_FALSE(platform::SystemLinks::Open(bad)) << bad;
    EXPECT_EQ(platform::SystemLinks::Opened().size(), 2u);
    // An opener that fails is reported as a failure.
    platform::SystemLinks::SetOpener([](const std::string&) { return false; });
    EXPECT_FALSE(platform::SystemLinks::Open("https://mergegame.example/"));
    platform::SystemLinks::SetOpener(nullptr);
}

// ---- Panels over the game's own templates ----

struct PanelsTest : datatest::DataFixture {
    void SetUp() override {
        DataFixture::SetUp();
        engine::Files::SetDataPath(savedDataPath);  // the game's templates and languages
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        engine::ui::Screen::SetSize(1080, 1920);
        BasePanel::ForgetStack();
        platform::SystemLinks::ClearOpened();
        dc->isInitData = true;
    }
    void TearDown() override {
        BasePanel::ForgetStack();
        DataFixture::TearDown();
    }
    template <class T>
    T* Make(const std::string& name, engine::Handle<GameObject>* root = nullptr) {
        GameObject* go = engine::Templates::InstantiateOrThrow(name);
        if (root) *root = engine::Handle<GameObject>(go);
        eng->Step(0.016);
        return go->GetComponentInChildren<T>();
    }
    static int Rating() { return engine::Settings::Instance().GetInt("rating", 0); }
    bool FeedbackOpen() { return engine::FindObjectOfType<FeedbackController>() != nullptr; }
};

struct Panel : BasePanel {};

TEST_F(PanelsTest, StackRules) {
    // Each row: the kinds shown in order, then hides by panel index; the stack's kinds afterwards.
    using P = PanelType;
    struct Case {
        std::vector<P> shown;
        std::vector<int> hides;
        std::vector<P> after;
    };
    const Case cases[] = {
        {{P::setting, P::RateUsController}, {}, {P::setting, P::RateUsController}},
        {{P::setting, P::RateUsController}, {0}, {P::setting}},  // a hide pops the top, whichever it is
        {{P::Tutorial, P::RateUsController}, {}, {P::Tutorial}},  // a tutorial on top keeps others off
        {{P::Tutorial, P::RateUsController}, {1}, {P::Tutorial}},  // ... and keeps itself on
        {{P::Tutorial}, {0}, {}},                                   // the tutorial takes itself off
        {{}, {0}, {}},                                              // a hide on an empty stack
    };
    for (const auto& c : cases) {
        BasePanel::ForgetStack();
        std::vector<Panel*> panels;
        for (P t : c.shown) {
            panels.push_back(GameObject::Create("p")->AddComponent<Panel>());
            panels.back()->OnShow(t);
        }
        if (c.shown.empty()) {
            panels.push_back(GameObject::Create("p")->AddComponent<Panel>());
            panels.back()->panelType = P::RateUsController;
        }
        for (int i : c.hides) panels[static_cast<size_t>(i)]->OnHide();
        std::vector<P> kinds;
        if (BasePanel::CurrentUI())
            for (const auto& e : *BasePanel::CurrentUI()) kinds.push_back(e.type);
        EXPECT_EQ(kinds, c.after);
    }
    // No stack at all: nothing is showing and there is no top panel.
    BasePanel::ForgetStack();
    EXPECT_FALSE(BasePanel::IsShowing(P::setting));
    EXPECT_EQ(BasePanel::GetCurrentBasePanel(), nullptr);
    // A destroyed panel stays on the stack by kind, but is never reached through it.
    auto* p = GameObject::Create("p")->AddComponent<Panel>();
    p->OnShow(P::RateUsController);
    EXPECT_EQ(BasePanel::GetCurrentBasePanel(), p);
    eng->Destroy(&p->gameObject());
    eng->Step(0.016);
    EXPECT_TRUE(BasePanel::IsShowing(P::RateUsController));
    EXPECT_EQ(BasePanel::GetCurrentBasePanel(), nullptr);
    BasePanel::ClearStack();
    EXPECT_TRUE(BasePanel::CurrentUI() && BasePanel::CurrentUI()->empty());
}

TEST_F(PanelsTest, RatingOutcomes) {
    struct Case {
        std::vector<int> stars;
        std::string button;
        int rating;
        bool store, feedback;
    };
    const Case cases[] = {
        {{3}, "continue", 3, false, true},
        {{5}, "continue", 5, true, false},
        {{2, 5}, "continue", 5, true, false},
        {{}, "5stars", 5, true, false},
        {{1}, "4stars", 0, false, true},  // the 4-stars button writes nothing
        {{4}, "close", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        engine::Settings::Instance().DeleteKey("rating");
        platform::SystemLinks::ClearOpened();
        engine::Handle<GameObject> root;
        auto* rate = Make<RateUsController>("RateUsPanel", &root);
        ASSERT_NE(rate, nullptr);
        EXPECT_TRUE(BasePanel::IsShowing(PanelType::RateUsController));
        for (int s : c.stars) rate->OnClickStar(s);
        if (!c.stars.empty()) {
            EXPECT_EQ(rate->goBtn->activeSelf(), c.stars.back() == 5);
            EXPECT_EQ(rate->feedBackBtn->activeSelf(), c.stars.back() < 5);
        }
        if (c.button == "continue") rate->OnClickContinue();
        else if (c.button == "5stars") rate->OnClick5Stars();
        else if (c.button == "4stars") rate->OnClick4Stars();
        else rate->OnClickClose();
        rate->OnClickClose();  // a second tap while it fades changes nothing more
        eng->StepFor(0.6, 0.05);
        EXPECT_FALSE(root) << "the panel goes 0.5 s after it hides";
        EXPECT_EQ(Rating(), c.rating);
        const auto links = platform::SystemLinks::Opened();
        EXPECT_EQ(links.size(), c.store ? 1u : 0u);
        if (c.store && !links.empty()) {
            EXPECT_EQ(links[0], "market://details?id=com.studio.mergegame");
        }
        EXPECT_EQ(FeedbackOpen(), c.feedback);
        if (auto* fb = engine::FindObjectOfType<FeedbackController>()) eng->Destroy(&fb->gameObject());
        eng->Step(0.016);
        EXPECT_TRUE(BasePanel::CurrentUI()->empty());
    }
    // The gate: with "rating" 5 only a forced spawn creates the panel.
    engine::Settings::Instance().SetInt("rating", 5);
    EXPECT_EQ(RateUsController::Spawn("RateUsPanel", nullptr, false), nullptr);
    EXPECT_NE(RateUsController::Spawn("RateUsPanel", nullptr, true), nullptr);
}

struct CountingOffers : IOffers {
    int opened = 0;
    bool IsStarterPackActive() override { return true; }
    void OpenStarterPack() override { ++opened; }
};

TEST_F(PanelsTest, ClosingTheRatingAtLevelFourOpensTheStarterOfferLater) {
    for (int level : {4, 5}) {
        auto offers = std::make_unique<CountingOffers>();
        CountingOffers* counted = offers.get();
        Service<IOffers>::Install(std::move(offers));
        data().Level = level;
        auto* rate = Make<RateUsController>("RateUsPanel");
        rate->OnClickClose();
        eng->StepFor(0.4, 0.05);
        EXPECT_EQ(counted->opened, 0);
        eng->StepFor(0.1, 0.05);
        EXPECT_EQ(counted->opened, level == 4 ? 1 : 0) << "level " << level;
        eng->StepFor(0.5, 0.05);
    }
}

TEST_F(PanelsTest, FeedbackSendsTheHashSeparatedMailAndCloses) {
    data().userID = "id#1";
    engine::Handle<GameObject> root;
    auto* fb = Make<FeedbackController>("FeedbackPanel", &root);
    fb->OnClickSendEmail();
    const auto links = platform::SystemLinks::Opened();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0].find("Feedback_id_id%231%23%23%23"), std::string::npos) << links[0];
    EXPECT_EQ(links[0].find('#'), std::string::npos);
    eng->StepFor(0.6, 0.05);
    EXPECT_FALSE(root);
}

TEST_F(PanelsTest, ToastTiming) {
    auto* toast = InGameNotification::Toast("Saved");
    ASSERT_NE(toast, nullptr);
    GameObject& go = toast->gameObject();
    EXPECT_EQ(toast->txtNotification->text, "Saved");
    EXPECT_EQ(toast->ani->currentClip(), "NotiOn");
    eng->StepFor(2.45, 0.05);
    EXPECT_FALSE(toast->isClosing);
    eng->StepFor(0.1, 0.05);  // 2.5 s: it starts to go
    EXPECT_TRUE(toast->isClosing);
    EXPECT_EQ(toast->ani->currentClip(), "NotiOff");
    eng->StepFor(0.35, 0.05);
    EXPECT_FALSE(go.activeSelf());

    // A hide while hiding does nothing; a new notice during the fade-out is not switched off by it.
    InGameNotification::Toast("One");
    toast->OnHide();
    toast->OnHide();
    eng->StepFor(0.1, 0.05);
    InGameNotification::Toast("Two");
    eng->StepFor(0.4, 0.05);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_EQ(toast->txtNotification->text, "Two");
    // An early hide cancels the scheduled one: the toast is off 0.3 s later, not at 2.5 s.
    toast->OnHide();
    eng->StepFor(0.35, 0.05);
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(PanelsTest, SettingsPanelSwitchesAndAccountButtons) {
    struct Account : IAccount {
        bool facebook = false;
        std::vector<std::string>* log;
        explicit Account(std::vector<std::string>* l) : log(l) {}
        bool IsLoggedInFacebook() override { return facebook; }
        void OpenLoginPanel() override { log->push_back("login"); }
    };
    std::vector<std::string> log;
    struct Case {
        bool facebook, apple, saveShown, savedShown;
    };
    for (const Case c : {Case{false, false, true, false}, Case{false, true, false, false}, Case{true, false, false, true}}) {
        auto account = std::make_unique<Account>(&log);
        account->facebook = c.facebook;
        Service<IAccount>::Install(std::move(account));
        engine::Settings::Instance().SetInt(SettingPanelController::kLoginAppleKey, c.apple ? 1 : 0);
        engine::Handle<GameObject> root;
        auto* s = Make<SettingPanelController>("SettingPanel", &root);
        EXPECT_EQ(s->saveProgressBtn->activeSelf(), c.saveShown);
        EXPECT_EQ(s->progressSavedBtn->activeSelf(), c.savedShown);
        EXPECT_FALSE(s->BtnDeleteAccount->activeSelf());
        EXPECT_TRUE(s->btnGiftCode->activeSelf());
        EXPECT_FALSE(s->cheatPanel->activeSelf()) << "not a test device";
        EXPECT_EQ(s->version->text, "Ver 1.0.0 Type 0");
        s->OnClickClose();
        eng->StepFor(0.6, 0.05);
        EXPECT_FALSE(root);
    }

    auto* s = Make<SettingPanelController>("SettingPanel");
    // Music: one tap stores 0 and shows the off face; a second tap restores it.
    s->OnMusicSlideValueChanged();
    EXPECT_EQ(engine::Settings::Instance().GetInt("music_audio", 1), 0);
    EXPECT_TRUE(s->musicSliderOff->activeSelf());
    EXPECT_FALSE(s->musicSliderOn->activeSelf());
    s->OnMusicSlideValueChanged();
    EXPECT_EQ(engine::Settings::Instance().GetInt("music_audio", 0), 1);
    EXPECT_TRUE(s->musicSliderOn->activeSelf());
    s->OnSfxSlideValueChanged();
    EXPECT_EQ(engine::Settings::Instance().GetInt("sfx_audio", 1), 0);
    EXPECT_TRUE(s->sfxSliderOff->activeSelf());

    // The settings panel never registers, and the stack's hide on it does nothing.
    EXPECT_FALSE(BasePanel::IsShowing(PanelType::setting));

    // Offline, save progress shows the no-connection popup and the settings stay.
    platform::Network::SetReachable(false);
    s->OnClickSaveProgress();
    eng->Step(0.016);
    EXPECT_NE(engine::FindObjectOfType<NoInternetPanel>(), nullptr);
    EXPECT_FALSE(s->IsClosing());
    EXPECT_TRUE(log.empty());
    engine::FindObjectOfType<NoInternetPanel>()->OnClickHide();
    platform::Network::SetReachable(true);
    s->OnClickSaveProgress();
    EXPECT_TRUE(s->IsClosing());
    EXPECT_EQ(log, std::vector<std::string>{"login"});
    ClearOperationsOnDefaults();
    s->OnClickGiftCode();  // already closing: nothing more opens
    EXPECT_TRUE(OperationsOnDefaults().empty());
}

TEST_F(PanelsTest, LanguageListShowsTheLanguagesThatExist) {
    EXPECT_EQ(LanguagesPanel::AvailableLanguages(), std::vector<std::string>{"English"});
    engine::Handle<GameObject> root;
    auto* list = Make<LanguagesPanel>("LanguagesPanel", &root);
    eng->Step(0.016);
    std::vector<LanguageElement*> rows;
    list->content->GetComponentsInChildren(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->language, "English");
    EXPECT_TRUE(rows[0]->toggle->isOn());
    list->OnClickClose();
    eng->StepFor(0.6, 0.05);
    EXPECT_FALSE(root) << "the close takes the whole list away";
}

TEST_F(PanelsTest, MessagePanelShowsABoundedText) {
    GameObject* panel = MessagePanel::Spawn("Purchase failed: " + std::string(500, 'x'));
    ASSERT_NE(panel, nullptr);
    auto* mp = panel->GetComponentInChildren<MessagePanel>();
    EXPECT_EQ(mp->messageText->text.size(), MessagePanel::kMaxMessage);
    EXPECT_EQ(mp->messageText->text.rfind("Purchase failed: ", 0), 0u);
}

// ---- Screen fit ----

TEST(ScreenFit, Cases) {
    using namespace screenfit;
    const auto full = [](float w, float h) { return engine::ui::Rect{0, 0, w, h}; };
    // A tall phone without a reported inset keeps a quarter of its extra height free at each end.
    auto a = SafeAreaAnchors(full(1080, 2340), 1080, 2340, true);
    EXPECT_FLOAT_EQ(a.min.x, 0);
    EXPECT_FLOAT_EQ(a.min.y, 105.0f / 2340);
    EXPECT_FLOAT_EQ(a.max.x, 1);
    EXPECT_FLOAT_EQ(a.max.y, 2235.0f / 2340);
    // A reported bottom inset of 60 px, kept at 0 when the bottom is not to move.
    a = SafeAreaAnchors(engine::ui::Rect{0, 60, 1080, 2340}, 1080, 2340, false);
    EXPECT_FLOAT_EQ(a.min.y, 0);
    a = SafeAreaAnchors(engine::ui::Rect{0, 60, 1080, 2340}, 1080, 2340, true);
    EXPECT_FLOAT_EQ(a.min.y, 60.0f / 2340);
    // 9:16 and wider screens are left as they are.
    a = SafeAreaAnchors(full(1920, 1080), 1920, 1080, true);
    EXPECT_FLOAT_EQ(a.min.y, 0);
    EXPECT_FLOAT_EQ(a.max.y, 1);

    auto forced = ForcedRatio(1536, 2048);
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->referenceResolution.x, 1090);
    EXPECT_EQ(forced->referenceResolution.y, 1950);
    EXPECT_EQ(forced->match, 1);
    EXPECT_FALSE(ForcedRatio(1080, 1920));  // exactly 9:16
    EXPECT_TRUE(ForcedRatio(1920, 1080));

    // The dynamic match never leaves 0..1 (a portrait screen would give a negative one).
    struct M {
        int w, h;
        float match;
    };
    for (const M m : {M{1080, 1920, 0}, M{2048, 1536, 0}, M{1900, 900, 1}, M{3840, 1080, 1}, M{1920, 1080, 0.5714286f}})
        EXPECT_NEAR(DynamicMatch(m.w, m.h), m.match, 1e-5) << m.w << "x" << m.h;

    auto limited = LimitedResolution(1440, 3200, 1080);
    ASSERT_TRUE(limited);
    EXPECT_EQ(*limited, std::make_pair(1080, 2400));
    EXPECT_FALSE(LimitedResolution(1080, 2340, 1080));

    const std::vector<RatioEntry> table = {{"x", "5"}, {"2.2", "0.9"}, {"1.77", "1"}};
    EXPECT_FLOAT_EQ(AspectScale(2400.0f / 1080, table), 0.9f);
    EXPECT_FLOAT_EQ(AspectScale(1920.0f / 1080, table), 1);
    EXPECT_FLOAT_EQ(AspectScale(1.3f, table), 1);  // no entry near: unchanged
    EXPECT_FLOAT_EQ(LineSpacingFor("Vietnamese"), -50);
    EXPECT_FLOAT_EQ(LineSpacingFor("English"), 0);
}

TEST_F(PanelsTest, CanvasesRefitWhenTheScreenChangesShape) {
    GameObject* root = engine::Templates::InstantiateOrThrow("SettingPanel");
    auto* scaler = root->GetComponent<engine::ui::CanvasScaler>();
    eng->Step(0.016);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);  // portrait: match the width
    EXPECT_EQ(scaler->referenceResolution.x, 1080);
    engine::ui::Screen::SetSize(1920, 1080);
    eng->Step(0.016);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    EXPECT_EQ(scaler->referenceResolution.x, 1090);
    engine::ui::Screen::SetSize(1080, 2340);
    eng->Step(0.016);
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
    EXPECT_EQ(scaler->referenceResolution.x, 1080);
}

// ---- Developer inputs ----

TEST_F(PanelsTest, DeveloperInputs) {
    for (const char* bad : {"", " 5", "5 ", "1e3", "0x10", "12a", "99999999999999"})
        EXPECT_FALSE(DevTools::ParseDecimal(bad)) << bad;
    EXPECT_EQ(DevTools::ParseDecimal("-3"), -3);
    dc->SetGold(100);
    EXPECT_TRUE(DevTools::AddCoins("25"));
    EXPECT_EQ(dc->Gold(), 125);
    EXPECT_FALSE(DevTools::AddCoins("abc"));
    EXPECT_TRUE(DevTools::AddCoins("-1000"));  // never below 0
    EXPECT_EQ(dc->Gold(), 0);
    data().Level = 7;
    EXPECT_FALSE(DevTools::SetLevel("0"));  // a level-0 record would be refused at the next load
    EXPECT_FALSE(DevTools::SetLevel("-2"));
    EXPECT_EQ(dc->Level(), 7);
    EXPECT_TRUE(DevTools::SetLevel("12"));
    EXPECT_EQ(dc->Level(), 12);

    // Complete orders up to an id no order has: nothing changes.
    const auto before = data().DoneTasks;
    EXPECT_FALSE(DevTools::CompleteOrdersUpTo("9_9_9"));
    EXPECT_EQ(data().DoneTasks, before);
    // Up to the second order: the first two are done, the current orders are empty.
    data().DoneTasks.clear();
    data().CurrentTasks = {"0_1_1"};
    EXPECT_TRUE(DevTools::CompleteOrdersUpTo("0_1_2"));
    EXPECT_EQ(data().DoneTasks, (std::vector<std::string>{"0_1_1", "0_1_2"}));
    EXPECT_TRUE(data().CurrentTasks.empty());

    DevTools::SetSwitch(DevTools::kCheatActiveKey, true);
    EXPECT_TRUE(DevTools::Switch(DevTools::kCheatActiveKey));
    EXPECT_FALSE(DevTools::Switch(DevTools::kCheatCollectKey));
    EXPECT_FALSE(DevTools::OpenTools()) << "not a test device, no opener";
}

}  // namespace

namespace {

TEST(FortuneWheel, ChoosesBySectorThresholdsAndAnnouncesOnceAfterFourSeconds) {
    FortuneWheel wheel;
    wheel.RewardChance = {10, 30, 100};
    std::vector<int> results;
    wheel.Complete = [&results](int r) { results.push_back(r); };
    EXPECT_FLOAT_EQ(FortuneWheel::Smooth(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(FortuneWheel::Smooth(2), 1);
    ASSERT_TRUE(wheel.TurnWheel(25));  // 10 < 25 <= 30: the second sector
    EXPECT_EQ(wheel.Result, 1);
    EXPECT_FALSE(wheel.TurnWheel(5)) << "one spin at a time";
    for (int i = 0; i < 79; ++i) wheel.Step(0.05);
    EXPECT_TRUE(results.empty());
    wheel.Step(0.05);
    wheel.Step(0.05);
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_FLOAT_EQ(wheel.angle(), std::fmod(240.0f + 1800.0f, 360.0f));  // the sector's angle, five turns on
    wheel.Step(0.05);
    EXPECT_EQ(results.size(), 1u);
    // A draw above every threshold keeps the last result.
    wheel.RewardChance = {10, 30, 60};
    ASSERT_TRUE(wheel.TurnWheel(100));
    EXPECT_EQ(wheel.Result, 1);
}

}  // namespace
