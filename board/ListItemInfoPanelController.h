#pragma once
// The item-chain panel: a family's chain, its sources and drops, a consumable's description, and the
// chain levels that the shop's daily shelf sells, bought right here. Contents from ItemChainRules.
#include "board/ItemChainRules.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "foundation/ui/ItemWidgets.h"

#include <string>
#include <vector>

namespace game {

class ListItemInfoPanelController;

// One chain cell, with its buy buttons when the shelf sells its item.
class ListItemInfoItemController : public engine::Component {
public:
    engine::Handle<engine::GameObject> addIntemUp, goNext, BuyWithCashBtn, BuyWithGemBtn, highlight;
    engine::Handle<engine::ui::Text> costGemText, costCashText, label;
    engine::Handle<ListItemInfoPanelController> panel;
    engine::Handle<DisplayItem> item;  // the icon with the level label; its sub-object marks the highlight
    std::string iid;
    std::string icon;
    int GemCost = 0, CashCost = 0;

    void SetUpData(const ChainCell& cell);
    void SetUpShopData();
    void OnBuyOnGemClick();
    void OnBuyOnCashClick();

private:
    void Buy();
    engine::Routine PlusOne();
};

class ListItemInfoPanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "ListItemInfoPanel";
    engine::Handle<engine::GameObject> TaskContent, TaskContentType6, Source, DropsSection, DescriptionBox;
    engine::Handle<engine::ui::Text> txtMoreInfo;
    std::string infoItemTemplate = "ListItemInfoItem";
    std::string infoItem1Template = "InventoryItem";
    std::string sourceItemTemplate = "ListItemInfoSource";
    bool ShowIDS = false;
    std::vector<engine::Handle<engine::GameObject>> itemInfoItemControllers, itemInventoryItemControllers, sources;

    // A fresh copy of the panel, opened on the item.
    static ListItemInfoPanelController* Spawn(const std::string& itemID);
    void OnShow(const std::string& ID);
    void OnHide();
    void SetUpData(const std::string& IDItem);
    void Start() override;

private:
    engine::GameObject* Make(const std::string& templateName, engine::GameObject* parent,
                             std::vector<engine::Handle<engine::GameObject>>& into);
};

// The panels service's item-chain entry: every screen's info button opens the panel through it.
void InstallItemChainPanel();

}  // namespace game
