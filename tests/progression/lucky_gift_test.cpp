// Lucky gifts: the roll table with a seeded draw, the first gift ever, the tutorial's free gift,
// the board gift's window and cooldown across taps and scene changes, and the two gifts on screen
// (the main screen's bubble and the board's gift with its tutorial), each paying once, kept by a
// restart.
#include "FakeAds.h"
#include "GameFixture.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/Startup.h"
#include "progression/LuckyGift.h"
#include "progression/LuckyGiftViews.h"
#include "progression/ProgressionScreens.h"
#include "progression/RewardPanelController.h"
#include "records/ContentIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

using namespace game;

namespace {

// Tests lucky gifts at three depths: the grant itself with scripted draws, the board gift's timing
// with clock values passed in by hand, and the gifts on screen run by engine steps. Settings carry
// the first-gift flag and the board cycle from one object to the next, which is how a return or a
// restart is imitated. Payments show up in the balances, the item queue, the placement's view
// count and the analytics events. The fixture marks the first gift as already given, so tests of
// the forced item clear that flag.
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
        // The lambda owns its copy of the numbers and uses them up call by call. It ignores the
        // upper bound, and answers with the lower one when none are left.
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
    // Rows start at 0, 15, 55 and 95, and the cases sit on both sides of each border. A roll of
    // 100 still lands in the last row.
    for (const Case& c : std::vector<Case>{{0, "Gem"}, {14, "Gem"}, {15, "Coin"}, {54, "Coin"}, {55, "Energy"},
                                           {94, "Energy"}, {95, "209_4_1"}, {99, "209_4_1"}, {100, "209_4_1"}}) {
        EXPECT_STREQ(LuckyGiftRowFor(c.roll).key, c.key) << c.roll;
    }
    const int gold = dc->Gold(), gems = dc->Gem();
    // The first number is the roll and the second the amount: 30 falls in the coin row and pays
    // 117, then 3 falls in the gem row and pays 5.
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
    // A roll of 3 would give gems, so getting the item shows that the first gift skips the table.
    // The same draws give gems on the next call.
    EXPECT_EQ(GrantLuckyGift(*dc, kLuckyGiftMapPlacement, false, Seeded({3, 4})).Key, "209_4_1");
    EXPECT_EQ(Queue().size(), queue.size() + 1);
    EXPECT_EQ(ads->counts[kLuckyGiftMapPlacement], 0) << "no video played: the placement's quota is untouched";
    EXPECT_EQ(AdsViewed(), 0);
    EXPECT_EQ(GrantLuckyGift(*dc, kLuckyGiftMapPlacement, false, Seeded({3, 4})).Key, "Gem") << "only the first is forced";
}

TEST_F(LuckyGiftTest, TheBoardGiftShowsForTwentySecondsThenCoolsDown) {
    BoardLuckyGiftCycle cycle;
    // Both values are seconds: the time now and the length of the cooldown.
    cycle.Start(1000, 1800);
    EXPECT_FALSE(cycle.Tick(1000, false, false)) << "no ad possible: hidden, nothing logged";
    EXPECT_FALSE(cycle.TakeOfferLog());
    EXPECT_TRUE(cycle.Tick(1000, true, false));
    EXPECT_TRUE(cycle.TakeOfferLog());
    // The window opened at 1000 and lasts until 1020, so at 1019 one second remains.
    EXPECT_TRUE(cycle.Tick(1019, true, false));
    EXPECT_EQ(cycle.remain(), 1);
    EXPECT_FALSE(cycle.Tick(1020, true, false));
    EXPECT_EQ(cycle.state(), BoardLuckyGiftCycle::State::Cooldown);
    // The cooldown runs from 1020 to 2820. The tick at 2820 ends it but still shows nothing; the
    // gift returns with the tick after.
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
    // The tap hides the gift without restarting its window, which still counts from 0.
    cycle.Tapped(5);  // the ad closed before its reward
    EXPECT_TRUE(cycle.Tick(6, true, false)) << "shown again at the next possible tick";
    EXPECT_FALSE(cycle.Tick(20, true, false)) << "the window still ends at 20 s";

    // The cycle keeps its state in the settings, so without this the next one would resume the
    // window started above.
    engine::Settings::Instance().DeleteAll();
    BoardLuckyGiftCycle board;
    board.Start(100, 1800);
    EXPECT_TRUE(board.Tick(100, true, false));
    // 1.02 s have passed; rounding up the elapsed time would show 18 instead of 19.
    EXPECT_TRUE(board.Tick(101.02, true, false));
    EXPECT_EQ(board.remain(), 19) << "a tick a frame late counts the second it is in";
    BoardLuckyGiftCycle again;  // left at 10 s, back 4 s later
    again.Start(114, 1800);
    EXPECT_EQ(again.state(), BoardLuckyGiftCycle::State::Visible);
    EXPECT_TRUE(again.Tick(114, true, false));
    // Time away counts: the window from 100 to 120 has 6 s left at 114.
    EXPECT_EQ(again.remain(), 6);
    again.Tapped(115);
    BoardLuckyGiftCycle later;  // a restart within the cooldown of a tap resumes the cooldown
    // 85 s after the tap at 115, far short of the 1800 s cooldown.
    later.Start(200, 1800);
    EXPECT_EQ(later.state(), BoardLuckyGiftCycle::State::Cooldown);
}

// ---- The gifts on screen ----

struct LuckyGiftViewTest : LuckyGiftTest {
    // The base set-up must run first, because it marks the first gift as given and that is undone
    // here. The save at the end gives later reloads a record to return to.
    void SetUp() override {
        LuckyGiftTest::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionScreens();
        data().Level = 5;
        engine::Settings::Instance().SetInt("first_lucky_gift", 0);  // the gift is then always the item
        data().IIDOnBoard.emplace_back("2_1_1", Point(0, 0));  // a record a restart accepts
        ASSERT_TRUE(dc->SaveData(false));
    }
    static bool Popup() {
        auto* popup = engine::FindObjectOfType<RewardPanelController>();
        // An object being removed can still be found, so it is not counted as a popup.
        return popup && !popup->IsDestroying();
    }
    static engine::GameObject* Overlay() {
        auto* tut = engine::FindObjectOfType<InGameLuckyGiftTUT>();
        return tut && !tut->IsDestroying() ? &tut->gameObject() : nullptr;
    }
    // Counts the item in the queue, which tells how often the gift was paid.
    size_t Hourglasses() {
        const auto q = Queue();
        return static_cast<size_t>(std::count(q.begin(), q.end(), std::string(kLuckyGiftItem)));
    }
    IngameLuckyGift* BoardGift() {
        engine::GameObject* go = engine::Templates::Instantiate(IngameLuckyGift::kTemplate);
        eng->Step(0.016);
        return go ? go->GetComponent<IngameLuckyGift>() : nullptr;
    }
};

TEST_F(LuckyGiftViewTest, TheMainScreenBubbleIsOfferedPastLevelFourAndPaysOnceForItsVideo) {
    data().Level = 4;
    engine::GameObject* host = engine::GameObject::Create("LuckyGift");
    // The host stays inactive until its bubble is assigned, so the component does not start its
    // checks without one.
    host->SetActive(false);
    engine::GameObject* bubble = engine::GameObject::Create("Bubble", host);
    engine::GameObject::Create("Present", bubble);
    auto* gift = host->AddComponent<CharacterGift>();
    gift->giftPopUp = engine::Handle<engine::GameObject>(bubble);
    host->SetActive(true);
    eng->Step(0.016);
    EXPECT_FALSE(bubble->activeSelf()) << "level 4";
    data().Level = 5;
    // Slightly more than the 10 s between looks, so the next one is sure to have run.
    eng->StepFor(10.1, 0.1);
    EXPECT_TRUE(bubble->activeSelf()) << "the next look, 10 s later";
    eng->StepFor(20, 0.1);
    EXPECT_EQ(gift->offersLogged, 1) << "one offer logged per run of the checks";

    ads->earnReports = 2;  // a facade reporting its reward twice
    gift->OnClickFreeGift();
    eng->StepFor(0.2, 0.02);
    EXPECT_FALSE(bubble->activeSelf());
    EXPECT_EQ(Hourglasses(), 1u) << "the first gift ever, paid once";
    EXPECT_EQ(ads->counts[kLuckyGiftMapPlacement], 1);
    EXPECT_TRUE(Popup());

    ads->earn = false;  // closed before its reward
    gift->OnClickFreeGift();
    eng->StepFor(0.2, 0.02);
    EXPECT_EQ(ads->counts[kLuckyGiftMapPlacement], 1);
    EXPECT_TRUE(Popup());

    // Reloading replaces the record in memory with the saved one, so the item survives only if the
    // payment was written.
    dc->LoadLocalData();  // a kill and a restart
    EXPECT_EQ(Hourglasses(), 1u);
}

TEST_F(LuckyGiftViewTest, TheBoardGiftWaitsForItsTutorialWhoseTapGivesTheFirstGiftFree) {
    IngameLuckyGift* gift = BoardGift();
    ASSERT_NE(gift, nullptr);
    eng->StepFor(3, 0.1);
    EXPECT_FALSE(gift->cycleRunning()) << "nothing starts before the tutorial";
    EXPECT_FALSE(gift->goGift->activeSelf());

    ads->ready = false;  // no advert possible: the tutorial is not spent, the cycle starts
    Service<ILuckyGift>::Get().StartLuckyGiftTutorial();
    eng->StepFor(1, 0.1);
    EXPECT_TRUE(gift->cycleRunning());
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(dc->IsDoneTutorial(content::kTutInGameLuckyGift));

    ads->ready = true;
    gift->IngameLuckyGiftTUT();
    // The two waits add up to 0.6 s and fall on either side of the overlay's 0.5 s delay.
    eng->StepFor(0.4, 0.1);
    EXPECT_EQ(Overlay(), nullptr) << "the overlay comes 0.5 s later";
    eng->StepFor(0.2, 0.1);
    ASSERT_NE(Overlay(), nullptr);
    ads->allowed = false;  // whatever the adverts do, the free gift waits for its tap
    eng->StepFor(30, 0.5);
    EXPECT_TRUE(gift->goGift->activeSelf());
    // Thirty seconds exceed the whole window, yet the label still reads 20: the countdown is held
    // while the tutorial is open.
    EXPECT_EQ(gift->txtCoolDown->text, "20");

    dc->LoadLocalData();  // a kill before the tap: the tutorial comes again, nothing was paid
    EXPECT_FALSE(dc->IsDoneTutorial(content::kTutInGameLuckyGift));
    EXPECT_EQ(Hourglasses(), 0u);

    auto* tut = Overlay()->GetComponent<InGameLuckyGiftTUT>();
    // Three taps, two on the overlay and one on the gift itself, must lead to one payment.
    tut->OnIngameTUTClick();
    tut->OnIngameTUTClick();
    gift->OnFirstClick();
    eng->StepFor(0.3, 0.05);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(gift->goGift->activeSelf());
    EXPECT_EQ(Hourglasses(), 1u);
    EXPECT_EQ(ads->counts[kLuckyGiftMapPlacement], 0) << "no video: no view counted";
    EXPECT_EQ(AdsViewed(), 0);
    EXPECT_TRUE(Popup());
    dc->LoadLocalData();
    // The finished tutorial and its item both come back from the save, so a restart neither
    // repeats the free gift nor loses it.
    EXPECT_TRUE(dc->IsDoneTutorial(content::kTutInGameLuckyGift));
    EXPECT_EQ(Hourglasses(), 1u);
}

TEST_F(LuckyGiftViewTest, ATappedBoardGiftPaysOnceAndAnotherVisitFindsItCoolingDown) {
    // With the tutorial already done, the gift appears at once instead of waiting for it.
    dc->AddDoneTutorial(content::kTutInGameLuckyGift);
    IngameLuckyGift* gift = BoardGift();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->goGift->activeSelf());
    eng->StepFor(5, 0.5);
    // Five of twenty seconds leave 15 on the label and fill a quarter of the clock; the tolerance
    // covers the odd frame.
    EXPECT_EQ(gift->txtCoolDown->text, "15");
    EXPECT_NEAR(gift->MaskClock->fillAmount, 0.25f, 0.01f);
    EXPECT_EQ(gift->offersLogged, 1);

    ads->earnReports = 2;
    // Two reward reports for one video must still give one item, one counted view and one
    // analytics event.
    gift->OnClickFreeGift();
    ads->allowed = false;  // the placement's own cool-down after the view
    eng->StepFor(3, 0.1);
    EXPECT_FALSE(gift->goGift->activeSelf());
    EXPECT_EQ(Hourglasses(), 1u);
    EXPECT_EQ(ads->counts[kLuckyGiftMapPlacement], 1);
    EXPECT_EQ(AdsViewed(), 1);

    engine::Engine::Get().Destroy(&gift->gameObject());  // the board unloads
    eng->Step(0.016);
    // Adverts are possible again, so the gift stays hidden because of the saved cooldown and not
    // for lack of a video.
    ads->allowed = true;
    IngameLuckyGift* again = BoardGift();
    ASSERT_NE(again, nullptr);
    eng->StepFor(3, 0.1);
    EXPECT_EQ(again->cycle().state(), BoardLuckyGiftCycle::State::Cooldown);
    EXPECT_FALSE(again->goGift->activeSelf());
}

}  // namespace

