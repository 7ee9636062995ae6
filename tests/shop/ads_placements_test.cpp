// Placement quotas and cool-downs, the counters file and its reconciliation with the settings.
#include "ShopFixture.h"

#include "engine/Files.h"
#include "shop/AdsDataFile.h"

#include <fstream>

using namespace game;
using shoptest::AdsFixture;

namespace {

struct Step {
    const char* what;
    double advance;  // seconds before the step (ignored when `midnight` is set)
    bool midnight;   // the device clock moves to 00:00:01 of the next day first
    bool watch;      // a completed view, after the checks
    bool canShow, withQuota, cooldown;
};

TEST_F(AdsFixture, QuotasAndCoolDownsDayByDay) {
    EXPECT_FALSE(ads->CanShowAds("Zero"));
    EXPECT_FALSE(ads->CanShowAdsWithQuota("Zero"));
    EXPECT_EQ(ads->GetAdsCooldownSecond("Three"), 0);  // never shown

    const Step steps[] = {
        {"first of the day", 0, false, true, true, true, false},
        {"just after the view", 1, false, false, false, true, true},
        {"exactly at the cool-down", 599, false, false, false, true, true},
        {"past the cool-down", 1, false, true, true, true, false},
        {"third view", 601, false, true, true, true, false},
        {"the fourth fails however long the wait", 3600, false, false, false, false, false},
        {"the next calendar day", 0, true, false, true, true, false},
    };
    for (const auto& s : steps) {
        if (s.midnight) SetLocal(2026, 12, 29, 0, 0, 1);
        else clock->Advance(s.advance);
        EXPECT_EQ(ads->CanShowAds("Three"), s.canShow) << s.what;
        EXPECT_EQ(ads->CanShowAdsWithQuota("Three"), s.withQuota) << s.what;
        EXPECT_EQ(ads->HasCooldown("Three"), s.cooldown) << s.what;
        if (s.watch) ads->OnWatchAdsCompleted("Three");
    }
    EXPECT_EQ(ads->GetAdsDataByName("Three").adsCount, 0);  // the new day's count, reset by the check
}

TEST_F(AdsFixture, AViewCountsOnceSavesAndStartsItsCoolDown) {
    ads->OnWatchAdsCompleted("Three");
    const double stamp = ads->GetAdsDataByName("Three").adsTimeStamp;
    EXPECT_EQ(ads->GetAdsCooldownSecond("Three"), 600);
    clock->Advance(250.5);
    EXPECT_EQ(ads->GetAdsCooldownSecond("Three"), 349);
    ads->ResetAdsCoolDown("Three");
    EXPECT_TRUE(ads->CanShowAds("Three"));  // over at once, not a second later
    EXPECT_FALSE(ads->HasCooldown("Three"));
    EXPECT_EQ(Count("ads_viewed"), 1);
    const auto events = platform::AnalyticsService::Instance().Events();
    EXPECT_EQ(events.back().params, (std::vector<platform::AnalyticsParam>{{"source", std::string("Three")}}));

    auto again = MakeAds();
    again->LoadAdsData();
    const AdsData stored = again->GetAdsDataByName("Three");
    EXPECT_EQ(stored.adsCount, 1);
    EXPECT_EQ(stored.adsTimeStamp, stamp);  // the saved double, exactly; the reset was not saved
}

// The same date a year later is another day; a view after midnight starts the new day's count.
TEST_F(AdsFixture, TheDayCheckComparesTheYearToo) {
    SetLocal(2025, 12, 28, 12, 0, 0);
    for (int i = 0; i < 3; ++i) {
        ads->OnWatchAdsCompleted("Three");
        clock->Advance(700);
    }
    EXPECT_FALSE(ads->CanShowAdsWithQuota("Three"));
    SetLocal(2026, 12, 28, 12, 0, 0);
    EXPECT_TRUE(ads->CanShowAds("Three"));

    SetLocal(2026, 12, 28, 23, 0, 0);
    ads->OnWatchAdsCompleted("Three");
    ads->OnWatchAdsCompleted("Three");
    SetLocal(2026, 12, 29, 1, 0, 0);
    ads->OnWatchAdsCompleted("Three");  // no CanShowAds first (a doubled reward, say)
    EXPECT_EQ(ads->GetAdsDataByName("Three").adsCount, 1);
}

// A placement the settings do not name is stored at its first view and limited by the default
// setting (1 a day, 1800 s), or by the class's "default" placement when it has one.
TEST_F(AdsFixture, AnUnknownPlacementIsCountedFromItsFirstView) {
    EXPECT_TRUE(ads->CanShowAds("Unlisted"));
    EXPECT_EQ(ads->GetAdsDataByName("Unlisted").adsName, "default");
    ads->OnWatchAdsCompleted("Unlisted");
    EXPECT_EQ(ads->GetAdsDataByName("Unlisted").adsCount, 1);
    clock->Advance(1801);
    EXPECT_FALSE(ads->CanShowAds("Unlisted"));  // quota 1
    EXPECT_FALSE(ads->CanShowAdsWithQuota("Unlisted"));

    auto data = shoptest::Classes();
    data.adsSettingsCollection[0].adsSettings.push_back({"default", 4, 10});
    classes.SetData(data);
    EXPECT_EQ(ads->GetAdsSettingByName("Unlisted").adsQuota, 4);
    clock->Advance(11);
    EXPECT_TRUE(ads->CanShowAds("Unlisted"));

    // It survives a restart and the reconciliation with settings that do not name it.
    auto again = MakeAds();
    again->LoadAdsData();
    EXPECT_EQ(again->GetAdsDataByName("Unlisted").adsCount, 1);
    ads->OnWatchAdsCompleted("");  // not a placement: nothing stored
    EXPECT_EQ(again->GetAdsDataByName("").adsName, "default");
}

TEST_F(AdsFixture, ReconciliationIsByNameInTheSettingsOrder) {
    const std::vector<AdsSetting> settings = {{"A", 1, 1}, {"B", 1, 1}, {"C", 1, 1}};
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> stored;
        std::vector<std::pair<std::string, int>> expected;
    };
    const Case cases[] = {
        {"fewer records: rebuilt in settings order", {{"C", 3}, {"A", 1}}, {{"A", 1}, {"B", 0}, {"C", 3}}},
        {"as many but other names: still by name", {{"X", 5}, {"Y", 6}, {"A", 2}},
         {{"A", 2}, {"B", 0}, {"C", 0}, {"X", 5}, {"Y", 6}}},
        {"a name twice: the last wins", {{"B", 1}, {"B", 2}}, {{"A", 0}, {"B", 2}, {"C", 0}}},
    };
    for (const auto& c : cases) {
        AdsDataCollection collection;
        for (const auto& [name, count] : c.stored) {
            AdsData d(name);
            d.adsCount = count;
            collection.adsCollection.push_back(d);
        }
        AdsController::UpdateAdsCollection(collection, settings);
        std::vector<std::pair<std::string, int>> got;
        for (const auto& d : collection.adsCollection) got.emplace_back(d.adsName, d.adsCount);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// ---- The counters file ----

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

TEST(AdsDataFileTest, TheStreamHoldsOneLengthPrefixedString) {
    const std::string expected = Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0,
                                        0x06, 1, 0, 0, 0, 2, 'h', 'i', 0x0B});
    EXPECT_EQ(ads_file::Encode("hi"), expected);
    EXPECT_EQ(ads_file::Decode(expected), "hi");
    const std::string longText(300, 'x');  // two length bytes: 0xAC 0x02
    const std::string encoded = ads_file::Encode(longText);
    EXPECT_EQ(encoded.substr(22, 2), Bytes({0xAC, 0x02}));
    EXPECT_EQ(ads_file::Decode(encoded), longText);

    struct Bad {
        const char* what;
        std::string bytes;
    };
    const std::string good = ads_file::Encode("{}");
    const Bad bad[] = {
        {"empty", ""},
        {"cut in the header", good.substr(0, 10)},
        {"cut in the string", good.substr(0, good.size() - 2)},
        {"no message end", good.substr(0, good.size() - 1)},
        {"a length past the end", Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0, 0,
                                         0, 0x7F, '{', '}', 0x0B})},
        {"a length over the cap", Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0,
                                         0, 0, 0x80, 0x80, 0x80, 0x10, 0x0B})},
        {"a length of six bytes", Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0, 0,
                                         0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x0B})},
        {"not a string record", Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x01})},
    };
    for (const auto& b : bad) {
        std::string why;
        EXPECT_FALSE(ads_file::Decode(b.bytes, &why)) << b.what;
        EXPECT_FALSE(why.empty()) << b.what;
    }
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(AdsFixture, TheFileReadsBackWithTrailingBytesAndStartsAfreshWhenDamaged) {
    // An older, longer content left behind the message end is ignored.
    AdsDataCollection stored;
    AdsData three("Three");
    three.adsCount = 2;
    three.adsTimeStamp = 851774400.123456789;
    stored.adsCollection.push_back(three);
    WriteFile(File(), ads_file::Encode(ToJsonText(stored)) + std::string(40, 'z'));
    ads->LoadAdsData();
    EXPECT_EQ(ads->GetAdsDataByName("Three").adsCount, 2);
    EXPECT_EQ(ads->GetAdsDataByName("Three").adsTimeStamp, 851774400.123456789);
    EXPECT_EQ(ads->GetAdsDataByName("Zero").adsName, "Zero");  // reconciled: a fresh record
    // What is written back has no tail.
    ads->OnWatchAdsCompleted("Three");
    const auto bytes = engine::Files::ReadAll(File());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->back(), 0x0B);

    struct Damaged {
        const char* what;
        std::string bytes;
    };
    const std::string good = ads_file::Encode(ToJsonText(stored));
    const Damaged damaged[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"not JSON", ads_file::Encode("{\"adsCollection\":[{\"adsName\":")},
        {"garbage", std::string(100, '\x06')},
    };
    for (const auto& d : damaged) {
        WriteFile(File(), d.bytes);
        auto fresh = MakeAds();
        fresh->LoadAdsData();
        EXPECT_EQ(fresh->GetAdsDataByName("Three").adsCount, 0) << d.what;
        // The fresh collection is on disk again, readable.
        const auto again = engine::Files::ReadAll(File());
        ASSERT_TRUE(again) << d.what;
        EXPECT_TRUE(ads_file::Decode(*again)) << d.what;
    }
}

TEST_F(AdsFixture, RecordsFromTheFileAreBoundedBeforeUse) {
    WriteFile(File(), ads_file::Encode(R"({"adsCollection":[{"adsName":"Three","adsCount":-5,"adsTimeStamp":-1},)"
                                       R"({"adsName":"","adsCount":1,"adsTimeStamp":0},)"
                                       R"({"adsName":"Zero","adsCount":1,"adsTimeStamp":1e300}]})"));
    ads->LoadAdsData();
    EXPECT_EQ(ads->GetAdsDataByName("Three").adsCount, 0);
    EXPECT_EQ(ads->GetAdsDataByName("Three").adsTimeStamp, 0);
    EXPECT_EQ(ads->GetAdsDataByName("Zero").adsTimeStamp, 0);
    EXPECT_EQ(ads->GetAdsDataByName("").adsName, "default");
    EXPECT_EQ(Count("ErrorConvertFromUnixTime"), 0);
}

// A failed write is logged; the view still counts in memory and nothing stops the caller's reward.
TEST_F(AdsFixture, AFailedWriteKeepsTheCountAndTheReward) {
    ads->OnWatchAdsCompleted("Three");
    const auto before = engine::Files::ReadAll(File());
    engine::Files::SetFaultHook([](engine::WriteStage, const std::filesystem::path&) { return false; });
    bool granted = false;
    mediation->rewardedReady = true;
    ads->ShowVideoReward(
        [&] {
            ads->OnWatchAdsCompleted("Three");
            granted = true;
        },
        {});
    engine::Files::SetFaultHook({});
    EXPECT_TRUE(granted);
    EXPECT_EQ(ads->GetAdsDataByName("Three").adsCount, 2);
    EXPECT_EQ(engine::Files::ReadAll(File()), before);  // the old file, whole
}

}  // namespace
