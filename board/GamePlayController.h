#pragma once
// The merge scene's board controller: builds the current board from the player record, runs the
// board's per-second work (merge hint, periodic save, energy), hooks first-sight tutorials into
// spawns, shows the waiting-item queue, and saves when the application pauses, loses focus or quits.
#include "board/BoardController.h"
#include "foundation/GlobalTimer.h"

namespace game {

class GamePlayState;
class ItemInQueueController;

class GamePlayController : public BoardController, public ITimer {
public:
    static constexpr const char* DAYS_PLAYER = "days_played";
    static constexpr const char* RETENT_TYPE = "retent_type";
    static constexpr const char* PAYING_TYPE = "paying_type";

    static GamePlayController* Instance();
    // Today's local day of the year (1 = 1 January).
    static int DayOfYearToday();

    bool isBusy = false;
    engine::Handle<engine::GameObject> BtnInventory;
    engine::Handle<engine::GameObject> goInQueue;      // the queue button while one exists
    engine::Handle<engine::GameObject> queueAnchor;    // where the queue button is made
    int countPostData = 0;

    // The board build (started by the merge state).
    engine::Routine InitGameBoard();
    std::string GetInitItemIDFor(const std::string& root);
    void InitInQueueItem();
    void RerangeIHChildIndex();
    IItem* SpawnItemController(const IngameItemData& record, IHolder* cell, engine::Vec2 worldFrom) override;
    using BoardController::SpawnItemController;
    void CheckPassiveInventoryTutorial();
    void Spawn202_4_5();
    IItem* GetAnItemCanDropIntoInventory();
    void EnableAllChestCanOpen(bool canOpen);
    // Starts the tutorial of the board's lucky-gift character (the shop asks when it closes).
    void OnTUTIngameLuckyGift();
    void MoveToBoard(int board) override;
    void OnShowInfo(const IngameItemData& record) override;
    void OnReShowInfo(const IngameItemData& record) override;
    void OnClearInfo() override;
    void PulseRechargeButton() override;
    // The board of a queued record: its database BoardConfig, or -1 when the id is unknown.
    static int BoardOfQueued(const IngameItemData& item);
    // The queue's head for the current board, or null (every queued item belongs to the other board).
    static const IngameItemData* ChooseQueueHead(const std::vector<IngameItemData>& queue, int level, int board,
                                                 const std::string& collectItem);

    // ITimer
    void OnTick() override;
    void OnAddTime(int) override {}
    bool IsNull() override { return IsDestroying() || !gameObject().activeInHierarchy(); }

    // The periodic save and the energy of one tick (the tick's steps 2 and 3), for tests.
    void PeriodicSave();
    static void RegenerateEnergy();
    // Saves the record now (pause, focus loss, quit).
    void SaveNow(const char* why);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    void ReportUserProperties();
    TimerSubscription clock_;
};

}  // namespace game
