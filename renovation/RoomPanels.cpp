/*
 * Passes the room's panel requests on to the top bar, the reward popup and the advertising
 * service; the bar is looked up on each call, so a bar request made while there is none does
 * nothing.
 */
#include "renovation/RoomPanels.h"

#include "foundation/TopBarController.h"
#include "foundation/services/Services.h"
#include "progression/RewardPanelController.h"
#include "records/Pack.h"

namespace game {

// Entries go into the pack in list order, and a repeated id stays a separate entry.
void RoomPanels::SpawnRewardPanel(const std::vector<std::pair<std::string, std::string>>& items) {
    Pack pack;
    for (const auto& [id, count] : items) pack.Items.emplace_back(id, count);
    RewardPanelController::Spawn(RewardPanelController::kTemplate, pack);
}

void RoomPanels::OpenLevelPanel() {
    if (auto* bar = TopBarController::Find()) bar->OnClickLevelBtn();
}

void RoomPanels::OpenShop(const std::string& region) {
    if (auto* bar = TopBarController::Find()) bar->OnClickOpenShop(region);
}

void RoomPanels::HideCloud3() {
    if (auto* bar = TopBarController::Find()) bar->HideCloud3();
}

// False tells the caller that no bar was there to start the flight; the ruby and energy versions
// answer the same way.
bool RoomPanels::SpawnEarnGoldEffect(engine::Vec2 from, int amount) {
    auto* bar = TopBarController::Find();
    if (bar) bar->SpawnEarnGoldEffect(from, amount);
    return bar != nullptr;
}

bool RoomPanels::SpawnEarnRubyEffect(engine::Vec2 from, int amount) {
    auto* bar = TopBarController::Find();
    if (bar) bar->SpawnEarnRubyEffect(from, amount);
    return bar != nullptr;
}

bool RoomPanels::SpawnEarnEnergyEffect(engine::Vec2 from, int amount) {
    auto* bar = TopBarController::Find();
    if (bar) bar->SpawnEarnEnergyEffect(from, amount);
    return bar != nullptr;
}

bool RoomPanels::IsRewardVideoAdsReady() { return Services::Get().ads().IsRewardVideoAdsReady(); }

}  // namespace game
