// Lucky gifts: the roll table with a seeded draw, the first gift ever, the tutorial's free gift,
// and the board gift's window and cooldown across taps and scene changes.
#include "FakeAds.h"
#include "GameFixture.h"

#include "engine/Settings.h"
#include "progression/LuckyGift.h"

#include <gtest/gtest.h>

#include <deque>

using namespace game;

namespace {

struct LuckyGiftTest : progtest::GameFixture {
    progtest::FakeAds* ads = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        auto fake = std::make_unique<progtest::FakeAds>();
        ads = fake.get();
        Service<IAds>::Install(std::move(fake));
        engine::Settings::Instance().SetInt("first_lucky_gift", 1);  // past the first gift unless a test says so
    }
    // A draw that answers the given numbers in turn.
    static LuckyDraw Seeded(std::deque<int> values) {
        return [values](int lo, int) mutable {
            if (values.empty()) return lo;
            const int v = values.front();
            values.pop_front();
            return v;
        };
    }
    static int AdsViewed() {
        int n = 0;
        for (const auto& e : platform::AnalyticsService::Instance().Events()) n += e.name == "ads_viewed";
        return n;
    }
};

TEST_F(LuckyGiftTest, TheRollPicksItsRowAtEachThreshold) {
    struct Case {
        int roll;
        const char* key;
    };
    for (const Case& c : std::vector<Case>{{0, "Gem"}, {14, "Gem"}, {15, "Coin"}, {54, "Coin"}, {55, "Energy"},
                                           {94, "Energy"}, {95, "209_4_1"}, {99, "209_4_1"}, {100, "209_4_1"}}) {
        EXPECT_STREQ(LuckyGiftRowFor(c.roll).key, c.key) << c.roll;
    }
    const int gold = dc->Gold(), gems = dc->Gem();
    EXPECT_EQ(GrantLuckyGift(*dc, kLuckyGiftMapPlacement, true, Seeded({30, 117})), (KeyValue{"Coin", "117"}));
    EXPECT_EQ(GrantLuckyGift(*dc, kLuckyGiftMapPlacement, true, Seeded({3, 5})), (KeyValue{"Gem", "5"}));
    EXPECT_EQ(dc->Gold(), gold + 117);
    EXPECT_EQ(dc->Gem(), gems + 5);
    EXPECT_EQ(Earned(), (std::vector<std::tuple<std::string, long long, std::string>>{
                            {"coin", 117, kLuckyGiftMapPlacement}, {"gem", 5, kLuckyGiftMapPlacement}}));
    EXPECT_EQ(ads->counts[kLuckyGiftMapPlacement], 2);
}

TEST_F(LuckyGiftTest, TheFirstGiftIsTheItemAndTheTutorialsFreeGiftCountsNoView) {
    engine::Settings::Instance().SetInt("first_lucky_gift", 0);
    const auto queue = Queue();
    EXPECT_EQ(GrantLuckyGift(*dc, kLuckyGiftMapPlacement, false, Seeded({3, 4})).Key, "209_4_1");
    EXPECT_EQ(Queue().size(), queue.size() + 1);
    EXPECT_EQ(ads->counts[kLuckyGiftMapPlacement], 0) << "no video played: the placement's quota is untouched";
    EXPECT_EQ(AdsViewed(), 0);
    EXPECT_EQ(GrantLuckyGift(*dc, kLuckyGiftMapPlacement, false, Seeded({3, 4})).Key, "Gem") << "only the first is forced";
}

TEST_F(LuckyGiftTest, TheBoardGiftShowsForTwentySecondsThenCoolsDown) {
    BoardLuckyGiftCycle cycle;
    cycle.Start(1000, 1800);
    EXPECT_FALSE(cycle.Tick(1000, false, false)) << "no ad possible: hidden, nothing logged";
    EXPECT_FALSE(cycle.TakeOfferLog());
    EXPECT_TRUE(cycle.Tick(1000, true, false));
    EXPECT_TRUE(cycle.TakeOfferLog());
    EXPECT_TRUE(cycle.Tick(1019, true, false));
    EXPECT_EQ(cycle.remain(), 1);
    EXPECT_FALSE(cycle.Tick(1020, true, false));
    EXPECT_EQ(cycle.state(), BoardLuckyGiftCycle::State::Cooldown);
    EXPECT_FALSE(cycle.Tick(2819, true, false));
    EXPECT_FALSE(cycle.Tick(2820, true, false));
    EXPECT_EQ(cycle.state(), BoardLuckyGiftCycle::State::Waiting);
    EXPECT_TRUE(cycle.Tick(2821, true, false));
    EXPECT_TRUE(cycle.TakeOfferLog()) << "a new window logs its offer again";
}

TEST_F(LuckyGiftTest, ATapWithoutRewardKeepsTheWindowAndAReturnResumesIt) {
    BoardLuckyGiftCycle cycle;
    cycle.Start(0, 1800);
    EXPECT_TRUE(cycle.Tick(0, true, false));
    cycle.Tapped(5);  // the ad closed before its reward
    EXPECT_TRUE(cycle.Tick(6, true, false)) << "shown again at the next possible tick";
    EXPECT_FALSE(cycle.Tick(20, true, false)) << "the window still ends at 20 s";

    engine::Settings::Instance().DeleteAll();
    BoardLuckyGiftCycle board;
    board.Start(100, 1800);
    EXPECT_TRUE(board.Tick(100, true, false));
    BoardLuckyGiftCycle again;  // left at 10 s, back 4 s later
    again.Start(114, 1800);
    EXPECT_EQ(again.state(), BoardLuckyGiftCycle::State::Visible);
    EXPECT_TRUE(again.Tick(114, true, false));
    EXPECT_EQ(again.remain(), 6);
    again.Tapped(115);
    BoardLuckyGiftCycle later;  // a restart within the cooldown of a tap resumes the cooldown
    later.Start(200, 1800);
    EXPECT_EQ(later.state(), BoardLuckyGiftCycle::State::Cooldown);
}

}  // namespace
