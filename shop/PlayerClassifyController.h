#pragma once
// The player's class 0..6: classes 4 to 6 by the money spent in the store, classes 0 to 3 by level
// for players below the lowest money threshold. The class chooses the advert placement settings and
// the interstitial thresholds. Thresholds and per-class tables come from "Player_Classify_Data".
#include "records/PlayerClassifyData.h"

#include <set>
#include <string>

namespace game {

class PlayerClassifyController {
public:
    // A settings-store float: money spent that the game has not counted yet; folded into the record.
    static constexpr const char* TOTAL_IAP_SPENDED = "total_spended";

    static PlayerClassifyController& Instance();

    // Reads "Player_Classify_Data" (the remote text, else the built-in one).
    void LoadData();
    void SetData(PlayerClassifyData data);
    const PlayerClassifyData& data() const { return playerClassifyData; }

    // Computed afresh on every call, from the record's level and money spent.
    int GetPlayerClassifyLevel();
    AdsSettings GetAdsSettings();
    AdsFullCondition GetAdsFullCondition();
    int GetPlayerType() { return GetPlayerClassifyLevel() + 1; }

    // The class for a level and money total, with this configuration (no fold-in).
    int ClassFor(int level, double totalIap) const;

private:
    // Money stored under "total_spended" joins the record's total; the record is saved at once, and
    // only a saved total clears the setting, so the money is counted exactly once.
    void FoldInSpending();
    template <class T>
    T ForClass(const std::vector<T>& perClass, int playerClass, const char* what);

    PlayerClassifyData playerClassifyData;
    std::set<std::string> reported_;  // configuration faults already logged
};

}  // namespace game
