#pragma once
// The room's panels service as far as the game has the panels: the top bar (its flights, the level
// panel and the shop behind it, the fourth cloud), the reward popup and the advertising facade. The
// rest keeps the do-nothing defaults until its owner adds it here.
#include "foundation/services/RoomServices.h"

namespace game {

class RoomPanels : public IRoomPanels {
public:
    void SpawnRewardPanel(const std::vector<std::pair<std::string, std::string>>& items) override;
    void OpenLevelPanel() override;
    void OpenShop(const std::string& region) override;
    void HideCloud3() override;
    bool SpawnEarnGoldEffect(engine::Vec2 from, int amount) override;
    bool SpawnEarnRubyEffect(engine::Vec2 from, int amount) override;
    bool SpawnEarnEnergyEffect(engine::Vec2 from, int amount) override;
    bool IsRewardVideoAdsReady() override;
};

}  // namespace game
