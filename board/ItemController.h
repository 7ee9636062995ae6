#pragma once
// The item view placed on the board: the base view plus the database lookup (an unknown id becomes
// "204_4_1"), ovens and recipe containers at set-up, the chest and oven unlock clocks, and the
// pointer handlers: tap to select and use, drag to move, swap and merge.
#include "board/BaseItemController.h"
#include "board/ItemTy8EffectController.h"
#include "records/ItemType8Config.h"
#include "engine/ui/Events.h"

namespace game {

class ItemController : public BaseItemController, public engine::ui::IPointerClickHandler,
                       public engine::ui::IBeginDragHandler, public engine::ui::IDragHandler,
                       public engine::ui::IEndDragHandler {
public:
    static constexpr const char* LUCKY_GIFT_ADS_NAME = "Ad_Luckygift_Bubble";
    // Shared by every view, not saved; set true again when the merge scene starts.
    static inline bool canAddBubbleLuckyGift = true;
    static inline bool canAddBubble209_4_1 = true;
    // A bubble of `id` is gone from the board (burst, opened with gems or by video, or the lucky
    // bubble's gift taken): a time-skip or lucky bubble may appear again.
    static void BubbleGone(const std::string& id);

    const ItemType8Config* itemType8Config = nullptr;
    engine::Handle<engine::GameObject> NextInfor;
    engine::Handle<ItemTy8EffectController> ItemTy8EffectControllerRef;

    void OnSelectItem(bool ignoreKill) override;
    void DropItemWhenClick() override;
    bool CanMerge(const std::string& id) const override;
    int CanDropIntoType8(const std::string& id) const override;
    void CheckItemType8Slot() override;
    void UnLockSealCarton() override;
    void OnRemove() override;
    void OnTick() override;

    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;

protected:
    const ItemDataBase* LookUpItemDataBase(const std::string& id) override;
    void SetUpItemStatusNone() override;
    std::string GetInitItemID(const std::string& root) override;
    void OnReplacing() override { ReleaseRecipeMarker(); }

public:
    // Steps of the drag end.
    void DropIntoInventory();
    void ChangePointAfterDrag(IHolder* cell);
    void OnMoveToPlaceHolderParent();
    void OnSwap(IItem* occupant);
    void OnDropIntoItemType8(IItem* container, int slot);
    // The merge of this dragged item onto the occupant; the result's id ("" when it failed).
    std::string OnMerge(IItem* occupant);
    void CheckSealCarton();
    void CheckDropItemAfterMerge(const ItemDataBase& R);
    // The container's slots, created as three empty texts (and padded to three) before use.
    std::vector<std::string>& Type8Slots();

    // The recipe marker back to its pool.
    void ReleaseRecipeMarker();

private:
    void UseConsumable();
    void NoChargeFeedback();
};

}  // namespace game
