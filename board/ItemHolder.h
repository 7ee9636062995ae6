#pragma once
// One cell of a board. During a drag it makes itself the dragged view's drop target as the finger
// enters, leaves or releases over it.
#include "board/IHolder.h"
#include "engine/ui/Events.h"

namespace game {

class BoardController;

class ItemHolder : public engine::Component, public IHolder, public engine::ui::IPointerEnterHandler,
                   public engine::ui::IPointerExitHandler, public engine::ui::IDropHandler {
public:
    game::Point Point;
    IItem* ItemController = nullptr;

    // IHolder
    game::Point GetPoint() const override { return Point; }
    bool IsEmptyHolder() override;
    IngameItemData* GetChildIngameItemData() override;
    void SetIItem(IItem* item) override { ItemController = item; }
    engine::GameObject* GetTransform() override { return &gameObject(); }
    IItem* GetIItem() override { return ItemController; }
    engine::Vec2 GetPosition() override;

    void SetItemController(IItem* item) { ItemController = item; }
    void ChangeCanvasOrder(int) {}
    void ResetCanvasOrder() {}

    void Awake() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnDrop(engine::ui::PointerEventData& e) override;

private:
    bool PairMayMerge(IItem* dragged) const;
    IItem* PlaceDraggedItem();
};

}  // namespace game
