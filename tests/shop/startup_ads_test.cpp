// The start-up consent popup, the app-open advert and the interstitial lead-in screen.
#include "ShopFixture.h"
#include "merge/SourcePaths.h"

#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Widgets.h"
#include "foundation/Startup.h"
#include "platform/AdMediation.h"
#include "platform/AnalyticsService.h"
#include "shop/AdsFullCanvasController.h"
#include "shop/AppOpen.h"
#include "shop/GDPRController.h"
#include "shop/ShopServices.h"

using namespace game;
using platform::AdMediation;

namespace {

// The network, the advert manager and the consent flag outlive a single test, so they are reset in
// SetUp. The first two are reset again in TearDown, so that other fixtures don't inherit their
// settings.
struct AdsScreens : datatest::DataFixture {
    AdMediation& network = AdMediation::Instance();
    void SetUp() override {
        DataFixture::SetUp();
        engine::Files::SetDataPath(std::filesystem::path(MERGE_SOURCE_DIR) / "data");  // templates, Ads_Config
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterShopServices();
        network.Reset();
        AppOpen::ResetFlags();
        AppOpenAdManager::Instance().Reset();
        // A value left true by an earlier test would make the consent wait look finished before it
        // began.
        GDPRController::doneLoaded = false;
    }
    void TearDown() override {
        network.Reset();
        AppOpenAdManager::Instance().Reset();
        DataFixture::TearDown();
    }
    // Steps the engine in frames of 20 ms, so the times checked below are engine time and not the
    // time the test takes.
    void Run(double seconds) { eng->StepFor(seconds, 0.02); }
    // Returns nothing because ASSERT needs a void function. A button that is not found fails the
    // test here before it is used.
    static void Press(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        button->GetComponent<engine::ui::Button>()->Press();
    }
};

// Stands in for the player classification and answers with the number it was given.
struct FixedClass : IPlayerClass {
    int c;
    explicit FixedClass(int v) : c(v) {}
    int GetPlayerClassifyLevel() override { return c; }
};

TEST(ConsentRule, WhoIsAsked) {
    struct Case {
        int gdpr;  // -1: never answered
        double offset;
        bool popup;
    };
    // An agreement ends the asking. Players who denied or never answered are asked when their
    // offset lies from 0 to 3 hours, both ends included: 3 and 0 ask, 3.5 and -0.5 do not.
    const Case cases[] = {{1, 2, false}, {0, 2, true}, {-1, 3, true}, {-1, 0, true},
                          {-1, 3.5, false}, {-1, -5, false}, {0, -0.5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(!GDPRPopup::IsUserAllowAdsConsent(c.gdpr, c.offset), c.popup) << c.gdpr << " at UTC" << c.offset;
}

TEST_F(AdsScreens, TheFirstStartAsksAndADenyReachesTheNetworkAndAnalytics) {
    // The offset is given in seconds. Two hours lie inside the range in which the popup is shown.
    clock->SetUtcOffset(2 * 3600);
    GDPRController::ShowUMP();
    Run(1);
    EXPECT_TRUE(GDPRController::doneLoaded);
    GDPRPopup* popup = GDPRPopup::Current();
    ASSERT_NE(popup, nullptr);
    Press(popup->gameObject().FindDeep("DenyButton"));
    Run(1);
    EXPECT_EQ(GDPRPopup::Current(), nullptr);
    // The default of -1 tells a stored denial, which is 0, from an answer that was never saved.
    EXPECT_EQ(engine::Settings::Instance().GetInt(GDPRPopup::GDPR, -1), 0);
    EXPECT_FALSE(network.HasUserConsent());
    auto& analytics = platform::AnalyticsService::Instance();
    EXPECT_FALSE(analytics.HasConsent());
    const size_t before = analytics.Events().size();
    analytics.LogEvent("after_deny");
    // Without consent the event is dropped when it is logged, so the list does not grow.
    EXPECT_EQ(analytics.Events().size(), before);

    // Asked again at the next start; an agreement is the last time.
    GDPRController::ShowUMP();
    Run(1);
    ASSERT_NE(GDPRPopup::Current(), nullptr);
    Press(GDPRPopup::Current()->gameObject().FindDeep("AgreeButton"));
    Run(1);
    EXPECT_TRUE(network.HasUserConsent());
    GDPRController::ShowUMP();
    Run(1);
    EXPECT_EQ(GDPRPopup::Current(), nullptr);
}

TEST_F(AdsScreens, ANetworkThatNeverStartsEndsTheConsentWaitAfterThirtySeconds) {
    network.settings().initNeverCompletes = true;
    GDPRController::ShowUMP();
    Run(29.5);
    // Half a second before the limit the wait still holds. The next second takes it to 30.5, and
    // the start goes on although the network never answered.
    EXPECT_FALSE(GDPRController::doneLoaded);
    Run(1);
    EXPECT_TRUE(GDPRController::doneLoaded);
}

TEST_F(AdsScreens, TheStartUpAdvertByClass) {
    struct Case {
        int playerClass;
        bool fills;
        double overAfter;    // when the loader may go on
        bool shows;
    };
    const Case cases[] = {
        {1, true, 0.1, false},   // no app-open adverts for class 1
        {3, true, 3.2, true},    // loaded after 3 s: shown at once, the loader waits for its close
        {3, false, 10.1, false}, // no fill: the 10-s countdown ends the wait
    };
    // The rows share the static flags, the manager and the network's count of shown adverts, so
    // each one starts by resetting all three.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playerClass);
        network.Reset();
        AppOpen::ResetFlags();
        AppOpenAdManager::Instance().Reset();
        network.settings().appOpenFills = c.fills;
        network.settings().appOpenLoadDelay = 3;
        network.settings().appOpenShowSeconds = 4;
        Service<IPlayerClass>::Install(std::make_unique<FixedClass>(c.playerClass));
        auto* host = engine::GameObject::Create("AppOpen")->AddComponent<AppOpen>();
        eng->Step(0.02);
        // The loop below watches for overload, the sign that the loader may go on. Its limit of 20
        // s ends the row if the sign never comes.
        const double start = eng->time();
        AppOpen::Init();
        while (!AppOpen::overload && eng->time() - start < 20) eng->Step(0.02);
        EXPECT_NEAR(eng->time() - start, c.overAfter, 0.15);
        EXPECT_EQ(network.appOpenShown(), c.shows ? 1 : 0);
        // The flag is up just while the start-up advert is on screen, so it must be false in the
        // rows that show none.
        EXPECT_EQ(AppOpen::firstOpenAds, c.shows);
        if (c.shows) {
            // The advert lasts 4 s. After 3.5 s it is still up, and one second more takes it past
            // its end.
            Run(3.5);
            EXPECT_TRUE(AppOpen::firstOpenAds);  // up for 4 s
            Run(1);
            EXPECT_FALSE(AppOpen::firstOpenAds);
        }
        // The host goes before the next row, so that only one AppOpen component is at work at a
        // time.
        engine::Engine::Get().Destroy(&host->gameObject());
        eng->Step(0.02);
    }
}

TEST_F(AdsScreens, ResumesShowAFreshAdvertOnlyWhenNothingJustHappened) {
    network.settings().appOpenFills = true;
    network.settings().appOpenLoadDelay = 0.1;
    network.settings().appOpenShowSeconds = 1;
    Service<IPlayerClass>::Install(std::make_unique<FixedClass>(2));
    auto* host = engine::GameObject::Create("AppOpen")->AddComponent<AppOpen>();
    eng->Step(0.02);
    AppOpen::Init();
    Run(3);  // the start-up advert showed and closed; the next one is loaded
    ASSERT_EQ(network.appOpenShown(), 1);
    // One trip to the background and back. The 0.3 s afterwards give an advert time to appear.
    auto resume = [&] {
        eng->SendApplicationPause(true);
        eng->SendApplicationPause(false);
        Run(0.3);
    };

    AppOpen::isJustAdsReward = true;
    resume();
    EXPECT_EQ(network.appOpenShown(), 1);  // right after a rewarded video: none
    // The resume uses the flag up, so a rewarded video holds back one resume and not the later
    // ones.
    EXPECT_FALSE(AppOpen::isJustAdsReward);
    Run(2);
    // Only about 2.3 s have passed since the skipped resume, yet an advert shows, so a skipped
    // resume does not start the 5 s gap.
    resume();
    EXPECT_EQ(network.appOpenShown(), 2);
    Run(2);  // closed; reloaded
    resume();  // within 5 s of the last asking resume
    EXPECT_EQ(network.appOpenShown(), 2);
    Run(5);
    // Every loaded advert carries the handlers: the second one's close and revenue arrived too.
    int impressions = 0;
    for (const auto& e : platform::AnalyticsService::Instance().Events()) impressions += e.name == "ad_impression";
    // Two adverts were shown and each reported its revenue once. If the handlers hung only on the
    // first, the count would be 1.
    EXPECT_EQ(impressions, 2);
    EXPECT_FALSE(AppOpenAdManager::Instance().isShowingAd);

    // An advert loaded 4 hours ago is stale.
    ASSERT_NE(AppOpenAdManager::Instance().ad, nullptr);
    // The 10 s held back leave room for the few seconds since the advert was loaded. The second
    // step then brings its age to the limit of 4 hours.
    clock->Advance(4 * 3600 - 10);
    EXPECT_TRUE(AppOpenAdManager::Instance().IsAdAvailable());
    clock->Advance(10);
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    Run(0.1);
    // The stale advert is still held by the manager, but asking for it shows nothing and the count
    // stays at 2.
    EXPECT_EQ(network.appOpenShown(), 2);
    (void)host;
}

TEST_F(AdsScreens, TheLeadInGivesAGemShowsTheInterstitialAndHandsOverOnce) {
    struct Case {
        const char* what;
        bool fills;
    };
    for (const Case c : {Case{"the interstitial shows", true}, Case{"none fills", false}}) {
        SCOPED_TRACE(c.what);
        network.Reset();
        network.settings().initDelay = 0;
        network.settings().interstitialLoad.seconds = 0;
        // An advert that never loads takes the path without an interstitial, where the screen has
        // to be closed by hand.
        network.settings().interstitialLoad.never = !c.fills;
        network.settings().interstitialSeconds = 2;
        GDPRController::ShowUMP();  // starts the network
        Run(0.2);
        const int gems = dc->Gem();
        int steps = 0;
        // Counts how often the lead-in hands over to the next step, which must come to exactly one
        // on both paths.
        ShowInterstitialLeadIn([&] { ++steps; });
        auto* canvas = AdsController::Instance().currAdsFullCanvas.Get();
        ASSERT_NE(canvas, nullptr);
        // The gem is given as soon as the screen opens. The same check at the end of the pass
        // shows that neither closing nor the advert gives another.
        EXPECT_EQ(dc->Gem(), gems + 1);
        auto* controller = canvas->GetComponent<AdsFullCanvasController>();
        Run(2.0);
        // This early press must be ignored, or the step would run while the interstitial is still
        // up.
        controller->Close();  // 2 s after the start: not yet
        EXPECT_EQ(steps, 0);
        EXPECT_EQ(network.interstitialsShown(), c.fills ? 1 : 0);
        Run(0.6);
        if (c.fills) {
            // The advert lasts 2 s and was already up at the check above, so it ends within this
            // wait without any press on the screen.
            Run(2);  // the advert closes: the step runs and the canvas goes
            EXPECT_EQ(steps, 1);
            EXPECT_EQ(AdsController::Instance().currAdsFullCanvas.Get(), nullptr);
        } else {
            controller->Close();  // 2.6 s: closes and runs the step
            Run(0.1);
            EXPECT_EQ(steps, 1);
        }
        EXPECT_EQ(dc->Gem(), gems + 1);
        // A further second leaves time for a late second hand-over, which would raise the count to
        // 2.
        Run(1);
        EXPECT_EQ(steps, 1);
    }
}

}  // namespace
