// A thousand purchases, each killed at a crash point chosen at random (after the store took the
// payment, after the grant, after its save) and followed by a restart, with some purchases failing.
// After every restart and at the end: every transaction the store charged is granted exactly once,
// nothing else is granted, and the store holds nothing unconfirmed.
#include "PurchaseFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <random>

using namespace game;
using platform::StoreCrashPoint;

namespace {

// Thrown by the store's crash action, so that the purchase stops by unwinding from the crash point
// while the test itself goes on to the restart.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed at a crash point") {}
};

// Replaces the catalog with four packs that hold only coins and gems, so the whole expected grant
// comes down to two running sums. The loop buys three of them and leaves the default pack alone.
struct SoakTest : shoptest::ShopFixture {
    void InstallCatalog() override {
        Packs c;
        auto pack = [](const char* id, float price, std::vector<KeyValue> items) {
            Pack p;
            p.PackID = id;
            p.Price = price;
            p.Items = std::move(items);
            return p;
        };
        c.packs = {pack(IAPPackHelper::kDefaultPackId, 0.99f, {{"Coin", "500"}}), pack("s.gems", 0.99f, {{"Gem", "60"}}),
                   pack("s.bigGems", 4.99f, {{"Gem", "330"}}), pack("s.coins", 1.99f, {{"Coin", "700"}, {"Gem", "1"}})};
        IAPPackHelper::SetCatalogForTests(c);
    }
    void TearDown() override {
        removeAdsSubscription = {};
        ShopFixture::TearDown();
    }
};

}  // namespace

TEST_F(SoakTest, AThousandKilledPurchasesAreEachGrantedExactlyOnce) {
    constexpr int kPurchases = 1000;
    // The action throws whichever point it is called for. The point itself is chosen anew for each
    // purchase through crashAt.
    store().settings().crashAction = [](StoreCrashPoint) { throw Killed(); };
    // Balances and the item queue start empty, so that later they can be compared with the running
    // totals without an offset. The save puts these zeros in the record before the first kill.
    dc->SetGold(0);
    dc->SetGem(0);
    data().ListItemInQueue.clear();
    dc->SaveData(false);

    // A fixed seed repeats the same run. The draws are reduced with the remainder operator because
    // the standard fixes the output of mt19937 but not that of its distributions.
    std::mt19937 random(20261228);
    const std::vector<std::string> products = {"s.gems", "s.bigGems", "s.coins"};
    const StoreCrashPoint points[] = {StoreCrashPoint::Confirmed, StoreCrashPoint::Granted, StoreCrashPoint::Saved};
    std::map<StoreCrashPoint, int> crashes;
    std::map<std::string, int> chargedPerProduct;
    long long gems = 0, gold = 0;
    int items = 0, failures = 0;
    float spent = 0;
    size_t charged = 0;
    const auto started = std::chrono::steady_clock::now();

    for (int i = 0; i < kPurchases; ++i) {
        SCOPED_TRACE(i);
        const std::string product = products[random() % products.size()];
        const bool fails = random() % 10 == 0;
        // A failing purchase skips this draw, so the number of draws differs between iterations
        // and their order is part of the repeated sequence. About 9 in 100 purchases become item
        // packs.
        const bool itemPack = !fails && random() % 10 == 0;
        const StoreCrashPoint point = points[random() % 3];
        store().settings().outcome = fails ? platform::Store::Outcome::Fail : platform::Store::Outcome::Succeed;
        store().settings().crashAt = point;
        if (itemPack)
            ItemPanel(product, "2_1_3")->OnClickPurchase();
        else
            Panel(product)->OnClickPurchase();
        Wait(0.2);
        // Growth of the store's own list decides whether a purchase was charged, not the outcome
        // that was set. The expected sums therefore rest on payments and not on what the game
        // granted.
        if (store().charged().size() > charged) {
            ++crashes[point];
            charged = store().charged().size();
            ++chargedPerProduct[product];
            const auto pack = *IAPPackHelper::GetPack(product);
            // Whatever is not a gem is added to the coins, which holds for this catalog: "s.coins"
            // adds 700 to gold and 1 to gems.
            for (const auto& kv : pack.Items) (kv.Key == "Gem" ? gems : gold) += std::stoi(kv.Value);
            items += itemPack ? 1 : 0;
            spent += pack.Price;
        } else {
            ++failures;
        }
        Restart();
        // Nothing charged is left unconfirmed, and the record holds exactly what was charged.
        ASSERT_TRUE(store().PendingTransactions().empty());
        // Equality catches both errors: a lost grant leaves the balance below the sum, a repeated
        // one above it. ASSERT stops at the first wrong iteration, which the trace names.
        ASSERT_EQ(dc->Gem(), gems);
        ASSERT_EQ(dc->Gold(), gold);
        ASSERT_EQ(static_cast<int>(data().ListItemInQueue.size()), items);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const GameData saved = Saved();
    for (const auto& [product, n] : chargedPerProduct) EXPECT_EQ(Count(saved.ListIAP, product), n) << product;
    // The tolerance is one percent of the sum, since adding hundreds of float prices gathers
    // rounding error.
    EXPECT_NEAR(saved.Total_IAP, spent, 0.01 * spent);
    // The ledger of granted ids holds the newest transactions, each once.
    std::set<std::string> ids(saved.GrantedTransactions.begin(), saved.GrantedTransactions.end());
    // The set drops repeats, so a transaction id written twice would make it smaller than the
    // ledger.
    EXPECT_EQ(ids.size(), saved.GrantedTransactions.size());
    EXPECT_EQ(saved.GrantedTransactions.size(), std::min<size_t>(charged, GameData::kGrantedTransactionsKept));
    EXPECT_EQ(saved.GrantedTransactions.back(), store().charged().back().transactionId);
    // A purchase charged twice would raise charged by two but pass through the loop once, and the
    // sum would exceed 1000.
    EXPECT_EQ(charged + failures, static_cast<size_t>(kPurchases));

    std::cout << "[ soak ] " << kPurchases << " purchases, " << charged << " charged, " << failures
              << " failed; killed after the store's confirmation " << crashes[StoreCrashPoint::Confirmed]
              << ", after the grant " << crashes[StoreCrashPoint::Granted] << ", after the save "
              << crashes[StoreCrashPoint::Saved] << "; " << items << " item packs; " << gems << " gems, " << gold
              << " coins granted; " << seconds << " s\n";
}
