#pragma once
// The clocks a view carries: the charge clock of sources, chests and ovens, and the auto-drop
// component of items whose SubType is 1. Both are pooled children of the view, driven by its tick.
#include "records/IngameItemData.h"
#include "records/ItemDataBase.h"
#include "engine/GameObject.h"

namespace game {

class BaseItemController;
class BoardController;
class EffectItemController;

class ItemSourceController : public engine::Component {
public:
    // References handed over by the view; the component owns none of them.
    void SetUpData(BaseItemController* view, EffectItemController* effects);
    // Sets the charges for the item's kind; true when the view must refresh its markers.
    bool SetCurrentItemCandrop();
    // One second of a source's clock; true when the view must refresh.
    bool OnTick();

private:
    BaseItemController* view_ = nullptr;
    EffectItemController* effects_ = nullptr;
};

class SubTypeController : public engine::Component {
public:
    void SetUpData(BaseItemController* view, EffectItemController* effects, BoardController* board);
    // One second of the auto-drop clock; true when the view must refresh.
    bool OnTick();
    // Drops into the empty neighbours; true when the dropper has run out.
    bool DropItem();

private:
    BaseItemController* view_ = nullptr;
    EffectItemController* effects_ = nullptr;
    BoardController* board_ = nullptr;
};

}  // namespace game
