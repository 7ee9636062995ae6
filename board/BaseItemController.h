#pragma once
// An item view on a board cell: the picture of one record and its controller. It sets itself up
// from the record's status, carries the clocks of sources and auto-droppers, answers the one-second
// clock, replaces itself in place by another item, removes itself, and wiggles as half of the merge
// hint. The board and everything else reach it through IItem.
#include "board/EffectItemController.h"
#include "board/IHolder.h"
#include "board/ItemSourceController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/GlobalTimer.h"

#include <optional>
#include <string>

namespace game {

class BoardController;

class BaseItemController : public engine::Component, public IItem, public ITimer {
public:
    // ---- IItem ----
    const ItemDataBase* GetItemDataBase() const override { return itemDataBase; }
    IngameItemData* GetIngameItemData() override;
    void SetUpData(const IngameItemData& record) override;
    void ReSetUpData() override;
    void OnRemove() override;
    void OnSelectItem(bool) override {}
    void DoResetLocalPosition() override;
    void DoMoveToCenter(bool showEffect) override;
    void CalculatePriority() override;
    void CheckTaskComplete() override;
    void CheckSubTypeDrop() override;
    bool IsMaxLevel() const override;
    void DOCanMergeAnimation(engine::Vec3 direction) override;
    void DOSpawnAnimation() override;
    void KillCanMergeAnimation() override;
    void OnDeselectItem() override;
    int GetPriority() const override { return Priority; }
    void RemovePlaceHolder() override {
        parentToReturnTo = nullptr;
        placeHolderParent = nullptr;
    }
    void SetTranformParent(engine::GameObject* parent) override { gameObject().SetParent(parent); }
    void SetPoint(const Point& p) override;
    void UnLockSealCarton() override {}
    bool CanSwap() const override;
    bool CanMerge(const std::string&) const override { return false; }
    bool TaskRequired() const override;
    bool DailyGameTaskRequired() const override;
    void SetPlaceHolderParent(IHolder* cell) override { placeHolderParent = cell; }
    IHolder* GetPlaceHolderParent() const override { return placeHolderParent; }
    void SetActiveItemEff(ITEM_EFFECT effect, bool on) override;
    void SetEnableCanOpenChest(bool active) override;
    void DoPassvieTutorial() override {}
    void CheckCanDropItem() override;
    void SetWatchingAdsBubble(bool watching) override { WatchingAdsBubble = watching; }
    ITimer* GetITimer() override { return this; }
    void DropItemWhenClick() override {}
    engine::GameObject* GetTransform() override { return &gameObject(); }
    int CanDropIntoType8(const std::string&) const override { return -1; }
    void CheckItemType8Slot() override {}
    void DoAddTimeAnimation(float percent) override;
    void OnEndEventCollect() override;
    void OnEndEventRanking() override;

    // ---- ITimer ----
    void OnTick() override;
    void OnAddTime(int seconds) override;
    bool IsNull() override;

    // ---- Other operations ----
    Point GetPointOfRecord();
    void SetIcon();
    // Replaces the item in place by another id at the end of this frame.
    void Change2OtherItem(const std::string& id, bool save);
    void OnReSelectItem();
    void DoEffSpawn(bool on);
    bool CanMove();
    engine::Vec2 WorldPosition() const { return engine::ui::WorldPosition(gameObject()); }
    BoardController* Board() const;
    EffectItemController* Effects() const { return EffectItemControllerRef.Get(); }
    bool HasSourceClock() const { return static_cast<bool>(ItemSourceControllerRef); }
    bool HasSubTypeController() const { return static_cast<bool>(SubTypeControllerRef); }
    bool ReplacementPending() const { return isChange2OtherItem; }
    static double Now();
    // Joins the one-second clock (a chest that starts unlocking).
    void SubscribeClock() { Subscribe(); }
    // Puts the view at a world point as an offset from its parent cell's centre (what the move
    // into the cell then tweens back to zero).
    void PlaceAtWorld(engine::Vec2 world);

    // ---- Fields ----
    const ItemDataBase* itemDataBase = nullptr;
    engine::Handle<engine::ui::Image> Icon;
    IHolder* parentToReturnTo = nullptr;
    IHolder* placeHolderParent = nullptr;
    engine::Handle<SubTypeController> SubTypeControllerRef;
    engine::Handle<ItemSourceController> ItemSourceControllerRef;
    engine::Handle<EffectItemController> EffectItemControllerRef;
    bool IsDropInventory = false;
    int Priority = 0;
    int siblingIndex = 0;
    bool isSource = false;
    bool IgnoreByTutorial = false;
    bool canTap = true;
    bool WatchingAdsBubble = false;
    engine::Handle<engine::ui::CanvasGroup> hitGroup;
    bool isChange2OtherItem = false;

    void Awake() override;
    void OnDestroy() override;

protected:
    // Looks the id up; none in the base.
    virtual const ItemDataBase* LookUpItemDataBase(const std::string&) { return nullptr; }
    virtual void SetUpItemStatusNone();
    virtual std::string GetInitItemID(const std::string&) { return ""; }
    virtual void DOCanDropItemAnimation();
    // Binds the view to a record of the board list (by instance).
    void Bind(const IngameItemData& record);
    void Subscribe();
    void Unsubscribe();
    void ReleaseComponents();
    void AttachSourceClock();
    void AttachSubType();

    std::string instanceId_;
    size_t cacheIndex_ = 0;
    std::optional<IngameItemData> detached_;  // the record after it left the board list

private:
    engine::Routine Wiggle(engine::Vec3 direction);
    engine::Routine ReplaceAtEndOfFrame(std::string id, bool save);
    void ReplaceNow(const std::string& id, bool save);
    bool BubbleBurst(bool atSetUp);
    TimerSubscription clock_;
    engine::RoutineId wiggle_ = 0;
    engine::RoutineId replace_ = 0;
    int cellSibling_ = -1;
};

}  // namespace game
