/*
 * Creates a popup from a template, fills in the item's name, description and icon, and passes the
 * reward list of the item's level to the RewardPanelController on the same object. Show does it
 * all in one call, running SetUpData before it returns the panel. DataController supplies the
 * reward and makes the save that ends the set-up.
 */
#include "progression/DiscoveryRewardsPanel.h"

#include "engine/Localization.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/RewardPanelController.h"

namespace game {

DiscoveryRewardsPanel* DiscoveryRewardsPanel::Show(const std::string& itemId, int level) {
    engine::GameObject* go = engine::Templates::Instantiate(kTemplate);
    auto* panel = go ? go->GetComponentInChildren<DiscoveryRewardsPanel>() : nullptr;
    if (panel) panel->SetUpData(itemId, level);
    return panel;
}

void DiscoveryRewardsPanel::SetUpData(const std::string& itemId, int level) {
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(kSound);
    if (auto* t = txtItemName.Get()) t->text = engine::Localization::GetText("name_" + itemId, itemId);
    if (auto* t = txtItemDes.Get()) t->text = engine::Localization::GetText("Info_" + itemId, "");
    if (auto* icon = imgIcon.Get()) {
        const std::string name = ItemDoneTaskController::IconName(itemId);
        icon->sprite = engine::Sprites::IsValidName(name) ? name : std::string();
    }
    auto* dc = DataController::Instance();
    auto* popup = gameObject().GetComponent<RewardPanelController>();
    // The texts and icon are already set by now, so without a data controller or reward popup the
    // item still shows, but no reward is passed on and nothing is saved.
    if (!dc || !popup) return;
    const auto reward = dc->GetDiscoveryReward(level);
    // A level with no reward passes an empty list instead of stopping, so the save below still
    // runs.
    popup->SetUpData(reward ? reward->Rewards : std::vector<KeyValue>{});
    // The discovered id and its reward are kept together: a kill cannot pay it twice or lose it.
    dc->SaveData(false);
}

void RegisterDiscoveryRewardsPanel() {
    using P = DiscoveryRewardsPanel;
    engine::Templates::Register<P>("DiscoveryRewardsPanel")
        .Field("txtItemName", &P::txtItemName)
        .Field("txtItemDes", &P::txtItemDes)
        .Field("imgIcon", &P::imgIcon);
}

}  // namespace game
