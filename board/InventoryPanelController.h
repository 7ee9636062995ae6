#pragma once
// The inventory on the board: its button (a drop target that opens the panel), the panel with its
// grid of stored items, empty cells and the buy cell, and one grid cell. The rules are InventoryRules.
#include "board/InventoryRules.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Events.h"
#include "engine/ui/Graphic.h"
#include "foundation/ui/ItemWidgets.h"

#include <string>
#include <vector>

namespace game {

class InventoryPanelController;

// One grid cell: a stored item (masked when it belongs to the other board) or an empty cell.
class InventoryItemController : public engine::Component {
public:
    IngameItemData iid;
    engine::Handle<engine::GameObject> Cobweeb, newTag, mask;
    engine::Handle<DisplayItem> item;        // the icon "icon_" + id
    engine::Handle<engine::ui::Text> label;  // the item's id, where the cell has no icon
    engine::Handle<InventoryPanelController> panel;

    virtual void SetUpData(const std::string& id);
    void SetUpData(const std::string& id, bool showCobweeb);
    void SetUpData(const IngameItemData& record);
    void ActiveNewTag();
    bool IsMasked() const;
    virtual void OnItemClick();
    void OnBtnInfoClick();
};

// The buy cell: its price, and a tap buys the next slot.
class InventoryItemBuySlotController : public InventoryItemController {
public:
    engine::Handle<engine::ui::Text> txtCost;
    void SetUpData(const std::string& cost) override;
    void OnItemClick() override;
};

class InventoryPanelController : public engine::Component {
public:
    static InventoryPanelController* Instance();

    engine::Handle<engine::GameObject> BtnInventory, TaskContent, miniPack, panelRoot;
    std::string itemInventoryTemplate = "InventoryItem";
    std::string itemInventoryEmptyTemplate = "InventoryItemEmpty";
    std::string itemInventoryBuySlotTemplate = "InventoryItemBuySlot";
    std::vector<engine::Handle<engine::GameObject>> inventoryItemControllers;
    int BuySlotCost = 0;

    void OnShow();   // with the small offer
    void OnShow2();  // without it (after a pack grant)
    void OnHide();
    void OnBuySlot();
    // The take-out: false (the item stays) on a full board or for an item of the other board.
    bool OnItemClick(const IngameItemData& record);

    void Awake() override;
    void OnDestroy() override;

private:
    void Build();
    engine::GameObject* MakeCell(const std::string& templateName);
    engine::Routine HideLater();
};

// The inventory button on the board.
class InventoryHolder : public engine::Component, public engine::ui::IPointerClickHandler, public engine::ui::IDropHandler {
public:
    engine::Handle<InventoryPanelController> ipc;
    engine::Handle<engine::GameObject> effect, newTag;
    bool CanClick = true;
    // What the last drop decided; the drag's end stores the item when it was accepted.
    StoreVerdict lastVerdict = StoreVerdict::NotPlain;
    bool IsDropInventory = false;

    void Start() override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnDrop(engine::ui::PointerEventData& e) override;
    // The store decision for a dragged record (the drop's rules, without the pointer event).
    StoreVerdict DropRecord(const IngameItemData& record);

private:
    engine::Routine EffectOff();
};

}  // namespace game
