// The order strip and its cards: completion across both boards, the claim and its faults, the sort
// and the level-up hand-off.
#include "GameFixture.h"

#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/Startup.h"
#include "board/BoardPlay.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/OrderClaim.h"
#include "progression/PanelLevelController.h"
#include "progression/ProgressionScreens.h"
#include "progression/UIController.h"

#include <gtest/gtest.h>

using namespace game;
using engine::GameObject;

namespace {

// The board being played (board 0): items on it have views; the other board's do not.
struct FakeBoard : BoardPlay {
    // Points at the fixture's own GameData, set in SetUp. Because the fake reads the live record,
    // a test that edits IIDOnBoard directly changes what this board has a view for at once.
    GameData* record = nullptr;
    bool busy = false;
    int busyOn = 0;
    // The two lists record differently: hidden takes each id passed in without a check, while
    // destroyed takes an id only once its item has been removed from the record.
    std::vector<std::string> hidden, destroyed;
    bool IsLoaded() override { return true; }
    void SetBusy(bool b) override {
        busy = b;
        busyOn += b ? 1 : 0;
    }
    bool IsBusy() override { return busy; }
    // Searches IIDOnBoard only. An item in IIDOnBoard1 is therefore unknown to this board, which
    // is how the tests tell an item with a view from one without.
    bool OnThisBoard(const std::string& id) const {
        return std::any_of(record->IIDOnBoard.begin(), record->IIDOnBoard.end(),
                           [&](const IngameItemData& i) { return i.InstanceID == id; });
    }
    // Every item with a view sits at the same fixed point. For an item of the other board the
    // result is false and world keeps whatever the caller put in it.
    bool ItemViewPosition(const std::string& id, engine::Vec2& world) override {
        if (!OnThisBoard(id)) return false;
        world = {300, 300};
        return true;
    }
    void HideItemView(const std::string& id) override { hidden.push_back(id); }
    // Removes the item from the live record as well as noting it, so a later CountItem sees the
    // loss. An id of the other board returns false and changes nothing, so that item has to leave
    // its record by another route.
    bool DestroyItem(const std::string& id) override {
        if (!OnThisBoard(id)) return false;
        std::erase_if(record->IIDOnBoard, [&](const IngameItemData& i) { return i.InstanceID == id; });
        destroyed.push_back(id);
        return true;
    }
};

// Sums the amounts reported for mission value 5 and ignores other ids, so a claim that reports
// twice shows up as 2.
struct Missions : IDailyMissionsController {
    int orders = 0;
    void OnAddDailyMissionsDataValue(int id, int amount) override { orders += id == 5 ? amount : 0; }
};

// Keeps each lead-in callback instead of running it, which lets a test act between the tap and the
// end of the lead-in. The size of pending also tells how many taps got as far as the gate. With
// ready left false, claims are expected to go ahead without it.
struct GateAds : IAds {
    bool ready = false;
    std::vector<std::function<void()>> pending;
    bool IsInterstitialReady() override { return ready; }
    void ShowInterstitialLeadIn(std::function<void()> then) override { pending.push_back(std::move(then)); }
};

// Writes each report as one string, such as "ta_0_9_1:can". Any status other than Done becomes
// ":can".
struct Tracker : IAPIController {
    std::vector<std::string> reports;
    void TrackTask(const std::string& task, TaskQuestStatus status) override {
        reports.push_back(task + (status == TaskQuestStatus::Done ? ":done" : ":can"));
    }
};

// The level panels raised so far (each raise builds one).
int LevelPanels() {
    int n = 0;
    auto count = [&n](const engine::Scene& scene) {
        for (const auto& root : scene.roots()) {
            // A root marked for destruction can still be listed in its scene, and counting it
            // would include a panel that is already on its way out.
            if (root->IsDestroying()) continue;
            std::vector<PanelLevelController*> found;
            root->GetComponentsInChildren(found);
            n += static_cast<int>(found.size());
        }
    };
    auto& eng = engine::Engine::Get();
    count(eng.activeScene());
    // The active scene was counted above and may also be in this list, so it is skipped by
    // address. Otherwise each of its panels would count twice.
    for (engine::Scene* scene : eng.scenes())
        if (scene != &eng.activeScene()) count(*scene);
    return n;
}

// The four raw pointers look into fakes owned by the Service registry. They are valid only while
// those fakes stay installed.
struct OrderTest : progtest::GameFixture {
    FakeBoard* board = nullptr;
    Missions* missions = nullptr;
    GateAds* ads = nullptr;
    Tracker* api = nullptr;

    void SetUp() override {
        // The base set-up has to come first, since the lines below already use data() and dc.
        GameFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionScreens();
        auto b = std::make_unique<FakeBoard>();
        // The raw pointer is taken before the move, because b is empty once the service owns the
        // fake. The three fakes below follow the same order.
        board = b.get();
        board->record = &data();
        Service<BoardPlay>::Install(std::move(b));
        auto m = std::make_unique<Missions>();
        missions = m.get();
        Service<IDailyMissionsController>::Install(std::move(m));
        auto a = std::make_unique<GateAds>();
        ads = a.get();
        Service<IAds>::Install(std::move(a));
        auto t = std::make_unique<Tracker>();
        api = t.get();
        Service<IAPIController>::Install(std::move(t));
        // The claim tests read UIController::Instance()->animating, so an instance has to exist
        // before any card is tapped.
        engine::Templates::Instantiate(UIController::kTemplate);
        // Starts every test with empty boards and no orders, so the counts and the strip contain
        // only what Put and Strip add.
        data().IIDOnBoard.clear();
        data().IIDOnBoard1.clear();
        data().CurrentTasks.clear();
        data().DoneTasks.clear();
        data().ListCurrentDailyTasks.clear();
        dc->ListGameCurrentTasks.clear();
        // Matches FakeBoard, which knows only the items of board 0. With another current board,
        // the fake and the strip would disagree about which items have views.
        dc->CurrentBoard = 0;
    }
    // Any onBoard other than 0 goes to board 1's list. The reference is to the element just added,
    // so use it before the next Put, which may move the list's storage.
    IngameItemData& Put(int onBoard, const std::string& id, int x, ITEM_STATUS status = ITEM_STATUS::NONE) {
        auto& list = onBoard == 0 ? data().IIDOnBoard : data().IIDOnBoard1;
        list.emplace_back(id, Point(x, 0));
        list.back().ITEM_STATUS = status;
        return list.back();
    }
    // Each order pays 10 coins by the currency key and one "204_4_1" unit worth 1 coin, which is
    // why the claim tests expect gold to grow by 10 + 1. The default boardConfig of -1 lets the
    // order show while board 0 is played.
    static GameTask Order(const std::string& id, std::vector<KeyValue> needs, int boardConfig = -1, int type = 0) {
        GameTask t;
        t.TaskID = id;
        t.CompleteCondition = std::move(needs);
        t.Rewards = {{"Coin", "10"}, {"204_4_1", "1"}};
        t.BoardConfig = boardConfig;
        t.TaskType = type;
        return t;
    }
    // Enters the orders in both the saved id list and the live task list before the strip exists,
    // then runs one frame before SetUpData and one after. The strip belongs to the scene, so the
    // returned pointer dies with its object.
    NewTaskUIController* Strip(std::vector<GameTask> orders) {
        for (auto& o : orders) {
            data().CurrentTasks.push_back(o.TaskID);
            dc->ListGameCurrentTasks.emplace_back(o);
        }
        GameObject* go = engine::Templates::Instantiate(NewTaskUIController::kTemplate);
        auto* strip = go->GetComponent<NewTaskUIController>();
        eng->Step(0.016);
        strip->SetUpData();
        eng->Step(0.016);
        return strip;
    }
    // Counts entries instead of looking for one, so an order booked twice gives 2 and fails. It
    // asks dc for the data on each call and so also works after LoadLocalData.
    int Booked(const std::string& id) const {
        return static_cast<int>(std::count(dc->GetGameData().DoneTasks.begin(), dc->GetGameData().DoneTasks.end(), id));
    }
};

}  // namespace

TEST(OrderCardRulesTest, RepeatedIdsAskForTheirRunningTotal) {
    const std::vector<KeyValue> needs{{"4_2_4", "1"}, {"2_1_1", "1"}, {"4_2_4", "2"}};
    // The running need adds up the amounts of the same id from the start up to and including the
    // index. Index 2 gives 1 + 2 = 3 for "4_2_4", and the "2_1_1" in between adds nothing to it.
    EXPECT_EQ(NewTaskUIItemController::RunningNeed(needs, 0), 1);
    EXPECT_EQ(NewTaskUIItemController::RunningNeed(needs, 1), 1);
    EXPECT_EQ(NewTaskUIItemController::RunningNeed(needs, 2), 3);
    EXPECT_EQ(NewTaskUIController::FocusOffset(true, 440, 900, 2000), std::fabs(0 + 100 + 460.0f));
    EXPECT_EQ(NewTaskUIController::FocusOffset(false, 600, 900, 2000), 300 + 300 + 300.0f);
    // Only the last argument differs from the call above. The result falls from 900 to 50, so that
    // argument caps the offset.
    EXPECT_EQ(NewTaskUIController::FocusOffset(false, 600, 900, 50), 50.0f);
}

// The focused card stays wholly in view whatever the wanted offset says.
TEST(OrderCardRulesTest, TheFocusedCardStaysWhollyInView) {
    // An offset shows the span from offset to offset + view. left and right are the card's edges
    // in the content, and diff is the furthest the content can scroll, negative when it is
    // narrower than the view. In the second case the card ends at 1050 and the view is 540 wide,
    // so the least offset that shows it all is 1050 - 540 = 510.
    struct Case { float wanted, left, right, view, diff, expect; };
    const Case cases[] = {
        {560, 16, 368, 540, 800, 16},    // the offset would cut the first card: it stops at its left edge
        {0, 700, 1050, 540, 800, 510},   // a card past the right edge: scrolled just enough
        {300, 200, 550, 540, 800, 200},  // already within bounds but cut on the left
        {100, 200, 550, 540, 800, 100},  // whole in view: the wanted offset stands
        {900, 1000, 1350, 540, 800, 800},// never past the content's end
        {50, 100, 800, 540, 800, 100},   // wider than the view: its left edge wins
        {50, 10, 300, 540, -20, 0},      // content narrower than the view: no scroll
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(NewTaskUIController::KeepInView(c.wanted, c.left, c.right, c.view, c.diff), c.expect)
            << c.wanted << " " << c.left << " " << c.right;
}

// The need of 2 is met by one item on each board, so completion has to add the boards together.
// Once the board 1 item goes into a bubble, only one of the two counts.
TEST_F(OrderTest, TwoItemsAcrossBothBoardsCompleteAndOneInABubbleDoesNot) {
    Put(0, "2_1_4", 1);
    Put(1, "2_1_4", 2);
    auto* strip = Strip({Order("0_9_1", {{"2_1_4", "2"}})});
    auto* card = strip->GetNewTaskUIItemController("0_9_1");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isFinish);
    EXPECT_EQ(card->Score, 101);
    EXPECT_TRUE(card->BtnFinish2->activeSelf());
    EXPECT_EQ(api->reports, std::vector<std::string>{"ta_0_9_1:can"});

    data().IIDOnBoard1.back().ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    // Changing the record does not touch the card by itself. This call recomputes the finish flag,
    // the score and the button together.
    strip->CheckCanCompleteTask();
    EXPECT_FALSE(card->isFinish);
    EXPECT_EQ(card->Score, 0);
    EXPECT_FALSE(card->BtnFinish2->activeSelf());
    strip->CheckCanCompleteTask();
    EXPECT_EQ(api->reports.size(), 1u);  // "can be done" is reported once per order
}

// The two need entries share an id, so they ask for 1 + 2 = 3 items in total. Four are put down so
// that taking too many would show: three are destroyed and one must remain.
TEST_F(OrderTest, OneAndTwoOfOneIdTakeThreeItemsAndBookOnce) {
    for (int x = 0; x < 4; ++x) Put(0, "2_1_4", x);
    auto* strip = Strip({Order("0_9_2", {{"2_1_4", "1"}, {"2_1_4", "2"}})});
    auto* card = strip->GetNewTaskUIItemController("0_9_2");
    ASSERT_TRUE(card->isFinish);
    const int gold = dc->Gold();
    card->OnBtnFinishClick();
    card->OnBtnFinishClick();  // a second tap during the claim
    // Three seconds in steps of 0.05 let the whole claim play out. The card may be gone
    // afterwards, so only the strip, the fakes and the record are checked.
    eng->StepFor(3, 0.05);
    EXPECT_EQ(board->destroyed.size(), 3u);
    EXPECT_EQ(dc->CountItem("2_1_4"), 1);
    EXPECT_EQ(Booked("0_9_2"), 1);
    // The mission value counts orders, not items handed in: three items still give 1.
    EXPECT_EQ(missions->orders, 1);
    EXPECT_EQ(dc->Gold(), gold + 10 + 1);
    EXPECT_TRUE(strip->taskItemControllers.empty());
}

TEST_F(OrderTest, ASecondTapThroughTheInterstitialGateClaimsNothing) {
    Put(0, "2_1_4", 1);
    auto* strip = Strip({Order("0_9_3", {{"2_1_4", "1"}})});
    auto* card = strip->GetNewTaskUIItemController("0_9_3");
    ads->ready = true;
    card->OnBtnFinishClick();
    card->OnBtnFinishClick();  // while the lead-in is up
    // An ASSERT, because the next line indexes pending[0]. A size of 2 would mean that the second
    // tap had opened a gate of its own.
    ASSERT_EQ(ads->pending.size(), 1u);
    // Plays the end of the lead-in. The claim goes on from this callback, so nothing is booked
    // before it runs.
    ads->pending[0]();
    eng->StepFor(3, 0.05);
    EXPECT_EQ(Booked("0_9_3"), 1);
    EXPECT_EQ(missions->orders, 1);
}

TEST_F(OrderTest, AClaimWithoutItsAnimationEventStillEndsTheCardAndClearsBusy) {
    Put(0, "2_1_4", 1);
    auto* strip = Strip({Order("0_9_4", {{"2_1_4", "1"}})});
    // A handle, not a raw pointer, because the claim destroys the card and the test asks
    // afterwards whether it is gone. A raw pointer could not answer that.
    engine::Handle<NewTaskUIItemController> card(strip->GetNewTaskUIItemController("0_9_4"));
    // With no animator, no animation event can arrive, so the claim has to reach its end by time
    // alone.
    card->TaskBgAnimator.Reset();  // no finish animation at all
    card->OnBtnFinishClick();
    // At 0.3 s the claim is still running and holds both the board's busy flag and the animating
    // flag. Another 2 s must be enough for both to clear. Checking only at the end would miss a
    // claim that never set them.
    eng->StepFor(0.3, 0.05);
    EXPECT_TRUE(board->busy);
    EXPECT_TRUE(UIController::Instance()->animating);
    eng->StepFor(2, 0.05);
    EXPECT_FALSE(board->busy);
    EXPECT_FALSE(UIController::Instance()->animating);
    EXPECT_FALSE(card);
    EXPECT_EQ(api->reports.back(), "ta_0_9_4:done");
}

// The item has no view on the played board, so the claim must take it out of IIDOnBoard1 directly.
// The empty hidden and destroyed lists show that the board was not asked to hide a view and
// removed no item.
TEST_F(OrderTest, AnItemFromTheOtherBoardLeavesTheRecordAndFliesFromTheCard) {
    Put(1, "2_1_4", 5);  // only on board 1 while board 0 is played
    auto* strip = Strip({Order("0_9_5", {{"2_1_4", "1"}})});
    strip->GetNewTaskUIItemController("0_9_5")->OnBtnFinishClick();
    eng->StepFor(3, 0.05);
    EXPECT_TRUE(data().IIDOnBoard1.empty());
    EXPECT_TRUE(board->hidden.empty());
    EXPECT_TRUE(board->destroyed.empty());
    EXPECT_EQ(Booked("0_9_5"), 1);
}

// The card passed its check at the tap, but the items vanish before the callback runs. The claim
// therefore has to look for them again before it books or pays anything.
TEST_F(OrderTest, AClaimWhoseItemsAreGoneIsAbandonedBeforeBooking) {
    Put(0, "2_1_4", 1);
    auto* strip = Strip({Order("0_9_6", {{"2_1_4", "1"}})});
    auto* card = strip->GetNewTaskUIItemController("0_9_6");
    ads->ready = true;
    card->OnBtnFinishClick();
    data().IIDOnBoard.clear();  // sold while the interstitial lead-in was up
    ads->pending.at(0)();
    eng->StepFor(1, 0.05);
    EXPECT_EQ(Booked("0_9_6"), 0);
    EXPECT_EQ(missions->orders, 0);
    EXPECT_FALSE(board->busy);
    // The abandoned card stays on the strip, so its pointer is still good here. Both flags must be
    // back to false, or the card would go on refusing taps after new items arrive.
    EXPECT_FALSE(card->finished);
    EXPECT_FALSE(card->clicked);
    EXPECT_FALSE(UIController::Instance()->animating);
}

// The needed item is on the board throughout, so only the level decides. At level 8 the
// requirement of 9 holds the card back; at exactly 9 it is met.
TEST_F(OrderTest, LevelGatedOrdersOnTheStripAlsoNeedTheirUnlock) {
    Put(0, "2_1_4", 1);
    GameTask gated = Order("0_9_7", {{"2_1_4", "1"}}, -1, 4);
    gated.UnlockRequirements = {{"2", "9"}};
    data().Level = 8;
    auto* strip = Strip({gated});
    auto* card = strip->GetNewTaskUIItemController("0_9_7");
    EXPECT_FALSE(card->isFinish);
    data().Level = 9;
    strip->CheckCanCompleteTask();
    EXPECT_TRUE(card->isFinish);
}

TEST_F(OrderTest, TheStripFiltersByBoardAndSortsStablyByScore) {
    Put(0, "2_1_4", 1);
    auto* strip = Strip({Order("a", {{"3_1_1", "1"}}), Order("b", {{"3_1_2", "1"}}), Order("c", {{"2_1_4", "1"}}),
                         Order("d", {{"2_1_4", "1"}}, 1)});
    // "d" asks for the same item as "c" and could be finished, so only its board setting keeps it
    // off the strip.
    ASSERT_EQ(strip->taskItemControllers.size(), 3u);  // "d" is for board 1
    std::vector<std::string> order;
    for (const auto& h : strip->taskItemControllers) order.push_back(h->gameTask.TaskID);
    // "c" has its item and moves to the front. Neither "a" nor "b" has one, so they tie and must
    // keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
}

// The one task that level 7 requires is already in DoneTasks and the strip has no orders, so the
// strip has to raise the panel by itself, a short delay after set-up.
TEST_F(OrderTest, TheLevelUpPanelIsRaisedOnceAndNeverAtLevelOne) {
    PlayerLevelData level;
    level.Level = 7;
    level.TaskRequire = std::vector<std::string>{"0_7_1"};
    dc->PlayerLevelDatas = std::vector<PlayerLevelData>{level};
    data().Level = 7;
    data().DoneTasks = {"0_7_1"};
    auto* strip = Strip({});
    eng->StepFor(0.05, 0.05);
    EXPECT_EQ(LevelPanels(), 0);
    eng->StepFor(0.1, 0.05);
    EXPECT_EQ(LevelPanels(), 1);
    EXPECT_TRUE(strip->BtnFinishAll->activeSelf());
    // Asks again at the same level. The count stays at 1, so the strip must remember the level it
    // has already raised the panel for.
    strip->CheckFinishAllTask();
    eng->StepFor(0.5, 0.05);
    EXPECT_EQ(LevelPanels(), 1);

    level.Level = 1;
    dc->PlayerLevelDatas = std::vector<PlayerLevelData>{level};
    data().Level = 1;
    // Clears the remembered level, so that it cannot be the reason no panel appears. What is left
    // to hold the panel back is the level-one rule. The count of 1 below is still the panel from
    // level 7.
    strip->lastLevel = 0;
    strip->CheckFinishAllTask();
    eng->StepFor(0.5, 0.05);
    EXPECT_EQ(LevelPanels(), 1);
    EXPECT_TRUE(strip->BtnFinishAll->activeSelf());
}

// Booking, payment and removal of the items must already be in the record while the items are
// still flying, because the strip that plays the animation is destroyed halfway. What is saved
// then has to be the finished claim and not a part of it.
TEST_F(OrderTest, AClaimCutShortByASceneChangeIsWholeAfterARestart) {
    Put(0, "2_1_4", 1);
    Put(1, "2_1_4", 2);
    Put(0, "3_1_1", 3);
    auto* strip = Strip({Order("0_9_8", {{"2_1_4", "2"}})});
    const int gold = dc->Gold();
    strip->GetNewTaskUIItemController("0_9_8")->OnBtnFinishClick();
    eng->StepFor(0.3, 0.05);  // the items are on their way into the card
    engine::Engine::Get().Destroy(&strip->gameObject());  // Home: the board and its strip unload
    eng->Step(0.016);
    // The claim's animation never reached its end, so tearing down the strip has to release both
    // flags. Left set, they would outlive the strip.
    EXPECT_FALSE(board->busy);
    EXPECT_FALSE(UIController::Instance()->animating);
    ASSERT_TRUE(dc->SaveData(false));  // leaving the board saves
    dc->LoadLocalData();               // a restart
    EXPECT_EQ(dc->CountItem("2_1_4"), 0);
    // An item the order did not ask for survives the reload. This shows that the zero above comes
    // from the claim and not from a board that failed to load.
    EXPECT_EQ(dc->CountItem("3_1_1"), 1);
    EXPECT_EQ(Booked("0_9_8"), 1);
    EXPECT_EQ(dc->Gold(), gold + 10 + 1);
    EXPECT_EQ(missions->orders, 1);
}

// Calls ClaimOrder directly, without strip or card, so the choice of items is entirely the test's.
// Each refused case must leave items, gold and bookings as they were.
TEST_F(OrderTest, ClaimOrderChangesNothingUnlessTheChosenItemsAnswerTheNeeds) {
    const GameTask order = Order("0_9_9", {{"2_1_4", "1"}, {"3_1_1", "1"}});
    struct Case {
        const char* name;
        std::vector<std::string> chosen;
        bool claims;
    };
    const std::vector<Case> cases{
        {"one item twice", {"a", "a"}, false},
        {"an item that is gone", {"a", "zz"}, false},
        {"an item in a bubble", {"a", "bub"}, false},
        {"an item not needed", {"a", "other"}, false},
        {"too few", {"a"}, false},
        {"too many of one id", {"a", "a2", "c"}, false},
        {"exactly the needs, across both boards", {"a", "c"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round rebuilds the same five items and the open order, since a successful claim
        // removes items and books the order. Gold is not reset, which is why it is compared with
        // its value just before the call.
        data().IIDOnBoard.clear();
        data().IIDOnBoard1.clear();
        data().DoneTasks.clear();
        data().CurrentTasks = {"0_9_9"};
        // Fixed instance ids replace the generated ones so that the cases can name items. "bub"
        // has the needed item id and fails only by its status; "other" is free but has an id the
        // order does not need.
        Put(0, "2_1_4", 1).InstanceID = "a";
        Put(0, "2_1_4", 2).InstanceID = "a2";
        Put(1, "3_1_1", 3).InstanceID = "c";
        Put(1, "3_1_1", 4, ITEM_STATUS::DOUBLE_BUBBLE).InstanceID = "bub";
        Put(0, "3_1_2", 5).InstanceID = "other";
        const int gold = dc->Gold();
        OrderClaimRequest request;
        request.order = &order;
        request.instanceIds = c.chosen;
        const OrderClaimResult result = ClaimOrder(*dc, request);
        EXPECT_EQ(result.claimed, c.claims);
        EXPECT_EQ(Booked("0_9_9"), c.claims ? 1 : 0);
        EXPECT_EQ(dc->Gold(), gold + (c.claims ? 11 : 0));
        // Five items were put down and the accepted claim uses two, leaving 3. A refusal must
        // leave all 5, even when some of the chosen items were valid.
        EXPECT_EQ(data().IIDOnBoard.size() + data().IIDOnBoard1.size(), c.claims ? 3u : 5u);
        if (c.claims) {
            ASSERT_EQ(result.items.size(), 2u);
            EXPECT_EQ(result.items[1].need, 1u);  // "c" answers the second need entry
            EXPECT_TRUE(result.saved);
        }
    }
}
