#pragma once
// One configured daily mission ("DailyMissions") and one discovery reward ("DiscoveryRewards").
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <vector>

namespace game {

class DailyMissionsData {
public:
    int ID = 0;  // 1..10
    std::vector<KeyValue> Rewards;  // only the first entry is used
    int Count = 0;
};

class DiscoveryReward {
public:
    int Level = 0;
    std::vector<KeyValue> Rewards;
};

template <>
struct JsonFields<DailyMissionsData> {
    using T = DailyMissionsData;
    static constexpr auto list = std::make_tuple(Field("ID", &T::ID), Field("Rewards", &T::Rewards), Field("Count", &T::Count));
};
template <>
struct JsonFields<DiscoveryReward> {
    static constexpr auto list =
        std::make_tuple(Field("Level", &DiscoveryReward::Level), Field("Rewards", &DiscoveryReward::Rewards));
};

}  // namespace game
