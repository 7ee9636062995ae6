#pragma once
// The order records: a main order ("task_data") and a timed daily order ("DailyTask").
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <string>
#include <vector>

namespace game {

class GameTask {
public:
    std::string TaskID;
    int TaskType = 0;  // 4 and 5: level-gated
    std::vector<KeyValue> UnlockRequirements;
    std::vector<KeyValue> CompleteCondition;
    std::string FunitureID;
    std::vector<KeyValue> Rewards;
    int BoardConfig = 0;

    bool IsLevelGated() const { return TaskType == 4 || TaskType == 5; }
    // The Value of the last key-"2" requirement, or 0 when there is none.
    int GetRequiredLevel() const;
};

class DailyGameTask {
public:
    game::GameTask GameTask;
    int ItemType = 0;  // group key
    int LevelUnlock = 0;
    int SetNo = 0;     // difficulty set 1..12
    int TimeLimit = 0; // seconds
};

template <>
struct JsonFields<GameTask> {
    using T = GameTask;
    static constexpr auto list = std::make_tuple(
        Field("TaskID", &T::TaskID), Field("TaskType", &T::TaskType), Field("UnlockRequirements", &T::UnlockRequirements),
        Field("CompleteCondition", &T::CompleteCondition), Field("FunitureID", &T::FunitureID),
        Field("Rewards", &T::Rewards), Field("BoardConfig", &T::BoardConfig));
};
template <>
struct JsonFields<DailyGameTask> {
    using T = DailyGameTask;
    static constexpr auto list =
        std::make_tuple(Field("GameTask", &T::GameTask), Field("ItemType", &T::ItemType),
                        Field("LevelUnlock", &T::LevelUnlock), Field("SetNo", &T::SetNo), Field("TimeLimit", &T::TimeLimit));
};

}  // namespace game
