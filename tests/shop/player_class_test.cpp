// The player's class from level and money spent, the fold-in of unrecorded spending, and the
// per-class tables.
#include "ShopFixture.h"

#include "engine/Settings.h"

using namespace game;
using shoptest::AdsFixture;

namespace {

// Rows sit on both sides of the edges: level 6 gives class 0 and level 7 class 1, 9.98 spent gives
// 4 and 9.99 gives 5. Money outranks level, since level 1 with 0.99 spent is class 4 while level
// 90 with nothing is 3. Spending 0.5 is below the lowest amount, so level 21 alone decides there.
TEST_F(AdsFixture, TheClassTable) {
    struct Case {
        int level;
        float iap;
        int expected;
    };
    const Case cases[] = {
        {1, 0, 0},  {6, 0, 0},      {7, 0, 1},      {14, 0, 1},     {15, 0, 2},  {20, 0, 2},
        {21, 0, 3}, {90, 0, 3},     {1, 0.99f, 4},  {90, 0.99f, 4}, {6, 9.98f, 4}, {6, 9.99f, 5},
        {1, 19.99f, 6}, {30, 250, 6}, {21, 0.5f, 3},
    };
    for (const auto& c : cases) {
        data().Level = c.level;
        data().Total_IAP = c.iap;
        EXPECT_EQ(classes.GetPlayerClassifyLevel(), c.expected) << "level " << c.level << ", spent " << c.iap;
        // The player type counts from 1, so class 0 is type 1 and class 6 is type 7.
        EXPECT_EQ(classes.GetPlayerType(), c.expected + 1);
    }
}

// Asking for the class has a side effect: it moves the amount waiting in the setting into
// Total_IAP, saves, and then clears the setting.
TEST_F(AdsFixture, UnrecordedSpendingIsFoldedInOnceAndSaved) {
    auto& settings = engine::Settings::Instance();
    data().Level = 3;
    settings.SetFloat(PlayerClassifyController::TOTAL_IAP_SPENDED, 5.0);

    // A save that fails keeps the money waiting in the setting.
    engine::Files::SetFaultHook([](engine::WriteStage, const std::filesystem::path&) { return false; });
    // With the write refused the total goes back to 0, so level 3 still reads as class 0 and the
    // amount can be folded in later.
    EXPECT_EQ(classes.GetPlayerClassifyLevel(), 0);
    engine::Files::SetFaultHook({});
    EXPECT_FLOAT_EQ(data().Total_IAP, 0);
    EXPECT_DOUBLE_EQ(settings.GetDouble(PlayerClassifyController::TOTAL_IAP_SPENDED), 5.0);

    // The same call retries once writes work; 5.0 lies between 0.99 and 9.99, hence class 4.
    EXPECT_EQ(classes.GetPlayerClassifyLevel(), 4);
    EXPECT_FLOAT_EQ(data().Total_IAP, 5.0f);
    EXPECT_DOUBLE_EQ(settings.GetDouble(PlayerClassifyController::TOTAL_IAP_SPENDED), 0.0);
    EXPECT_FLOAT_EQ(ReadBack(Main()).Total_IAP, 5.0f);  // on disk before the setting was cleared
    EXPECT_EQ(classes.GetPlayerClassifyLevel(), 4);
    EXPECT_FLOAT_EQ(data().Total_IAP, 5.0f);  // counted once
}

// Class 3 would index past two entries, so the lookup stops at entry 1 with its quota of 9.
TEST_F(AdsFixture, ShortPerClassTablesUseTheirLastEntry) {
    auto d = shoptest::Classes();
    d.adsSettingsCollection.resize(2);
    d.adsSettingsCollection[1].adsSettings = {{"Three", 9, 1}};
    d.adsFullConditions.clear();
    d.LevelThresholds = {7};  // too short: the defaults
    classes.SetData(d);
    data().Level = 21;
    EXPECT_EQ(classes.GetPlayerClassifyLevel(), 3);
    EXPECT_EQ(classes.GetAdsSettings().adsSettings.front().adsQuota, 9);
    EXPECT_EQ(ads->GetAdsSettingByName("Three").adsQuota, 9);
    EXPECT_EQ(classes.GetAdsFullCondition().TimeCheck, 300);  // none at all: the defaults
}

TEST_F(AdsFixture, TheShippedConfigurationHasSevenClassesWithTheCodesPlacements) {
    engine::Files::SetDataPath(MERGE_DATA_DIR);
    classes.LoadData();
    // The data path is shared by the whole process. It is put back before the assertions because a
    // failing ASSERT leaves the test at once and would hand the shipped path to later tests.
    engine::Files::SetDataPath(datatest::ContentDir());
    ASSERT_EQ(classes.data().adsSettingsCollection.size(), 7u);
    ASSERT_EQ(classes.data().adsFullConditions.size(), 7u);
    for (const auto& perClass : classes.data().adsSettingsCollection)
        for (const char* placement : {"Ad_ItemRecharge", "Ad_Bubble", "Ad_Luckygift_Bubble", "MilestoneX2", "LevelUpx2",
                                      "Ad_Gem", "freeGift", "Ad_EnergyItem", "remove_interstitial"}) {
            bool listed = false;
            for (const auto& s : perClass.adsSettings) listed |= s.adsName == placement;
            EXPECT_TRUE(listed) << placement;
        }
}

}  // namespace
