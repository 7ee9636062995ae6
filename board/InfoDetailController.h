#pragma once
// The info bar under the board: the selected item's id, level and state, and the actions that
// need no shop or advert (open a chest, use a consumable).
#include "records/IngameItemData.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace game {

class InfoDetailController : public engine::Component {
public:
    static InfoDetailController* Instance();

    engine::Handle<engine::ui::Text> txtName;
    engine::Handle<engine::ui::Text> txtState;
    engine::Handle<engine::GameObject> btnOpen;
    engine::Handle<engine::GameObject> btnUse;

    // The bar for a record (an empty instance id clears it).
    void SetUpData(const IngameItemData& record);
    void ReSetUpData();
    void Clear();
    const std::string& shownInstance() const { return instance_; }

    void OnBtnBtnOpenChestClick();
    void OnBtnUseType4Click();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    IngameItemData* Shown();
    std::string instance_;
    double refreshAt_ = 0;
};

}  // namespace game
