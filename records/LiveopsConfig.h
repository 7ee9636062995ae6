/*
 * Holds the settings of the live events as plain records and maps each to its JSON keys.
 * LiveopsConfig carries the on and off switches, while the collect and achievement records carry
 * their own numbers. Both event records share RewardsThreshold, so a change to that type alters
 * the text form of both.
 */
#pragma once
// The live-operations texts: event switches, the collect event and the achievement event.
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <vector>

namespace game {

class LiveopsConfig {
public:
    // All four switches start on, so a default-built config has these events enabled.
    bool Ranking = true;
    bool Collect = true;
    bool Achievement = true;
    bool Rush = true;
};

class RewardsThreshold {
public:
    int Point = 0;
    // Numbers in a reward are decimal text, and reading one through GetValueToInt throws when it
    // does not parse.
    std::vector<KeyValue> Rewards;
};

class EventCollectConfig {
public:
    float SpawnPercent = 0;
    float MergePercent = 0;
    // Stays in the order given, as nothing in this record sorts it by Point.
    std::vector<RewardsThreshold> RewardThresholds;
};

class EventAchievementMission {
public:
    int ID = 0;  // 1..8
    int Count = 0;
    int Reward = 0;
};

class EventAchievementConfig {
public:
    std::vector<EventAchievementMission> Missions;
    // Separate from the collect event's list, though the element type and JSON key are the same.
    std::vector<RewardsThreshold> RewardThresholds;
};

template <>
struct JsonFields<LiveopsConfig> {
    using T = LiveopsConfig;
    static constexpr auto list = std::make_tuple(Field("Ranking", &T::Ranking), Field("Collect", &T::Collect),
                                                 Field("Achievement", &T::Achievement), Field("Rush", &T::Rush));
};
template <>
struct JsonFields<RewardsThreshold> {
    static constexpr auto list =
        std::make_tuple(Field("Point", &RewardsThreshold::Point), Field("Rewards", &RewardsThreshold::Rewards));
};
template <>
struct JsonFields<EventCollectConfig> {
    using T = EventCollectConfig;
    static constexpr auto list = std::make_tuple(Field("SpawnPercent", &T::SpawnPercent),
                                                 Field("MergePercent", &T::MergePercent),
                                                 Field("RewardThresholds", &T::RewardThresholds));
};
template <>
struct JsonFields<EventAchievementMission> {
    using T = EventAchievementMission;
    static constexpr auto list = std::make_tuple(Field("ID", &T::ID), Field("Count", &T::Count), Field("Reward", &T::Reward));
};
template <>
struct JsonFields<EventAchievementConfig> {
    static constexpr auto list = std::make_tuple(Field("Missions", &EventAchievementConfig::Missions),
                                                 Field("RewardThresholds", &EventAchievementConfig::RewardThresholds));
};

}  // namespace game
