// The cross-promotion provider behind the ad facade and its three views, over creatives already in
// the cache folder: the offline video once per run, the image view's real-time close button with
// game time stopped (and the scale it found given back), the video's one callback, the icon's level
// rule, and the shown and clicked reports.
#include "../foundation/DataFixture.h"
#include "PromoBackend.h"

#include "engine/Engine.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "foundation/GameTime.h"
#include "foundation/Startup.h"
#include "platform/DeviceInfo.h"
#include "platform/SystemLinks.h"
#include "shop/AdsDataFile.h"
#include "shop/PeltAdsController.h"
#include "shop/PeltAdsViews.h"

#include <gtest/gtest.h>

using game::AdsElement;
using game::PeltAdsController;
using game::PeltAdsIcon;
using game::PeltInterstitialAds;
using game::PeltVideoAds;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kAppKey = "0123456789abcdef01234567";

// The first bytes of a PNG: signature and header chunk (what the checks and the test decoder read).
std::string PngHeader(int w, int h) {
    // The first 8 of the 33 bytes. Then come 8 for length and chunk name, 8 for the two sizes, 5
    // for the format fields and 4 for the checksum.
    std::string b = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed because the text starts with zero bytes, at which a plain C
    // string would end. The chunk length 0x0d is 13: two 4-byte sizes and the 5 bytes that follow
    // them.
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (int v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
    b += std::string("\x08\x06\0\0\0", 5);
    b += std::string(4, '\0');  // CRC, not checked
    return b;
}

// The literal is split after \x18 because the "f" of "ftyp" is a hex digit and would be read as
// part of the escape. The box size 0x18 is 24, so the box takes in the 12 bytes here and the first
// 12 zeros.
std::string Mp4() { return std::string("\0\0\0\x18" "ftypisom", 12) + std::string(64, '\0'); }

// Nothing is fetched from this address in these tests: Cache writes the file under the element's
// name, and the type decides which view can use it.
json Element(const std::string& type, const std::string& name) {
    return {{"type", type}, {"url", "https://cdn.example.org/" + name}, {"name", name}, {"targetUrl", ""}, {"id", ""}};
}

// An empty handle counts as not active, and so does an object whose parent is switched off.
bool Active(const engine::Handle<engine::GameObject>& h) { return h && h->activeInHierarchy(); }

struct PromoViews : datatest::DataFixture {
    std::unique_ptr<PeltAdsController> controller;
    std::unique_ptr<shoptest::PromoBackend> backend;

    void SetUp() override {
        DataFixture::SetUp();
        // Templates are read from the source tree, while the cached list and the creatives go to
        // the fixture's own folder.
        engine::Files::SetDataPath(fs::path(MERGE_SOURCE_DIR) / "data");  // the view templates
        // The types have to be registered before a test opens a view or makes an icon, since both
        // are built from templates.
        engine::Templates::RegisterEngineTypes();
        game::RegisterGameComponents();
        game::RegisterPeltAdsComponents();
        game::promo::InstallCreativePictures();
        // No image decoder in this binary: a picture of the size the header claims.
        engine::Sprites::SetFileLoader([](const fs::path& p) -> std::optional<engine::Picture> {
            // An unreadable file or a header without an accepted size gives no picture, which is
            // how a test can make an image fail at display time.
            const auto bytes = engine::Files::ReadAll(p);
            const auto size = bytes ? game::promo::ImageSize(*bytes) : std::nullopt;
            if (!size) return std::nullopt;
            engine::Picture pic;
            pic.width = size->first;
            pic.height = size->second;
            // The cast comes first so that the product is computed in size_t and not in int. For
            // the usual 90 by 160 creative it is 57,600 bytes, all 0xFF.
            pic.rgba.assign(static_cast<size_t>(pic.width) * pic.height * 4, 0xFF);
            return pic;
        });
        // Reachability and the list of opened links are static state shared by the tests in this
        // binary, so each test sets its own start.
        platform::Network::SetReachable(true);
        platform::SystemLinks::ClearOpened();
    }
    void TearDown() override {
        // The controller goes before the backend it reports to. Left to the members' destructors
        // the order would be reversed, because the backend is declared last.
        controller.reset();
        backend.reset();
        // The loader is shared as well and would otherwise stay in use for tests that run later in
        // the same binary.
        engine::Sprites::SetFileLoader(nullptr);
        platform::Network::SetReachable(true);
        DataFixture::TearDown();
    }

    // Caches one campaign "c1" with these elements (and their files, unless listed as missing) and
    // makes the controller over it; with a backend, reports go there.
    void Cache(json elements, const std::vector<std::string>& missing = {}, const std::string& target = "https://example.org/app",
               bool withBackend = false) {
        fs::create_directories(AdsElement::CacheFolder());
        for (const auto& e : elements) {
            const std::string name = e["name"];
            if (std::find(missing.begin(), missing.end(), name) != missing.end()) {
                // An earlier call in the same test may have written this file, as in the icon
                // cases, so leaving it out is not enough.
                fs::remove(AdsElement::CacheFolder() / name);
                continue;
            }
            const bool video = e["type"] == "6" || e["type"] == "7";
            std::ofstream(AdsElement::CacheFolder() / name, std::ios::binary) << (video ? Mp4() : PngHeader(90, 160));
        }
        // The same layout the controller caches, with the campaigns under "result". It is written
        // in full before LoadData reads it below.
        const json list = {{"code", 0},
                           {"result", json::array({{{"id", "c1"}, {"pknId", "x"}, {"targetUrl", target}, {"arrImages", elements}, {"time", 1}}})}};
        std::ofstream(dir / PeltAdsController::kDataFileName, std::ios::binary) << game::ads_file::Encode(list.dump());
        // An empty configuration offers no campaigns; this backend is there to collect reports.
        if (withBackend) backend = std::make_unique<shoptest::PromoBackend>(json::object());
        PeltAdsController::Options o;
        o.origin = backend ? backend->origin() : "";
        o.appKey = kAppKey;
        // No consent is given, so the report bodies expected below have an empty deviceId.
        o.consent = [] { return false; };
        // The new controller is constructed before the assignment deletes the old one. A test that
        // calls Cache again therefore resets the controller first, so that two do not exist at
        // once when IsInstance is checked.
        controller = std::make_unique<PeltAdsController>(o);
        ASSERT_TRUE(controller->IsInstance());
        controller->LoadData();
    }

    template <class T>
    T* Open() const { return engine::FindObjectOfType<T>(); }

    // The reports the backend received (the list requests are not made here).
    json Reports(size_t expected) const {
        // Waits up to 3 s for the expected number and then returns whatever is there, so a missing
        // report shows up as a wrong count in the caller. The last read is repeated after the
        // pause to include a late extra one.
        json r;
        for (int i = 0; i < 300; ++i) {
            r = backend->Reports();
            if (r.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // and nothing more arrives
        return backend->Reports();
    }
};

TEST_F(PromoViews, OfflineOneVideoPerRunOnlineAny) {
    Cache(json::array({Element("7", "land.mp4")}));
    platform::Network::SetReachable(false);
    ASSERT_TRUE(controller->IsVideoRewardAdsReady());
    int closes = 0;
    // The reward callback may be null; this view is closed before its countdown ends, so just the
    // close callback is due.
    controller->ShowVideoAds(nullptr, [&] { ++closes; });
    auto* view = Open<PeltVideoAds>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->videoPlayer.isPlaying());
    view->OnClickClose();
    eng->Step(0.016);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(controller->IsVideoRewardAdsReady()) << "the second offline request of the run";
    controller->ShowVideoAds(nullptr, [&] { ++closes; });
    EXPECT_EQ(Open<PeltVideoAds>(), nullptr);
    // The limit applies while offline: the same controller has a video ready again as soon as the
    // network is back.
    platform::Network::SetReachable(true);
    EXPECT_TRUE(controller->IsVideoRewardAdsReady());
}

TEST_F(PromoViews, TheVideoRunsExactlyOneCallback) {
    Cache(json::array({Element("6", "port.mp4")}));
    struct Case {
        double seconds;  // real time before the close
        bool rewarded;
    };
    // The countdown is 10 s. The cases end early, half a second short, and just past it, and only
    // the last earns the reward.
    for (const Case c : {Case{3, false}, Case{9.5, false}, Case{10.2, true}}) {
        int rewards = 0, closes = 0;
        controller->ShowVideoAds([&] { ++rewards; }, [&] { ++closes; });
        auto* view = Open<PeltVideoAds>();
        ASSERT_NE(view, nullptr);
        // Reads the label afresh on each call, so the same helper serves before and after time has
        // passed.
        auto text = [&] { return view->countDownText->GetComponent<engine::ui::Text>()->text; };
        EXPECT_EQ(text(), "10");
        eng->StepFor(c.seconds, 0.05);
        // The close and install buttons appear together when the countdown ends. The test calls
        // OnClickClose directly, so it can also close the view while the button is hidden.
        EXPECT_EQ(Active(view->closeBtn), c.rewarded);
        EXPECT_EQ(Active(view->installBtn), c.rewarded);
        if (!c.rewarded) {
            // The cast cuts off the fraction, so 3 s leaves "7" and 9.5 s leaves "1": a part of a
            // second still counts as a whole one.
            EXPECT_EQ(text(), std::to_string(10 - static_cast<int>(c.seconds)));
        }
        EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 1) << "game time runs under a video";
        // The second click comes before a frame has passed, so the view may still exist. It must
        // not run a callback again.
        view->OnClickClose();
        view->OnClickClose();
        eng->Step(0.016);
        EXPECT_EQ(Open<PeltVideoAds>(), nullptr);
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0) << c.seconds;
        EXPECT_EQ(closes, c.rewarded ? 0 : 1) << c.seconds;
    }
}

TEST_F(PromoViews, TheImageViewStopsGameTimeAndGivesBackTheScaleItFound) {
    // The list names both orientations, but only the portrait image has a file, so the choice of
    // image is fixed.
    Cache(json::array({Element("4", "port.png"), Element("5", "land.png")}), {"land.png"});
    EXPECT_TRUE(controller->IsInterstitialAdsReady());
    // A found scale of 0 shows that a game already stopped stays stopped afterwards, and 0.5 that
    // the scale is remembered and not simply set to 1.
    for (const double found : {1.0, 0.0, 0.5}) {
        // The view can end by its button or by being destroyed from outside. Both must give the
        // scale back, or the game would stay frozen; only the button runs the callback.
        for (const bool byClose : {true, false}) {
            game::SetGameTimeScale(found);
            int closed = 0;
            controller->ShowInterstitial([&] { ++closed; });
            auto* view = Open<PeltInterstitialAds>();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->adsData.name, "port.png") << "the landscape image has no file";
            EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0);
            EXPECT_TRUE(Active(view->adsImage));
            // Calling rfind with position 0 tests for a prefix: the sprite is named after the
            // creative, with a further part that is not compared.
            EXPECT_EQ(view->adsImage->GetComponent<engine::ui::Image>()->sprite.rfind("promo_port.png.", 0), 0u);
            const double gameBefore = engine::Time::time();
            // 2.9 s and then 0.2 s more land on either side of the 3 s mark. The button has to run
            // on real time, since game time is at 0.
            eng->StepFor(2.9, 0.05);
            EXPECT_FALSE(Active(view->closeBtn));
            eng->StepFor(0.2, 0.05);
            EXPECT_TRUE(Active(view->closeBtn)) << "3 s of real time";
            EXPECT_DOUBLE_EQ(engine::Time::time(), gameBefore) << "game time stood still";
            if (byClose) view->OnClickClose();
            else engine::Engine::Get().Destroy(&view->gameObject());
            eng->Step(0.016);
            EXPECT_EQ(Open<PeltInterstitialAds>(), nullptr);
            EXPECT_DOUBLE_EQ(engine::Time::timeScale(), found) << (byClose ? "closed" : "destroyed");
            EXPECT_EQ(closed, byClose ? 1 : 0);
        }
    }
}

TEST_F(PromoViews, AMissingOrRefusedImageLeavesAnEmptyViewThatStillCloses) {
    // Cache writes an acceptable 90 by 160 header first, so the element is in the list before its
    // file is swapped.
    Cache(json::array({Element("4", "port.png")}));
    // A file that passed once and was then replaced by a header claiming too many pixels.
    std::ofstream(AdsElement::CacheFolder() / "port.png", std::ios::binary | std::ios::trunc) << PngHeader(100000, 100000);
    controller->ShowInterstitial(nullptr);
    // The file exists, so the view opens; the picture fails only when it is loaded. The image is
    // then hidden, but the close button keeps its normal timing.
    auto* view = Open<PeltInterstitialAds>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Active(view->adsImage));
    eng->StepFor(3.1, 0.05);
    EXPECT_TRUE(Active(view->closeBtn));
}

TEST_F(PromoViews, NothingReadyShowsNothingAndRunsNoCallback) {
    // Only the icon has its file, and a type 1 creative makes neither a video nor an image view
    // ready.
    Cache(json::array({Element("1", "icon.png"), Element("7", "land.mp4"), Element("5", "land.png")}), {"land.mp4", "land.png"});
    EXPECT_FALSE(controller->IsVideoRewardAdsReady());
    EXPECT_FALSE(controller->IsInterstitialAdsReady());
    int calls = 0;
    // With nothing ready the call ends silently. A caller that waits for one of the callbacks has
    // to ask whether an ad is ready first.
    controller->ShowVideoAds([&] { ++calls; }, [&] { ++calls; });
    controller->ShowInterstitial([&] { ++calls; });
    eng->Step(0.016);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Open<PeltVideoAds>(), nullptr);
    EXPECT_EQ(Open<PeltInterstitialAds>(), nullptr);
}

// The icon as the shop puts it on the main screen.
PeltAdsIcon* MakeIcon() {
    // The engine owns the icon; a test that makes several has to destroy each through its game
    // object.
    auto* icon = engine::Templates::InstantiateOrThrow(PeltAdsIcon::kTemplate)->GetComponent<PeltAdsIcon>();
    EXPECT_FALSE(Active(icon->frame)) << "hidden until a creative shows";
    return icon;
}

TEST_F(PromoViews, TheIconShowsOnlineFromLevelSeven) {
    struct Case {
        int level;
        bool online;
        bool cached;
        bool shown;
    };
    // The second case meets all the conditions. Each of the others changes one of them: level,
    // network or cached file.
    const Case cases[] = {{6, true, true, false}, {7, true, true, true}, {7, false, true, false}, {7, true, false, false}};
    for (const Case& c : cases) {
        controller.reset();
        Cache(json::array({Element("1", "icon.png")}), c.cached ? std::vector<std::string>{} : std::vector<std::string>{"icon.png"});
        data().Level = c.level;
        platform::Network::SetReachable(c.online);
        PeltAdsIcon* icon = MakeIcon();
        // 9.9 s and then 0.2 s more fall on either side of the 10 s delay, so a case that stays
        // hidden is checked after its chance has passed.
        eng->StepFor(9.9, 0.05);
        EXPECT_FALSE(Active(icon->frame)) << "nothing before the delay";
        eng->StepFor(0.2, 0.05);
        EXPECT_EQ(Active(icon->frame), c.shown) << "level " << c.level << (c.online ? " online" : " offline");
        if (c.shown) {
            EXPECT_EQ(icon->adsImage->GetComponent<engine::ui::Image>()->sprite.rfind("promo_icon.png.", 0), 0u);
        }
        // The step lets the destruction take effect before the next case makes its own icon.
        engine::Engine::Get().Destroy(&icon->gameObject());
        eng->Step(0.016);
    }
}

TEST_F(PromoViews, ShownOnceAndOneClickReportPerReturnForSafeLinksOnly) {
    struct Case {
        const char* target;
        bool opens;
    };
    const Case cases[] = {{"https://example.org/app", true},
                          {"market://details?id=com.example.other", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false}};
    for (const Case& c : cases) {
        // A new controller and a new backend for each case start the report list from empty, so
        // index 0 is this icon's own shown report.
        controller.reset();
        backend.reset();
        platform::SystemLinks::ClearOpened();
        Cache(json::array({Element("1", "icon.png")}), {}, c.target, /*withBackend=*/true);
        data().Level = 7;
        PeltAdsIcon* icon = MakeIcon();
        eng->StepFor(10.1, 0.05);
        ASSERT_TRUE(Active(icon->frame));
        icon->OnClickAds();
        for (int i = 0; i < 2; ++i) {  // a second trip away and back sends nothing more
            eng->SendApplicationPause(true);
            eng->SendApplicationPause(false);
        }
        // A refused link leaves just the shown report. An opened one adds a single click report,
        // however often the app goes away and comes back.
        const json reports = Reports(c.opens ? 2 : 1);
        ASSERT_EQ(reports.size(), c.opens ? 2u : 1u) << c.target << reports.dump();
        // Act 1 is the shown report and act 2 the clicked one; type repeats the creative's type.
        EXPECT_EQ(reports[0]["body"], std::string(R"({"appId":")") + kAppKey + R"(","deviceId":"","campId":"c1","os":2,"act":1,"type":1})");
        if (c.opens) {
            EXPECT_EQ(reports[1]["body"], std::string(R"({"appId":")") + kAppKey + R"(","deviceId":"","campId":"c1","os":2,"act":2,"type":1})");
        }
        // An accepted link is handed on unchanged and once; a refused one never reaches the
        // system.
        EXPECT_EQ(platform::SystemLinks::Opened(), c.opens ? std::vector<std::string>{c.target} : std::vector<std::string>{}) << c.target;
        engine::Engine::Get().Destroy(&icon->gameObject());
        eng->Step(0.016);
    }
}

}  // namespace
