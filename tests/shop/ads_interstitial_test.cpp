// Which sources show rewarded videos and interstitials, when an interstitial is due, the install's
// interstitial count with its attribution milestones, and the banner.
#include "ShopFixture.h"

#include "engine/Engine.h"
#include "engine/Settings.h"

using namespace game;
using shoptest::AdsFixture;
using shoptest::FakeChild;

namespace {

// The children are registered in the order a, b. The steps go from nothing ready, to only the
// later child ready, to mediation and both children ready.
TEST_F(AdsFixture, RewardedVideosComeFromTheMediationFirstThenTheFirstReadyChild) {
    auto first = std::make_unique<FakeChild>();
    auto second = std::make_unique<FakeChild>();
    FakeChild* a = first.get();
    FakeChild* b = second.get();
    ads->AddChildProvider(std::move(first));
    ads->AddChildProvider(std::move(second));
    int earned = 0;
    // The closed callback is left empty, so only the earned count shows whether a view ran.
    auto show = [&] { ads->ShowVideoReward([&] { ++earned; }, {}); };

    EXPECT_FALSE(ads->IsRewardVideoAdsReady());
    show();  // nothing ready: nothing runs
    EXPECT_EQ(earned, 0);

    // The first child stays unready, so the controller has to pass over it to reach the second.
    b->video = true;
    EXPECT_TRUE(ads->IsRewardVideoAdsReady());
    // Time moves on before the view, so a stamp equal to the current engine time has to come from
    // this show.
    clock->Advance(5);
    eng->Step(0.5);
    show();
    EXPECT_EQ(b->videoShows, 1);
    EXPECT_EQ(ads->adsFullTimestamp, engine::Time::time());
    EXPECT_TRUE(ads->justAdsReward);

    // Now every source but the second child's rival order is settled by mediation: the children's
    // total stays at the one earlier view, while earned rises to 2.
    a->video = true;
    mediation->rewardedReady = true;
    show();
    EXPECT_EQ(mediation->rewardedShows, 1);
    EXPECT_EQ(a->videoShows + b->videoShows, 1);
    EXPECT_EQ(earned, 2);
}

// Counters and times have different edges. A counter must exceed its limit (decor 2 against 1 is
// due, 1 is not), whereas a waiting time is over at exactly 300 s or 1800 s.
TEST_F(AdsFixture, WhenAnInterstitialIsDue) {
    auto child = std::make_unique<FakeChild>();
    FakeChild* promo = child.get();
    ads->AddChildProvider(std::move(child));
    auto& settings = engine::Settings::Instance();
    struct Case {
        const char* what;
        int level;
        float iap;
        double removeAdsAgo;  // < 0: never
        double lastAgo;       // seconds since the last interstitial; < 0: none this run
        int decor, toMap;
        bool mediationReady, childReady;
        bool due;
    };
    const Case cases[] = {
        {"class 1, decor 2 > 1, mediation ready", 7, 0, -1, -1, 2, 0, true, false, true},
        {"a counter equal to its limit is not enough", 7, 0, -1, -1, 1, 0, true, false, false},
        {"nothing loaded anywhere", 7, 0, -1, -1, 2, 0, false, false, false},
        {"the child provider has one", 21, 0, -1, -1, 2, 0, false, true, true},
        {"class 0 never", 6, 0, -1, -1, 5, 5000, true, true, false},
        {"class 4 (a payer) never", 30, 0.99f, -1, -1, 5, 5000, true, true, false},
        {"within 300 s of the last one", 15, 0, -1, 299, 2, 0, true, false, false},
        {"300 s after the last one", 15, 0, -1, 300, 2, 0, true, false, true},
        {"to-map count over 1000", 15, 0, -1, -1, 0, 1001, true, false, true},
        {"within 1800 s of the remove-ads reward", 15, 0, 1799, -1, 2, 0, true, false, false},
        {"1800 s after the remove-ads reward", 15, 0, 1800, -1, 2, 0, true, false, true},
    };
    // Each row writes all of its inputs, so no row depends on the one before. The level and the
    // purchase total select the class.
    for (const auto& c : cases) {
        data().Level = c.level;
        data().Total_IAP = c.iap;
        // The clock stands still; elapsed time is made by dating the stamps back from one reading.
        // With lastAgo 299 the stamp is now - 299, one second short of the 300 s wait. A stamp of
        // 0 stands for never.
        const double now = ToolHelper::ConvertToUnixTimeNow();
        settings.SetFloat(AdsController::kRemoveAdsStampKey, c.removeAdsAgo < 0 ? 0.0 : now - c.removeAdsAgo);
        ads->interstitialTimeStamp = c.lastAgo < 0 ? 0 : now - c.lastAgo;
        ads->currentDecorCount = c.decor;
        ads->currentToMapCount = c.toMap;
        mediation->interstitialReady = c.mediationReady;
        promo->interstitial = c.childReady;
        EXPECT_EQ(ads->IsInterstitialReady(), c.due) << c.what;
    }
}

// Level 9 falls in class 1, so the limits at index 1 apply. Resetting happens at or above a limit,
// while being due needs a counter above it: to-map 3 of 3 and done-level 1 of 2 would not suffice,
// and decor 2 over 1 makes this one due.
TEST_F(AdsFixture, AShownInterstitialResetsTheCountersAtTheirLimitsAndCountsTheInstall) {
    auto& settings = engine::Settings::Instance();
    data().Level = 9;
    mediation->interstitialReady = true;
    auto condition = shoptest::Classes();
    condition.adsFullConditions[1].ToMapCount = 3;
    condition.adsFullConditions[1].DoneLevelCount = 2;
    classes.SetData(condition);

    ads->currentToMapCount = 3;      // at its limit: reset
    ads->currentDoneLevelCount = 1;  // below: kept
    ads->currentDecorCount = 2;      // above: reset
    int closed = 0;
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++closed; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads->currentToMapCount, 0);
    EXPECT_EQ(ads->currentDoneLevelCount, 1);
    EXPECT_EQ(ads->currentDecorCount, 0);
    EXPECT_EQ(ads->interstitialCount, 1);
    EXPECT_EQ(ads->interstitialTimeStamp, ToolHelper::ConvertToUnixTimeNow());
    EXPECT_EQ(settings.GetInt(AdsController::kAdsFullNumKey, -1), 1);

    std::vector<int> counts;
    // Calling ShowComplete directly skips the due check and its 300 s wait. The level changes
    // before the fifth count, so both milestones must report 12, the level at that moment, and not
    // the 9 of the first show.
    for (int i = 2; i <= 15; ++i) {
        if (i == 5) data().Level = 12;
        ads->ShowComplete();
        counts.push_back(settings.GetInt(AdsController::kAdsFullNumKey, -1));
    }
    // Fourteen calls follow the first show; the stored count stops at 14, so the last call leaves
    // it unchanged. Each milestone is reported once.
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14}));
    EXPECT_EQ(attributions, (std::vector<std::pair<std::string, int>>{{"AdsFull5", 12}, {"AdsFull10", 12}}));

    mediation->interstitialReady = false;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++closed; }));  // nothing to show: nothing runs
    EXPECT_EQ(closed, 1);
}

// Levels 8 and 7 lie on either side of the banner level set in Classes(). Inside the remove-ads
// window the controller neither shows nor hides, which differs from the explicit hide of the other
// refusals.
TEST_F(AdsFixture, TheBannerShowsInTheRoomForAdvertClassesFromItsLevel) {
    auto& settings = engine::Settings::Instance();
    struct Case {
        const char* what;
        int level;
        float iap;
        bool active;
        double removeAdsAgo;  // < 0: never
        const char* expected;  // "show", "hide" or "" (untouched)
    };
    const Case cases[] = {
        {"class 1 at the banner level, in the room", 8, 0, true, -1, "show"},
        {"below the banner level", 7, 0, true, -1, "hide"},
        {"on the board", 8, 0, false, -1, "hide"},
        {"class 5", 30, 9.99f, true, -1, "hide"},
        {"within the remove-ads window", 20, 0, true, 60, ""},
    };
    for (const auto& c : cases) {
        data().Level = c.level;
        data().Total_IAP = c.iap;
        ads->activeBanner = c.active;
        const double now = ToolHelper::ConvertToUnixTimeNow();
        settings.SetFloat(AdsController::kRemoveAdsStampKey, c.removeAdsAgo < 0 ? 0.0 : now - c.removeAdsAgo);
        // Cleared for each row, so an empty list means this call left the banner alone.
        mediation->banner.clear();
        // Kept from before the call, because an untouched banner must also keep its shown flag.
        const bool wasShown = ads->isbannerShowed;
        ads->ShowBannerAds();
        EXPECT_TRUE(ads->firstLoad);
        // The last call decides, as it leaves the banner in its final state.
        const std::string got = mediation->banner.empty() ? "" : mediation->banner.back() ? "show" : "hide";
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(ads->IsBannerShowwed(), got.empty() ? wasShown : got == "show") << c.what;
    }
}

}  // namespace
