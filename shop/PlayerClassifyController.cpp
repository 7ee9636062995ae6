/*
 * Sorts the player into a class from money spent and level, then uses the class as an index into
 * per-class advert tables. A query first moves spending parked in the settings store into the save
 * record, then computes the class and picks the table entry, so the answer follows the current
 * record. LoadData or SetData supplies the thresholds and tables. A table too short for the class
 * is tolerated and logged once per table and class.
 */
#include "shop/PlayerClassifyController.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/ConfigLoader.h"
#include "foundation/DataController.h"

#include <fmt/format.h>

namespace game {

PlayerClassifyController& PlayerClassifyController::Instance() {
    static PlayerClassifyController instance;
    return instance;
}

void PlayerClassifyController::LoadData() { SetData(LoadConfig<PlayerClassifyData>("Player_Classify_Data")); }

void PlayerClassifyController::SetData(PlayerClassifyData data) {
    // Thresholds are read from the highest down; three of each are needed.
    const PlayerClassifyData defaults;
    if (data.moneyThreshold.size() < 3) {
        engine::Log().error("Player_Classify_Data: moneyThreshold holds {} values, not 3; the defaults are used",
                            data.moneyThreshold.size());
        data.moneyThreshold = defaults.moneyThreshold;
    }
    if (data.LevelThresholds.size() < 3) {
        engine::Log().error("Player_Classify_Data: LevelThresholds holds {} values, not 3; the defaults are used",
                            data.LevelThresholds.size());
        data.LevelThresholds = defaults.LevelThresholds;
    }
    playerClassifyData = std::move(data);
    // Forgetting the old entries lets a short table in the new configuration be logged again.
    reported_.clear();
}

// Money is tested before level, so level counts only below money[0]. Limits are inclusive and
// assumed ascending: with money limits 5, 20, 50 and level limits 10, 30, 60, a total of 20 gives
// class 5 whatever the level, while a total of 0 at level 30 gives class 2.
int PlayerClassifyController::ClassFor(int level, double totalIap) const {
    const auto& money = playerClassifyData.moneyThreshold;
    const auto& levels = playerClassifyData.LevelThresholds;
    if (totalIap >= money[2]) return 6;
    if (totalIap >= money[1]) return 5;
    if (totalIap >= money[0]) return 4;
    if (level >= levels[2]) return 3;
    if (level >= levels[1]) return 2;
    if (level >= levels[0]) return 1;
    return 0;
}

void PlayerClassifyController::FoldInSpending() {
    auto& settings = engine::Settings::Instance();
    const double pending = settings.GetDouble(TOTAL_IAP_SPENDED, 0.0);
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(pending > 0)) return;
    auto* dc = DataController::Instance();
    if (!dc || !dc->isInitData) return;  // the save is not loaded yet: a save now would overwrite it
    const float before = dc->Total_IAP();
    // The total changes before the save so that the save contains it. If the save fails the old
    // value returns, or the next call would add the same amount twice.
    dc->SetTotal_IAP(static_cast<float>(before + pending));
    if (!dc->SaveData(false)) {
        // Not on disk: keep the money in the setting and try again at the next call.
        dc->SetTotal_IAP(before);
        engine::Log().error("player class: spending of {} not folded in, the save failed", pending);
        return;
    }
    settings.SetFloat(TOTAL_IAP_SPENDED, 0.0);
    settings.Save();
}

int PlayerClassifyController::GetPlayerClassifyLevel() {
    FoldInSpending();
    auto* dc = DataController::Instance();
    if (!dc) return ClassFor(0, 0.0);
    return ClassFor(dc->Level(), dc->Total_IAP());
}

template <class T>
T PlayerClassifyController::ForClass(const std::vector<T>& perClass, int playerClass, const char* what) {
    // ClassFor does not go below 0, so only the upper end needs a check. With four entries, class
    // 6 gets entry 3.
    if (playerClass < static_cast<int>(perClass.size())) return perClass[static_cast<size_t>(playerClass)];
    const std::string fault = fmt::format("{}:{}", what, playerClass);
    if (reported_.insert(fault).second)
        engine::Log().error("Player_Classify_Data: {} holds {} entries, class {} {}", what, perClass.size(), playerClass,
                            perClass.empty() ? "gets the defaults" : "uses the last entry");
    return perClass.empty() ? T{} : perClass.back();
}

AdsSettings PlayerClassifyController::GetAdsSettings() {
    return ForClass(playerClassifyData.adsSettingsCollection, GetPlayerClassifyLevel(), "adsSettingsCollection");
}

AdsFullCondition PlayerClassifyController::GetAdsFullCondition() {
    return ForClass(playerClassifyData.adsFullConditions, GetPlayerClassifyLevel(), "adsFullConditions");
}

}  // namespace game
