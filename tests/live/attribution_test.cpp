// The milestone events reach the attribution stand-in with their configured tokens and "level".
#include "live/AdjustTrackingController.h"
#include "platform/Attribution.h"

#include "../engine/TestEngine.h"
#include "merge/SourcePaths.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace game;
using platform::Attribution;
using platform::AttributionEvent;

namespace {

// One token for each of the eleven milestones, all in the accepted form of six lower-case letters
// or digits. The tests build the controller from this text or a broken variant, call its milestone
// methods and compare what the shared attribution instance recorded, so a token changed here must
// change in the expected events too.
const char* kConfig = R"({"appToken":"app123","environment":"Production","eventTokens":{
  "TrackCompleteTUT":"tut001","TrackCompleteLevel":"lvc000","TrackStartLevel7":"lvs007","TrackStartLevel8":"lvs008",
  "TrackStartLevel9":"lvs009","TrackCompleteLevel11":"lvc011","TrackCompleteLevel15":"lvc015",
  "TrackCompleteLevel18":"lvc018","TrackFirstIAPbyLevel":"iap001","TrackAdsFull5":"adf005","TrackAdsFull10":"adf010"}})";

struct AttributionTest : enginetest::EngineFixture {
    void SetUp() override {
        EngineFixture::SetUp();
        // The instance is shared by the whole process, so events left by an earlier test would
        // otherwise be counted in this one.
        Attribution::Instance().Clear();
    }
};

TEST_F(AttributionTest, EachMilestoneIsOneEventWithItsTokenAndLevel) {
    AdjustTrackingController adjust(kConfig);
    EXPECT_EQ(adjust.tokens().size(), 11u);
    EXPECT_EQ(Attribution::Instance().Environment(), "Production");
    adjust.TrackCompleteTUT("3");
    adjust.TrackCompleteLevel(11);
    // Methods with a level in their name take no argument and supply that level themselves, here
    // "7". The others pass on the level they are given.
    adjust.TrackStartLevel7();
    adjust.TrackStartLevel8();
    adjust.TrackStartLevel9();
    adjust.TrackCompleteLevel11();
    adjust.TrackCompleteLevel15();
    adjust.TrackCompleteLevel18();
    adjust.TrackFirstIAPbyLevel(4);
    adjust.TrackAdsFull5(9);
    adjust.TrackAdsFull10(13);
    auto ev = [](const char* token, const char* level) { return AttributionEvent{token, {{"level", level}}}; };
    // Compares the whole list, so a missing, doubled or reordered event fails as well as a wrong
    // token.
    EXPECT_EQ(Attribution::Instance().Events(),
              (std::vector<AttributionEvent>{ev("tut001", "3"), ev("lvc000", "11"), ev("lvs007", "7"), ev("lvs008", "8"),
                                             ev("lvs009", "9"), ev("lvc011", "11"), ev("lvc015", "15"),
                                             ev("lvc018", "18"), ev("iap001", "4"), ev("adf005", "9"),
                                             ev("adf010", "13")}));
    // The log in the data folder has one line per event and never the app token.
    const auto log = engine::Files::ReadAll(dir / "attribution.log");
    ASSERT_TRUE(log);
    // Counting line breaks works because every entry, including the last, ends with one.
    EXPECT_EQ(std::count(log->begin(), log->end(), '\n'), 11);
    EXPECT_NE(log->find(R"({"token":"lvc011","callback_params":{"level":"11"}})"), std::string::npos);
    EXPECT_EQ(log->find("app123"), std::string::npos);
}

TEST_F(AttributionTest, BadConfigurationSendsNothingForTheAffectedMilestones) {
    struct Case {
        const char* what;
        std::string config;
        size_t tokens;
    };
    // The number is both the tokens accepted and the events expected, since a milestone without a
    // token sends nothing. In the third case ABC123 is upper case, abc1234 has seven characters
    // and 7 is not text, which leaves only abc123.
    const Case cases[] = {
        {"not JSON", "{", 0},
        {"no tokens", R"({"appToken":"x"})", 0},
        {"upper case, too long, not text", R"({"eventTokens":{"TrackStartLevel7":"ABC123","TrackStartLevel8":"abc1234",
            "TrackStartLevel9":7,"TrackCompleteLevel11":"abc123"}})", 1},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        Attribution::Instance().Clear();
        AdjustTrackingController adjust(c.config);
        EXPECT_EQ(adjust.tokens().size(), c.tokens) << c.what;
        adjust.TrackStartLevel7();
        adjust.TrackStartLevel8();
        adjust.TrackStartLevel9();
        adjust.TrackCompleteLevel11();
        EXPECT_EQ(Attribution::Instance().Events().size(), c.tokens) << c.what;
    }
    // The attribution side checks the form of a token itself and returns false, even when the
    // controller is bypassed.
    EXPECT_FALSE(Attribution::Instance().TrackEvent("../x", {{"level", "1"}}));
}

TEST_F(AttributionTest, TheShippedConfigurationGivesEveryMilestoneAToken) {
    const auto saved = engine::Files::DataPath();
    engine::Files::SetDataPath(MERGE_DATA_DIR);
    AdjustTrackingController adjust;
    // The path can be put back at once because the tokens were already read during construction.
    engine::Files::SetDataPath(saved);
    EXPECT_EQ(adjust.tokens().size(), 11u);
}

}  // namespace
