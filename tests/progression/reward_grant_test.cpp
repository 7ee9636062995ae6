// Crediting reward lists: every feature's row of the grant rules over every kind of key.
#include "GameFixture.h"

#include "progression/RewardGranter.h"

#include <gtest/gtest.h>

using namespace game;
using Earn = std::tuple<std::string, long long, std::string>;

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
struct GrantTest : progtest::GameFixture {};

// Every key kind once: currencies, each consumable type, a board item, and two faulty units.
const std::vector<KeyValue> kEverything = {
    {"Coin", "10"},     {"Gem", "3"},       {"Energy", "5"},    {"204_4_2", "1"}, {"206_4_1", "1"},
    {"202_4_2", "1"},   {"211_4_1", "1"},   {"210_4_2", "1"},   {"2_1_1", "2"},   {"999_9_9", "1"},
    {"204_4_9", "1"},
};

// What one feature must leave behind after granting kEverything from a cleared state. Comparing a
// whole row at once also catches a unit that is credited in two ways, for instance both paid out
// and queued.
struct Row {
    GrantFeature feature;
    const char* name;
    // slots is the growth over the starting 3, not the total. unlimitedSeconds is 0 when the grant
    // starts no unlimited energy.
    int gold, gem, energy, slots, unlimitedSeconds;
    // Holds one id per unit in the order queued, so the entry {"2_1_1", "2"} appears twice.
    std::vector<std::string> queue;
    // A refused currency key counts once, whatever its amount. Milestone refuses the three
    // currency keys and the two faulty units, which makes 5. Level-up also refuses the three
    // currency keys but queues "999_9_9", which makes 4.
    int skipped;
    // Resource, amount and source of each logged gain, in the order of crediting. Energy appears
    // only for the features that log it.
    std::vector<Earn> earned;
};

}  // namespace

// Most totals join a currency key with a consumable: gold 10 + 3 = 13, gems 3 + 1 = 4, energy 5 +
// 6 = 11. A feature that takes no currency keys keeps only the second part, so milestone and
// level-up end at 3, 1 and 6. The daily mission uses just the first entry of the list.
TEST_F(GrantTest, EveryFeatureCreditsEveryKeyKindByItsOwnRule) {
    // Amounts: 204_4_2 = 3 coins, 206_4_1 = 1 gem, 202_4_2 = 6 energy, 211_4_1 = 1 slot, 210_4_2 = 600 s.
    const std::vector<Row> rows = {
        {GrantFeature::OrderCard, "order card", 13, 4, 11, 1, 0, {"210_4_2", "2_1_1", "2_1_1"}, 2,
         {{"coin", 10, "coin_earn_Task"}, {"gem", 3, "gem_earn_Task"}, {"coin", 3, "coin_earn_reward"},
          {"gem", 1, "gem_earn_reward"}, {"inventorySlot", 1, "inventorySlot_earn_reward"}}},
        // The detail claim takes currency keys as amounts with its own sources; energy unlogged.
        {GrantFeature::OrderDetail, "order detail", 13, 4, 11, 1, 0, {"210_4_2", "2_1_1", "2_1_1"}, 2,
         {{"coin", 10, "coin_earn_taskReward"}, {"gem", 3, "gem_earn_taskReward"}, {"coin", 3, "coin_earn_taskReward"},
          {"gem", 1, "gem_earn_taskReward"}, {"inventorySlot", 1, "inventorySlot_earn_taskReward"}}},
        {GrantFeature::Milestone, "milestone", 3, 1, 6, 1, 0, {"210_4_2", "2_1_1", "2_1_1"}, 5,
         {{"coin", 3, "coin_earn_reward"}, {"gem", 1, "gem_earn_reward"}, {"inventorySlot", 1, "inventorySlot_earn_reward"}}},
        {GrantFeature::DailyMission, "daily mission (first entry, coins x level)", 10 * 3, 0, 0, 0, 0, {}, 0, {}},
        {GrantFeature::FreeGift, "free gift", 13, 4, 11, 1, 600, {"2_1_1", "2_1_1"}, 2,
         {{"coin", 10, "coin_earn_relax"}, {"gem", 3, "gem_earn_relax"}, {"energy", 5, "energy_earn_relax"},
          {"coin", 3, "coin_earn_relax"}, {"gem", 1, "gem_earn_relax"}, {"energy", 6, "energy_earn_relax"},
          {"inventorySlot", 1, "inventorySlot_earn_iap"}}},
        {GrantFeature::RelaxCorner, "relax corner", 13, 4, 11, 1, 600, {"2_1_1", "2_1_1"}, 2,
         {{"coin", 10, "coin_earn_relax"}, {"gem", 3, "gem_earn_relax"}, {"energy", 5, "energy_earn_relax"},
          {"coin", 3, "coin_earn_relax"}, {"gem", 1, "gem_earn_relax"}, {"energy", 6, "energy_earn_relax"},
          {"inventorySlot", 1, "inventorySlot_earn_relax"}}},
        {GrantFeature::LuckyGift, "lucky gift", 13, 4, 11, 1, 600, {"2_1_1", "2_1_1"}, 2,
         {{"coin", 10, "Ad_Luckygift_Map"}, {"gem", 3, "Ad_Luckygift_Map"}, {"energy", 5, "Ad_Luckygift_Map"},
          {"coin", 3, "Ad_Luckygift_Map"}, {"gem", 1, "Ad_Luckygift_Map"}, {"energy", 6, "Ad_Luckygift_Map"},
          {"inventorySlot", 1, "Ad_Luckygift_Map"}}},
        {GrantFeature::Discovery, "discovery", 13, 4, 11, 1, 600, {"2_1_1", "2_1_1"}, 2,
         {{"coin", 10, "coin_earn_discovery"}, {"gem", 3, "gem_earn_discovery"}, {"energy", 5, "energy_earn_discovery"},
          {"coin", 3, "coin_earn_iap"}, {"gem", 1, "gem_earn_iap"}, {"energy", 6, "energy_earn_iap"},
          {"inventorySlot", 1, "inventorySlot_earn_iap"}}},
        // Gift codes read type and level from the id: "999_9_9" is an ordinary item for them.
        {GrantFeature::GiftCode, "gift code", 13, 4, 11, 1, 600, {"2_1_1", "2_1_1", "999_9_9"}, 1,
         {{"coin", 10, "coin_earn_gift"}, {"gem", 3, "gem_earn_gift"}, {"energy", 5, "energy_earn_gift"},
          {"coin", 3, "coin_earn_gift"}, {"gem", 1, "gem_earn_gift"}, {"energy", 6, "energy_earn_gift"},
          {"inventorySlot", 1, "inventorySlot_earn_gift"}}},
        // The level-up reads ids from the text, takes no currency keys, logs no energy and queues
        // slot and unlimited-energy units as board items.
        {GrantFeature::LevelUp, "level-up", 3, 1, 6, 0, 0, {"211_4_1", "210_4_2", "2_1_1", "2_1_1", "999_9_9"}, 4,
         {{"coin", 3, "coin_earn_Task"}, {"gem", 1, "gem_earn_Task"}}},
    };
    // Needed by the daily mission row, which multiplies coins by the level: 10 x 3 = 30. The other
    // rows show that their amounts do not depend on it.
    data().Level = 3;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one data controller, so everything a grant can touch is put back first.
        // Without this, the expected values would have to include the rows before them.
        data().ListItemInQueue.clear();
        dc->SetGold(0);
        dc->SetGem(0);
        dc->SetEnergy(0);
        data().InventorySlot = 3;
        // -1 stands for no unlimited energy. If it were not reset, the 600 seconds of the free
        // gift row would still be there when a later row that grants none is checked.
        data().InfinityEnergyTimeStamp = -1;
        data().InfinityEnergyDuration = -1;
        // Cleared after the setters above, directly before the grant, so that the log compared
        // below holds this row's gains only.
        platform::AnalyticsService::Instance().Clear();

        GrantContext context;
        // The same context goes to every feature. The placement must turn up as the source in the
        // lucky gift row alone, and the other rows would fail if they picked it up.
        context.missionId = 4;
        context.adPlacement = "Ad_Luckygift_Map";
        const GrantReport report = RewardGranter(*dc).Grant(row.feature, kEverything, context);

        EXPECT_EQ(dc->Gold(), row.gold);
        EXPECT_EQ(dc->Gem(), row.gem);
        EXPECT_EQ(dc->Energy(), row.energy);
        EXPECT_EQ(data().InventorySlot - 3, row.slots);
        // The duration is still -1 when nothing was started, so the time stamp decides first and
        // turns that case into 0.
        EXPECT_EQ(data().InfinityEnergyTimeStamp == -1 ? 0 : data().InfinityEnergyDuration, row.unlimitedSeconds);
        EXPECT_EQ(Queue(), row.queue);
        EXPECT_EQ(report.skipped, row.skipped);
        EXPECT_EQ(Earned(), row.earned);
    }
}

TEST_F(GrantTest, DailyMissionGemsAndEnergyAndDoubledClaims) {
    data().Level = 2;
    RewardGranter granter(*dc);
    // The context holds the mission id, the ad placement and the multiplier. Only the first entry
    // is paid: 4 gems are credited and logged with the mission id at the end of the source, while
    // the 100 coins leave no trace in the log.
    granter.Grant(GrantFeature::DailyMission, {{"Gem", "4"}, {"Coin", "100"}}, GrantContext{7, "", 1});
    EXPECT_EQ(dc->Gem(), 4);
    EXPECT_EQ(Earned(), (std::vector<Earn>{{"gem", 4, "gem_earn_dailyMission_7"}}));
    const int energy = dc->Energy();
    // Without a context the defaults apply. Energy is credited as a plain amount, not multiplied
    // by the level of 2 as coins would be.
    granter.Grant(GrantFeature::DailyMission, {{"Energy", "5"}});
    EXPECT_EQ(dc->Energy(), energy + 5);

    // A doubled milestone of "204_4_1" x 2 credits four units.
    const int gold = dc->Gold();
    const auto report = granter.Grant(GrantFeature::Milestone, {{"204_4_1", "2"}}, GrantContext{0, "", 2});
    // Count gives the number of granted units, not their value. The two agree here because each of
    // the four units is worth one coin.
    EXPECT_EQ(report.Count(GrantedUnit::Kind::Coin), 4);
    EXPECT_EQ(dc->Gold(), gold + 4);
}

TEST_F(GrantTest, TheBoardClaimOfAnOrder) {
    GameTask order;
    order.TaskID = "0_9_1";
    order.Rewards = {{"Coin", "5"}, {"204_4_1", "3"}};
    RewardGranter granter(*dc);
    const int before = dc->Gold();
    // Orders of type 4 and type 5 get nothing from this path, although their reward list is
    // filled. The empty report and the unchanged gold together show that they are neither paid nor
    // reported.
    order.TaskType = 4;
    EXPECT_TRUE(granter.CreditTaskRewards(order).units.empty());
    order.TaskType = 5;
    EXPECT_TRUE(granter.CreditTaskRewards(order).units.empty());
    EXPECT_EQ(dc->Gold(), before);

    order.TaskType = 0;
    const int gold = dc->Gold();
    const auto report = granter.CreditTaskRewards(order);
    // The currency key pays 5 at once and the three "204_4_1" units pay 1 each, 8 in all. The
    // report therefore has 1 + 3 = 4 coin entries, which differs from the amount paid.
    EXPECT_EQ(dc->Gold(), gold + 5 + 3);
    EXPECT_EQ(report.Count(GrantedUnit::Kind::Coin), 4);  // one amount, then one unit at a time

    // One unit of energy through the single-unit grant raises OnDataChange and logs nothing.
    int changes = 0;
    // Declared before sub, so it is destroyed after it. The bus is given only a pointer to the
    // handle, which must therefore outlive the subscription.
    FunctionMessageHandle counter([&](const Message&) { ++changes; });
    auto sub = bus->Subscribe(QelMessageType::OnDataChange, &counter);
    // The order's coins were granted just above, so the log is emptied to let the check below
    // speak for the energy unit alone.
    platform::AnalyticsService::Instance().Clear();
    const auto unit = granter.CreditRewardUnit("202_4_1");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->amount, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Earned().empty());
    // An id that names no known reward gives an empty result, so callers have to test the result
    // before they read its amount.
    EXPECT_FALSE(granter.CreditRewardUnit("nothing_0_0"));
}
