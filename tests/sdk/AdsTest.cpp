// The in-house ad channel and its ad manager against the local backend: the creative folder limit,
// preloads after a failed configuration, campaigns and names that are not plain file names, the
// stored slots, shows, ad sources and the manager's routing; and the views' countdowns.
#include "SdkTestSupport.h"

#include "engine/ui/Canvas.h"
#include "platform/SystemLinks.h"
#include "sdk/AdInhouseController.h"
#include "sdk/VornAdViews.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// Exercises ad loading, ad choice and ad views, with a local backend process answering the network
// side. AdsTest brings things up in a fixed order: files in the folder if a test needs them, then
// the seeded backend with a logged-in core, then the controller. Tests then pump the engine until
// the backend's request log or the controller's store shows the result. AdManagerTest adds a
// manager with fake providers on top of that. AdViewTest skips the backend and spawns views on an
// engine with a fake clock.
void Touch(const fs::path& p, const std::string& bytes = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << bytes;
}

// A folder that does not exist counts as 0; the error code keeps the check from throwing.
// Subfolders are not counted, so a test can leave one inside and still compare exact numbers.
size_t FileCount(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) ++n;
    return n;
}

// An ad provider of another network: ready or not, counting its shows.
class FakeProvider : public engine::Component, public ads::IAdsInterface {
public:
    // One flag answers for videos and interstitials alike, and a test may change it at any time
    // because it is read on each question.
    bool ready = false;
    int videoShows = 0, imageShows = 0;
    bool IsVideoRewardAdsReady() override { return ready; }
    bool IsInterstitialAdsReady() override { return ready; }
    void LoadRewardedVideo() override {}
    void LoadInterstitial() override {}
    // Both callbacks are dropped, so a show by this provider is counted but never grants a reward
    // or reports a close.
    void ShowVideoAds(std::function<void()>, std::function<void()>) override { ++videoShows; }
    void ShowInterstitial(std::function<void()>) override { ++imageShows; }
};

class AdsTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // The orientation decides which full-screen ad is handed out, so it is fixed here; the
        // expectations on the portrait slots rest on it.
        engine::ui::Screen::SetSize(1080, 1920);  // portrait
        // The list of opened links outlives a test, and one test compares it as a whole.
        platform::SystemLinks::ClearOpened();
        folder_ = dir_->path() / "adinhouse";
    }
    void TearDown() override {
        // The event is static, while a test subscribes a lambda that refers to its own local
        // variables. Left subscribed, it would be called in a later test after those variables are
        // gone.
        AdInhouseController::OnAdLoadFailEvent.Clear();
        SdkTest::TearDown();
    }
    // The backend on a port known beforehand, so campaign items can name its creative addresses.
    void StartBackend(int fileLimit = 60, bool firstRequest = true) {
        const int port = sdktest::ClosedPort();
        origin_ = "http://127.0.0.1:" + std::to_string(port);
        const std::string c = origin_ + "/creatives/";
        // Campaigns are keyed by the type asked for in a load: 1, 4 or 6. The full-screen one
        // mixes usable items with a type that has no slot and three names that are not plain file
        // names. Those three reuse the address of p.png, so a download made for any of them would
        // raise the request count of p.png above 1.
        nlohmann::json seed = {
            {"adsConfig", {{"fileLimitCount", fileLimit}, {"enableFirstRequestAds", firstRequest}}},
            {"adSource", "1"},
            {"campaigns",
             {{"1", {{"id", "camp-icon"}, {"ads", {{{"type", 1}, {"url", c + "icon.png"}, {"name", "icon.png"}, {"installLink", "https://example.invalid/i"}}}}}},
              {"4",
               {{"id", "camp-full"},
                {"ads",
                 {{{"type", 4}, {"url", c + "p.png"}, {"name", "p.png"}, {"installLink", "https://example.invalid/p"}},
                  {{"type", 5}, {"url", c + "l.png"}, {"name", "l.png"}, {"installLink", "https://example.invalid/l"}},
                  {{"type", 9}, {"url", c + "nine.png"}, {"name", "nine.png"}, {"installLink", ""}},
                  {{"type", 4}, {"url", c + "p.png"}, {"name", "../x"}, {"installLink", ""}},
                  {{"type", 4}, {"url", c + "p.png"}, {"name", "a/b"}, {"installLink", ""}},
                  {{"type", 4}, {"url", c + "p.png"}, {"name", ""}, {"installLink", ""}}}}}},
              {"6", {{"id", "camp-video"}, {"ads", {{{"type", 6}, {"url", c + "v.mp4"}, {"name", "v.mp4"}, {"installLink", "https://example.invalid/v"}}}}}}}},
            {"creatives", {{"icon.png", "ICON"}, {"p.png", "PORTRAIT"}, {"l.png", "LANDSCAPE"}, {"nine.png", "9"}, {"v.mp4", "VIDEO"}}}};
        const fs::path seedFile = dir_->path() / "ads-seed.json";
        // The temporary stream closes at the end of this statement, so the seed is completely
        // written before the backend process is started with it.
        std::ofstream(seedFile) << seed.dump();
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path(), ":memory:", seedFile.string(), port);
        core_ = MakeCore(backend_->origin());
        core_->Init();
        ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    }
    AdInhouseController* StartController() {
        auto* object = engine::GameObject::Create("AdInhouse");
        auto* controller = object->AddComponent<AdInhouseController>();
        engine_->Step(0.01);
        return controller;
    }
    // Rebuilds each logged request as one string: path "/api/ads/load" with query "type=4" becomes
    // "/api/ads/load?type=4". Without a query the question mark is left out, and the order is that
    // of the log.
    std::vector<std::string> Paths(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& r : backend_->Requests(prefix)) {
            const std::string q = r.value("query", "");
            out.push_back(r.value("path", "") + (q.empty() ? "" : "?" + q));
        }
        return out;
    }
    // The condition never holds, so the engine is pumped for the full 0.6, and the comma then
    // turns the result into true. Tests use it before checking that something did not happen, or
    // to let follow-up work finish.
    bool Settled() {
        return PumpUntil([] { return false; }, 0.6), true;
    }

    std::unique_ptr<sdktest::BackendProcess> backend_;
    VornCore* core_ = nullptr;
    std::string origin_;
    fs::path folder_;
};

TEST_F(AdsTest, TheFolderLimitEmptiesTheFolderAtTheConfigurationFetch) {
    // The limit counts as reached at equality: 60 files at a limit of 60 leave none, while 59 all
    // stay. With a limit of 0, a single file is enough to empty the folder.
    struct Case { int limit; int files; size_t left; };
    for (const Case c : {Case{60, 60, 0}, Case{60, 59, 59}, Case{0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.limit << " / " << c.files);
        // Each case needs its own directory and engine. The first round throws away what the
        // fixture has just set up, and SetUp also points folder_ at the new directory.
        TearDown();
        SetUp();
        for (int i = 0; i < c.files; ++i) Touch(folder_ / ("old" + std::to_string(i) + ".png"));
        fs::create_directories(folder_ / "kept-folder");
        // Preloading is off, so no downloaded creative can change the file count.
        StartBackend(c.limit, /*firstRequest=*/false);
        StartController();
        // A logged request only shows that the question arrived. The pause after it gives the
        // controller time to receive the answer and act on it.
        ASSERT_TRUE(PumpUntil([&] { return !backend_->Requests("/api/ads/config").empty(); }));
        Settled();
        EXPECT_EQ(FileCount(folder_), c.left);
        EXPECT_TRUE(fs::is_directory(folder_ / "kept-folder"));
    }
}

TEST_F(AdsTest, AFailedConfigurationStillPreloadsTheThreeSlots) {
    StartBackend();
    // The seeded settings never reach the controller, so the preloads checked below cannot come
    // from the enableFirstRequestAds value in them.
    backend_->Fault("/api/ads/config", 500);
    StartController();
    ASSERT_TRUE(PumpUntil([&] { return Paths("/api/ads/load").size() == 3; }));
    // The three loads go out in one frame on their own connections: they may arrive in any order.
    auto loads = Paths("/api/ads/load");
    std::sort(loads.begin(), loads.end());
    EXPECT_EQ(loads, (std::vector<std::string>{"/api/ads/load?type=1", "/api/ads/load?type=4", "/api/ads/load?type=6"}));
}

TEST_F(AdsTest, OneCampaignFillsBothImageSlotsAndSkipsBadNamesAndTypes) {
    StartBackend();
    Touch(folder_ / "l.png", "ON DISK");  // already there: not downloaded again
    auto* controller = StartController();
    // The two slots are filled by separate loads, so both are awaited. The pause afterwards leaves
    // time for the remaining downloads and for saving the store.
    ASSERT_TRUE(PumpUntil([&] { return controller->adsStore.adFullPortrait.has_value() && controller->adsStore.videoPortrait.has_value(); }));
    Settled();
    const auto& store = controller->adsStore;
    ASSERT_TRUE(store.adFullLandscape);
    EXPECT_EQ(store.adFullPortrait->id, "camp-full");
    EXPECT_EQ(store.adFullPortrait->urlRedirect, "https://example.invalid/p");
    EXPECT_EQ(store.adFullPortrait->filePath, (folder_ / "p.png").string());
    EXPECT_EQ(engine::Files::ReadAll(folder_ / "p.png"), "PORTRAIT");
    // The backend serves "LANDSCAPE" under this name, so the old text proves that the file was
    // kept and not fetched again.
    EXPECT_EQ(engine::Files::ReadAll(folder_ / "l.png"), "ON DISK");
    // Joined to the folder, "../x" would land here, one level up, and "a/b" would need a subfolder
    // named a. Neither may exist.
    EXPECT_FALSE(fs::exists(dir_->path() / "x"));
    EXPECT_FALSE(fs::exists(folder_ / "a"));
    const auto downloads = Paths("/creatives/");
    EXPECT_EQ(std::count(downloads.begin(), downloads.end(), "/creatives/l.png"), 0);
    EXPECT_EQ(std::count(downloads.begin(), downloads.end(), "/creatives/nine.png"), 1);  // fetched, but fills no slot
    EXPECT_EQ(std::count(downloads.begin(), downloads.end(), "/creatives/p.png"), 1);    // the bad names fetched nothing
    // In portrait, the landscape type gives the portrait ad.
    EXPECT_EQ(controller->GetAdsData(5)->fileName, "p.png");
    EXPECT_TRUE(controller->IsInterstitialAdsReady());
    EXPECT_TRUE(controller->IsVideoRewardAdsReady());
    // The store was saved after the downloads and reads back with paths made from the folder.
    const auto saved = VornAdsStore::FromJson(engine::Settings::Instance().GetString(AdInhouseController::keyData), folder_);
    ASSERT_TRUE(saved.adFullPortrait);
    EXPECT_EQ(saved.adFullPortrait->filePath, (folder_ / "p.png").string());
}

TEST_F(AdsTest, AShowWithNothingStoredFailsReloadsAndReportsNothing) {
    // With preloading off the slots stay empty, and any load in the log must come from the show
    // itself.
    StartBackend(60, false);
    auto* controller = StartController();
    std::vector<std::string> failures;
    AdInhouseController::OnAdLoadFailEvent.Subscribe([&](const std::exception& e) { failures.emplace_back(e.what()); });
    controller->ShowInterstitial({});
    ASSERT_TRUE(PumpUntil([&] { return !Paths("/api/ads/load").empty(); }));
    Settled();
    // One failed show gives exactly one failure event and one reload, for type 4 only. No
    // interaction is reported, since nothing was shown.
    EXPECT_EQ(failures, std::vector<std::string>{"Load Ad AdFullPortrait failed"});
    EXPECT_EQ(Paths("/api/ads/load"), std::vector<std::string>{"/api/ads/load?type=4"});
    EXPECT_TRUE(backend_->Requests("/api/ads/interact").empty());
}

TEST_F(AdsTest, AShowOpensTheViewReportsItAndAClickOpensOnlySafeLinks) {
    StartBackend();
    auto* controller = StartController();
    ASSERT_TRUE(PumpUntil([&] { return controller->IsInterstitialAdsReady(); }));
    bool closed = false;
    controller->ShowInterstitial([&] { closed = true; });
    // Waits for exactly one report, which is sent for the show itself; the click and the close
    // come later.
    ASSERT_TRUE(PumpUntil([&] { return backend_->Requests("/api/ads/interact").size() == 1; }));
    EXPECT_EQ(nlohmann::json::parse(backend_->Requests("/api/ads/interact")[0].value("body", "")),
              (nlohmann::json{{"campId", "camp-full"}, {"act", 1}, {"type", 4}}));
    // ShowInterstitial does not hand the view back here, so it is looked up by type in the scene.
    auto* view = engine::FindObjectOfType<VornInterstitialAds>();
    ASSERT_NE(view, nullptr);
    view->OnClickAds();
    EXPECT_EQ(platform::SystemLinks::Opened(), std::vector<std::string>{"https://example.invalid/p"});
    view->OnClickClose();
    EXPECT_TRUE(closed);
    // Refused here are a script, a local file, plain http, a mail address and an empty link,
    // whereas the https link of the campaign was opened above.
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "http://example.invalid", "mailto:a@b.c", ""})
        EXPECT_FALSE(AdInhouseController::OpenInstallLink(bad)) << bad;
}

TEST_F(AdsTest, AControllerGoneBeforeItsAnswersIsNotCalledBack) {
    StartBackend();
    backend_->Fault("/api/ads/config", 0, "", -1, 300);  // the answer comes after the controller is gone
    auto* controller = StartController();
    engine_->Destroy(&controller->gameObject());
    // The pause has to outlast the delayed answer, or the checks below would pass before a late
    // callback had its chance to run. The seed has preloading on, so an answer that was still
    // handled would show up as load requests.
    ASSERT_TRUE(PumpUntil([&] { return !backend_->Requests("/api/ads/config").empty(); }));
    Settled();
    EXPECT_EQ(AdInhouseController::Instance(), nullptr);
    EXPECT_TRUE(backend_->Requests("/api/ads/load").empty());
}

TEST(AdsSafety, DownloadsAndStoredSlotsStayInsideTheFolder) {
    // Plain http is accepted for the loopback address, which the local backend needs. The list
    // below refuses it for another host, along with other schemes, an address carrying a user and
    // password, and an empty one.
    for (const char* ok : {"https://cdn.example/a.png", "http://127.0.0.1:8080/creatives/a.png"})
        EXPECT_TRUE(AdInhouseController::IsAllowedDownload(ok)) << ok;
    for (const char* bad : {"http://cdn.example/a.png", "file:///etc/passwd", "ftp://cdn.example/a", "https://u:p@cdn.example/a", ""})
        EXPECT_FALSE(AdInhouseController::IsAllowedDownload(bad)) << bad;
    // Both kinds of slash are refused whatever the platform, as are the two dot names and a
    // control character.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "nul\x01"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(IsPlainFileName("banner_01.png"));
    // A stored path is never trusted: the slot's path is made from the folder and its name.
    const std::string stored = R"({"icon":{"id":"c","type":1,"fileName":"i.png","urlRedirect":"https://x","filePath":"/etc/passwd"},
        "banner":{"id":"c","type":2,"fileName":"../../etc/passwd","urlRedirect":"","filePath":"/etc/passwd"},
        "square":{"id":"c","type":3,"fileName":"s.png","urlRedirect":"","filePath":""},"adFullPortrait":null})";
    const auto store = VornAdsStore::FromJson(stored, "/data/adinhouse");
    ASSERT_TRUE(store.icon);
    // The stored path pointed elsewhere and is ignored: the folder plus "i.png" gives the result.
    EXPECT_EQ(store.icon->filePath, "/data/adinhouse/i.png");
    // The banner is dropped for its name, which climbs out of the folder. The square has a plain
    // name but an empty stored path, and it comes back empty too.
    EXPECT_FALSE(store.banner);
    EXPECT_FALSE(store.square);
    EXPECT_FALSE(store.adFullPortrait);
    // Valid JSON of the wrong shape throws instead of giving an empty store, so a caller has to be
    // ready for an exception.
    EXPECT_THROW(VornAdsStore::FromJson("[1]", "/f"), std::exception);
}

TEST(AdsSource, OnlyAnIntegerBodyIsPassedOn) {
    struct Case { const char* body; int source; };
    // The whole body must be a number that fits. "0 " fails on its trailing space and 99999999999
    // on its size, and both give 1, the same as an empty body.
    for (const Case c : {Case{"0", 0}, Case{"1", 1}, Case{"2", 2}, Case{"x", 1}, Case{"", 1}, Case{"0 ", 1}, Case{"99999999999", 1}})
        EXPECT_EQ(VornAds::ParseAdSource(c.body), c.source) << c.body;
}

// ---- The ad manager's routing ----

class AdManagerTest : public AdsTest {
protected:
    struct Setup {
        const char* source;     // the backend's ad source answer
        bool inHouseReady;      // an in-house video on disk
        int providers;          // other networks on the manager
        bool providerReady;
    };
    void Build(const Setup& s) {
        // Preloading is off, so the video slot holds only what this method puts there. Otherwise
        // the seeded campaign could fill it in the cases that need it empty.
        StartBackend(60, false);
        // Replaces the seed's answer with the text of the case, which may be something that is not
        // a number.
        backend_->Fault("/api/ads/getAdSource", 0, s.source);
        controller_ = StartController();
        if (s.inHouseReady) {
            // The file and the slot are set up together, as a finished download would leave them.
            Touch(folder_ / "v.mp4");
            controller_->adsStore.videoPortrait = VornAdsData{"camp-video", VornAdsType::VideoAdPortrait, "v.mp4", "", (folder_ / "v.mp4").string()};
        }
        auto* object = engine::GameObject::Create("AdManager");
        for (int i = 0; i < s.providers; ++i) {
            // Providers are created below the manager's object before the manager is added, so
            // they are in place when it gets its first step.
            auto* p = engine::GameObject::Create("Provider", object)->AddComponent<FakeProvider>();
            p->ready = s.providerReady;
            providers_.push_back(p);
        }
        manager_ = object->AddComponent<VornAdManager>();
        manager_->adInhouseController = controller_;
        engine_->Step(0.01);
    }
    void ShowVideo() {
        manager_->ShowVideoAds([this] { ++rewards_; }, {});
        // The choice of network follows the backend's answer, so the request is awaited first and
        // the pause then covers the answer and the show.
        ASSERT_TRUE(PumpUntil([&] { return !backend_->Requests("/api/ads/getAdSource").empty(); }));
        Settled();
    }
    bool InHouseVideoShown() const { return engine::FindObjectOfType<VornVideoAds>() != nullptr; }

    AdInhouseController* controller_ = nullptr;
    VornAdManager* manager_ = nullptr;
    std::vector<FakeProvider*> providers_;
    int rewards_ = 0;
};

TEST_F(AdManagerTest, OutHouseFirstFallsBackToTheInHouseVideo) {
    // The source asks for other networks first, but there are none here, so the stored in-house
    // video is used.
    Build({"1", true, 0, false});
    ShowVideo();
    EXPECT_TRUE(InHouseVideoShown());
    EXPECT_EQ(backend_->Requests("/api/ads/getAdSource")[0].value("query", ""), "type=6");
}

TEST_F(AdManagerTest, OutHouseFirstPrefersAReadyProvider) {
    // An unreadable answer counts as 1, so this takes the same route as the case above. Both
    // providers are ready and only the first is asked to show; the in-house video stays unused
    // although it is ready as well.
    Build({"garbage", true, 2, true});
    ShowVideo();
    EXPECT_EQ(providers_[0]->videoShows, 1);
    EXPECT_EQ(providers_[1]->videoShows, 0);
    EXPECT_FALSE(InHouseVideoShown());
}

TEST_F(AdManagerTest, InHouseFirstWithoutAnInHouseVideoUsesTheProviderAndReloads) {
    Build({"0", false, 1, true});
    ShowVideo();
    EXPECT_EQ(providers_[0]->videoShows, 1);
    // The provider covers this show, and the empty in-house slot still triggers a load for type 6,
    // so it can be filled for a later one.
    EXPECT_EQ(Paths("/api/ads/load"), std::vector<std::string>{"/api/ads/load?type=6"});
}

TEST_F(AdManagerTest, InHouseFirstWithNothingReadyShowsNothingAndReloadsOnce) {
    Build({"0", false, 1, false});
    ShowVideo();
    EXPECT_EQ(providers_[0]->videoShows, 0);
    EXPECT_FALSE(InHouseVideoShown());
    // Comparing the full list proves that a single reload went out, even though both routes
    // failed.
    EXPECT_EQ(Paths("/api/ads/load"), std::vector<std::string>{"/api/ads/load?type=6"});
    EXPECT_EQ(rewards_, 0);
}

// ---- Views ----

class AdViewTest : public ::testing::Test {
protected:
    // Time moves only through Step, so the countdown tests finish without real waiting and give
    // the same result on each run.
    void SetUp() override { engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>()); }
    void Step(double seconds) {
        // The small margin absorbs rounding in the summed 0.05 steps: Step(1.0) makes 20 steps and
        // not a 21st when the sum ends a hair below 1.
        for (double t = 0; t + 1e-9 < seconds; t += 0.05) engine_->Step(0.05);
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(AdViewTest, ImageCountdownRunsInRealTimeThenShowsClose) {
    engine_->SetTimeScale(0);  // the game is paused: the countdown still runs
    auto* view = VornInterstitialAds::Spawn(nullptr, VornAdsData{"c", VornAdsType::AdFullPortrait, "gone.png", "", "/nowhere/gone.png"}, {});
    engine_->Step(0.01);
    EXPECT_FALSE(view->adsImage->gameObject().activeSelf());  // no file: no picture
    std::vector<std::string> texts;
    std::vector<float> fills;
    for (int i = 0; i < 5; ++i) {
        // Sampled before each second is stepped, so the first sample is the full "5". The ring
        // shows the displayed number divided by five, for example 4 / 5 = 0.8.
        texts.push_back(view->countDownText->text);
        fills.push_back(view->countDownCircle->fillAmount);
        EXPECT_FALSE(view->closeBtn->gameObject().activeSelf());
        Step(1.0);
    }
    // Goes a little past the fifth second, so the end of the countdown does not hang on a rounding
    // difference.
    Step(0.1);
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    const std::vector<float> expected{1, 0.8f, 0.6f, 0.4f, 0.2f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(fills[i], expected[i], 1e-5);
    EXPECT_TRUE(view->closeBtn->gameObject().activeSelf());
    EXPECT_FALSE(view->countDownCircle->gameObject().activeSelf());
}

TEST_F(AdViewTest, VideoWithoutAFileStillRewardsAfterFifteenSeconds) {
    int rewards = 0;
    auto* view = VornVideoAds::Spawn(nullptr, VornAdsData{"c", VornAdsType::VideoAdPortrait, "v.mp4", "", ""}, [&] { ++rewards; }, {});
    engine_->Step(0.01);
    EXPECT_EQ(view->countDownText->text, "15");
    // Together with the first short step this makes 14.51 seconds, just under the 15 of the
    // countdown. The next second carries it over the end.
    Step(14.5);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(view->closeBtn->gameObject().activeSelf());
    Step(1.0);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(view->closeBtn->gameObject().activeSelf());
    EXPECT_TRUE(view->installBtn->gameObject().activeSelf());
    // Five more seconds after the end must not grant the reward a second time.
    Step(5);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdViewTest, AnIconWithoutAControllerStaysHidden) {
    auto* object = engine::GameObject::Create("Icon");
    auto* background = engine::GameObject::Create("Background", object);
    auto* icon = object->AddComponent<VornAdsIcon>();
    icon->iconBackground = background;
    engine_->Step(0.01);
    EXPECT_FALSE(background->activeSelf());
    // Gives a later attempt time to happen: the background has to stay hidden beyond the first
    // frame too.
    Step(11);
    EXPECT_FALSE(background->activeSelf());
    EXPECT_FALSE(icon->adsData);
}

}  // namespace
