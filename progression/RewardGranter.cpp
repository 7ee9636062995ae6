/*
 * Turns reward lists into changes of the player's data: coins, gems, energy, inventory slots or
 * items in the board's queue. Grant walks the list, sending Coin, Gem and Energy keys to
 * CreditCurrency as one amount and treating other keys as item ids, which CreditItemUnit handles
 * one unit at a time. The feature decides log sources and treatment in three places that must
 * agree when one is added: RuleFor, the switch in CreditCurrency and the save switch at the end of
 * Grant. Results and skips gather in one GrantReport passed along by reference.
 */
#include "progression/RewardGranter.h"

#include "records/ItemId.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"


namespace game {

namespace {
// Item type ids that can be credited as an amount. An item of another type goes to the queue.
constexpr int kEnergyType = 202, kCoinType = 204, kGemType = 206, kUnlimitedType = 210, kSlotType = 211;

// What one feature's loop does with an item unit of each consumable type.
struct ItemRule {
    // RuleFor fills these by position, so inserting a field in the middle shifts the meaning of
    // its brace lists. A new one belongs at the end, where its default covers the cases that do
    // not name it.
    std::string coinSource, gemSource;
    bool energyUpdatesUi = false;
    std::string energySource;  // empty: not logged
    std::string slotSource;
    bool unlimitedAtGrant = false;  // false: an unlimited-energy unit is a board item for the queue
    bool idFromText = false;        // type and level read from the id itself (no record needed)
    bool slotAsItem = false;        // an inventory-slot unit goes to the queue like a board item
    bool currencyAsItem = false;    // coin and gem units go to the queue like board items
    bool queueEverything = false;   // no unit is credited as an amount
    bool queueRefreshesBoard = false;  // the board's queue view is rebuilt at once
};

// The context matters only for the lucky gift, which logs under its advert placement. The flags do
// not depend on it, which is why Identify may pass an empty one.
ItemRule RuleFor(GrantFeature f, const GrantContext& context) {
    switch (f) {
        case GrantFeature::OrderCard:
        case GrantFeature::Milestone:
            return {"coin_earn_reward", "gem_earn_reward", true, "", "inventorySlot_earn_reward", false, false};
        case GrantFeature::OrderDetail:
            return {"coin_earn_taskReward", "gem_earn_taskReward", false, "", "inventorySlot_earn_taskReward", false, false};
        case GrantFeature::FreeGift:
            return {"coin_earn_relax", "gem_earn_relax", false, "energy_earn_relax", "inventorySlot_earn_iap", true, false};
        case GrantFeature::RelaxCorner:
            return {"coin_earn_relax", "gem_earn_relax", false, "energy_earn_relax", "inventorySlot_earn_relax", true, false};
        case GrantFeature::Discovery:
            return {"coin_earn_iap", "gem_earn_iap", false, "energy_earn_iap", "inventorySlot_earn_iap", true, false};
        case GrantFeature::GiftCode:
            return {"coin_earn_gift", "gem_earn_gift", false, "energy_earn_gift", "inventorySlot_earn_gift", true, true};
        case GrantFeature::LuckyGift:
            return {context.adPlacement, context.adPlacement, false, context.adPlacement, context.adPlacement, true, false};
        case GrantFeature::LevelUp:
            // The closing flags mean that the id is read from its text and a slot unit is queued.
            // Unlimited energy is queued too, as its own flag is false.
            return {"coin_earn_Task", "gem_earn_Task", false, "", "", false, true, true};
        case GrantFeature::Purchase:
            // Unlimited energy is activated with the grant: a paid unit must not wait for a popup
            // that a kill can take away.
            return {"coin_earn_iap", "gem_earn_iap", true, "energy_earn_iap", "inventorySlot_earn_iap", true, false};
        case GrantFeature::EventCollect:
            return {"coin_earn_event_collect", "gem_earn_event_collect", false, "energy_earn_event_collect", "", true, false, true};
        case GrantFeature::EventRanking:
            return {"coin_earn_event_ranking", "gem_earn_event_ranking", false, "energy_earn_event_ranking", "", true, false, true};
        case GrantFeature::ShopShelf: {
            // Coin, gem, slot and unlimited-energy units all go to the queue here. Energy is still
            // credited at once, and its empty source leaves it out of the log.
            ItemRule r{"", "", false, "", "", false, false, true};
            r.currencyAsItem = true;
            r.queueRefreshesBoard = true;
            return r;
        }
        case GrantFeature::ShopAdOffer:
            // The coin earn keeps the gem source's name: the analytics reports count it so.
            return {"gem_earn_dailyShop", "gem_earn_dailyShop", false, "", "", false, false, true};
        case GrantFeature::ShopQueue: {
            ItemRule r;
            r.queueEverything = true;
            return r;
        }
        // Grant turns item ids away for daily missions, so they need no item rule and get the
        // defaults.
        case GrantFeature::DailyMission:
            break;
    }
    return {};
}

bool IsCurrencyKey(const std::string& key) { return key == "Coin" || key == "Gem" || key == "Energy"; }

}  // namespace

// Adds up amounts, while Count below counts entries: two coin units worth 10 and 25 give a total
// of 35 and a count of 2.
int GrantReport::Total(GrantedUnit::Kind kind) const {
    int sum = 0;
    for (const auto& u : units) sum += u.kind == kind ? u.amount : 0;
    return sum;
}

int GrantReport::Count(GrantedUnit::Kind kind) const {
    int n = 0;
    for (const auto& u : units) n += u.kind == kind ? 1 : 0;
    return n;
}

RewardGranter::RewardGranter(DataController& dc, ItemAmountTables tables) : dc_(dc), tables_(std::move(tables)) {}

// Finds type and level in one of two ways. Features with idFromText parse the id, so it works
// without an item record; the others need the record. An empty result is logged here and counted
// as skipped by the caller.
std::optional<RewardGranter::ItemOf> RewardGranter::Identify(GrantFeature feature, const std::string& itemId) const {
    if (RuleFor(feature, {}).idFromText) {
        if (auto parts = itemid::Parse(itemId)) return ItemOf{parts->ItemTypeID, parts->ItemLevel};
        engine::Log().error("reward \"{}\" is not an item id; the unit is skipped", itemId);
        return std::nullopt;
    }
    const ItemDataBase* record = dc_.GetItemDataBase(itemId);
    if (!record) {
        engine::Log().error("reward \"{}\" has no item record; the unit is skipped", itemId);
        return std::nullopt;
    }
    return ItemOf{record->ItemTypeID, record->ItemLevel};
}

// Asked only for units that are credited as an amount; a queued item needs no entry in the tables.
std::optional<int> RewardGranter::TableAmount(const ItemOf& item, const std::string& itemId) const {
    auto amount = tables_.Amount(item.type, item.level);
    if (!amount) engine::Log().error("reward \"{}\" has no amount for its level {}; the unit is skipped", itemId, item.level);
    return amount;
}

GrantedUnit RewardGranter::Queue(const std::string& itemId, bool refreshBoard) {
    IngameItemData item;
    item.ID = itemId;
    dc_.AddItemInQueue(std::move(item), refreshBoard);
    return {GrantedUnit::Kind::Queued, itemId, 1};
}

// Credits a single unit and adds either one entry to the report or one to its skipped count. The
// id is identified before the queue is considered, so an unknown id is skipped even for a feature
// that queues everything.
void RewardGranter::CreditItemUnit(GrantFeature feature, const std::string& itemId, const GrantContext& context,
                                   GrantReport& report) {
    const ItemRule rule = RuleFor(feature, context);
    auto item = Identify(feature, itemId);
    if (!item) {
        ++report.skipped;
        return;
    }
    const int t = item->type;
    const bool currency = (t == kCoinType || t == kGemType) && !rule.currencyAsItem;
    // A unit is queued unless one of the exceptions claims it for crediting. A slot unit (211)
    // under RelaxCorner has slotAsItem false, so it falls through to the amount; under
    // EventCollect the flag is true and the same unit is queued.
    if (rule.queueEverything || (!currency && t != kEnergyType && !(t == kSlotType && !rule.slotAsItem) &&
                                 !(t == kUnlimitedType && rule.unlimitedAtGrant))) {
        report.units.push_back(Queue(itemId, rule.queueRefreshesBoard));
        return;
    }
    auto amount = TableAmount(*item, itemId);
    if (!amount) {
        ++report.skipped;
        return;
    }
    const int n = *amount;
    switch (t) {
        case kCoinType:
            dc_.SetGold(dc_.Gold() + n);
            FirebaseServiceController::LogEarn("coin", n, rule.coinSource);
            report.units.push_back({GrantedUnit::Kind::Coin, itemId, n});
            break;
        case kGemType:
            dc_.SetGem(dc_.Gem() + n);
            FirebaseServiceController::LogEarn("gem", n, rule.gemSource);
            report.units.push_back({GrantedUnit::Kind::Gem, itemId, n});
            break;
        case kEnergyType:
            dc_.AddEnergy(n, rule.energyUpdatesUi);
            if (!rule.energySource.empty()) FirebaseServiceController::LogEarn("energy", n, rule.energySource);
            report.units.push_back({GrantedUnit::Kind::Energy, itemId, n});
            break;
        case kSlotType: {
            // Slots are credited where they are granted; the board has no use for a slot item.
            GameData& record = dc_.GetGameData();
            // Both counters rise by the same amount, so granted slots also count among the bought
            // ones.
            record.InventorySlot += n;
            record.InventorySlotBought += n;
            FirebaseServiceController::LogEarn("inventorySlot", n, rule.slotSource);
            report.units.push_back({GrantedUnit::Kind::InventorySlot, itemId, n});
            break;
        }
        // Only unlimited energy gets this far: types without a case above were already queued.
        default:  // unlimited energy, credited now so that no popup has to survive for it
            dc_.ActiveInfinityEnergy(n);
            report.units.push_back({GrantedUnit::Kind::UnlimitedEnergy, itemId, n});
            break;
    }
}

// Uses the milestone rule for one unit. That adds at most one entry, so the front is the whole
// result; an empty optional means the unit was skipped. Nothing is saved here.
std::optional<GrantedUnit> RewardGranter::CreditRewardUnit(const std::string& itemId) {
    GrantReport report;
    CreditItemUnit(GrantFeature::Milestone, itemId, {}, report);
    if (report.units.empty()) return std::nullopt;
    return report.units.front();
}

// The amount comes in with the multiplier already applied. The key must be Coin, Gem or Energy,
// since the last branch takes whatever is neither of the first two as energy.
void RewardGranter::CreditCurrency(GrantFeature feature, const KeyValue& entry, int amount, const GrantContext& context,
                                   GrantReport& report) {
    std::string coinSource, gemSource, energySource;
    bool energyUi = false;
    switch (feature) {
        case GrantFeature::OrderCard:
            coinSource = "coin_earn_Task";
            gemSource = "gem_earn_Task";
            energyUi = true;
            break;
        case GrantFeature::FreeGift:
        case GrantFeature::RelaxCorner:
            coinSource = "coin_earn_relax";
            gemSource = "gem_earn_relax";
            energySource = "energy_earn_relax";
            energyUi = true;
            break;
        case GrantFeature::LuckyGift:
            coinSource = gemSource = energySource = context.adPlacement;
            break;
        case GrantFeature::Discovery:
            coinSource = "coin_earn_discovery";
            gemSource = "gem_earn_discovery";
            energySource = "energy_earn_discovery";
            break;
        case GrantFeature::GiftCode:
            coinSource = "coin_earn_gift";
            gemSource = "gem_earn_gift";
            energySource = "energy_earn_gift";
            break;
        case GrantFeature::DailyMission:
            // The mission is part of the source: id 7 logs as gem_earn_dailyMission_7. Coin and
            // energy sources stay empty, so those two are credited without an earn event.
            gemSource = "gem_earn_dailyMission_" + std::to_string(context.missionId);
            break;
        case GrantFeature::Purchase:
            coinSource = "coin_earn_iap";
            gemSource = "gem_earn_iap";
            energySource = "energy_earn_iap";
            break;
        case GrantFeature::EventCollect:
        case GrantFeature::EventRanking: {
            // Taken from the item rule so that currency keys and item units of an event are logged
            // under the same sources.
            const ItemRule rule = RuleFor(feature, context);
            coinSource = rule.coinSource;
            gemSource = rule.gemSource;
            energySource = rule.energySource;
            break;
        }
        case GrantFeature::OrderDetail:
            // The detail claim pays currency keys as amounts too, under its own sources (the
            // board claim accepts them, so orders carry them).
            coinSource = "coin_earn_taskReward";
            gemSource = "gem_earn_taskReward";
            break;
        case GrantFeature::ShopAdOffer:
            coinSource = gemSource = "gem_earn_dailyShop";
            break;
        case GrantFeature::ShopShelf:
        case GrantFeature::ShopQueue:
        case GrantFeature::Milestone:
        case GrantFeature::LevelUp:
            // These lists hold item ids only: a currency key there is a content fault.
            engine::Log().error("reward key \"{}\" is not an item id; skipped", entry.Key);
            ++report.skipped;
            return;
    }
    if (entry.Key == "Coin") {
        // Mission coins grow with the player's level: an entry of 50 at level 8 pays 400. Gems and
        // energy are not scaled.
        const int n = feature == GrantFeature::DailyMission ? amount * dc_.Level() : amount;
        dc_.SetGold(dc_.Gold() + n);
        if (!coinSource.empty()) FirebaseServiceController::LogEarn("coin", n, coinSource);
        report.units.push_back({GrantedUnit::Kind::Coin, entry.Key, n});
    } else if (entry.Key == "Gem") {
        dc_.SetGem(dc_.Gem() + amount);
        FirebaseServiceController::LogEarn("gem", amount, gemSource);
        report.units.push_back({GrantedUnit::Kind::Gem, entry.Key, amount});
    } else {
        dc_.AddEnergy(amount, energyUi);
        if (!energySource.empty()) FirebaseServiceController::LogEarn("energy", amount, energySource);
        report.units.push_back({GrantedUnit::Kind::Energy, entry.Key, amount});
    }
}

// A level-gated task gives an empty report and credits nothing; others are paid as order cards,
// without a save from Grant.
GrantReport RewardGranter::CreditTaskRewards(const GameTask& task) {
    if (task.IsLevelGated()) return {};
    return Grant(GrantFeature::OrderCard, task.Rewards);
}

GrantReport RewardGranter::Grant(GrantFeature feature, const std::vector<KeyValue>& rewards, const GrantContext& context) {
    GrantReport report;
    // A multiplier of zero or less still pays once.
    const int times = std::max(1, context.multiplier);
    for (size_t i = 0; i < rewards.size(); ++i) {
        const KeyValue& entry = rewards[i];
        if (feature == GrantFeature::DailyMission && i > 0) break;  // a mission pays its first entry
        int value = DataController::SafeInt(entry.Value, "reward " + entry.Key);
        if (feature == GrantFeature::EventCollect || feature == GrantFeature::EventRanking) {
            // Event lists come from remote texts: nothing is taken away, and no entry loops long.
            if (value <= 0) {
                engine::Log().warn("event reward {} has amount {}; skipped", entry.Key, value);
                ++report.skipped;
                continue;
            }
            // The cap limits the loop below, which runs once per unit, and applies before the
            // multiplier. Currency is credited in a single step, so it needs no cap.
            if (!IsCurrencyKey(entry.Key) && value > kMaxEventItemUnits) {
                engine::Log().warn("event reward {} x{} is capped at {}", entry.Key, value, kMaxEventItemUnits);
                value = kMaxEventItemUnits;
            }
        }
        if (IsCurrencyKey(entry.Key)) {
            CreditCurrency(feature, entry, value * times, context, report);
            continue;
        }
        if (feature == GrantFeature::DailyMission) {
            engine::Log().error("daily mission reward '{}' is not a currency; skipped", entry.Key);
            ++report.skipped;
            continue;
        }
        // A value of 2 with multiplier 3 makes six separate units, each with its own report entry
        // or skip. A value of zero or less makes none.
        for (int u = 0; u < value * times; ++u) CreditItemUnit(feature, entry.Key, context, report);
    }
    // Saving happens once, after the whole list, so a long list does not write repeatedly.
    // Features that reach the default, such as OrderCard, Purchase and the shop and event lists,
    // get no SaveData call here, so their callers must not count on one.
    switch (feature) {
        case GrantFeature::OrderDetail:
        case GrantFeature::DailyMission:
        case GrantFeature::FreeGift:
        case GrantFeature::RelaxCorner:
        case GrantFeature::LuckyGift:
            dc_.SaveData(false);
            break;
        case GrantFeature::GiftCode:
            dc_.SaveData(true);
            break;
        default:
            break;
    }
    return report;
}

}  // namespace game
