// Drags through the pointer events: a merge of two equal items, a merge that unseals a carton, a
// release off the board, and 500 random taps and drags that never lose an item.
#include "BoardSceneFixture.h"

#include "board/BoardGeometry.h"
#include "engine/Audio.h"
#include "engine/Random.h"
#include "engine/ui/Events.h"
#include "foundation/AudioController.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace game {
namespace {

// Drives the board as a player would: Drag and Tap send pointer events to the event system in
// screen coordinates and then step the clock until the board has reacted, and the tests read the
// outcome from views, records and recorded sounds. PrepareRecord sets up the screen, the audio and
// the energy, because the base SetUp calls it just before it builds the scene. TearDown resets the
// event system before the scene's services go.
struct DragMergeTest : boardtest::BoardSceneFixture {
    // Borrowed from the audio engine and not deleted here; null until PrepareRecord has run.
    engine::RecordingAudioBackend* audio = nullptr;
    void PrepareRecord() override {
        engine::ui::Screen::SetSize(540, 960);
        audio = &engine::Audio::UseRecordingBackend();
        engine::GameObject::Create("Audio")->AddComponent<AudioController>()->UseBuiltInClips();
        dc->SetEnergy(100);
    }
    void SetUp() override {
        BoardSceneFixture::SetUp();
        eng->StepFor(0.6, 0.05);
    }
    void TearDown() override {
        // The event system is shared, so a press left over from this test must not reach the next
        // one.
        engine::ui::EventSystem::Current().Reset();
        BoardSceneFixture::TearDown();
    }
    // The point has to be on the board, since the cell is used without a null check.
    engine::Vec2 ScreenOf(Point p) { return engine::ui::WorldToScreen(board->GetItemHolder(p)->GetPosition()); }
    // From (100,200) to (300,200) the pointer moves to (200,200), (300,200) and (301,200) and is
    // released there. The 0.7 s afterwards let the drop play out before a test looks at the board.
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        auto& events = engine::ui::EventSystem::Current();
        events.PointerDown(from);
        events.PointerMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
        events.PointerMove(to);
        events.PointerMove({to.x + 1, to.y});
        events.PointerUp({to.x + 1, to.y});
        eng->StepFor(0.7, 0.05);
    }
    // Both cells are turned into screen positions before the press, so nothing that moves during
    // the drag can shift the target.
    void Drag(Point from, Point to) { Drag(ScreenOf(from), ScreenOf(to)); }
    // Only one step of 0.05 s follows, so two calls in a row make a quick pair of taps. Callers
    // that need the result of a drop to settle step further themselves.
    void Tap(Point p) {
        auto& events = engine::ui::EventSystem::Current();
        events.PointerDown(ScreenOf(p));
        events.PointerUp(ScreenOf(p));
        eng->StepFor(0.05, 0.05);
    }
    bool Played(const std::string& clip) const {
        for (const auto& e : audio->Effects())
            if (e.clip == clip) return true;
        return false;
    }
};

TEST_F(DragMergeTest, TwoEqualItemsBecomeTheNextLevelSelected) {
    ASSERT_EQ(ViewAt(Point(3, 3))->GetIngameItemData()->ID, "1_1_1");
    ASSERT_EQ(ViewAt(Point(5, 3))->GetIngameItemData()->ID, "1_1_1");
    // Forgets the sounds of the scene's start, so that the merge sound found below comes from this
    // drag.
    audio->Clear();
    Drag(Point(3, 3), Point(5, 3));
    auto* result = ViewAt(Point(5, 3));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetIngameItemData()->ID, "1_1_2");
    EXPECT_FALSE(ViewAt(Point(3, 3)));
    EXPECT_EQ(board->CurrentSelectedItem, result);
    EXPECT_TRUE(Played("sfx_merge_01"));
    const auto& list = data().IIDOnBoard;
    // Both source records have to be gone, not just the one that was dragged.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.ID == "1_1_1"; }), 0);
}

// A merge counts once for the daily missions' merges (4).
TEST_F(DragMergeTest, AMergeCountsOnceForTheMergesMission) {
    struct Recording : IDailyMissionsController {
        std::map<int, int> counts;
        void OnAddDailyMissionsDataValue(int id, int amount) override { counts[id] += amount; }
    };
    // The service takes ownership, so a plain pointer is kept for reading the counts. It is valid
    // as long as the service stays installed, which is until TearDown.
    auto owned = std::make_unique<Recording>();
    Recording* missions = owned.get();
    Service<IDailyMissionsController>::Install(std::move(owned));
    Drag(Point(3, 3), Point(5, 3));
    // Comparing the whole map also fails if the merge is counted for another mission.
    EXPECT_EQ(missions->counts, (std::map<int, int>{{4, 1}}));
}

// The merge happens on (2,3), and (1,3) is its side neighbour. (1,2) touches the cell the item
// came from but is only diagonal to (2,3), so staying sealed shows that the target cell decides
// and that diagonals do not count.
TEST_F(DragMergeTest, AMergeBesideACartonUnsealsIt) {
    ASSERT_EQ(ViewAt(Point(1, 3))->GetIngameItemData()->ITEM_STATUS, ITEM_STATUS::SEAL_TO_NONE);
    Drag(Point(2, 2), Point(2, 3));  // onto the cobwebbed copy: a merge
    EXPECT_EQ(ViewAt(Point(2, 3))->GetIngameItemData()->ID, "2_1_2");
    EXPECT_EQ(ViewAt(Point(1, 3))->GetIngameItemData()->ITEM_STATUS, ITEM_STATUS::NONE);
    EXPECT_EQ(ViewAt(Point(1, 2))->GetIngameItemData()->ITEM_STATUS, ITEM_STATUS::SEAL_CARTON);  // not beside it
}

TEST_F(DragMergeTest, MovesSwapsAndReleasesOffTheBoard) {
    Drag(Point(3, 3), Point(3, 5));  // empty cell: a move
    EXPECT_FALSE(ViewAt(Point(3, 3)));
    ASSERT_TRUE(ViewAt(Point(3, 5)));
    EXPECT_EQ(ViewAt(Point(3, 5))->GetIngameItemData()->ID, "1_1_1");
    Drag(Point(3, 5), Point(4, 4));  // onto a different item: a swap, the other goes to the nearest empty cell
    EXPECT_EQ(ViewAt(Point(4, 4))->GetIngameItemData()->ID, "1_1_1");
    const auto& list = data().IIDOnBoard;
    // The item that was pushed aside keeps its record, and the swap makes no second one.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.ID == "1_1_2"; }), 1);
    // A cobwebbed item does not move.
    Drag(Point(2, 3), Point(3, 3));
    EXPECT_EQ(ViewAt(Point(2, 3))->GetIngameItemData()->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
}

// A chain that points at an item with no record (a bad configuration) does not merge: both items
// stay whole on their cells, each with its view.
TEST_F(DragMergeTest, AMergeIntoAnUnknownResultKeepsTheDraggedItem) {
    // The test edits the entry in the configuration itself, so the merge rules see the change
    // without reloading anything.
    auto* kind = const_cast<ItemDataBase*>(dc->GetItemDataBase("1_1_1"));
    ASSERT_TRUE(kind);
    const std::string merge = kind->MergeID;
    kind->MergeID = "1_1_77";
    const size_t records = data().IIDOnBoard.size();
    Drag(Point(3, 3), Point(5, 3));
    // Restored before the first check that can end the test, so the changed entry cannot stay
    // behind.
    kind->MergeID = merge;
    EXPECT_EQ(data().IIDOnBoard.size(), records);
    const auto& list = data().IIDOnBoard;
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.ID == "1_1_1"; }), 2);
    for (const auto& r : list) {
        IItem* view = board->GetItemController(r.InstanceID);
        ASSERT_TRUE(view) << r.ID;
        // The record's point alone is not enough: the view must hang under that cell again and not
        // stay where the pointer let go.
        EXPECT_EQ(view->GetTransform()->parent(), board->GetItemHolder(r.Point)->GetTransform()) << r.ID;
    }
    EXPECT_EQ(board->ItemControllers.size(), list.size());
}

// Every record on the board has one view, on the cell of its point, and no two share a cell.
void ExpectConsistent(GamePlayController& board, const std::vector<IngameItemData>& list, int step) {
    std::set<int> cells;
    for (const auto& r : list) {
        ASSERT_TRUE(EmptyCells::OnBoard(r.Point)) << "step " << step << " " << r.ID;
        // insert reports false for an index that is already in the set, which means a second item
        // on the same cell.
        ASSERT_TRUE(cells.insert(r.Point.ToArrayIndex()).second) << "step " << step << " two items on " << r.Point.ToString();
        IItem* view = board.GetItemController(r.InstanceID);
        ASSERT_TRUE(view) << "step " << step << " no view for " << r.ID;
        IHolder* cell = board.GetItemHolder(r.Point);
        ASSERT_EQ(view->GetTransform()->parent(), cell->GetTransform()) << "step " << step << " " << r.ID;
    }
    // Each record was found to have a view, so equal counts also rule out views left without a
    // record.
    ASSERT_EQ(board.ItemControllers.size(), list.size()) << "step " << step;
}

TEST_F(DragMergeTest, FiveHundredRandomStepsNeverLoseAnItem) {
    // A fixed seed gives the same taps and drags in each run, so a failing step can be reproduced
    // from its number.
    engine::Random::Instance().Seed(20261227);
    const size_t inventory = data().IIDInInventory.size(), queue = data().ListItemInQueue.size();
    const long long startCount = static_cast<long long>(data().IIDOnBoard.size());
    // The counters may already have moved while the scene was built, so only their growth from
    // here on is used.
    const long long added0 = board->recordsAdded, removed0 = board->recordsRemoved;
    int merges = 0;
    FunctionMessageHandle onMerge([&](const Message&) { ++merges; });
    // sub is declared after onMerge and is therefore destroyed first, so the handler outlives its
    // subscription.
    auto sub = MessageManager::Instance()->Subscribe(QelMessageType::OnItemMerged, &onMerge);
    auto& rng = engine::Random::Instance();
    // Returns the cell of a random record that passes the filter, or nothing when none does. The
    // upper bound of Range is exclusive, so the index stays inside the list.
    auto pick = [&](auto keep) -> std::optional<Point> {
        std::vector<Point> found;
        for (const auto& r : data().IIDOnBoard)
            if (keep(r)) found.push_back(r.Point);
        if (found.empty()) return std::nullopt;
        return found[static_cast<size_t>(rng.Range(0, static_cast<int>(found.size())))];
    };
    for (int step = 0; step < 500; ++step) {
        // Refilled in each step, so that sources do not stop for lack of energy during the run.
        dc->SetEnergy(100);
        // True at steps 24, 49 and so on up to 499, which makes 20 recharges.
        if (step % 25 == 24) board->OnUseItemSpeedUp(600);  // sources recharge now and then
        const int kind = rng.Range(0, 4);
        // Drawn in each step as cell indices from 0 to 62, also for the kinds that use them only
        // as a fallback. The two may be the same cell.
        const Point any(rng.Range(0, 63)), other(rng.Range(0, 63));
        if (kind == 0) {
            // A source or a chest, tapped twice.
            const auto source = pick([&](const IngameItemData& r) {
                const ItemDataBase* idb = dc->GetItemDataBase(r.ID);
                return idb && (idb->CanDropItem() || idb->ItemType == 6 || idb->ItemType == 9);
            });
            Tap(source.value_or(any));
            Tap(source.value_or(any));
            eng->StepFor(0.7, 0.05);
        } else if (kind == 1) {
            // A plain item onto a copy of itself, when there is one.
            const auto from = pick([&](const IngameItemData& r) { return r.ITEM_STATUS == ITEM_STATUS::NONE; });
            const std::string id = from ? board->GetItemHolder(*from)->GetChildIngameItemData()->ID : "";
            // Any status is accepted for the copy, so the target may be cobwebbed or sealed. The
            // dragged item itself is left out, since a drop on its own cell merges nothing.
            const auto to = pick([&](const IngameItemData& r) { return r.ID == id && !(from && r.Point == *from); });
            Drag(from.value_or(any), to.value_or(other));
        } else if (kind == 2) {
            // Random cells also cover empty starts, items that cannot move and drops onto a
            // different item.
            Drag(any, other);
        } else {
            Tap(any);
            Tap(any);
            eng->StepFor(0.7, 0.05);
        }
        ExpectConsistent(*board, data().IIDOnBoard, step);
        // The counters must explain the size exactly: from 30 records, 5 added and 3 removed leave
        // 32. A record lost without being counted shows up in the step that lost it.
        const long long expected = startCount + (board->recordsAdded - added0) - (board->recordsRemoved - removed0);
        ASSERT_EQ(static_cast<long long>(data().IIDOnBoard.size()), expected) << "step " << step;
        // Inventory and queue keep their sizes, so an item cannot leave the board unnoticed by
        // ending up there.
        ASSERT_EQ(data().IIDInInventory.size(), inventory);
        ASSERT_EQ(data().ListItemInQueue.size(), queue);
    }
    RecordProperty("merges", merges);
    RecordProperty("added", static_cast<int>(board->recordsAdded - added0));
    RecordProperty("removed", static_cast<int>(board->recordsRemoved - removed0));
    // These minimums make sure the run really merged and dropped items instead of passing on idle
    // taps.
    EXPECT_GT(merges, 40);
    EXPECT_GT(board->recordsAdded - added0, 100);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Reuses the drags, the screen and the energy of DragMergeTest for the container on (7,6), which
// takes ingredients into slots and turns into another item once it has what it needs.
struct RecipeTest : DragMergeTest {};

TEST_F(RecipeTest, AnIngredientFillsTheSlotAndTheContainerBecomesItsTarget) {
    auto* container = dynamic_cast<ItemController*>(ViewAt(Point(7, 6)));
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetIngameItemData()->ID, "40_8_1");
    ItemTy8EffectController* marker = container->ItemTy8EffectControllerRef.Get();
    ASSERT_TRUE(marker);
    // The start board may or may not hold the ingredient, so the first state is compared with the
    // count instead of being fixed.
    const bool litAtStart = static_cast<bool>(marker->go2);
    EXPECT_EQ(litAtStart, dc->CountItem("2_1_3") > 0);
    IHolder* cell = board->GetEmptyItemHolderNearest(Point(7, 6));
    board->SpawnItemController("2_1_3", cell, cell->GetPosition(), ITEM_STATUS::NONE);
    eng->StepFor(0.7, 0.05);
    EXPECT_TRUE(marker->go2);  // highlighted while the ingredient stands on a board
    EXPECT_FALSE(marker->go1);
    // The result is the index of the slot that would take the item, so 0 is a success and -1 means
    // that no slot takes it.
    EXPECT_EQ(container->CanDropIntoType8("2_1_1"), -1);
    EXPECT_EQ(container->CanDropIntoType8("2_1_3"), 0);
    Drag(cell->GetPoint(), Point(7, 6));
    EXPECT_FALSE(ViewAt(cell->GetPoint()));  // the ingredient was used up
    ASSERT_TRUE(ViewAt(Point(7, 6)));
    // One ingredient completes this recipe, so the container changes on its own cell as soon as
    // the drop is done.
    EXPECT_EQ(ViewAt(Point(7, 6))->GetIngameItemData()->ID, "40_1_2");
    EXPECT_TRUE(MainSaveExists());  // the recipe's change is saved
}

TEST_F(RecipeTest, FilledOrBubbledContainersTakeNothingAndShortSlotListsArePadded) {
    auto* container = dynamic_cast<ItemController*>(ViewAt(Point(7, 6)));
    ASSERT_TRUE(container);
    container->GetIngameItemData()->Type8SlotIDs = std::vector<std::string>{"x"};  // an old save
    // The stored list has one entry, and reading it through Type8Slots gives three, so code can
    // index any slot of an older record.
    EXPECT_EQ(container->Type8Slots().size(), 3u);
    EXPECT_EQ(container->CanDropIntoType8("2_1_3"), -1);  // slot 0 is taken
    // A record with no list at all counts as having free slots.
    container->GetIngameItemData()->Type8SlotIDs.reset();
    EXPECT_EQ(container->CanDropIntoType8("2_1_3"), 0);
    container->GetIngameItemData()->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    // The bubble status refuses the ingredient although slot 0 is free again.
    EXPECT_EQ(container->CanDropIntoType8("2_1_3"), -1);
}

TEST_F(RecipeTest, AConfigurationWithoutIngredientsShowsNoMarker) {
    auto* go = engine::GameObject::Create("Marker");
    auto* marker = go->AddComponent<ItemTy8EffectController>();
    ItemType8Config empty;
    // The list is present but empty, which is a different case from the null configuration further
    // down. Both must leave the marker dark.
    empty.Slot1 = std::vector<std::string>{};
    marker->SetUpData(&empty);
    EXPECT_FALSE(marker->go1);
    EXPECT_FALSE(marker->go2);
    marker->SetUpData(nullptr);
    EXPECT_FALSE(marker->go1);
}

}  // namespace
}  // namespace game
