// The free gifts (videos per claim, claims per day, the type of the day) and the relax corner (one
// step of the ladder per video of today, its bar and its scroll).
#include "FakeAds.h"
#include "GameFixture.h"

#include "engine/ui/Canvas.h"
#include "foundation/Startup.h"
#include "progression/FreeGiftPanel.h"
#include "progression/ProgressionScreens.h"
#include "progression/RelaxCorner.h"
#include "progression/RewardPanelController.h"

#include <gtest/gtest.h>

using namespace game;
using engine::GameObject;

namespace {

// Drives the free gift panel and the relax corner through their own click handlers, with a fake
// advert service in place of the real one. A test writes the gift config and the player's record
// first, opens a panel, taps, steps the engine, then compares labels, buttons, balances and the
// advert counts. The service owns the fake; the fixture keeps a plain pointer to it, so a test can
// change its answers between taps. The relax corner's fixture builds on the gift fixture and
// shares its adverts and popup clean-up.
struct GiftTest : progtest::GameFixture {
    progtest::FakeAds* ads = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionScreens();
        auto a = std::make_unique<progtest::FakeAds>();
        ads = a.get();
        Service<IAds>::Install(std::move(a));
    }
    static bool On(const engine::Handle<engine::GameObject>& go) { return go && go->activeSelf(); }
    // One gift of `progress` videos and `quota` claims for every type.
    void OneGift(int progress, int quota, const std::string& key = "Gem", const std::string& amount = "5") {
        FreeGift gift;
        gift.Reward = KeyValue(key, amount);
        gift.Description = "free_gift_gem";
        gift.Progress = progress;
        gift.Quota = quota;
        dc->FreeGiftConfig.FreeGifts.clear();
        // The same gift goes under types 0 to 4, so whichever type the day picks, the panel finds
        // exactly one gift. A test can then change a single entry to tell the types apart.
        for (int type = 0; type <= 4; ++type) {
            FreeGifts list;
            list.Type = type;
            list.Items = {gift};
            dc->FreeGiftConfig.FreeGifts.push_back(list);
        }
    }
    // Gives the first row of the panel, or null when the panel did not open or has no rows, so
    // callers assert on it before tapping.
    FreeGiftElementController* OpenGift() {
        auto* panel = FreeGiftPanelController::Open();
        eng->Step(0.016);
        if (!panel || !panel->content || panel->content->children().empty()) return nullptr;
        return panel->content->children().front()->GetComponent<FreeGiftElementController>();
    }
    // The tap is followed by 0.2 s of frames, so that work spread over several frames has time to
    // finish before the caller reads the row.
    void Watch(FreeGiftElementController* row) {
        row->OnClickWatch();
        eng->StepFor(0.2, 0.02);
    }
    void ClosePopups() {
        // The count of ten bounds the loop, so a popup that kept coming back could not hang the
        // test. The step after each removal lets the engine process it before the next search.
        for (int i = 0; i < 10; ++i) {
            auto* popup = engine::FindObjectOfType<RewardPanelController>();
            if (!popup) return;
            GameObject* root = &popup->gameObject();
            while (root->parent()) root = root->parent();
            engine::Engine::Get().Destroy(root);
            eng->Step(0.016);
        }
    }
};

}  // namespace

TEST_F(GiftTest, ThreeVideosPerClaimTwiceADay) {
    OneGift(3, 2);
    data().Level = 7;
    auto* row = OpenGift();
    ASSERT_NE(row, nullptr);
    const int gems = dc->Gem();
    struct Step {
        const char* action;  // "watch" or "claim"
        const char* progress;
        const char* quota;
        bool watch, claim;
    };
    // The rows run in order on one gift, each starting from the state the row before left. The
    // claims label drops from 2/2 to 1/2 when the third video is earned, not when the reward is
    // claimed. Eight watch taps show six videos, because the fourth and the last come while no
    // video is on offer.
    const Step steps[] = {
        {"watch", "1/3", "2/2", true, false},
        {"watch", "2/3", "2/2", true, false},
        {"watch", "3/3", "1/2", false, true},   // claimable: the cycle is counted
        {"watch", "3/3", "1/2", false, true},   // a tap while claimable adds nothing
        {"claim", "0/3", "1/2", true, false},   // a new cycle starts
        {"claim", "0/3", "1/2", true, false},   // nothing to claim: nothing paid
        {"watch", "1/3", "1/2", true, false},
        {"watch", "2/3", "1/2", true, false},
        {"watch", "3/3", "0/2", false, true},
        {"claim", "3/3", "0/2", false, false},  // the day's last claim: both buttons go
        {"watch", "3/3", "0/2", false, false},
    };
    int n = 0;
    for (const auto& s : steps) {
        if (std::string(s.action) == "watch") Watch(row);
        else row->OnClickClaim();
        const std::string where = "step " + std::to_string(++n);
        EXPECT_EQ(row->txtProgress->text, s.progress) << where;
        EXPECT_EQ(row->txtQuota->text, s.quota) << where;
        EXPECT_EQ(On(row->watchAdsBtn), s.watch) << where;
        EXPECT_EQ(On(row->claimBtn), s.claim) << where;
    }
    EXPECT_EQ(dc->Gem(), gems + 10) << "two claims, five gems each";
    EXPECT_EQ(ads->videos, 6) << "a tap while claimable or finished shows no video";
    EXPECT_EQ(ads->counts["freeGift"], 6) << "every video shown is counted under the placement";
    ASSERT_EQ(data().ListFreeGift.size(), 1u);
    // The stored number ends at 3, one past the gift's two claims, while the label reads 0/2. It
    // is therefore not the number of claims left.
    EXPECT_EQ(data().ListFreeGift[0].Quota, 3);
    ClosePopups();

    // The state is in the record: a new panel shows the finished gift.
    auto* again = OpenGift();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(On(again->watchAdsBtn));
    EXPECT_FALSE(On(again->claimBtn));
}

TEST_F(GiftTest, AVideoClosedEarlyGivesNothingAndAOneVideoGiftHasNoBar) {
    OneGift(1, 1);
    auto* row = OpenGift();
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(On(row->progressBar));
    // This video is shown but closes without its reward, so it counts in the fake's videos while
    // the row's progress stays 0.
    ads->earn = false;
    Watch(row);
    EXPECT_EQ(row->tmpProgress, 0);
    EXPECT_TRUE(On(row->watchAdsBtn));
    ads->earn = true;
    ads->ready = false;
    Watch(row);
    EXPECT_EQ(ads->videos, 1) << "no video ready: none is shown";
    // Two of three videos fill 283 * 2 / 3, about 188.7. A gift of zero videos gives an empty bar
    // instead of a division by zero.
    EXPECT_FLOAT_EQ(FreeGiftElementController::BarWidth(2, 3), 283 * 2 / 3.0f);
    EXPECT_FLOAT_EQ(FreeGiftElementController::BarWidth(5, 3), 283) << "never wider than full";
    EXPECT_FLOAT_EQ(FreeGiftElementController::BarWidth(1, 0), 0);
}

TEST_F(GiftTest, ANewDayChoosesTheTypeAgainAndStartsEveryGiftFromZero) {
    OneGift(2, 1);
    // Type 4 alone pays coins, so the reward's key reveals which type's list the panel used.
    dc->FreeGiftConfig.FreeGifts[4].Items[0].Reward = KeyValue("Coin", "99");
    data().Level = 8;
    // A type of -1 means none is chosen yet; asking for today's gifts picks one and stores it.
    // Level 8 leads to type 1 here.
    data().FreeType = -1;
    EXPECT_EQ(FreeGiftPanelController::TodaysGifts().size(), 1u);
    EXPECT_EQ(data().FreeType, 1);
    // Progress left from the day before. If the new day kept it, the label at the end would not
    // read 0/2.
    data().ListFreeGift = {FreeGiftData(0, 2, 1)};
    data().FreeType = -1;  // midnight
    data().Total_IAP = 5.99f;
    auto* row = OpenGift();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(data().FreeType, 4) << "5.99 spent";
    EXPECT_EQ(row->reward.Key, "Coin");
    EXPECT_EQ(row->txtProgress->text, "0/2");
}

// ---- Relax corner ----

TEST(RelaxCornerRulesTest, BarWidthsStayWithinTheBarForEveryLadderLength) {
    struct Case {
        int n, i;
        float width;
    };
    // The first step sits at the bar's start and the last at its end, so the width is 100 * (i -
    // 1) / (n - 1), held between 0 and 100. Step 2 of 5 gives 25 and step 4 gives 75; step 9 of 5
    // stays at 100.
    const Case cases[] = {
        {1, 0, 0}, {1, 1, 0},                           // one step: no division by zero
        {2, 0, 0}, {2, 1, 0}, {2, 2, 100},
        {5, 0, 0}, {5, 1, 0}, {5, 2, 25}, {5, 4, 75}, {5, 5, 100}, {5, 9, 100},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(RelaxCornerController::BarWidth(100, c.i, c.n), c.width) << "N=" << c.n << " i=" << c.i;
    EXPECT_FLOAT_EQ(RelaxCornerController::ScrollX(0), 0);
    EXPECT_FLOAT_EQ(RelaxCornerController::ScrollX(1), 0);
    // Scrolling begins with the second step, and the equal values for 18 and 19 show that it stops
    // before the ladder's end.
    EXPECT_FLOAT_EQ(RelaxCornerController::ScrollX(2), -250);
    EXPECT_FLOAT_EQ(RelaxCornerController::ScrollX(19), RelaxCornerController::ScrollX(18));
}

namespace {
struct RelaxTest : GiftTest {
    RelaxCornerController* Open() {
        auto* panel = RelaxCornerController::Open();
        eng->StepFor(1.2, 0.02);  // past the bar's animation
        return panel;
    }
    // The index counts from zero and must be below the number of active elements.
    RelaxRewardElement* Element(RelaxCornerController* panel, size_t k) {
        return panel->activeElements[k]->GetComponent<RelaxRewardElement>();
    }
};
}  // namespace

TEST_F(RelaxTest, EachVideoPaysTheNextStepOnce) {
    auto* panel = Open();
    ASSERT_NE(panel, nullptr);
    const int n = panel->Steps();
    ASSERT_EQ(n, 20) << "the ladder text and the panel's twenty places";
    EXPECT_FALSE(Element(panel, 0)->taken) << "no video yet: no step ticked";
    EXPECT_TRUE(On(panel->watchAdsBtn));
    EXPECT_FLOAT_EQ(panel->targetBarWidth, 0);

    // Copied before the tap, so the expected payment comes from the ladder as it stood then.
    const Pack first = panel->rewardsData.packs[0];
    ASSERT_EQ(first.Items.front().Key, "Coin");
    const int gold = dc->Gold();
    panel->ClickWatchAd();
    panel->ClickWatchAd();  // a second tap while the first video's answer is being shown
    eng->StepFor(1.5, 0.02);
    EXPECT_EQ(ads->counts["Ad_Relax"], 1);
    EXPECT_EQ(dc->Gold(), gold + DataController::SafeInt(first.Items.front().Value, "step 1"));
    EXPECT_TRUE(Element(panel, 0)->taken);
    EXPECT_FALSE(Element(panel, 1)->taken);
    EXPECT_FLOAT_EQ(panel->targetBarWidth, 0) << "after the first video the bar is at step 1";
    ClosePopups();

    // The buttons follow the advert's readiness when they are set up again, so the change needs
    // this explicit call to show.
    ads->ready = false;
    panel->InitAdsBtn();
    EXPECT_FALSE(On(panel->watchAdsBtn));
    EXPECT_TRUE(On(panel->waitBtn));
}

TEST_F(RelaxTest, AFullLadderShowsOnlyComeBackLaterAndTheLinkOpensNothing) {
    // Twenty views match the ladder's twenty steps. They are set before opening, since the panel
    // chooses what to show from today's count.
    ads->counts["Ad_Relax"] = 20;
    auto* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(On(panel->comebackLateMessage));
    EXPECT_FALSE(On(panel->watchAdsBtn));
    EXPECT_FALSE(On(panel->waitBtn));
    const int gold = dc->Gold();
    // The handler is called directly although its button is hidden, so the handler itself has to
    // refuse.
    panel->ClickWatchAd();
    EXPECT_EQ(ads->videos, 0);
    EXPECT_EQ(dc->Gold(), gold);
    // The open panel has to go first, or the search at the end would find it and say nothing about
    // the link.
    engine::Engine::Get().Destroy(&panel->gameObject());
    eng->Step(0.016);
    RelaxCornerIcon::OpenRelaxCornerIfSteps();
    eng->Step(0.016);
    EXPECT_EQ(engine::FindObjectOfType<RelaxCornerController>(), nullptr);
}
