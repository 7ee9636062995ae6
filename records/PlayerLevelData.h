/*
 * Holds the content records for player levels and milestones and decides whether a player's level
 * opens a milestone.
 */
#pragma once
// One player level ("Level_Data") and one day milestone ("Milestones_Data").
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class PlayerLevelData {
public:
    int Level = 0;
    int Exp = 0;
    // Test for presence before reading; an absent list is not the same as an empty one.
    std::optional<std::vector<KeyValue>> Rewards;       // absent when the text omits it
    std::optional<std::vector<std::string>> TaskRequire;  // absent when the text omits it
    std::string FunitureID;
    std::string StoryID;
    std::string IconID;
};

class MilestonesData {
public:
    int ID = 0;
    int Exp = 0;
    std::vector<KeyValue> Rewards;
    // CanClaim needs the level to exceed the highest entry; duplicates and order do not matter.
    std::vector<int> LevelRequire;
    std::string IconID;

    // Every required level is below `level`.
    bool CanClaim(int level) const {
        // The test is strict: with {3, 5}, level 5 fails because 5 is not below 5, and level 6
        // passes.
        for (int v : LevelRequire)
            if (!(v < level)) return false;
        // An empty LevelRequire comes straight here, so such a milestone is open at any level.
        return true;
    }
};

template <>
struct JsonFields<PlayerLevelData> {
    using T = PlayerLevelData;
    static constexpr auto list =
        std::make_tuple(Field("Level", &T::Level), Field("Exp", &T::Exp), Field("Rewards", &T::Rewards),
                        Field("TaskRequire", &T::TaskRequire), Field("FunitureID", &T::FunitureID),
                        Field("StoryID", &T::StoryID), Field("IconID", &T::IconID));
};
template <>
struct JsonFields<MilestonesData> {
    using T = MilestonesData;
    static constexpr auto list = std::make_tuple(Field("ID", &T::ID), Field("Exp", &T::Exp), Field("Rewards", &T::Rewards),
                                                 Field("LevelRequire", &T::LevelRequire), Field("IconID", &T::IconID));
};

}  // namespace game
