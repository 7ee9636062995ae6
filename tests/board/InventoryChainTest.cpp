// The inventory's rules and the item-chain panel's contents and shelf purchases.
#include "BoardFixture.h"

#include "board/BoardGeometry.h"
#include "board/BoardController.h"
#include "board/InventoryPanelController.h"
#include "board/InventoryRules.h"
#include "foundation/MessageManager.h"
#include "board/ItemChainRules.h"
#include "board/ListItemInfoPanelController.h"
#include "foundation/services/BoardSeam.h"
#include "engine/Settings.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Runs the inventory and item-chain rules against the fixture's board data. Each test starts with
// both item lists emptied, board 0 current and the slot prices loaded. Most tests call the rule
// functions directly and read the results back from the shared data, while the last ones drive the
// panels and the button built on those rules. Chain adds shop shelf slots kept in the engine
// settings, which the offer and purchase rules read. Order matters inside a test, because
// purchases, grants and shelf writes build on the state left by the steps before.
struct Inventory : boardtest::BoardFixture {
    std::vector<int> prices;
    void SetUp() override {
        BoardFixture::SetUp();
        data().IIDOnBoard.clear();
        data().IIDInInventory.clear();
        dc->CurrentBoard = 0;
        prices = LoadBuySlotPrices();
    }
    // The returned reference points into the list, so a later addition or removal can leave it
    // dangling. Copy what is needed from it, such as InstanceID, before calling anything that
    // changes the list.
    IngameItemData& OnBoard(const std::string& id, Point p) {
        data().IIDOnBoard.push_back(IngameItemData(id, p));
        return data().IIDOnBoard.back();
    }
    int Count(const std::vector<InventoryCell>& cells, InventoryCell::Kind k) {
        return static_cast<int>(std::count_if(cells.begin(), cells.end(), [&](const auto& c) { return c.kind == k; }));
    }
};

}  // namespace

TEST_F(Inventory, WhatTheButtonAccepts) {
    struct Row { const char* id; ITEM_STATUS status; int unlock; StoreVerdict verdict; bool message; };
    // The two 23_6_1 rows differ in UnlockStart alone: a chest being unlocked is refused, the same
    // chest at rest is accepted. The last column shows that a refusal is not always silent:
    // NotPlain sends the tutorial message, while the board switch and the unlocking chest do not.
    for (const Row& r : {
             Row{"901_10_1", ITEM_STATUS::NONE, 0, StoreVerdict::RefusedBoardSwitch, false},
             Row{"23_6_1", ITEM_STATUS::NONE, 1, StoreVerdict::RefusedUnlockingChest, false},
             Row{"23_6_1", ITEM_STATUS::NONE, 0, StoreVerdict::Accepted, true},
             Row{"2_1_2", ITEM_STATUS::DOUBLE_BUBBLE, 0, StoreVerdict::NotPlain, true},
             Row{"2_1_2", ITEM_STATUS::COBWEBBED, 0, StoreVerdict::NotPlain, true},
             Row{"2_1_2", ITEM_STATUS::NONE, 0, StoreVerdict::Accepted, true},
         }) {
        IngameItemData item(r.id, Point(1, 1));
        item.ITEM_STATUS = r.status;
        item.UnlockStart = r.unlock;
        const auto v = CheckStore(*dc, item);
        EXPECT_EQ(v, r.verdict) << r.id;
        EXPECT_EQ(SendsTutorialMessage(v), r.message) << r.id;
    }
    // With no slots even an empty inventory counts as full, so the plain item accepted in the last
    // row is now refused.
    data().InventorySlot = 0;
    EXPECT_EQ(CheckStore(*dc, IngameItemData("2_1_2", Point(1, 1))), StoreVerdict::Full);
    EXPECT_TRUE(SendsTutorialMessage(StoreVerdict::Full));
}

TEST_F(Inventory, StoredClocksResumeWhereTheyStood) {
    RecordBoardEdit board(*dc);
    IngameItemData& gen = OnBoard("4_2_4", Point(0, 0));
    gen.DropItemTimeStamp = 10000 - 500;  // 100 of 600 s left at 10000
    // Copied because StoreItem takes the record off the board list, after which gen must not be
    // used.
    const std::string id = gen.InstanceID;
    ASSERT_TRUE(StoreItem(*dc, board, id, 10000));
    ASSERT_EQ(data().IIDInInventory.size(), 1u);
    // A stored record has no cell, so its position is the special inventory point.
    EXPECT_EQ(data().IIDInInventory[0].Point, Point::Inventory());
    EXPECT_TRUE(data().IIDOnBoard.empty());
    const auto out = TakeOut(*dc, board, id, 10300);
    ASSERT_TRUE(out);
    // The item spent 300 s in the inventory, so its stamp has to move forward by the same 300 s:
    // 9500 becomes 9800, 10300 - 9800 is 500 s elapsed, and 100 of the 600 s remain. Without the
    // shift the clock would have run out while the item was stored.
    EXPECT_EQ(600 - (10300 - out->DropItemTimeStamp), 100);
    EXPECT_EQ(out->SubTypeDropTimeStamp, 0);  // a stamp of 0 stays 0
    EXPECT_TRUE(data().IIDInInventory.empty());
    ASSERT_EQ(data().IIDOnBoard.size(), 1u);
    // The inventory point must have been replaced by a real cell, or the item would be in the
    // board list without a place on the board.
    EXPECT_TRUE(EmptyCells::OnBoard(data().IIDOnBoard[0].Point));
}

TEST_F(Inventory, TakeOutNeedsAnEmptyCellAndThisBoard) {
    RecordBoardEdit board(*dc);
    IngameItemData mine("2_1_1", Point::Inventory()), other("6_1_1", Point::Inventory());  // 6_1_1 lives on board 1
    dc->AddItemInventory(mine);
    dc->AddItemInventory(other);
    // Board 0 is current, so the item of board 1 is still listed but masked. Masking is a matter
    // of display; the refusal to take it out is checked separately below.
    const auto cells = BuildInventory(*dc, prices);
    ASSERT_GE(cells.size(), 2u);
    EXPECT_FALSE(cells[0].masked);
    EXPECT_TRUE(cells[1].masked);
    EXPECT_FALSE(TakeOut(*dc, board, other.InstanceID, 0));
    // Fills all 63 cells. The next refusal therefore comes from the lack of room, since this item
    // does belong to the current board.
    for (int i = 0; i < 63; ++i) OnBoard("2_1_1", Point(i));
    EXPECT_FALSE(TakeOut(*dc, board, mine.InstanceID, 0));
    // A refused take-out must leave the stored record where it was, otherwise the player would
    // lose the item.
    EXPECT_EQ(data().IIDInInventory.size(), 2u);
    dc->CurrentBoard = 1;
    EXPECT_FALSE(BuildInventory(*dc, prices)[1].masked);
}

// Nothing here sorts the list: the four items are added out of order and AddItemInventory has to
// leave them in order. An id with no known item must still be kept, at the end, rather than
// dropped or put first.
TEST_F(Inventory, UnknownIdsSortLast) {
    dc->AddItemInventory(IngameItemData("5_1_3", Point::Inventory()));
    dc->AddItemInventory(IngameItemData("nope_1_1", Point::Inventory()));
    dc->AddItemInventory(IngameItemData("2_1_1", Point::Inventory()));
    dc->AddItemInventory(IngameItemData("3_1_2", Point::Inventory()));
    std::vector<std::string> ids;
    for (const auto& r : data().IIDInInventory) ids.push_back(r.ID);
    EXPECT_EQ(ids, (std::vector<std::string>{"2_1_1", "3_1_2", "5_1_3", "nope_1_1"}));
}

TEST_F(Inventory, BuyingSlots) {
    // The price for going from 31 to 32 slots is entry 31, so a shorter list would end the
    // purchases early and break the counts below.
    ASSERT_GE(prices.size(), 32u);
    data().InventorySlot = 3;
    data().InventorySlotBought = 0;
    auto cells = BuildInventory(*dc, prices);
    EXPECT_EQ(Count(cells, InventoryCell::Kind::Empty), 3);
    ASSERT_EQ(cells.back().kind, InventoryCell::Kind::Buy);
    EXPECT_EQ(cells.back().price, prices[3]);

    // One gem short must change neither the slot count nor the gems. The exact price is enough and
    // leaves 0.
    dc->SetGem(prices[3] - 1);
    EXPECT_EQ(BuySlot(*dc, prices), BuySlotResult::NotEnoughGems);
    EXPECT_EQ(data().InventorySlot, 3);
    EXPECT_EQ(dc->Gem(), prices[3] - 1);
    dc->SetGem(prices[3]);
    EXPECT_EQ(BuySlot(*dc, prices), BuySlotResult::Bought);
    EXPECT_EQ(data().InventorySlot, 4);
    EXPECT_EQ(dc->Gem(), 0);

    // 29 purchases in all reach 32 slots: no buy cell after that.
    dc->SetGem(100000);
    // Starts at 1 to count the purchase made above. The loop adds 28 more, taking 4 slots to 32.
    // It ends on any other result, so running out of gems early would show up as a count below 29.
    int bought = 1;
    while (BuySlot(*dc, prices) == BuySlotResult::Bought) ++bought;
    EXPECT_EQ(bought, 29);
    EXPECT_EQ(data().InventorySlot, 32);
    EXPECT_EQ(Count(BuildInventory(*dc, prices), InventoryCell::Kind::Buy), 0);

    // A short price list ends the buy cells where it ends.
    data().InventorySlot = 3;
    // Three owned slots ask for price entry 3, one past the end of a three-entry list. The cell is
    // left out and the purchase reports NoSlotLeft instead of reading beyond the list.
    EXPECT_EQ(Count(BuildInventory(*dc, {10, 20, 30}), InventoryCell::Kind::Buy), 0);
    EXPECT_EQ(BuySlot(*dc, {10, 20, 30}), BuySlotResult::NoSlotLeft);
}

// A granted slot raises both InventorySlot and InventorySlotBought. The next price follows their
// difference, 4 - 1 = 3, so a free slot does not make the next one dearer. The tag goes to the
// last owned slot, index 3.
TEST_F(Inventory, AGrantedSlotShowsItsNewTagOnce) {
    data().InventorySlot = 4;
    data().InventorySlotBought = 1;
    data().InventorySlotBoughtNewActive = 0;
    auto cells = BuildInventory(*dc, prices);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_TRUE(cells[3].newTag);
    EXPECT_FALSE(cells[2].newTag);
    EXPECT_EQ(cells[4].price, prices[3]);  // the price index did not move
    // BuildInventory is not a pure read: showing the tag also records that it was shown. That is
    // why the second build from the same data comes back without it, and why an extra build before
    // the panel is drawn would use the tag up.
    EXPECT_EQ(data().InventorySlotBoughtNewActive, 1);
    cells = BuildInventory(*dc, prices);
    EXPECT_FALSE(cells[3].newTag);
}

namespace {

// Writes shelf slots straight into the engine settings, where ShopShelf::Read finds them. The
// settings are one shared instance, so a slot keeps its content until a later call overwrites it
// or a purchase lowers its remaining count.
struct Chain : Inventory {
    void Shelf(int slot, const std::string& id, int remain) {
        engine::Settings::Instance().SetString(ShopShelf::IdKey(slot), id);
        engine::Settings::Instance().SetInt(ShopShelf::RemainKey(slot), remain);
    }
    // The three entries cover the cost cases: both currencies, a gem price of 0, and coins with no
    // gem price at all. A price of 0 and a missing price must be told apart.
    std::vector<ShopItemConfig> Configs() {
        ShopItemConfig a, b, c;
        a.ID = "2_1_3";
        a.Cost = {{"Coin", "80"}, {"Gem", "2"}};
        b.ID = "202_4_2";
        b.Cost = {{"Gem", "0"}};
        c.ID = "2_1_4";
        c.Cost = {{"Coin", "160"}};
        return {a, b, c};
    }
};

}  // namespace

TEST_F(Chain, LevelsArrowsAndHighlight) {
    // A nine-level chain with the highest level 5.
    KeyValueMaxLevel row("2", "2_1_1,2_1_2,2_1_3,2_1_4,2_1_5,2_1_6,2_1_7,2_1_8,2_1_9");
    row.Source = "1_2_4,shop";
    dc->ListInfoMaxLevel = std::vector<KeyValueMaxLevel>{row};
    data().CurrentUnlockItemLevel = {KeyValue("2", "5")};
    // The last argument picks the labels: false gives the level number, true the item id, as the
    // final check of this test shows.
    const auto c = ComputeItemChain(*dc, "2_1_3", false);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->chain.size(), 9u);
    std::vector<int> arrows, unknown;
    for (size_t i = 0; i < 9; ++i) {
        if (c->chain[i].arrow) arrows.push_back(static_cast<int>(i) + 1);
        if (c->chain[i].icon == "QuestionMask") unknown.push_back(static_cast<int>(i) + 1);
        EXPECT_EQ(c->chain[i].highlight, i == 2);
        EXPECT_EQ(c->chain[i].label, std::to_string(i + 1));
    }
    // Levels 4 and 8 have no arrow because the cells run in rows of four and an arrow there would
    // point out of the row. Level 9 has none because nothing follows it.
    EXPECT_EQ(arrows, (std::vector<int>{1, 2, 3, 5, 6, 7}));
    // The highest level reached is 5, so 6 to 9 hide their pictures. The arrows do not depend on
    // this: 6 and 7 still have theirs.
    EXPECT_EQ(unknown, (std::vector<int>{6, 7, 8, 9}));
    ASSERT_EQ(c->sources.size(), 2u);
    // The source text is split at the comma. An item id gives its icon and its level, 4 here,
    // while the shop entry has no level and so no text.
    EXPECT_EQ(c->sources[0].icon, "icon_1_2_4");
    EXPECT_EQ(c->sources[0].text, "Lv. 4");
    EXPECT_EQ(c->sources[1].text, "");
    EXPECT_FALSE(c->dropsShown);
    EXPECT_EQ(ComputeItemChain(*dc, "2_1_3", true)->chain[0].label, "2_1_1");
}

TEST_F(Chain, DropsDescriptionsAndFamiliesWithoutARow) {
    const auto cobwebs = ComputeItemChain(*dc, "61_5_1", false);
    ASSERT_TRUE(cobwebs && cobwebs->dropsShown);
    ASSERT_FALSE(cobwebs->drops.empty());
    EXPECT_TRUE(cobwebs->drops[0].cobweb);
    const auto chest = ComputeItemChain(*dc, "23_6_1", false);
    ASSERT_TRUE(chest && chest->dropsShown);
    EXPECT_FALSE(chest->drops[0].cobweb);
    EXPECT_FALSE(ComputeItemChain(*dc, "4_2_4", false)->dropsShown);
    const auto consumable = ComputeItemChain(*dc, "202_4_1", false);
    EXPECT_TRUE(consumable->descriptionShown);
    EXPECT_EQ(consumable->descriptionKey, "des_202_4_1");
    // No chain row: the item alone.
    dc->ListInfoMaxLevel = std::vector<KeyValueMaxLevel>{};
    const auto alone = ComputeItemChain(*dc, "2_1_3", false);
    ASSERT_EQ(alone->chain.size(), 1u);
    EXPECT_TRUE(alone->chain[0].highlight);
    EXPECT_FALSE(ComputeItemChain(*dc, "nope_1_1", false));
}

TEST_F(Chain, ShelfSlotsOneToFiveAndKnownCostsOnly) {
    const auto configs = Configs();
    Shelf(0, "2_1_3", 1);  // the advert slot is never sold from here
    EXPECT_FALSE(OfferFor(ShopShelf::Read(), configs, "2_1_3"));
    Shelf(2, "2_1_3", 1);
    auto offer = OfferFor(ShopShelf::Read(), configs, "2_1_3");
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->slot, 2);
    EXPECT_TRUE(offer->gems);
    EXPECT_EQ(offer->price, 2);
    Shelf(4, "2_1_4", 2);
    offer = OfferFor(ShopShelf::Read(), configs, "2_1_4");
    ASSERT_TRUE(offer);
    EXPECT_FALSE(offer->gems);
    EXPECT_EQ(offer->price, 160);
    // Slot 4 still offers 2_1_4 for 160 coins, yet there is no offer: the first slot holding the
    // id decides, and a slot that cannot be priced does not pass the search on to a later one.
    Shelf(1, "2_1_4", 2);  // a gem slot without a gem cost: not for sale
    EXPECT_FALSE(OfferFor(ShopShelf::Read(), configs, "2_1_4"));
    Shelf(1, "202_4_2", 1);  // an explicit 0 stays free
    EXPECT_EQ(OfferFor(ShopShelf::Read(), configs, "202_4_2")->price, 0);

    // Buying from slot 2: gems spent, the slot used up, the item queued.
    dc->SetGem(1);
    EXPECT_EQ(BuyChainItem(*dc, configs, "2_1_3"), ChainBuyResult::NotEnough);
    dc->SetGem(5);
    const size_t queued = data().ListItemInQueue.size();
    EXPECT_EQ(BuyChainItem(*dc, configs, "2_1_3"), ChainBuyResult::Bought);
    EXPECT_EQ(dc->Gem(), 3);
    EXPECT_EQ(engine::Settings::Instance().GetInt(ShopShelf::RemainKey(2)), 0);
    // Slot 0 holds the same item id. The purchase must lower the slot the offer came from and
    // leave this one alone, and what remains in slot 0 does not bring the offer back.
    EXPECT_EQ(engine::Settings::Instance().GetInt(ShopShelf::RemainKey(0)), 1);
    EXPECT_EQ(data().ListItemInQueue.size(), queued + 1);
    EXPECT_FALSE(OfferFor(ShopShelf::Read(), configs, "2_1_3"));
    // An energy item adds its energy at once.
    dc->SetEnergy(10);
    EXPECT_EQ(BuyChainItem(*dc, configs, "202_4_2"), ChainBuyResult::Bought);
    // The item costs 0 gems and adds 6 energy to the 10. It is used at the moment of purchase, so
    // the queue must not grow.
    EXPECT_EQ(dc->Energy(), 16);
    EXPECT_EQ(data().ListItemInQueue.size(), queued + 1);
}

namespace {
// Counts the messages delivered and ignores their content.
struct Count35 : IMessageHandle {
    int n = 0;
    void Handle(const Message&) override { ++n; }
};
}  // namespace

TEST_F(Inventory, PanelAndButton) {
    auto* board = engine::GameObject::Create("Board")->AddComponent<BoardController>();
    board->InitInGameData(0);
    auto* panel = engine::GameObject::Create("Inventory")->AddComponent<InventoryPanelController>();
    auto* button = engine::GameObject::Create("BtnInventory")->AddComponent<InventoryHolder>();
    button->ipc = engine::Handle<InventoryPanelController>(panel);
    // Declared before sub. Locals are destroyed in reverse order, so sub goes before the handler
    // it refers to.
    Count35 messages;
    auto sub = MessageManager::Instance()->Subscribe(QelMessageType::OnTutorial20000000, &messages);
    eng->Step(0.016);
    IngameItemData stored("2_1_1", Point::Inventory());
    dc->AddItemInventory(stored);
    engine::ui::PointerEventData e;
    button->OnPointerClick(e);
    ASSERT_EQ(panel->inventoryItemControllers.size(), 4u);  // the item, two empty cells, the buy cell
    EXPECT_EQ(panel->BuySlotCost, prices[3]);

    dc->SetGem(0);
    panel->OnBuySlot();
    EXPECT_EQ(data().InventorySlot, 3);
    dc->SetGem(prices[3]);
    panel->OnBuySlot();
    EXPECT_EQ(data().InventorySlot, 4);
    EXPECT_EQ(dc->Gem(), 0);
    // The purchase has to rebuild the list: one item, three empty cells and the next buy cell.
    EXPECT_EQ(panel->inventoryItemControllers.size(), 5u);

    // Looked up after the purchases, because the rebuilt list may hold new cells. Occupied cells
    // come first, so index 0 is the stored item.
    auto* cell = panel->inventoryItemControllers[0].Get()->GetComponent<InventoryItemController>();
    ASSERT_TRUE(cell);
    cell->OnItemClick();
    EXPECT_TRUE(data().IIDInInventory.empty());
    ASSERT_EQ(data().IIDOnBoard.size(), 1u);
    // The InstanceID must survive the trip through the inventory; the item id alone could not tell
    // this item from another 2_1_1.
    EXPECT_EQ(data().IIDOnBoard[0].InstanceID, stored.InstanceID);

    // Drops: a board switch says nothing; a bubble sends the message; an accepted item after 0.5 s.
    IngameItemData sw("901_10_1", Point(0, 0)), bubble("2_1_1", Point(0, 1)), plain("2_1_1", Point(0, 2));
    bubble.ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
    EXPECT_EQ(button->DropRecord(sw), StoreVerdict::RefusedBoardSwitch);
    EXPECT_EQ(messages.n, 0);
    EXPECT_EQ(button->DropRecord(bubble), StoreVerdict::NotPlain);
    EXPECT_EQ(messages.n, 1);
    EXPECT_EQ(button->DropRecord(plain), StoreVerdict::Accepted);
    EXPECT_TRUE(button->IsDropInventory);
    EXPECT_EQ(messages.n, 1);
    // 40 steps of 0.016 s make 0.64 s, enough to pass the 0.5 s delay. Right after the drop the
    // count was still 1.
    for (int i = 0; i < 40; ++i) eng->Step(0.016);
    EXPECT_EQ(messages.n, 2);
}

TEST_F(Chain, ThePanelThroughThePanelsService) {
    InstallItemChainPanel();
    Shelf(1, "2_1_3", 1);
    // The highest level reached is 3, so the third cell shows its picture and can be bought from,
    // while the fourth is still hidden.
    data().CurrentUnlockItemLevel = {KeyValue("2", "3")};
    Service<IItemChainPanel>::Get().OpenItemChain("2_1_3");  // opens a copy of the panel
    auto* c = ListItemInfoPanelController::Spawn("2_1_3");
    eng->Step(0.016);
    ASSERT_EQ(c->itemInfoItemControllers.size(), 8u);
    auto* third = c->itemInfoItemControllers[2].Get()->GetComponent<ListItemInfoItemController>();
    EXPECT_EQ(third->iid, "2_1_3");
    EXPECT_EQ(third->icon, "icon_2_1_3");
    EXPECT_EQ(third->GemCost, 2);  // the shipped shop list's gem price of "2_1_3"
    EXPECT_EQ(c->itemInfoItemControllers[3].Get()->GetComponent<ListItemInfoItemController>()->icon, "QuestionMask");
    dc->SetGem(10);
    third->OnBuyOnGemClick();
    EXPECT_EQ(engine::Settings::Instance().GetInt(ShopShelf::RemainKey(1)), 0);
}
