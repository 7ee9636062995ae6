/*
 * Describes one kind of item as loaded from content and derives its drop capacity, bubble chance
 * and place in a merge chain from plain fields. The fields carry no checks of their own, so the
 * derived methods absorb odd numbers: products saturate, and a type without a bubble rule gets 0.
 * JsonFields at the end ties the fields to their JSON keys, and the itemid constants give the
 * rules names for ids and families.
 */
#pragma once
// The read-only database record of one item kind ("Item_Data").
#include "records/ContentIds.h"
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <climits>
#include <string>
#include <vector>

namespace game {

// A declaration is enough because the class is only passed by reference here; the .cpp includes
// the full type.
class DoubleBubbleConfig;

// Ids with a fixed meaning in the rules.
namespace itemid {
inline constexpr const char* kUnknownReplacement = content::kUnknownReplacement;
inline constexpr const char* kBurstBubble = content::kBurstBubble;
inline constexpr const char* kVanish = "999_999_999";  // a marker of DropItemLastID, no item
inline constexpr const char* kLuckyBubble = content::kLuckyBubble;
inline constexpr const char* kSwitchToBoard1 = content::kSwitchToBoard1;
inline constexpr const char* kSwitchToBoard0 = content::kSwitchToBoard0;
inline constexpr const char* kTimeSkip = content::kTimeSkip;
inline constexpr int kEnergyFamily = content::kEnergyFamily;
inline constexpr int kCoinFamily = content::kCoinFamily;
inline constexpr int kGemFamily = content::kGemFamily;
inline constexpr int kTimeSkipFamily = content::kTimeSkipFamily;
inline constexpr int kUnlimitedEnergyFamily = content::kUnlimitedEnergyFamily;
inline constexpr int kInventorySlotFamily = content::kInventorySlotFamily;
inline constexpr int kNeverInBubbleFamily = content::kNeverInBubbleFamily;
}  // namespace itemid

class ItemDataBase {
public:
    std::string ID;
    // Selects the bubble rule: types 1 and 2 grow with ItemLevel up to a cap, 3 and 4 use a flat
    // percentage, others get 0. With base 5, 2 per level and cap 12, a type 1 item of level 4 that
    // a task condition contains gets min(12, 5 + 8) = 12.
    int ItemType = 0;
    int ItemLevel = 0;
    // The first number of an item id, with ItemType the second, as 204 and 4 in "204_4_3".
    int ItemTypeID = 0;
    int Rarity = 0;
    int Cost = 0;
    std::string MergeID;
    std::string IconID;
    int SellPrice = 0;
    int SubType = 0;
    std::vector<KeyValue> SubTypeDrop;
    std::vector<KeyValue> SubTypeDropPoint;
    int MaxStackSubType = 0;
    int DropPerStackSubType = 0;
    int SubTypeRecharge = 0;
    std::vector<KeyValue> DropItem;
    std::vector<KeyValue> DropItemPoint;
    int NumberDropPerStack = 0;
    int MaxStack = 0;
    int StackRecharge = 0;
    int SpeedUpCost = 0;
    std::string DropItemLastID;
    int BoardConfig = 0;

    // Products of two content numbers, held at the int range instead of overflowing.
    int MaxItemCanDrop() const { return SaturatedProduct(NumberDropPerStack, MaxStack); }
    int MaxSubTypeCanDrop() const { return SaturatedProduct(MaxStackSubType, DropPerStackSubType); }
    static int SaturatedProduct(int a, int b) {
        // One factor is widened before multiplying, since an int product could overflow, which is
        // undefined. 100000 * 100000 becomes 10000000000 and is then cut to INT_MAX.
        const long long p = static_cast<long long>(a) * b;
        return p > INT_MAX ? INT_MAX : p < INT_MIN ? INT_MIN : static_cast<int>(p);
    }
    bool CanDropItem() const { return ItemType == 2 || ItemType == 3 || ItemType == 5 || ItemType == 7; }
    // Bubble chance in percent of this kind; list entries the configuration lacks count as 0.
    int GetDropDoubleBubblePercent(bool isTaskConditionContainItem, const DoubleBubbleConfig& config) const;
    // "" and "0" mark the last level of a chain.
    bool IsChainEnd() const { return MergeID.empty() || MergeID == "0"; }
};

template <>
struct JsonFields<ItemDataBase> {
    using T = ItemDataBase;
    // A member missing from this list is neither written to JSON nor read from it.
    static constexpr auto list = std::make_tuple(
        Field("ID", &T::ID), Field("ItemType", &T::ItemType), Field("ItemLevel", &T::ItemLevel),
        Field("ItemTypeID", &T::ItemTypeID), Field("Rarity", &T::Rarity), Field("Cost", &T::Cost),
        Field("MergeID", &T::MergeID), Field("IconID", &T::IconID), Field("SellPrice", &T::SellPrice),
        Field("SubType", &T::SubType), Field("SubTypeDrop", &T::SubTypeDrop),
        Field("SubTypeDropPoint", &T::SubTypeDropPoint), Field("MaxStackSubType", &T::MaxStackSubType),
        Field("DropPerStackSubType", &T::DropPerStackSubType), Field("SubTypeRecharge", &T::SubTypeRecharge),
        Field("DropItem", &T::DropItem), Field("DropItemPoint", &T::DropItemPoint),
        Field("NumberDropPerStack", &T::NumberDropPerStack), Field("MaxStack", &T::MaxStack),
        Field("StackRecharge", &T::StackRecharge), Field("SpeedUpCost", &T::SpeedUpCost),
        Field("DropItemLastID", &T::DropItemLastID), Field("BoardConfig", &T::BoardConfig));
};

}  // namespace game
