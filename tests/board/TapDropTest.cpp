// Taps on the board: chests, free and cobweb droppers, exhausted droppers, board switches,
// consumables, auto-droppers and the time skip on an oven.
#include "BoardSceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace game {
namespace {

// Taps real item views on a board scene and checks the records, currencies, effects and messages
// that follow. The first tap on an item selects it and the next one uses it, so TapTwice makes one
// use, and later single taps on the same item make one each. Timed changes need the engine to be
// stepped after the record is changed. Set-up gives enough energy for the paid drops and lets the
// views settle before the first tap.
struct TapDropTest : boardtest::BoardSceneFixture {
    // Gives null when the cell has no view or its view is not an item, so callers check the result
    // before tapping.
    ItemController* At(Point p) { return dynamic_cast<ItemController*>(ViewAt(p)); }
    void TapTwice(ItemController* v) {
        v->OnSelectItem(false);
        v->OnSelectItem(false);
    }
    void SetUp() override {
        BoardSceneFixture::SetUp();
        dc->SetEnergy(100);
        eng->StepFor(0.6, 0.05);  // every view has settled into its cell
    }
};

TEST_F(TapDropTest, ChestDropsOnlyWhenOpenAndCostsNoEnergy) {
    auto* chest = At(Point(8, 0));
    ASSERT_TRUE(chest);
    const size_t items = data().IIDOnBoard.size();
    TapTwice(chest);  // locked: nothing
    EXPECT_EQ(data().IIDOnBoard.size(), items);
    IngameItemData* r = chest->GetIngameItemData();
    r->UnlockStart = 1;
    // Puts the start 601 s in the past so the unlock is already over. Changing the record does not
    // wake the view, hence the clock subscription and the steps that let it notice.
    r->DropItemTimeStamp = Now() - 601;
    chest->SubscribeClock();
    eng->StepFor(1.1, 0.1);
    ASSERT_EQ(chest->GetIngameItemData()->UnlockStart, 2);
    EXPECT_EQ(chest->GetIngameItemData()->CurrentItemCandrop, 5);
    const int energy = dc->Energy();
    // One tap is enough because the chest is still selected from the taps made while it was
    // locked.
    chest->OnSelectItem(false);
    EXPECT_EQ(data().IIDOnBoard.size(), items + 1);
    EXPECT_EQ(dc->Energy(), energy);
}

TEST_F(TapDropTest, CobwebDropperAndTheSourcesStatusInTheMessage) {
    std::vector<std::pair<std::string, ITEM_STATUS>> spawned;
    FunctionMessageHandle h([&](const Message& m) { spawned.emplace_back(m.Get<std::string>(0), m.Get<ITEM_STATUS>(1)); });
    auto sub = MessageManager::Instance()->Subscribe(QelMessageType::OnItemSpawned, &h);
    auto* dropper = At(Point(5, 0));
    ASSERT_TRUE(dropper);
    TapTwice(dropper);
    ASSERT_EQ(spawned.size(), 1u);
    // The message carries the status of the dropper, NONE, while the new record is cobwebbed. A
    // listener that needs the new item's own status has to look it up.
    EXPECT_EQ(spawned[0].second, ITEM_STATUS::NONE);
    const auto& list = data().IIDOnBoard;
    EXPECT_EQ(list.back().ITEM_STATUS, ITEM_STATUS::COBWEBBED);
    EXPECT_EQ(list.back().ID, spawned[0].first);
}

TEST_F(TapDropTest, FreeDropperVanishesWithItsLastDrop) {
    auto* free = At(Point(4, 0));
    ASSERT_TRUE(free);
    const int energy = dc->Energy();
    // Copied now because the last drop removes the record, and the view must not be asked for it
    // afterwards.
    const std::string instance = free->GetIngameItemData()->InstanceID;
    TapTwice(free);
    free->OnSelectItem(false);
    EXPECT_TRUE(board->FindRecord(instance));
    free->OnSelectItem(false);  // the third and last charge
    EXPECT_FALSE(board->FindRecord(instance));
    EXPECT_EQ(dc->Energy(), energy);
    const auto& list = data().IIDOnBoard;
    // Finding the prefix at position 0 means the id starts with it. The three charges must have
    // left three items, the last one included.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.ID.rfind("202_4_", 0) == 0; }), 3);
}

TEST_F(TapDropTest, LimitedDropperWithoutLastIdStaysEmpty) {
    auto* limited = At(Point(3, 0));
    ASSERT_TRUE(limited);
    limited->OnSelectItem(false);
    // The tap before the loop selects, so these five are five drops and use up the charges. Unlike
    // the free dropper, this item stays on the board and shows that it is recharging.
    for (int i = 0; i < 5; ++i) limited->OnSelectItem(false);
    EXPECT_EQ(limited->GetIngameItemData()->CurrentItemCandrop, 0);
    const size_t items = data().IIDOnBoard.size();
    limited->OnSelectItem(false);  // no charge: feedback only
    EXPECT_EQ(data().IIDOnBoard.size(), items);
    EXPECT_TRUE(Shown(limited, ITEM_EFFECT::goRecharging));
}

TEST_F(TapDropTest, ConsumablesCreditTheirTableAndUnknownFamiliesNothing) {
    const int gold = dc->Gold();
    auto* coin = At(Point(5, 6));
    ASSERT_TRUE(coin);
    TapTwice(coin);
    EXPECT_EQ(dc->Gold(), gold + 1);
    EXPECT_FALSE(ViewAt(Point(5, 6)));
    // The used item was the selected one, so the board must let go of it; a kept pointer would
    // refer to a view that is gone.
    EXPECT_EQ(board->CurrentSelectedItem, nullptr);
    auto* plain36 = At(Point(3, 6));
    ASSERT_TRUE(plain36);
    const int gems = dc->Gem();
    TapTwice(plain36);
    // The item is used up although its family credits nothing, so an unknown family does not leave
    // it stuck on the board.
    EXPECT_FALSE(ViewAt(Point(3, 6)));
    EXPECT_EQ(dc->Gold(), gold + 1);
    EXPECT_EQ(dc->Gem(), gems);
}

TEST_F(TapDropTest, InventorySlotItemCreditsItsSlots) {
    IHolder* cell = board->GetEmptyItemHolderNearest(Point(4, 3));
    board->SpawnItemController("211_4_1", cell, cell->GetPosition(), ITEM_STATUS::NONE);
    eng->StepFor(0.6, 0.05);
    auto* slot = At(cell->GetPoint());
    ASSERT_TRUE(slot);
    const int slots = data().InventorySlot, bought = data().InventorySlotBought;
    TapTwice(slot);
    EXPECT_EQ(data().InventorySlot, slots + 1);
    // Both counters rise together. The price of the next slot follows their difference, so the
    // granted slot leaves it unchanged.
    EXPECT_EQ(data().InventorySlotBought, bought + 1);
    EXPECT_FALSE(ViewAt(cell->GetPoint()));
}

TEST_F(TapDropTest, AutoDropperFillsItsEmptyNeighbours) {
    auto* auto50 = At(Point(0, 3));
    ASSERT_TRUE(auto50);
    // No tap and no step is made here: the drops already happened during set-up and used up all
    // the charges.
    EXPECT_EQ(auto50->GetIngameItemData()->CurrentSubTypeItemCandrop, 0);
    for (Point p : {Point(0, 2), Point(0, 4), Point(1, 4)}) EXPECT_TRUE(ViewAt(p)) << p.ToString();
}

TEST_F(TapDropTest, TimeSkipOfAWholePeriodFinishesAnOven) {
    auto* oven = At(Point(7, 0));
    ASSERT_TRUE(oven);
    ASSERT_EQ(oven->GetIngameItemData()->UnlockStart, 1);
    // The skip moves the clock, but the oven changes state when its view next checks the time, so
    // the steps must come before the checks.
    board->OnUseItemSpeedUp(120);
    eng->StepFor(1.1, 0.1);
    EXPECT_EQ(oven->GetIngameItemData()->UnlockStart, 2);
    EXPECT_EQ(oven->GetIngameItemData()->CurrentItemCandrop, 2);
}

// What the board reports to the daily missions: a generator drop (3) and a time skip used (8),
// each once per action; a tap that drops nothing counts nothing.
TEST_F(TapDropTest, DropsAndTimeSkipsCountForTheirMissions) {
    struct Recording : IDailyMissionsController {
        std::map<int, int> counts;
        void OnAddDailyMissionsDataValue(int id, int amount) override { counts[id] += amount; }
    };
    auto owned = std::make_unique<Recording>();
    // Install takes over ownership, so this plain pointer is kept for reading the counts. It is
    // valid as long as the service stays installed.
    Recording* missions = owned.get();
    Service<IDailyMissionsController>::Install(std::move(owned));
    const auto timeSkip = [this] {
        IHolder* cell = board->GetEmptyItemHolderNearest(Point(4, 3));
        board->SpawnItemController("209_4_1", cell, cell->GetPosition(), ITEM_STATUS::NONE);
        eng->StepFor(0.6, 0.05);
        TapTwice(At(cell->GetPoint()));
    };
    // Adds records without views. The board decides whether a cell is empty from the records, so
    // this is enough to fill it.
    const auto fill = [this] {
        for (int i = 0; i < 63; ++i)
            if (board->EmptyAt(Point(i))) data().IIDOnBoard.emplace_back("2_1_1", Point(i));
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::map<int, int> after;
    };
    // The steps run in order on the same board and the expected counts are running totals. The
    // last step repeats the totals before it, since a tap with no room must add nothing. Comparing
    // whole maps also catches a report to any other mission.
    const Step steps[] = {
        {"a generator drop", [this] { TapTwice(At(Point(4, 3))); }, {{3, 1}}},
        {"a time skip", timeSkip, {{3, 1}, {8, 1}}},
        {"a generator tap on a full board", [&] { fill(); TapTwice(At(Point(4, 3))); }, {{3, 1}, {8, 1}}},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(missions->counts, step.after) << step.what;
    }
}

TEST_F(TapDropTest, FullBoardCostsNothing) {
    for (int i = 0; i < 63; ++i)
        if (board->EmptyAt(Point(i))) data().IIDOnBoard.emplace_back("2_1_1", Point(i));
    auto* gen = At(Point(4, 3));
    const int energy = dc->Energy(), charges = gen->GetIngameItemData()->CurrentItemCandrop;
    TapTwice(gen);
    EXPECT_EQ(dc->Energy(), energy);
    // Room has to be checked before energy and charges are taken, or a tap on a full board would
    // cost the player a drop that never appears.
    EXPECT_EQ(gen->GetIngameItemData()->CurrentItemCandrop, charges);
    EXPECT_TRUE(Shown(gen, ITEM_EFFECT::goFull));
}

}  // namespace
}  // namespace game
