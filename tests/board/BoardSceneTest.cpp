// The merge scene over a new player's record: views and their overlays by status, bubbles,
// replacement at the end of the frame, pooled views, the build's set-aside records, the
// per-second tick (hint, periodic save, energy) and the saves on pause and quit.
#include "BoardSceneFixture.h"

#include "board/BoardGeometry.h"
#include "board/ResourceHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace game {
namespace {

using boardtest::BoardSceneFixture;
using E = ITEM_EFFECT;

// Each test on this fixture starts with the scene already built: the record is filled, the
// template instantiated and the engine stepped past the build, so board and its views are ready.
// The test then calls the controllers directly, moves the fake clock with Step or StepFor, and
// compares three things that have to agree: the records in data().IIDOnBoard, the views in
// ItemControllers and the cells read by ViewAt. ViewAt tells what stands on a cell at that moment,
// so it is asked again after a change.
struct BoardSceneTest : BoardSceneFixture {};

TEST_F(BoardSceneTest, StartBoardShowsTheOverlaysEachStatusAsks) {
    ASSERT_NE(board, nullptr);
    // Nine columns by seven rows, x from 0 to 8 and y from 0 to 6, give 63 cells.
    EXPECT_EQ(board->ItemHolders.size(), 63u);
    // Records and views are paired one to one, so the two counts have to be equal after the build.
    EXPECT_EQ(board->ItemControllers.size(), data().IIDOnBoard.size());
    auto* plain = ViewAt(Point(3, 3));
    auto* cobweb = ViewAt(Point(2, 3));
    auto* carton = ViewAt(Point(1, 2));
    auto* generator = ViewAt(Point(4, 3));
    // The checks below read Icon and the source clock through these pointers, so a missing view
    // has to end the test here.
    ASSERT_TRUE(plain && cobweb && carton && generator);
    EXPECT_FALSE(Shown(plain, E::goImgEffect));
    EXPECT_TRUE(Shown(cobweb, E::goImgEffect));
    EXPECT_TRUE(cobweb->Icon->grey);
    EXPECT_TRUE(Shown(carton, E::goImgEffect));
    EXPECT_FALSE(carton->Icon->gameObject().activeSelf());  // a carton hides its item
    EXPECT_TRUE(Shown(generator, E::effCanDrop));
    EXPECT_TRUE(Shown(generator, E::goTapMe));
    EXPECT_TRUE(generator->HasSourceClock());
    auto* chest = ViewAt(Point(8, 0));
    ASSERT_TRUE(chest);
    EXPECT_TRUE(Shown(chest, E::goCanOpen));
    auto* oven = ViewAt(Point(7, 0));
    ASSERT_TRUE(oven);
    EXPECT_EQ(oven->GetIngameItemData()->UnlockStart, 1);  // an oven starts by itself
    auto* autoDropper = ViewAt(Point(0, 3));
    ASSERT_TRUE(autoDropper);
    EXPECT_TRUE(autoDropper->HasSubTypeController());
}

// The word and mark badges on the board (TAP, OPEN, MAX, the order tick...) never cover each other,
// on one item or across neighbouring cells: a generator at the end of its chain shows TAP and MAX at
// once on the start board, and an item asked for by an order carries the tick beside its neighbour's MAX.
TEST_F(BoardSceneTest, BadgesOnTheBoardDoNotOverlap) {
    const E badges[] = {E::goTapMe, E::goOpenMe, E::goMax, E::goTask, E::goDailyTask};
    // Within this test the struct's name hides the fixture's Shown function, which is why the loop
    // calls IsShown itself.
    struct Shown { E effect; int x, y; engine::ui::Rect rect; };
    std::vector<Shown> shown;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 7; ++y)
            if (auto* v = ViewAt(Point(x, y))) {
                EffectItemController* fx = v->Effects();
                // Ticking only the even columns puts a ticked item beside unticked neighbours, so
                // the tick is also measured against the badges an item shows by itself.
                if (x % 2 == 0 && v->itemDataBase->ItemType == 1) fx->SetActiveTaskComplete(true);  // orders ask for plain items
                for (E e : badges)
                    if (fx->IsShown(e))
                        shown.push_back({e, x, y, engine::ui::WorldRect(*fx->ItemsEffect[static_cast<size_t>(e)])});
            }
    int pairs = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            // Starting j at i + 1 visits each pair once. Two badges of one item have a distance of
            // 0 and are compared as well.
            const Shown &a = shown[i], &b = shown[j];
            // Only the same cell and its eight neighbours count. A badge on (4,3) is compared with
            // one on (5,4), but not with one on (6,3).
            if (std::abs(a.x - b.x) > 1 || std::abs(a.y - b.y) > 1) continue;
            ++pairs;
            EXPECT_TRUE(a.rect.Intersect(b.rect).Empty()) << ItemEffectName(a.effect) << " at " << a.x << "," << a.y
                                                          << " covers " << ItemEffectName(b.effect) << " at " << b.x << ","
                                                          << b.y;
        }
    // Without a lower bound the test would also pass on a board that shows no badges at all.
    EXPECT_GE(pairs, 20);
}

// The bubble's age is the clock minus its stamp. It starts at 58.9 s and is 58.95 s after the
// first steps, just short of the limit. Five more seconds pass with the video flag set, and the
// bubble has to outlive them. Once the flag is cleared, 1.1 s is enough for it to burst into a
// coin item.
TEST_F(BoardSceneTest, BubbleBurstsAtFiftyNineSeconds) {
    // An empty cell is asked for because the generator stands on (4,3) itself.
    IHolder* cell = board->GetEmptyItemHolderNearest(Point(4, 3));
    IngameItemData bubble("2_1_3", cell->GetPoint());
    bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    bubble.BubbleTimeStamp = Now() - 58.9;
    board->SpawnItemController(bubble, cell, cell->GetPosition());
    eng->StepFor(0.05, 0.01);
    auto* view = ViewAt(cell->GetPoint());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetIngameItemData()->ID, "2_1_3");
    // The flag holds back the burst but does not stop the clock, so the bubble is long overdue
    // when the flag is cleared.
    view->SetWatchingAdsBubble(true);
    eng->StepFor(5, 0.1);
    EXPECT_EQ(ViewAt(cell->GetPoint())->GetIngameItemData()->ID, "2_1_3");  // not while its video runs
    view->SetWatchingAdsBubble(false);
    eng->StepFor(1.1, 0.1);
    EXPECT_EQ(ViewAt(cell->GetPoint())->GetIngameItemData()->ID, "204_4_3");
    // The new record must not inherit the bubble status, or the coin would itself be a bubble.
    EXPECT_EQ(ViewAt(cell->GetPoint())->GetIngameItemData()->ITEM_STATUS, ITEM_STATUS::NONE);
}

TEST_F(BoardSceneTest, BubbleOlderThanItsLifeBurstsAtSetUpAtTheEndOfTheFrame) {
    IHolder* cell = board->GetEmptyItemHolderNearest(Point(4, 3));
    IngameItemData bubble("2_1_3", cell->GetPoint());
    bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    // An age of exactly 59 s already counts as expired, so the limit is inclusive.
    bubble.BubbleTimeStamp = Now() - 59;
    auto* view = dynamic_cast<BaseItemController*>(board->SpawnItemController(bubble, cell, cell->GetPosition()));
    ASSERT_TRUE(view);
    // Set-up only notes the replacement. The record is exchanged during the next step, so code
    // that spawned the view can still read the bubble's record in this frame.
    EXPECT_TRUE(view->ReplacementPending());
    EXPECT_EQ(view->GetIngameItemData()->ID, "2_1_3");  // still the bubble in this frame
    view->Change2OtherItem("2_1_5", false);              // a second request in the frame is ignored
    eng->Step(0.016);
    EXPECT_EQ(ViewAt(cell->GetPoint())->GetIngameItemData()->ID, "204_4_3");
    EXPECT_EQ(ViewAt(cell->GetPoint()), view);  // the same view, a new record
}

// An id that the configuration does not know still yields a usable view. The replacement has to
// reach the record list too, or the unknown id would be saved with the board.
TEST_F(BoardSceneTest, UnknownIdBecomesTheSmallestCoin) {
    IHolder* cell = board->GetEmptyItemHolderNearest(Point(4, 3));
    board->SpawnItemController("77_1_1", cell, cell->GetPosition(), ITEM_STATUS::NONE);
    auto* view = ViewAt(cell->GetPoint());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetIngameItemData()->ID, "204_4_1");
    const auto& list = data().IIDOnBoard;
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.ID == "77_1_1"; }), 0);
}

TEST_F(BoardSceneTest, ViewsComeFromAndGoBackToTheirPool) {
    // AllViews counts inactive views as well as active ones, so views resting in the pool are part
    // of this number.
    const int before = AllViews();
    IHolder* cell = board->GetEmptyItemHolderNearest(Point(4, 3));
    // No frame passes between the cycles, so a destroyed view has to be ready for reuse at once.
    // If each cycle made a new one, the count would grow by up to 1000.
    for (int i = 0; i < 1000; ++i) {
        IItem* v = board->SpawnItemController("2_1_1", cell, cell->GetPosition(), ITEM_STATUS::NONE);
        ASSERT_TRUE(v);
        board->DestroyItem(v->GetIngameItemData()->InstanceID, false);
    }
    eng->Step(0.016);
    EXPECT_LE(AllViews(), before + 1);  // one pooled view serves every cycle
    // The cycles must leave neither a record without a view nor a view without a record.
    EXPECT_EQ(board->ItemControllers.size(), data().IIDOnBoard.size());
}

// The first OnSelectItem only selects the generator and costs nothing. The next two each use it:
// energy goes from 50 to 48 and the remaining drops from 8 to 6.
TEST_F(BoardSceneTest, GeneratorTapsDropIntoTheNearestCellsForEnergy) {
    dc->SetEnergy(50);
    auto* gen = dynamic_cast<ItemController*>(ViewAt(Point(4, 3)));
    ASSERT_TRUE(gen);
    eng->StepFor(0.6, 0.05);
    gen->OnSelectItem(false);  // select
    gen->OnSelectItem(false);  // use
    gen->OnSelectItem(false);
    EXPECT_EQ(dc->Energy(), 48);
    EXPECT_EQ(gen->GetIngameItemData()->CurrentItemCandrop, 6);
    // The scripted first drops of root "1_2", nearest cells first.
    ASSERT_TRUE(ViewAt(Point(5, 4)));
    EXPECT_EQ(ViewAt(Point(5, 4))->GetIngameItemData()->ID, "2_1_1");
    ASSERT_TRUE(ViewAt(Point(3, 4)));
    // Four scripted drops are still waiting after the two uses.
    EXPECT_EQ(data().ListInitItemIDs[0].DropIDs.size(), 4u);
}

// With no energy a use is refused as a whole: no record is added and the generator keeps its 8
// drops. Under infinite energy the same call drops an item and leaves the energy at 0.
TEST_F(BoardSceneTest, NoEnergyNoDrop) {
    dc->SetEnergy(0);
    auto* gen = dynamic_cast<ItemController*>(ViewAt(Point(4, 3)));
    eng->StepFor(0.6, 0.05);
    const size_t items = data().IIDOnBoard.size();
    gen->OnSelectItem(false);
    gen->OnSelectItem(false);
    EXPECT_EQ(data().IIDOnBoard.size(), items);
    EXPECT_EQ(gen->GetIngameItemData()->CurrentItemCandrop, 8);
    dc->ActiveInfinityEnergy(300);
    dc->IsInfinityEnergy = true;
    // The generator is still selected from the calls above, so this single call is already a use.
    gen->OnSelectItem(false);
    EXPECT_EQ(data().IIDOnBoard.size(), items + 1);
    EXPECT_EQ(dc->Energy(), 0);
}

// Ten calls make one period. The main file is deleted before each period, so finding it afterwards
// proves that these ten calls wrote it and not an earlier save. Over 550 calls countPostData goes
// up once per period, to 55.
TEST_F(BoardSceneTest, PeriodicSaveRunsTheWholeVisit) {
    for (int period = 1; period <= 55; ++period) {
        std::filesystem::remove(dir / SaveFiles::kMainFile);
        for (int s = 0; s < 10; ++s) board->PeriodicSave();
        EXPECT_TRUE(MainSaveExists()) << "period " << period;
    }
    EXPECT_EQ(board->countPostData, 55);
    EXPECT_FALSE(dc->shouldPostData);
}

TEST_F(BoardSceneTest, HintAndSaveWaitWhileDragging) {
    board->CurrentMoveItem = board->ItemControllers.front();
    // Ten is a full period, so a save is already due when the drag begins.
    board->CheckCanSaveDataTime = 10;
    std::filesystem::remove(dir / SaveFiles::kMainFile);
    for (int s = 0; s < 60; ++s) board->PeriodicSave();
    EXPECT_FALSE(MainSaveExists());
    board->CurrentMoveItem = nullptr;
    // The due save is only postponed: the first call after the release writes it, without waiting
    // for another ten.
    board->PeriodicSave();
    EXPECT_TRUE(MainSaveExists());
}

// The cases fit one energy per full 120 s. After 250 s two are due, so 98 becomes 100; after 239 s
// only one is due, so 40 becomes 41; after 119 s there is none. The engine is not stepped inside
// the loop, so Now() stays the same from setting the stamp to comparing it.
TEST_F(BoardSceneTest, EnergyRegeneration) {
    struct Case {
        int energy;
        double elapsed;
        int expected;
        // The stamp moves to now only when energy was added, which drops the remainder: 119 s in
        // the 239 s case. Otherwise it stays, so that waiting time keeps adding up, and at 100 it
        // stays however long ago it was.
        bool stampIsNow;
    };
    const Case cases[] = {{98, 250, 100, true}, {40, 239, 41, true}, {40, 119, 40, false}, {100, 5000, 100, false}};
    for (const auto& c : cases) {
        dc->SetEnergy(c.energy);
        const double stamp = Now() - c.elapsed;
        data().EnergyTimeStamp = stamp;
        GamePlayController::RegenerateEnergy();
        EXPECT_EQ(dc->Energy(), c.expected) << c.energy << " " << c.elapsed;
        EXPECT_DOUBLE_EQ(data().EnergyTimeStamp, c.stampIsNow ? Now() : stamp) << c.energy << " " << c.elapsed;
    }
}

TEST_F(BoardSceneTest, PauseFocusLossAndQuitSave) {
    for (int what = 0; what < 3; ++what) {
        // Deleting the file in each pass makes every event prove its own save.
        std::filesystem::remove(dir / SaveFiles::kMainFile);
        if (what == 0) eng->SendApplicationPause(true);
        if (what == 1) eng->SendApplicationFocus(false);
        if (what == 2) eng->SendApplicationQuit();
        EXPECT_TRUE(MainSaveExists()) << what;
    }
}

// The Orders badge follows every change of the boards and of the orders, not only merges and drops.
TEST_F(BoardSceneTest, TheOrdersBadgeRecountsOnEveryChange) {
    auto* state = GamePlayState::Instance();
    ASSERT_TRUE(state);
    engine::GameObject* badge = state->taskNotification.Get();
    ASSERT_TRUE(badge);
    GameTask ready;
    ready.TaskID = "0_9_99";
    ready.CompleteCondition = {{"1_1_1", "1"}};  // the first board holds this item
    // The id goes into the saved list and the order itself into the live list. Only the live list
    // is cleared later, so the badge has to follow that one.
    data().CurrentTasks.push_back(ready.TaskID);
    dc->ListGameCurrentTasks.emplace_back(ready);
    MessageManager::Instance()->SendMessage(Message(QelMessageType::OnItemOnBoardChange));
    // The badge is read one frame after the message, here and below, to give the recount time to
    // run.
    eng->Step(0.016);
    ASSERT_TRUE(badge->activeSelf());
    // This is a copy, so it keeps the orders when the live list is cleared.
    const auto orders = dc->ListGameCurrentTasks;
    dc->ListGameCurrentTasks.clear();  // every order booked
    MessageManager::Instance()->SendMessage(Message(QelMessageType::OnDataChange));
    eng->Step(0.016);
    EXPECT_FALSE(badge->activeSelf());
    dc->ListGameCurrentTasks = orders;
    MessageManager::Instance()->SendMessage(Message(QelMessageType::OnItemOnBoardChange));
    eng->Step(0.016);
    EXPECT_TRUE(badge->activeSelf());
}

// PrepareRecord runs before the scene is built, so the build itself meets one record on an
// occupied cell and one outside the columns 0 to 8.
struct DuplicateBoardTest : BoardSceneFixture {
    void PrepareRecord() override {
        data().IIDOnBoard.emplace_back("2_1_4", Point(4, 3));  // the generator's cell
        data().IIDOnBoard.emplace_back("2_1_5", Point(12, 2));  // no cell
    }
};

TEST_F(DuplicateBoardTest, RecordsWithoutACellGoToTheQueue) {
    const auto& list = data().IIDOnBoard;
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.ID == "2_1_4" || r.ID == "2_1_5"; }), 0);
    const auto& queue = data().ListItemInQueue;
    ASSERT_EQ(queue.size(), 2u);
    // The records left on the board each have a cell of their own, so a second pass would find
    // nothing to set aside.
    EXPECT_TRUE(RecordsWithoutPlace(list).empty());
    EXPECT_TRUE(board->goInQueue);
}

// A spent chest saved just before it vanished removes itself while the board is built; the record
// after it still gets its view.
struct VanishingChestBoardTest : BoardSceneFixture {
    // PrepareRecord chooses both cells and the test looks them up again after the build.
    Point chestAt, nextAt;
    void PrepareRecord() override {
        // The scene does not exist yet and board is still null, so free cells are worked out from
        // the records alone.
        EmptyCells empty(data().IIDOnBoard);
        chestAt = NearestEmptyPoint(Point(3, 5), empty).value();
        // Without this the second search would return the same cell again.
        empty.Take(chestAt);
        nextAt = NearestEmptyPoint(Point(3, 5), empty).value();
        IngameItemData chest("23_6_1", chestAt);
        chest.UnlockStart = 2;
        chest.CurrentItemCandrop = 0;
        // The order matters: the chest comes first, so its record leaves the list while the record
        // behind it is still waiting for a view.
        data().IIDOnBoard.push_back(chest);
        data().IIDOnBoard.emplace_back("2_1_3", nextAt);
    }
};

TEST_F(VanishingChestBoardTest, TheRecordAfterItStillGetsItsView) {
    const auto& list = data().IIDOnBoard;
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [&](const auto& r) { return r.Point == chestAt; }), 0);
    EXPECT_FALSE(ViewAt(chestAt));
    ASSERT_TRUE(ViewAt(nextAt));
    EXPECT_EQ(ViewAt(nextAt)->GetIngameItemData()->ID, "2_1_3");
    // This loop finds a view for each record. The checks after it compare the counts, find a
    // record for each view and make sure no view is listed twice, which together make the pairing
    // one to one.
    for (const auto& r : list) EXPECT_TRUE(board->GetItemController(r.InstanceID)) << r.ID;
    EXPECT_EQ(board->ItemControllers.size(), list.size());
    for (IItem* v : board->ItemControllers) {
        const IngameItemData* r = v->GetIngameItemData();
        EXPECT_TRUE(r) << "a view without a record";
        if (r) {
            EXPECT_EQ(std::count_if(board->ItemControllers.begin(), board->ItemControllers.end(), [&](IItem* o) { return o == v; }), 1)
                << r->ID << " " << r->Point.ToString();
        }
    }
}

TEST(QueueHeadTest, HeadRules) {
    // Builds a queue in the given order, with the records placed at the inventory point rather
    // than on a cell.
    auto q = [](std::initializer_list<const char*> ids) {
        std::vector<IngameItemData> out;
        for (const char* id : ids) out.emplace_back(id, Point::Inventory());
        return out;
    };
    // Without a data controller every id counts as board -1, so the first is the head.
    const auto mixed = q({"2_1_1", "901_10_1"});
    // The same queue gives a different head as the second argument changes: at 93 the later
    // 901_10_1 goes ahead, at 91 it is passed over for the first record.
    EXPECT_EQ(GamePlayController::ChooseQueueHead(mixed, 93, 0, "")->ID, "901_10_1");
    EXPECT_EQ(GamePlayController::ChooseQueueHead(mixed, 91, 0, "")->ID, "2_1_1");
    const auto tokens = q({"2_1_1", "5001_4_1"});
    EXPECT_EQ(GamePlayController::ChooseQueueHead(tokens, 10, 0, "")->ID, "5001_4_1");
    // The last argument names an id that is taken ahead of the first record. The queue is a
    // temporary that lives until the end of this statement, so the ID has to be read within it.
    EXPECT_EQ(GamePlayController::ChooseQueueHead(q({"2_1_1", "2001_4_1"}), 10, 0, "2001_4_1")->ID, "2001_4_1");
    EXPECT_EQ(GamePlayController::ChooseQueueHead({}, 10, 0, ""), nullptr);
}

}  // namespace
}  // namespace game
