#pragma once
// The live-event progress saved inside the player record.
#include "records/JsonCodec.h"
#include "records/KeyValue.h"

#include <string>
#include <vector>

namespace game {

class LiveopsData {
public:
    double TimeStamp = 0;
    bool IsShowLBTut = false;
    bool IsShowRushTut = false;
    bool IsShowCollectTut = false;
    bool IsShowAchievementTut = false;
    int LBPoint = 0;
    int LBTop = 0;
    bool IsEndRush = false;
    int CollectPoint = 0;
    int CollectThreshold = 0;
    std::vector<KeyValue> ListAchievement;
    int AchievementPoint = 0;
    int AchievementThreshold = 0;
    double LBEndTime = 0;
    double CollectEndTime = 0;
    double AchievementEndTime = 0;
    // A ranking end claim sent to the backend and not yet booked here: the finished event, its
    // reward text and rank. Kept across a kill, so a reward the backend paid is credited once.
    std::string RankingClaimId;
    std::string RankingClaimReward;
    int RankingClaimTop = 0;
};

template <>
struct JsonFields<LiveopsData> {
    using T = LiveopsData;
    static constexpr auto list = std::make_tuple(
        Field("TimeStamp", &T::TimeStamp), Field("IsShowLBTut", &T::IsShowLBTut), Field("IsShowRushTut", &T::IsShowRushTut),
        Field("IsShowCollectTut", &T::IsShowCollectTut), Field("IsShowAchievementTut", &T::IsShowAchievementTut),
        Field("LBPoint", &T::LBPoint), Field("LBTop", &T::LBTop), Field("IsEndRush", &T::IsEndRush),
        Field("CollectPoint", &T::CollectPoint), Field("CollectThreshold", &T::CollectThreshold),
        Field("ListAchievement", &T::ListAchievement), Field("AchievementPoint", &T::AchievementPoint),
        Field("AchievementThreshold", &T::AchievementThreshold), Field("LBEndTime", &T::LBEndTime),
        Field("CollectEndTime", &T::CollectEndTime), Field("AchievementEndTime", &T::AchievementEndTime),
        Field("RankingClaimId", &T::RankingClaimId), Field("RankingClaimReward", &T::RankingClaimReward),
        Field("RankingClaimTop", &T::RankingClaimTop));
};

}  // namespace game
