#pragma once
// One merge board: the record lists it is bound to, its 63 cells and the item views on them. It
// finds empty cells, answers neighbour queries, spawns and destroys views, keeps the record list in
// step with the views (saving every sixth added item), tracks the highest level reached per family
// and picks the pair of items whose merge is hinted.
#include "board/IHolder.h"
#include "records/InitItemIDs.h"
#include "board/ItemHolder.h"
#include "engine/GameObject.h"
#include "records/KeyValue.h"
#include "foundation/SmartPool.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class BoardController : public engine::Component {
public:
    static constexpr int CHECK_CAN_MERGE_TIME = 5;
    static constexpr int CHECK_CAN_SAVE_DATA_TIME = 10;
    static constexpr int MaxX = 9;
    static constexpr int MaxY = 7;

    // The one live board controller, or null.
    static BoardController* Current();

    BoardController();
    ~BoardController() override;

    // ---- The bound record lists (asked of the data controller each time) ----
    // Binds the board's list (0: IIDOnBoard, 1: IIDOnBoard1) with the shared queue, inventory,
    // highest levels and first drops; does nothing once the board is built.
    void InitInGameData(int board);
    int BoundBoard() const { return boardIndex_; }
    std::vector<IngameItemData>& IIDOnBoard();
    std::vector<IngameItemData>& ListItemInQueue();
    std::vector<IngameItemData>& IIDInInventory();
    std::vector<KeyValue>& CurrentUnlockItemLevel();
    std::vector<InitItemIDs>& ListInitItemIDs();
    // The board list's record of an instance, or null.
    IngameItemData* FindRecord(const std::string& instanceId);

    std::vector<int> IndexDefault;
    int CheckCanMergeTime = 10;
    int CheckCanSaveDataTime = 10;
    std::vector<IHolder*> ItemHolders;
    std::vector<IItem*> ItemControllers;
    std::vector<IItem*> ItemDoCanMergeAnimation;
    engine::Handle<engine::GameObject> itemHoldersContain;
    std::shared_ptr<const PoolTemplate> itemTemplate;
    bool isInit = false;
    IItem* icCanMerge1 = nullptr;
    IItem* icCanMerge2 = nullptr;
    IItem* CurrentMoveItem = nullptr;
    IItem* CurrentSelectedItem = nullptr;
    int countSave = 0;

    bool GlobalMove() const { return globalMove_; }
    // False re-opens the drag lock 0.5 s of real time later.
    void SetGlobalMove(bool value);

    // ---- Virtual operations ----
    virtual void OnReShowInfo(const IngameItemData&) {}
    virtual void OnShowInfo(const IngameItemData&) {}
    virtual void OnClearInfo() {}
    // The info bar's recharge button pulses (a tap found a source without charges).
    virtual void PulseRechargeButton() {}
    // Moves the player to the other board (board-switch items).
    virtual void MoveToBoard(int) {}
    virtual void ShowLisItemByItemTypeID(const std::string&) {}
    virtual void CheckCanMerge();
    virtual IItem* SpawnItemController(const IngameItemData& record, IHolder* cell, engine::Vec2 worldFrom);
    virtual bool IsInGamePlay() const { return true; }

    // ---- Lookups ----
    IHolder* GetItemHolder(const Point& p) const;
    IItem* GetItemController(const std::string& instanceId) const;
    IItem* GetItemControllerByItemID(const std::string& itemId, ITEM_STATUS status) const;
    std::vector<IHolder*> GetItemHoldersContainItem(const std::string& itemId) const;
    int GetCurrentUnlockItemLevel(int itemTypeId);
    int CountBubbleItem() const;
    std::vector<IHolder*> GetNeighbor10Point(const Point& p) const;
    std::vector<IHolder*> GetNeighborsPoint(const Point& p) const;
    IHolder* GetRandomEmptyItemHolder();
    IHolder* GetEmptyItemHolderNearest(const Point& p);
    bool HasEmptyCell();
    // Whether the record list holds nothing at that point.
    bool EmptyAt(const Point& p);

    // ---- Changes ----
    void AddIngameItemData(const IngameItemData& record);
    void RemoveIngameItemData(const std::string& instanceId);
    void SetCurrentUnlockItemLevel(const std::string& id);
    void SetCurrentUnlockItemLevel(int itemTypeId, int level);
    IItem* SpawnItemController(const std::string& id, IHolder* cell, engine::Vec2 worldFrom, ITEM_STATUS status);
    void DestroyItem(const std::string& instanceId, bool sendMessage);
    void RemoveItemController(IItem* item);
    void OnDeselectCurrentItem();
    void CheckItemOnBoardTask();
    // Lets every auto-dropper drop, 0.05 s of game time later.
    void CheckSubTypeDrop();
    // The time skip: every per-second subscriber moves its clocks back by the seconds.
    void OnUseItemSpeedUp(int seconds);
    // Forgets a view everywhere the board refers to it (it is leaving the board).
    void ForgetItem(IItem* item);

    // ---- Merge hint ----
    bool AddItemDoCanMergeAnimation(IItem* item);
    void CheckItemDoCanMergeAnimation();
    void KillCanMergeAnimation();
    void HardKillCanMerge();
    void CheckKillCanMergeAnimation(IItem* item);
    void ReSetCanMerge(IItem* item);

    // Collects the cells found under itemHoldersContain, in scene order.
    void CollectHolders();

    void Awake() override;
    void OnDestroy() override;

protected:
    int boardIndex_ = 0;
    bool bound_ = false;

private:
    engine::Routine SubTypeDropLater();
    engine::Routine ReopenMoveLater();
    bool globalMove_ = true;
};

}  // namespace game
