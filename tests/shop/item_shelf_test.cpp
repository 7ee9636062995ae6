// The shop's item shelf: when a stored shelf is kept or drawn anew, how the slots are drawn, and
// purchases that never go past a slot's limit.
#include "OfferFixture.h"

#include "board/ItemChainRules.h"
#include "foundation/SaveFiles.h"
#include "shop/ItemFreebiesShelf.h"

#include <set>

using namespace game;
using shoptest::OfferFixture;

namespace {

ShopItemConfig Entry(const std::string& id, int type, std::vector<KeyValue> cost, int ads = 0, int limit = 3, int level = 1) {
    ShopItemConfig c;
    c.ID = id;
    c.Type_ID = type;
    c.Cost = std::move(cost);
    c.Ads = ads;
    c.Limit = limit;
    c.LevelThreshold = level;
    return c;
}
KeyValue Coin(int n) { return {"Coin", std::to_string(n)}; }
KeyValue Gem(int n) { return {"Gem", std::to_string(n)}; }

// A small list: one advert item, gem items of two families, coin items of three families.
std::vector<ShopItemConfig> List() {
    return {Entry("2_1_1", 2, {Coin(20)}, 1), Entry("2_1_2", 2, {Coin(40), Gem(2)}),
            Entry("3_1_1", 3, {Coin(30)}, 0, 1), Entry("6_1_1", 6, {Coin(50), Gem(3)}, 0, 2),
            Entry("202_4_2", 202, {Gem(5)}, 0, 1), Entry("4_2_4", 4, {Gem(30)}, 0, 1, 40)};
}

struct ShelfTest : OfferFixture {
    std::set<std::string> wanted;
    std::unique_ptr<ItemFreebiesShelf> shelf;
    void Make(std::vector<ShopItemConfig> list = List()) {
        shelf = std::make_unique<ItemFreebiesShelf>(*dc, std::move(list), [this](const std::string& id) { return wanted.count(id) > 0; });
    }
    std::string Id(int slot) const {
        const auto& item = shelf->Slots()[static_cast<size_t>(slot)].item;
        return item ? item->ID : "";
    }
};

}  // namespace

// Each row opens the shelf twice: at `first` (which draws, the store being empty) and at `second`,
// after `tamper` changed the store in between.
TEST_F(ShelfTest, KeepsTheDrawUntilNoonOrANewDayAndRedrawsAStaleStore) {
    struct Row {
        const char* what;
        double first, second;
        std::function<void()> tamper;
        bool redraw;
    };
    auto& s = engine::Settings::Instance();
    const Row rows[] = {
        {"11:59 then 12:01", At(11, 59), At(12, 1), {}, true},
        {"12:01 then 13:00", At(12, 1), At(13, 0), {}, false},
        {"13:00 then 18:00", At(13, 0), At(18, 0), {}, false},
        {"00:10 then 11:59", At(0, 10), At(11, 59), {}, false},
        {"23:50 then 00:10 the next day", At(23, 50), At(0, 10, 0, 29), {}, true},
        {"the same day a year later", At(13, 0), At(13, 0) + 365 * 86400.0, {}, true},
        {"layout version 10", At(13, 0), At(13, 5), [&] { s.SetInt("reset_freebies", 10); }, true},
        {"a slot's key missing", At(13, 0), At(13, 5), [&] { s.DeleteKey("active_freebies_4"); }, true},
        {"a stored id the list no longer has", At(13, 0), At(13, 5), [&] { s.SetString("active_freebies_3", "9_9_9"); }, true},
    };
    for (const auto& r : rows) {
        s.DeleteAll();
        Make();
        EXPECT_TRUE(shelf->GenerateItems(r.first)) << r.what;
        if (r.tamper) r.tamper();
        Make();
        EXPECT_EQ(shelf->GenerateItems(r.second), r.redraw) << r.what;
        EXPECT_EQ(s.GetInt("reset_freebies"), 11) << r.what;
    }
}

TEST_F(ShelfTest, ADayOfOpeningsRedrawsOnceAfterNoonAndTheStampKeepsItsSeconds) {
    Make();
    int draws = 0;
    for (double t : {At(11, 59), At(12, 1), At(13, 0), At(18, 0)}) draws += shelf->GenerateItems(t) ? 1 : 0;
    EXPECT_EQ(draws, 2);  // the first opening and the one at 12:01
    // Kept as a double: a float would round a stamp of about 8.5e8 s to a step of 64 s.
    EXPECT_EQ(engine::Settings::Instance().GetDouble("freebies_timestamp"), At(12, 1));
}

TEST_F(ShelfTest, SlotsComeFromTheirPoolsByLevelWithWantedGemItemsFirst) {
    data().Level = 10;
    Make();  // no order wants anything: the whole gem pool
    shelf->GenerateItems(At(13, 0));
    EXPECT_EQ(Id(0), "2_1_1");  // the only advert item
    std::set<std::string> gems{"2_1_2", "6_1_1", "202_4_2"};  // 4_2_4 needs level 40
    for (int slot : {1, 2}) EXPECT_TRUE(gems.count(Id(slot))) << Id(slot);

    // Orders that want 2_1_3 (what 2_1_2 merges into) narrow the gem slots to 2_1_2; wanting 202_4_2
    // itself adds it.
    wanted = {"2_1_3", "202_4_2"};
    for (int round = 0; round < 20; ++round) {
        Make();
        shelf->RefreshItemList(At(13, 0), "");
        for (int slot : {1, 2}) EXPECT_TRUE(Id(slot) == "2_1_2" || Id(slot) == "202_4_2") << Id(slot);
    }
    // Each draw restores every slot to its limit.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(shelf->Left(slot), shelf->Slots()[static_cast<size_t>(slot)].item->Limit) << slot;
}

// An entry with a last level leaves the shelf after it: a late shelf offers the band's pieces, not
// the first ones of each chain. Without one an entry stays for good.
TEST_F(ShelfTest, AnEntryIsDrawnOnlyFromItsLevelToItsLastLevel) {
    auto early = Entry("2_1_1", 2, {Coin(20), Gem(1)}, 1);
    early.LastLevel = 40;
    auto late = Entry("2_1_7", 2, {Coin(1400), Gem(32)}, 1, 1, 41);
    const auto forGood = Entry("3_1_5", 3, {Coin(320), Gem(8)}, 1, 2, 8);
    struct Row {
        int level;
        std::set<std::string> drawn;
    };
    for (const Row& r : {Row{8, {"2_1_1", "3_1_5"}}, Row{40, {"2_1_1", "3_1_5"}}, Row{41, {"2_1_7", "3_1_5"}},
                         Row{169, {"2_1_7", "3_1_5"}}}) {
        data().Level = r.level;
        std::set<std::string> seen;
        for (int round = 0; round < 20; ++round) {
            Make({early, late, forGood});
            shelf->RefreshItemList(At(13, 0), "");
            for (int slot = 0; slot < 6; ++slot) seen.insert(Id(slot));
        }
        EXPECT_EQ(seen, r.drawn) << "level " << r.level;
    }
}

TEST_F(ShelfTest, CoinSlotsAvoidFamiliesOnTheShelfUntilTheSharedDrawsRunOut) {
    // Three coin families besides the advert item's: the coin slots take one each.
    for (int round = 0; round < 10; ++round) {
        Make({Entry("2_1_1", 2, {}, 1), Entry("3_1_1", 3, {Coin(30)}), Entry("6_1_1", 6, {Coin(50)}),
              Entry("4_2_4", 4, {Coin(60)}), Entry("202_4_2", 202, {Gem(5)})});
        shelf->RefreshItemList(At(13, 0), "");
        EXPECT_EQ((std::set<std::string>{Id(3), Id(4), Id(5)}), (std::set<std::string>{"3_1_1", "6_1_1", "4_2_4"}));
    }
    // Only the advert item's family: the coin slots are still filled once the draws run out.
    Make({Entry("2_1_1", 2, {Coin(20)}, 1), Entry("202_4_2", 202, {Gem(5)})});
    shelf->GenerateItems(At(13, 0));
    for (int slot : {3, 4, 5}) EXPECT_EQ(Id(slot), "2_1_1") << slot;
}

TEST_F(ShelfTest, AnEmptyPoolLeavesItsSlotEmptyAndTheShelfIsKept) {
    Make({Entry("3_1_1", 3, {Coin(30)})});  // no advert item, no gem item
    EXPECT_TRUE(shelf->GenerateItems(At(13, 0)));
    for (int slot : {0, 1, 2}) {
        EXPECT_EQ(Id(slot), "") << slot;
        EXPECT_EQ(shelf->Left(slot), 0) << slot;
    }
    EXPECT_EQ(shelf->Purchase(1), ItemFreebiesShelf::Buy::NotOffered);
    EXPECT_FALSE(shelf->GrantAdSlot(0));
    // An empty slot is a stored state, not a missing key: the next opening keeps the shelf (a
    // redraw at every opening would hand out fresh limits).
    Make({Entry("3_1_1", 3, {Coin(30)})});
    EXPECT_FALSE(shelf->GenerateItems(At(14, 0)));
    EXPECT_EQ(Id(3), "3_1_1");
}

TEST_F(ShelfTest, PurchasesPayOnceEachUpToTheLimit) {
    dc->SetGold(1000);
    dc->SetGem(100);
    const int energy = dc->Energy();
    Make({Entry("2_1_1", 2, {}, 1), Entry("3_1_1", 3, {Coin(30)}, 0, 2), Entry("202_4_2", 202, {Gem(5)}, 0, 1)});
    shelf->GenerateItems(At(13, 0));
    ASSERT_EQ(Id(3), "3_1_1");
    ASSERT_EQ(Id(1), "202_4_2");

    // Three presses on a slot of limit 2, as in one frame: two purchases, the third refused.
    EXPECT_EQ(shelf->Purchase(3), ItemFreebiesShelf::Buy::Bought);
    EXPECT_EQ(shelf->Purchase(3), ItemFreebiesShelf::Buy::Bought);
    EXPECT_EQ(shelf->Purchase(3), ItemFreebiesShelf::Buy::SoldOut);
    EXPECT_EQ(dc->Gold(), 940);
    auto queue = Queue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), "3_1_1"), 2);
    EXPECT_EQ(shelf->Left(3), 0);

    // An energy item is energy at once, not a board item.
    EXPECT_EQ(shelf->Purchase(1), ItemFreebiesShelf::Buy::Bought);
    EXPECT_EQ(dc->Gem(), 95);
    EXPECT_GT(dc->Energy(), energy);
    queue = Queue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), "202_4_2"), 0);
    EXPECT_EQ(missions, (std::vector<std::pair<int, int>>{{10, 1}, {10, 1}, {10, 1}}));

    // Too few coins: nothing is spent and nothing granted.
    Make({Entry("2_1_1", 2, {}, 1), Entry("6_1_1", 6, {Coin(5000)}), Entry("202_4_2", 202, {Gem(5)})});
    shelf->RefreshItemList(At(13, 0), "");
    EXPECT_EQ(shelf->Purchase(4), ItemFreebiesShelf::Buy::NotEnough);
    EXPECT_EQ(dc->Gold(), 940);
    EXPECT_EQ(shelf->Left(4), 3);

    // The record is on disk with the payments and the items.
    const GameData saved = GameData::FromJsonText(*SaveFiles::Read(dir / SaveFiles::kMainFile));
    EXPECT_EQ(std::count_if(saved.ListItemInQueue.begin(), saved.ListItemInQueue.end(),
                            [](const IngameItemData& i) { return i.ID == "3_1_1"; }),
              2);
    EXPECT_EQ(saved.collectibles, data().collectibles);
}

TEST_F(ShelfTest, TheItemChainPanelLowersTheSameCount) {
    dc->SetGold(1000);
    const std::vector<ShopItemConfig> list{Entry("2_1_1", 2, {}, 1), Entry("3_1_1", 3, {Coin(30)}, 0, 2),
                                           Entry("6_1_1", 6, {Coin(50)}), Entry("4_2_4", 4, {Coin(60)}),
                                           Entry("202_4_2", 202, {Gem(5)})};
    Make(list);
    shelf->GenerateItems(At(13, 0));
    int slot = 3;
    while (Id(slot) != "3_1_1") ++slot;
    EXPECT_EQ(BuyChainItem(*dc, list, "3_1_1"), ChainBuyResult::Bought);
    EXPECT_EQ(shelf->Left(slot), 1);
    EXPECT_EQ(shelf->Purchase(slot), ItemFreebiesShelf::Buy::Bought);
    EXPECT_EQ(BuyChainItem(*dc, list, "3_1_1"), ChainBuyResult::NotOffered);
    EXPECT_EQ(dc->Gold(), 940);
}

TEST_F(ShelfTest, TheGemRefreshCostsTwentyAndIsRefusedWithNineteen) {
    Make();
    shelf->GenerateItems(At(13, 0));
    dc->SetGold(1000);
    shelf->Purchase(3);
    dc->SetGem(19);
    EXPECT_EQ(shelf->RefreshByGems(At(13, 5), ""), ItemFreebiesShelf::Refresh::NotEnough);
    EXPECT_EQ(dc->Gem(), 19);
    EXPECT_LT(shelf->Left(3), shelf->Slots()[3].item->Limit);

    dc->SetGem(20);
    EXPECT_EQ(shelf->RefreshByGems(At(13, 5), ""), ItemFreebiesShelf::Refresh::Refreshed);
    EXPECT_EQ(dc->Gem(), 0);
    EXPECT_EQ(shelf->Left(3), shelf->Slots()[3].item->Limit);
    EXPECT_EQ(engine::Settings::Instance().GetDouble("freebies_timestamp"), At(13, 5));
}
