#pragma once
// The discovery popup: the first time a listed item is made, it presents the item and pays the
// reward of the item's level (a reward popup with the item above its rows).
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace game {

class DiscoveryRewardsPanel : public engine::Component {
public:
    static constexpr const char* kTemplate = "DiscoveryRewardsTemplate";
    static constexpr const char* kSound = "sfx_lv_up_available";

    engine::Handle<engine::ui::Text> txtItemName, txtItemDes;
    engine::Handle<engine::ui::Image> imgIcon;

    // Opens the popup for a new item and credits its level's reward.
    static DiscoveryRewardsPanel* Show(const std::string& itemId, int level);
    void SetUpData(const std::string& itemId, int level);
};

void RegisterDiscoveryRewardsPanel();

}  // namespace game
