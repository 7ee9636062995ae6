/*
 * Holds the bubble settings as plain values and lists, and ties each member to a JSON key of the
 * same name. Nothing is computed or checked here, so code that indexes a list must test its length
 * first.
 */
#pragma once
// "Double_Bubble_Config": bubble chances and the after-merge bonus settings.
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <string>
#include <vector>

namespace game {

class DoubleBubbleConfig {
public:
    int UnlockLevelID = 0;
    std::vector<std::string> NoneDropBubble;
    // ItemType 1 reads entry 0 and ItemType 3 reads entry 2; an ItemType of 0 has no entry.
    std::vector<int> BasePercent;  // indexed by ItemType - 1
    std::vector<int> PerLevel;
    std::vector<int> Max;
    int Change209_4_1_Percent = 0;
    int LuckyGiftPercent = 0;
    int MainTaskRequiredPercent = 0;
    int MainTaskRequiredItemTypeIDPercent = 0;
    std::vector<int> GemBonus;
    std::vector<int> GemBonusMax;
    int MaxDoubleBubble = 0;
    // A list rather than a map, so order is kept and a key may occur more than once.
    std::vector<KeyValue> LinkedItemTypeID;
    std::vector<int> ItemPackMilestone;
};

template <>
struct JsonFields<DoubleBubbleConfig> {
    using T = DoubleBubbleConfig;
    // A new member needs its own Field here as well, or it stays outside the JSON mapping.
    static constexpr auto list = std::make_tuple(
        Field("UnlockLevelID", &T::UnlockLevelID), Field("NoneDropBubble", &T::NoneDropBubble),
        Field("BasePercent", &T::BasePercent), Field("PerLevel", &T::PerLevel), Field("Max", &T::Max),
        Field("Change209_4_1_Percent", &T::Change209_4_1_Percent), Field("LuckyGiftPercent", &T::LuckyGiftPercent),
        Field("MainTaskRequiredPercent", &T::MainTaskRequiredPercent),
        Field("MainTaskRequiredItemTypeIDPercent", &T::MainTaskRequiredItemTypeIDPercent),
        Field("GemBonus", &T::GemBonus), Field("GemBonusMax", &T::GemBonusMax),
        Field("MaxDoubleBubble", &T::MaxDoubleBubble), Field("LinkedItemTypeID", &T::LinkedItemTypeID),
        Field("ItemPackMilestone", &T::ItemPackMilestone));
};

}  // namespace game
