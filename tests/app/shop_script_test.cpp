// The shop, headless: the top bar's gem button opens it on the gem tab; the item tab's shelf sells
// an item for coins into the waiting queue; a gem pack is bought through the store stand-in; the
// three tabs are shot.
#include "app_test_util.h"

#include "foundation/SaveFiles.h"
#include "records/GameData.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

using apptest::Amount;
using apptest::SetAmount;

}  // namespace

TEST(ShopScript, TheTopBarOpensTheShopWhereTheShelfAndAGemPackAreBought) {
    const auto dir = apptest::TempDir("shop_script");
    std::filesystem::create_directories(dir / "data");
    GameData start;
    start.Level = 6;
    start.Tutorials = {"10000000"};
    start.IIDOnBoard.emplace_back("1_1_1", Point(1, 1));
    SetAmount(start, Collectible::kGold, 2000);
    SetAmount(start, Collectible::kGem, 30);
    ASSERT_TRUE(SaveFiles::Write(dir / "data" / SaveFiles::kMainFile, start.ToJsonText()));
    const std::string shelf = "ShopPanel/Content/ItemsShop/Shelf/";
    const std::string script =
        "wait 10\n"
        // The room's first visit of the day leads to the item tab by itself.
        "expect ShopPanel/Content/ItemsShop active\n"
        "tap ShopPanel/Header/Close\n"
        "wait 1\n"
        "expect ShopPanel/Content inactive\n"
        "tap TopBar/Bar/Gems/Plus\n"
        "wait 1\n"
        "expect ShopPanel/Content/GemsShop active\n"
        "expect ShopPanel/Content/ItemsShop inactive\n"
        "shot " + (dir / "gems.png").string() + "\n"
        "tap ShopPanel/Tabs/TabItems\n"
        "wait 1\n"
        "expect " + shelf + "Slot3/BuyCoin active\n"
        "shot " + (dir / "items.png").string() + "\n"
        "tap " + shelf + "Slot3/BuyCoin\n"
        "wait 1\n"
        "key escape\n"
        "wait 2\n"
        "tap ShopPanel/Tabs/TabGems\n"
        "wait 1\n"
        "tap ShopPanel/Content/GemsShop/View/Viewport/Content/Packs/GemPack1/Buy\n"
        "wait 9\n"
        "key escape\n"
        "wait 2\n"
        "tap ShopPanel/Tabs/TabCoins\n"
        "wait 1\n"
        "expect ShopPanel/Content/CoinShop/Supplies/DailySupplies0 active\n"
        "shot " + (dir / "coins.png").string() + "\n"
        "dump record\n";
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --board-tutorials off --seed 48 --data-dir " +
                            (dir / "data").string() + " --fake-now 2026-12-28T15:00:00 --script " +
                            (dir / "script.txt").string() + " > " + (dir / "out.txt").string() + " 2> " +
                            (dir / "log.txt").string();
    ASSERT_EQ(apptest::Run(cmd), 0) << apptest::ReadFile(dir / "out.txt") << apptest::ReadFile(dir / "log.txt");

    const GameData after = GameData::FromJsonText(*SaveFiles::Read(dir / "data" / SaveFiles::kMainFile));
    EXPECT_EQ(Amount(after, Collectible::kGem), 30 + 60);  // the first gem pack
    EXPECT_LT(Amount(after, Collectible::kGold), 2000);     // the shelf item's price
    EXPECT_FALSE(after.ListItemInQueue.empty());
    for (const char* shot : {"gems.png", "items.png", "coins.png"}) EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}
