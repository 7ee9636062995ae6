/*
 * Pure interfaces that let board code work with cells and item views without knowing their
 * concrete classes. A cell hands out the item on it and takes a new one through SetIItem, while an
 * item keeps its link to a cell through SetPlaceHolderParent, so moving an item concerns both
 * sides. The saved state is reached from either side as a mutable IngameItemData pointer, so
 * callers such as the hand hint read live values.
 */
#pragma once
// How other parts reach one cell of a board, and one item view on it.
#include "records/IngameItemData.h"
#include "records/ItemDataBase.h"
#include "records/Point.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>

namespace game {

// Declared ahead because IHolder and IItem name each other; ITimer is used only as a pointer, so
// its definition is not needed here.
class IItem;
class ITimer;

// The overlay slots of an item view.
enum class ITEM_EFFECT : int {
    // The values run from 0 to 16 without a gap, so a slot can serve as an array index after a
    // cast.
    effChestCanDrop = 0,
    effCanMerge = 1,
    effSpawn = 2,
    effCanDropSub = 3,
    effCanDrop = 4,
    effUseTimeSkip = 5,
    effItemType4 = 6,
    goTapMe = 7,
    goOpenMe = 8,
    goFull = 9,
    goRecharging = 10,
    goSelected = 11,
    goCanOpen = 12,
    goTask = 13,
    goMax = 14,
    goDailyTask = 15,
    goImgEffect = 16,
};
// The last slot's value plus one. It must grow with the enum, or an array sized by it would be too
// short for a new slot.
inline constexpr int kItemEffectCount = 17;

class IHolder {
public:
    virtual ~IHolder() = default;
    virtual Point GetPoint() const = 0;
    virtual bool IsEmptyHolder() = 0;
    // Test the result for null before use, as the hand hint does.
    virtual IngameItemData* GetChildIngameItemData() = 0;
    virtual void SetIItem(IItem* item) = 0;
    virtual engine::GameObject* GetTransform() = 0;
    virtual IItem* GetIItem() = 0;
    virtual engine::Vec2 GetPosition() = 0;  // world position
};

class IItem {
public:
    virtual ~IItem() = default;
    // The item kind's definition, read-only here; the record from GetIngameItemData belongs to the
    // single item and may be changed.
    virtual const ItemDataBase* GetItemDataBase() const = 0;
    virtual IngameItemData* GetIngameItemData() = 0;
    virtual void SetUpData(const IngameItemData& record) = 0;
    virtual void ReSetUpData() = 0;
    virtual void OnRemove() = 0;
    virtual void OnSelectItem(bool ignoreKill) = 0;
    virtual void DoResetLocalPosition() = 0;
    virtual void DoMoveToCenter(bool showEffect) = 0;
    virtual void CalculatePriority() = 0;
    virtual void CheckTaskComplete() = 0;
    virtual void CheckSubTypeDrop() = 0;
    virtual bool IsMaxLevel() const = 0;
    virtual void DOCanMergeAnimation(engine::Vec3 direction) = 0;
    virtual void DOSpawnAnimation() = 0;
    virtual void KillCanMergeAnimation() = 0;
    virtual void OnDeselectItem() = 0;
    virtual int GetPriority() const = 0;
    virtual void RemovePlaceHolder() = 0;
    virtual void SetTranformParent(engine::GameObject* parent) = 0;
    virtual void SetPoint(const Point& p) = 0;
    virtual void UnLockSealCarton() = 0;
    virtual bool CanSwap() const = 0;
    // Takes an item id rather than an item, so it can be asked without a second view.
    virtual bool CanMerge(const std::string& id) const = 0;
    virtual bool TaskRequired() const = 0;
    virtual bool DailyGameTaskRequired() const = 0;
    virtual void SetPlaceHolderParent(IHolder* cell) = 0;
    virtual IHolder* GetPlaceHolderParent() const = 0;
    virtual void SetActiveItemEff(ITEM_EFFECT effect, bool on) = 0;
    virtual void SetEnableCanOpenChest(bool active) = 0;
    virtual void DoPassvieTutorial() = 0;
    virtual void CheckCanDropItem() = 0;
    virtual void SetWatchingAdsBubble(bool watching) = 0;
    virtual ITimer* GetITimer() = 0;
    virtual void DropItemWhenClick() = 0;
    virtual engine::GameObject* GetTransform() = 0;
    virtual int CanDropIntoType8(const std::string& id) const = 0;
    virtual void CheckItemType8Slot() = 0;
    virtual void DoAddTimeAnimation(float percent) = 0;
    virtual void OnEndEventCollect() = 0;
    virtual void OnEndEventRanking() = 0;
};

}  // namespace game
