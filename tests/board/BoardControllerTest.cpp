// The board controller over the player record: the save every sixth add, the highest level per
// family, and the shared resources' tables and drop flight.
#include "BoardFixture.h"

#include "board/BoardController.h"
#include "board/ResourceHelper.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

// Each test starts with an empty board list: the records the base fixture prepared are cleared
// before the controller is created and initialised, so that counts, levels and free cells come
// only from what the test adds. The single step lets the engine run a frame with the new
// component.
struct BoardControllerTest : boardtest::BoardFixture {
    BoardController* board = nullptr;
    void SetUp() override {
        BoardFixture::SetUp();
        data().IIDOnBoard.clear();
        board = engine::GameObject::Create("Board")->AddComponent<BoardController>();
        board->InitInGameData(0);
        eng->Step(0.016);
    }
};

// Eighteen adds in different cells cross the limit three times, at the 6th, 12th and 18th.
TEST_F(BoardControllerTest, EverySixthAddSaves) {
    std::vector<IngameItemData> items;
    for (int i = 0; i < 18; ++i) items.emplace_back("2_1_1", Point(i));
    for (int i = 0; i < 18; ++i) {
        board->AddIngameItemData(items[static_cast<size_t>(i)]);
        // If the repeat counted, the first save would already come at i 4 and the check below
        // would fail there.
        if (i == 2) board->AddIngameItemData(items[2]);  // the same record again counts once
        const bool saved = MainSaveExists();
        EXPECT_EQ(saved, i == 5 || i == 11 || i == 17) << "add " << i + 1;
        // The save is deleted after each pass, otherwise the file from add 6 would still be there
        // at add 7 and look like a new save.
        std::filesystem::remove(dir / SaveFiles::kMainFile);
    }
    EXPECT_EQ(data().IIDOnBoard.size(), 18u);
}

// The level is the last part of the id: the cobwebbed 5 does not count, the plain 3 does, and the
// later 2 does not lower it.
TEST_F(BoardControllerTest, HighestLevelOnlyFromPlainKnownItems) {
    IngameItemData cob("2_1_5", Point(1, 1));
    cob.ITEM_STATUS = ITEM_STATUS::COBWEBBED;
    board->AddIngameItemData(cob);
    board->AddIngameItemData(IngameItemData("2_1_3", Point(2, 2)));
    board->AddIngameItemData(IngameItemData("2_1_2", Point(3, 3)));
    EXPECT_EQ(board->GetCurrentUnlockItemLevel(2), 3);

    // The capture has to exist before the add below, whose log line it collects.
    engine::LogCapture capture;
    board->AddIngameItemData(IngameItemData("77_1_9", Point(4, 4)));  // no database record
    board->SetCurrentUnlockItemLevel("not an id");
    EXPECT_EQ(board->GetCurrentUnlockItemLevel(77), 0);
    const auto lines = capture.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("77_1_9") != std::string::npos; }), 1);
}

TEST_F(BoardControllerTest, EmptyCellSearchesReadTheRecordList) {
    // The records go straight into the data, not through the controller, with cell 10 as the only
    // gap.
    for (int i = 0; i < 63; ++i)
        if (i != 10) data().IIDOnBoard.emplace_back("2_1_1", Point(i));
    EXPECT_TRUE(board->HasEmptyCell());
    data().IIDOnBoard.emplace_back("2_1_1", Point(10));
    EXPECT_FALSE(board->HasEmptyCell());
    EXPECT_EQ(board->GetEmptyItemHolderNearest(Point(0, 0)), nullptr);
    EXPECT_EQ(board->GetRandomEmptyItemHolder(), nullptr);
}

TEST(AmountTablesTest, LevelsAndFigures) {
    ItemAmountTables t;
    EXPECT_EQ(t.Amount(204, 6), 120);
    EXPECT_EQ(t.Amount(206, 4), 16);
    EXPECT_EQ(t.Amount(209, 3), 120);
    EXPECT_EQ(t.Amount(211, 2), 0);
    EXPECT_FALSE(t.Amount(206, 5));
    EXPECT_FALSE(t.Amount(36, 1));
}

struct ResourceTest : boardtest::BoardFixture {};

TEST_F(ResourceTest, CustomerFiguresWrapAndAnEmptyListGivesNone) {
    auto* res = engine::GameObject::Create("Res")->AddComponent<ResourceHelper>();
    EXPECT_FALSE(res->GetCustomerFigureAsset(7));
    res->CustomerFigures = {"f0", "f1", "f2"};
    // Three figures, so index 7 wraps to 7 % 3 = 1.
    EXPECT_EQ(res->GetCustomerFigureAsset(7), "f1");
    EXPECT_EQ(ResourceHelper::Instance(), res);
}

TEST_F(ResourceTest, DropFlightAlwaysFinishes) {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    for (const float speed : {0.5f, 500.0f}) {  // a step far past the target still ends there
        auto* go = engine::GameObject::Create("Fly", canvas);
        engine::ui::SetWorldPosition(*go, {10, 10});
        bool called = false;
        go->AddComponent<DropItemFly>()->FlyTo(300, 400, speed, [&] { called = true; });
        // The flight is expected to destroy its object, which would leave go dangling; the handle
        // turns false instead.
        engine::Handle<engine::GameObject> h(go);
        eng->StepFor(10, 1.0 / 30);
        EXPECT_TRUE(called) << speed;
        EXPECT_FALSE(h) << speed;
    }
}

}  // namespace
}  // namespace game
