/*
 * Models the configuration as three nested levels, a config that holds typed groups that hold
 * gifts, and keeps a player's standing for one gift in a separate flat record. The field tables at
 * the end cover all four types, since the nested lists need a mapping for their element types too.
 */
#pragma once
// Free gifts: the configuration "free_gift_data" and the saved state of one gift.
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <string>
#include <vector>

namespace game {

class FreeGift {
public:
    KeyValue Reward;
    std::string Description;
    int Progress = 0;  // ads per claim
    int Quota = 0;     // claims per day
};

class FreeGifts {
public:
    int Type = 0;
    std::vector<FreeGift> Items;
};

class FreeGiftConfig {
public:
    // A default-built config already has these thresholds, but no gift groups.
    std::vector<int> LevelThresholds{7, 9};
    std::vector<float> IAPThresholds{5.99f};
    // The type is qualified because the member has the same name, which would otherwise change
    // meaning within the class.
    std::vector<game::FreeGifts> FreeGifts;
};

class FreeGiftData {
public:
    int ID = 0;
    // Part of the saved state, unlike the configured FreeGift::Progress of the same name.
    int Progress = 0;
    int Quota = 0;

    // Spelled out because the constructor below suppresses the implicit default one.
    FreeGiftData() = default;
    FreeGiftData(int id, int progress, int quota) : ID(id), Progress(progress), Quota(quota) {}
};

template <>
struct JsonFields<FreeGift> {
    using T = FreeGift;
    static constexpr auto list = std::make_tuple(Field("Reward", &T::Reward), Field("Description", &T::Description),
                                                 Field("Progress", &T::Progress), Field("Quota", &T::Quota));
};
template <>
struct JsonFields<FreeGifts> {
    static constexpr auto list = std::make_tuple(Field("Type", &FreeGifts::Type), Field("Items", &FreeGifts::Items));
};
template <>
struct JsonFields<FreeGiftConfig> {
    using T = FreeGiftConfig;
    static constexpr auto list = std::make_tuple(Field("LevelThresholds", &T::LevelThresholds),
                                                 Field("IAPThresholds", &T::IAPThresholds), Field("FreeGifts", &T::FreeGifts));
};
template <>
struct JsonFields<FreeGiftData> {
    using T = FreeGiftData;
    static constexpr auto list =
        std::make_tuple(Field("ID", &T::ID), Field("Progress", &T::Progress), Field("Quota", &T::Quota));
};

}  // namespace game
