/*
 * Describes how players are classed and which ad limits go with each class. PlayerClassifyData is
 * the root: it holds the thresholds and two lists kept per class. Each AdsSettings entry wraps the
 * list of ad placements for one class, whereas AdsFullCondition is a flat record. The JsonFields
 * specialisations nest in the same way.
 */
#pragma once
// "Player_Classify_Data": class thresholds and, per class 0..6, the ad placement settings and the
// interstitial thresholds.
#include "records/JsonCodec.h"
#include "records/ContentIds.h"

#include <string>
#include <vector>

namespace game {

class AdsSetting {
public:
    std::string adsName = "default";
    int adsQuota = 1;
    int adsCooldown = 1800;

    // Needed beside the three-argument constructor, which would otherwise suppress the implicit
    // default one.
    AdsSetting() = default;
    AdsSetting(std::string name, int quota, int cooldown) : adsName(std::move(name)), adsQuota(quota), adsCooldown(cooldown) {}
};

// Wraps the list in an object of its own, so each class appears in JSON as an object with the key
// "adsSettings" and not as a bare array.
class AdsSettings {
public:
    std::vector<AdsSetting> adsSettings;
};

class AdsFullCondition {
public:
    std::string Task_ID = content::kOrder0_1_1;
    int ToMapCount = 1000;
    int DoneTaskCount = 1000;
    int DoneLevelCount = 1000;
    int DecorCount = 1;
    int TimeCheck = 300;
};

class PlayerClassifyData {
public:
    // Classes run from 0 to 6; this constant does not size the lists below.
    static constexpr int kClassCount = 7;

    std::vector<float> moneyThreshold{0.99f, 9.99f, 19.99f};
    std::vector<int> LevelThresholds{7, 15, 21};
    // Starts empty, as does adsFullConditions, so check the size before indexing by class.
    std::vector<AdsSettings> adsSettingsCollection;
    std::vector<AdsFullCondition> adsFullConditions;
    int LevelBannerAds = 0;
};

template <>
struct JsonFields<AdsSetting> {
    using T = AdsSetting;
    static constexpr auto list =
        std::make_tuple(Field("adsName", &T::adsName), Field("adsQuota", &T::adsQuota), Field("adsCooldown", &T::adsCooldown));
};
template <>
struct JsonFields<AdsSettings> {
    static constexpr auto list = std::make_tuple(Field("adsSettings", &AdsSettings::adsSettings));
};
template <>
struct JsonFields<AdsFullCondition> {
    using T = AdsFullCondition;
    static constexpr auto list = std::make_tuple(Field("Task_ID", &T::Task_ID), Field("ToMapCount", &T::ToMapCount),
                                                 Field("DoneTaskCount", &T::DoneTaskCount),
                                                 Field("DoneLevelCount", &T::DoneLevelCount),
                                                 Field("DecorCount", &T::DecorCount), Field("TimeCheck", &T::TimeCheck));
};
template <>
struct JsonFields<PlayerClassifyData> {
    using T = PlayerClassifyData;
    static constexpr auto list = std::make_tuple(
        Field("moneyThreshold", &T::moneyThreshold), Field("LevelThresholds", &T::LevelThresholds),
        Field("adsSettingsCollection", &T::adsSettingsCollection), Field("adsFullConditions", &T::adsFullConditions),
        Field("LevelBannerAds", &T::LevelBannerAds));
};

}  // namespace game
