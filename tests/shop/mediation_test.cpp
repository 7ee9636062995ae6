// The mediation client over the network stand-in: load retries, the callbacks of a request, the
// early banner, and the three reports of a paid impression.
#include "ShopFixture.h"

#include "foundation/MessageManager.h"
#include "foundation/MessagePayloads.h"
#include "platform/AdMediation.h"
#include "platform/Attribution.h"
#include "shop/ImpressionTracking.h"
#include "shop/MediationController.h"

using namespace game;
using platform::AdFormat;
using platform::AdMediation;

namespace {

// The values have the form AdUnits::Parse accepts: an 86-character key and units of sixteen
// lower-case hex digits. Each unit is different, so a report can be traced to its format.
AdUnits TestUnits() {
    AdUnits u;
    u.sdkKey = std::string(86, 'k');
    u.interstitial = "00000000000000a1";
    u.rewarded = "00000000000000b2";
    u.banner = "00000000000000c3";
    return u;
}

// The network is a process-wide singleton, so it is reset both before and after each test to keep
// settings, requests and loaded adverts from leaking into the next one.
struct MediationFixture : datatest::DataFixture {
    AdMediation& network = AdMediation::Instance();
    std::unique_ptr<MediationController> client;
    bool bannerRequested = false;

    void SetUp() override {
        DataFixture::SetUp();
        network.Reset();
        network.settings().initDelay = 0;
        // With no load time, a load that is set to succeed finishes within the short run inside
        // Start().
        for (auto* s : {&network.settings().interstitialLoad, &network.settings().rewardedLoad,
                        &network.settings().bannerLoad})
            s->seconds = 0;
        // Attribution is shared between tests too; clearing it lets a test count only its own
        // revenue reports.
        platform::Attribution::Instance().Clear();
        platform::Attribution::Instance().SetWriteToFile(false);
    }
    void TearDown() override {
        // The client goes first, while the network and engine it works with still exist.
        client.reset();
        network.Reset();
        DataFixture::TearDown();
    }
    // Network settings that should affect the first loads must be changed before this call,
    // because initialisation requests them straight away.
    void Start() {
        client = std::make_unique<MediationController>(TestUnits());
        // Set before InitSDK, since the banner can load during initialisation and the client then
        // needs to know whether anyone asked for it.
        client->SetBannerRequested([this] { return bannerRequested; });
        client->InitSDK({});
        Run(0.05);
    }
    // Steps of 10 ms keep measured load times well inside the 0.05 s tolerance of the retry test.
    void Run(double seconds) { eng->StepFor(seconds, 0.01); }
    // The network logs requests of all formats in one list; this picks out one format and keeps
    // the order of requests.
    std::vector<double> LoadTimes(AdFormat f) const {
        std::vector<double> t;
        for (const auto& r : network.loadRequests())
            if (r.format == f) t.push_back(r.gameTime);
        return t;
    }
};

TEST(MediationRetry, DelayDoublesUpToSixtyFourSeconds) {
    // The delay is 2 to the power of the attempt count, held at 64 from the sixth attempt on. A
    // count of a million must give 64 as well.
    const double expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempts = 0; attempts < 9; ++attempts) EXPECT_EQ(MediationController::RetryDelay(attempts), expected[attempts]);
    EXPECT_EQ(MediationController::RetryDelay(1000000), 64);
}

TEST_F(MediationFixture, FailedLoadsRetryAfterGrowingDelaysAndASuccessStartsAgainAtTwo) {
    network.settings().interstitialLoad.failures = 7;
    Start();
    // The seven waits add up to 190 s, and the extra second leaves room for the last load to fill.
    Run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    auto times = LoadTimes(AdFormat::Interstitial);
    ASSERT_EQ(times.size(), 8u);  // the first load, seven retries; the eighth load filled
    // The first wait is 2 s, not 1, because the attempt is counted before its delay is worked out:
    // the gaps are RetryDelay(1) to RetryDelay(7).
    const double gaps[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(times[i + 1] - times[i], gaps[i], 0.05) << "retry " << i + 1;
    EXPECT_TRUE(client->IsInterstitialReady());
    EXPECT_EQ(client->retryAttemptInterstitial, 0);

    // After the success, the next failure waits 2 s again.
    network.settings().interstitialLoad.never = true;
    client->ShowInterstitial({}, {});
    Run(network.settings().interstitialSeconds + 0.2);  // closed: reloaded, and that load fails
    Run(2.1);
    times = LoadTimes(AdFormat::Interstitial);
    ASSERT_EQ(times.size(), 10u);
    // Index 8 is the reload after the close and index 9 its first retry. Without the reset of the
    // attempt count this gap would be 64 s.
    EXPECT_NEAR(times[9] - times[8], 2, 0.05);
}

TEST_F(MediationFixture, EachCallbackOfARewardedRequestRunsAtMostOnce) {
    struct Case {
        const char* outcome;
        bool displayFails;
        int earned, closed, failed;
    };
    const Case cases[] = {
        {"earned", false, 1, 1, 0},
        {"earned-after-close", false, 1, 1, 0},  // the reward event after the close still rewards
        {"closed", false, 0, 1, 0},
        {"earned", true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + (c.displayFails ? ", display fails" : ""));
        network.Reset();
        // Reset also drops the fixture's settings, so the zero delays have to be set again before
        // Start().
        network.settings().initDelay = 0;
        network.settings().rewardedLoad.seconds = 0;
        ASSERT_TRUE(network.ParseRewardedOutcome(c.outcome));
        network.settings().displayFails = c.displayFails;
        network.settings().rewardedSeconds = 1;
        Start();
        ASSERT_TRUE(client->IsRewardedAdReady());
        int earned = 0, closed = 0, failed = 0;
        std::vector<std::string> order;
        client->ShowRewardedAd([&] { ++earned, order.push_back("earned"); }, [&] { ++closed, order.push_back("closed"); },
                               [&] { ++failed; });
        // The advert lasts 1 s, which leaves another second for a reward that arrives after the
        // close and for the reload.
        Run(2);
        EXPECT_EQ(earned, c.earned);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(failed, c.failed);
        if (std::string(c.outcome) == "earned-after-close") {
            EXPECT_EQ(order, (std::vector<std::string>{"closed", "earned"}));
        }
        // A new request: the old one's callbacks never run again, and the unit was reloaded.
        EXPECT_TRUE(client->IsRewardedAdReady());
        // The second request runs with the same outcome but empty callbacks, so any rise in the
        // counters could only come from the first request's callbacks.
        client->ShowRewardedAd({}, {}, {});
        Run(2);
        EXPECT_EQ(earned + closed + failed, c.earned + c.closed + c.failed);
    }
}

TEST_F(MediationFixture, AnEventTheNetworkSendsTwiceRunsItsCallbackOnce) {
    Start();
    int closed = 0, failed = 0;
    client->ShowInterstitial([&] { ++closed; }, [&] { ++failed; });
    Run(network.settings().interstitialSeconds + 0.2);
    ASSERT_EQ(closed, 1);
    // These are the handlers the client registered with the network; calling them by hand plays a
    // repeated close and then a late display failure.
    const auto& events = network.EventsOf(AdFormat::Interstitial);
    const platform::AdInfo info;
    events.hidden("00000000000000a1", info);
    events.displayFailed("00000000000000a1", platform::AdError{AdMediation::kDisplayFailed, "DISPLAY_FAILED"}, info);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(failed, 0);  // the request ended with its close
}

TEST_F(MediationFixture, AShowWithoutALoadedAdvertRunsTheErrorAndLoads) {
    network.settings().interstitialLoad.never = true;
    Start();
    int closed = 0, failed = 0;
    client->ShowInterstitial([&] { ++closed; }, [&] { ++failed; });
    // Checked without running a frame: the error callback is called inside ShowInterstitial
    // itself.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(closed, 0);
    // Start() made one request and ran only 0.05 s, too short for the 2 s retry, so the second
    // request comes from the show call.
    EXPECT_GE(LoadTimes(AdFormat::Interstitial).size(), 2u);
}

TEST_F(MediationFixture, ABannerLoadedBeforeAnyRequestIsHidden) {
    std::vector<bool> states;
    auto handler = std::make_unique<FunctionMessageHandle>([&](const Message& m) {
        if (auto b = payload::TryFrom<payload::BannerState>(m)) states.push_back(b->shown);
    });
    auto* bus = engine::GameObject::Create("Bus")->AddComponent<MessageManager>();
    eng->Step(0.01);
    // The subscription must exist before Start(), because the banner loads there and the first
    // hidden state would otherwise be missed. The handler stays owned by the test and is declared
    // before sub, so it outlives it.
    auto sub = bus->Subscribe(QelMessageType::OnBannerStateChange, handler.get());
    Start();
    EXPECT_EQ(states, std::vector<bool>{false});
    EXPECT_FALSE(network.IsBannerVisible());

    // The client reads this flag through the function given in Start(), so changing it here takes
    // effect without a new client.
    bannerRequested = true;
    client->ShowBanner();
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
    EXPECT_TRUE(network.IsBannerVisible());
    EXPECT_EQ(network.BannerHeight(), 150);
}

TEST_F(MediationFixture, APaidImpressionIsReportedThreeTimesInDollars) {
    Start();
    client->ShowInterstitial({}, {});
    // Long enough for the advert to be displayed, which is when the impression is reported; its
    // close is not needed.
    Run(0.1);
    std::vector<platform::AnalyticsEvent> impressions;
    // The service holds other events as well, so only those named ad_impression are counted.
    for (const auto& e : platform::AnalyticsService::Instance().Events())
        if (e.name == "ad_impression") impressions.push_back(e);
    ASSERT_EQ(impressions.size(), 1u);
    const auto& p = impressions[0].params;
    ASSERT_EQ(p.size(), 6u);
    const std::vector<std::string> names{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
    // Parameters are compared by position, so their order counts as well as their names; the
    // indices used below rely on it.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(p[i].name, names[i]);
    EXPECT_EQ(std::get<std::string>(p[2].value), "00000000000000a1");
    EXPECT_EQ(std::get<std::string>(p[5].value), "USD");
    EXPECT_DOUBLE_EQ(std::get<double>(p[4].value), network.settings().revenue);
    const auto revenues = platform::Attribution::Instance().AdRevenues();
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].source, MediationImpressionTracking::kSdkSource);
    EXPECT_EQ(revenues[0].currency, "USD");
    EXPECT_EQ(revenues[0].unit, "00000000000000a1");
}

TEST_F(MediationFixture, AnAppOpenPaidEventKeepsItsCurrencyAndSinglePrecision) {
    platform::AppOpenAd ad;
    ad.adapterSourceName = "source";
    // The amount is in millionths of a currency unit, so 1234567 stands for about 1.234567 EUR.
    // The last argument is left empty, meaning no target level.
    AppOpenImpressionTracking::LogImpression(&ad, 1234567, "EUR", {});
    // The division is done in float and only then widened to double, so the result differs
    // slightly from 1.234567 computed in double. The comparison is exact and would catch a change
    // of precision.
    EXPECT_EQ(AppOpenImpressionTracking::Revenue(1234567), static_cast<double>(1234567.0f / 1000000.0f));
    const auto revenues = platform::Attribution::Instance().AdRevenues();
    ASSERT_EQ(revenues.size(), 1u);  // without a target level only the in-house report is skipped
    EXPECT_EQ(revenues[0].currency, "EUR");
    EXPECT_EQ(revenues[0].revenue, AppOpenImpressionTracking::Revenue(1234567));
    const auto events = platform::AnalyticsService::Instance().Events();
    ASSERT_FALSE(events.empty());
    // Index 5 is the currency parameter; the amount is passed on in EUR, not relabelled as USD.
    EXPECT_EQ(std::get<std::string>(events.back().params[5].value), "EUR");

    // No response information: nothing at all.
    platform::AppOpenAd bare;
    AppOpenImpressionTracking::LogImpression(&bare, 1234567, "EUR", {});
    EXPECT_EQ(platform::Attribution::Instance().AdRevenues().size(), 1u);
}

TEST(AdUnitsConfig, ValuesOfTheWrongFormAreLeftEmpty) {
    const std::string key(86, 'A');
    // Each field is checked on its own: the malformed rewarded and banner units are left empty
    // while the valid key and units beside them are kept.
    const auto good = AdUnits::Parse(R"({"sdkKey":")" + key + R"(","interstitialUnit":"0123456789abcdef",
        "rewardedUnit":"0123456789ABCDEF","bannerUnit":"../../etc/passwd","appOpenUnit":"123/0123456789"})");
    EXPECT_EQ(good.sdkKey, key);
    EXPECT_EQ(good.interstitial, "0123456789abcdef");
    EXPECT_EQ(good.rewarded, "");  // upper case is not the network's form
    EXPECT_EQ(good.banner, "");
    // The app open unit has a form of its own, digits on both sides of a slash, which the
    // sixteen-digit units don't share.
    EXPECT_EQ(good.appOpen, "123/0123456789");
    // Text that can't be parsed yields empty units rather than an exception.
    EXPECT_EQ(AdUnits::Parse("not json").sdkKey, "");
    EXPECT_EQ(AdUnits::Parse(std::string(5000, ' ')).sdkKey, "");
}

}  // namespace
