#pragma once
// Crediting reward lists to the player record: one rule per feature (the order cards, the order
// detail claim, milestones, daily missions, free gifts, the relax corner, lucky gifts, discovery
// rewards, gift codes, the level-up and store packs), each a loop over the list's entries. Nothing here draws: the report says
// what was credited, in grant order, for the flights and popups that show it afterwards.
#include "records/ItemAmountTables.h"
#include "records/KeyValue.h"
#include "records/GameTask.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class DataController;

enum class GrantFeature {
    OrderCard,     // main and daily order cards on the board (the order's own rewards)
    OrderDetail,   // the order detail panel's claim in the room
    Milestone,     // day milestones and mission milestones (one board unit at a time)
    DailyMission,  // a daily mission's claim (its first entry only)
    FreeGift,
    RelaxCorner,
    LuckyGift,
    Discovery,
    GiftCode,
    LevelUp,       // the finished level's rewards (item ids only; the caller repeats it for doubled rewards)
    Purchase,      // a store pack's contents (no save: the purchase flow saves with its own bookkeeping)
    EventCollect,  // the collect and achievement events' steps (no save: the claim saves after its popup)
    EventRanking,  // the ranking and rush events' end rewards (no save, as above)
    // The shop's own offers (no save: the shop saves after its bookkeeping):
    ShopShelf,     // a shelf item: energy items as energy, every other unit to the waiting queue
    ShopAdOffer,   // an advert offer's item: coin, gem and energy items as amounts, others queued
    ShopQueue,     // daily supplies and boxes: every unit to the waiting queue as it is
};

// An event list entry credits at most this many units of an item; amounts of 0 or less credit nothing.
inline constexpr int kMaxEventItemUnits = 100;

struct GrantedUnit {
    enum class Kind { Coin, Gem, Energy, UnlimitedEnergy, InventorySlot, Queued };
    Kind kind;
    std::string key;  // the reward entry's key ("Coin", "Gem", "Energy" or an item id)
    int amount = 0;   // coins, gems, energy points, unlimited seconds, slots; 1 for a queued item
};

struct GrantReport {
    std::vector<GrantedUnit> units;
    int skipped = 0;  // units not credited: no item record, or a level past its amount table
    int Total(GrantedUnit::Kind kind) const;
    int Count(GrantedUnit::Kind kind) const;
};

struct GrantContext {
    int missionId = 0;          // daily missions: the mission's id in the gem source
    std::string adPlacement;    // lucky gifts: the source of every currency amount
    int multiplier = 1;         // doubled claims credit every entry this many times
};

class RewardGranter {
public:
    explicit RewardGranter(DataController& dc, ItemAmountTables tables = {});

    // One unit of an item id, as the board's reward flights credit it: coins, gems and energy by the
    // item's level, anything else to the waiting queue (inventory slots as slots).
    std::optional<GrantedUnit> CreditRewardUnit(const std::string& itemId);
    // A main or daily order's rewards claimed on the board; level-gated orders give nothing.
    GrantReport CreditTaskRewards(const GameTask& task);
    // A whole list under a feature's rule, with that feature's save afterwards.
    GrantReport Grant(GrantFeature feature, const std::vector<KeyValue>& rewards, const GrantContext& context = {});

    const ItemAmountTables& tables() const { return tables_; }

private:
    struct ItemOf {
        int type = 0;
        int level = 0;
    };
    std::optional<ItemOf> Identify(GrantFeature feature, const std::string& itemId) const;
    std::optional<int> TableAmount(const ItemOf& item, const std::string& itemId) const;
    void CreditItemUnit(GrantFeature feature, const std::string& itemId, const GrantContext& context,
                        GrantReport& report);
    void CreditCurrency(GrantFeature feature, const KeyValue& entry, int amount, const GrantContext& context,
                        GrantReport& report);
    GrantedUnit Queue(const std::string& itemId, bool refreshBoard = false);

    DataController& dc_;
    ItemAmountTables tables_;
};

}  // namespace game
