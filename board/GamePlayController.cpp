/*
 * Builds the merge board from the player's records and then keeps it running from a timer tick.
 * InitGameBoard gives each record a view in its cell or moves it to the waiting queue, and
 * InitInQueueItem shows the queue through one button. After that OnTick drives the merge hint, the
 * periodic save and the energy, while SpawnItemController adds tutorials to new items. The record
 * is reached through DataController, and the methods that need it mostly return quietly while it
 * does not exist. isInit lets the placement run once, whereas the order strip is set up on each
 * completed build call.
 */
#include "board/GamePlayController.h"
#include "records/ContentIds.h"

#include "engine/ui/Canvas.h"

#include "board/BaseItemController.h"
#include "board/BoardGeometry.h"
#include "board/BoardPools.h"
#include "board/DropRules.h"
#include "board/GamePlayState.h"
#include "board/InfoDetailController.h"
#include "board/ItemController.h"
#include "records/ItemId.h"
#include "board/ItemInQueueController.h"
#include "board/ResourceHelper.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/EnergyRules.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "platform/AnalyticsService.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Without a bus the message is dropped, not kept for later.
void Send(Message m) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(m);
}

// Counts from 1: 1 January gives 0 + 1 = 1, and 1 March of a leap year gives 60 + 1 = 61.
int DayOfYear() {
    const engine::DateTime d = ToolHelper::ConvertFromUnixTime(ToolHelper::ConvertToUnixTimeNow());
    return static_cast<int>(engine::DaysFromCivil(d.year, d.month, d.day) - engine::DaysFromCivil(d.year, 1, 1)) + 1;
}

}  // namespace

int GamePlayController::DayOfYearToday() { return DayOfYear(); }

// Null when there is no current board or when it is a controller of another type, so callers must
// test the result.
GamePlayController* GamePlayController::Instance() { return dynamic_cast<GamePlayController*>(BoardController::Current()); }

// The build can run before Start, so the pool it spawns from has to be ready here.
void GamePlayController::Awake() {
    BoardController::Awake();
    if (auto* res = ResourceHelper::Instance()) res->BoardControllerRef = engine::Handle<engine::Component>(this);
    EnsureSmartPool();
}

void GamePlayController::Start() {
    CollectHolders();
    CheckCanMergeTime = CHECK_CAN_MERGE_TIME;
    ReportUserProperties();
    if (auto* clock = GlobalTimer::Instance()) clock_ = clock->Subscribe(this);
    ItemController::canAddBubbleLuckyGift = true;
    ItemController::canAddBubble209_4_1 = true;
}

// The subscription ends before the base class tears down, so no tick reaches a board half taken
// apart.
void GamePlayController::OnDestroy() {
    clock_.Reset();
    BoardController::OnDestroy();
}

// Keeps counters in the settings and sends a property only when its value is first created or its
// stamp or level has changed. The stamps are days of the year, so a second start on the same day
// leaves both day counters alone.
void GamePlayController::ReportUserProperties() {
    auto& settings = engine::Settings::Instance();
    auto& analytics = platform::AnalyticsService::Instance();
    const int today = DayOfYear();
    if (!settings.HasKey("retent_typecount")) {
        settings.SetInt("retent_typecount", 0);
        analytics.SetUserProperty(RETENT_TYPE, "0");
        settings.SetInt("retent_typestamp", today);
    } else if (const int stamp = settings.GetInt("retent_typestamp"); stamp != today) {
        // Adds the days passed, played or not: a stamp of 100 and today 103 add 3.
        const int count = settings.GetInt("retent_typecount") + (today >= stamp ? today - stamp : today);
        analytics.SetUserProperty(RETENT_TYPE, std::to_string(count));
        settings.SetInt("retent_typecount", count);
        settings.SetInt("retent_typestamp", today);
    }
    if (!settings.HasKey("days_playedcount")) {
        settings.SetInt("days_playedcount", 0);
        analytics.SetUserProperty(DAYS_PLAYER, "0");
        settings.SetInt("days_playedstamp", today);
    } else if (settings.GetInt("days_playedstamp") != today) {
        // Adds one for a new day however long the gap was: from day 100 to day 103 it still adds
        // 1.
        const int count = settings.GetInt("days_playedcount") + 1;
        analytics.SetUserProperty(DAYS_PLAYER, std::to_string(count));
        settings.SetInt("days_playedcount", count);
        settings.SetInt("days_playedstamp", today);
    }
    const int playerType = Service<IPlayerClass>::Get().GetPlayerClassifyLevel();
    if (!settings.HasKey(PAYING_TYPE)) {
        settings.SetInt(PAYING_TYPE, 0);
        analytics.SetUserProperty(PAYING_TYPE, "0");
    } else if (settings.GetInt(PAYING_TYPE) + 1 != playerType) {
        // The stored number is one below the level, which is why the test above adds 1: level 3 is
        // stored and sent as 2.
        settings.SetInt(PAYING_TYPE, playerType - 1);
        analytics.SetUserProperty(PAYING_TYPE, std::to_string(playerType - 1));
    }
}

// ---- The build ----

engine::Routine GamePlayController::InitGameBoard() {
    // Leaving here keeps isInit false, so a later call can still do the whole build.
    DataController* dc = DataController::Instance();
    if (!dc) co_return;
    InitInGameData(dc->CurrentBoard);
    // The build can come before this component's Start (a slow scene load in real time): the cells
    // are in the scene already, so take them now rather than sending every record to the queue.
    if (ItemHolders.empty()) CollectHolders();
    if (engine::GameObject* inv = BtnInventory.Get()) inv->SetActive(true);
    struct Aside {
        size_t index;
        std::string instance;
    };
    // Records that found no cell. The InstanceID is kept beside the index because the live list
    // may shift before they are moved.
    std::vector<Aside> aside;
    if (!isInit) {
        IndexDefault.clear();
        for (int i = 0; i < kBoardCells; ++i) IndexDefault.push_back(i);
        ItemControllers.clear();
        // Over a copy: a view's set-up may remove its own record (a spent chest that vanishes), which
        // must not shift the records still to come.
        const std::vector<IngameItemData> list = IIDOnBoard();
        // These are indexes into the copy; a record listed here gets no cell even if its Point
        // names one.
        const auto unplaced = RecordsWithoutPlace(list);
        for (size_t i = 0; i < list.size(); ++i) {
            IHolder* cell = std::find(unplaced.begin(), unplaced.end(), i) == unplaced.end()
                                ? GetItemHolder(list[i].Point)
                                : nullptr;
            // The first record in list order keeps a cell; a later one with the same Point is set
            // aside.
            if (!cell || !cell->IsEmptyHolder()) {
                aside.push_back({i, list[i].InstanceID});
                continue;
            }
            engine::GameObject* object = SmartPool::Spawn(itemTemplate, cell->GetTransform());
            // A failed spawn leaves the record in the player's list, just without a view for now.
            if (!object) continue;
            SetDefaultPoolTransform(*object);
            IItem* view = nullptr;
            for (const auto& c : object->components())
                if ((view = dynamic_cast<IItem*>(c.get()))) break;
            if (!view) continue;
            view->SetUpData(list[i]);
            // Read again after the set-up and compared by InstanceID, because the view may by now
            // hold no record or a different one.
            const IngameItemData* bound = view->GetIngameItemData();
            // It removed itself (view and record) while setting up: its view went back to the pool.
            if (!bound || bound->InstanceID != list[i].InstanceID) continue;
            // Keeps a view from being listed twice, which would make each loop over
            // ItemControllers handle it twice.
            if (std::find(ItemControllers.begin(), ItemControllers.end(), view) != ItemControllers.end()) continue;
            // The cell is linked only after the checks above, so an item that vanished in its
            // set-up is not put into it.
            cell->SetIItem(view);
            object->name = bound->ID;
            ItemControllers.push_back(view);
        }
    }
    co_await engine::WaitSeconds(0.1);
    if (!aside.empty()) {
        // Records no cell could take wait in the queue; two records never share a cell.
        auto& list = IIDOnBoard();
        // Highest index first, so an erase does not move the ones still to come: with 3 and 7,
        // erasing 3 first would shift 7 to 6.
        std::sort(aside.begin(), aside.end(), [](const Aside& a, const Aside& b) { return a.index > b.index; });
        for (const Aside& a : aside) {
            size_t at = a.index;
            // Set-ups and the wait above can have changed the list, so the index counts only if it
            // still points at the same instance.
            if (at >= list.size() || list[at].InstanceID != a.instance) {
                auto it = std::find_if(list.rbegin(), list.rend(), [&](const auto& r) { return r.InstanceID == a.instance; });
                if (it == list.rend()) continue;
                // Turns the reverse iterator into a forward index: in a list of 5, a match on the
                // last record has distance 5 and gives 4. A record not found at all has gone
                // meanwhile and is skipped.
                at = static_cast<size_t>(std::distance(it, list.rend()) - 1);
            }
            // Copied before the erase, which ends the life of the element. The copy then moves to
            // the queue, so the record is held in one list at a time.
            IngameItemData item = list[at];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
            engine::Log().warn("board: {} at {} has no free cell; it waits in the queue", item.ID, item.Point.ToString());
            dc->AddItemInQueue(std::move(item), true);
        }
    }
    if (!isInit) {
        // Comes after the records set aside were queued, so the button is chosen from the complete
        // queue.
        InitInQueueItem();
        CheckSubTypeDrop();
        isInit = true;
        OnDeselectCurrentItem();
        CurrentSelectedItem = nullptr;
        RerangeIHChildIndex();
        OnClearInfo();
    }
    Service<IBoardHosts>::Get().SetUpOrderStrip();
}

// Takes the entry out of the list, so calling it just to look uses up a scripted drop.
std::string GamePlayController::GetInitItemIDFor(const std::string& root) { return game::GetInitItemID(ListInitItemIDs(), root); }

// Each cell in turn becomes the last child of its parent, so cells sharing a parent end up in the
// order of ItemHolders, after any other children.
void GamePlayController::RerangeIHChildIndex() {
    for (IHolder* h : ItemHolders) {
        engine::GameObject* cell = h->GetTransform();
        if (cell && cell->parent()) cell->SetSiblingIndex(static_cast<int>(cell->parent()->children().size()) - 1);
    }
}

// The base class does the spawning; this adds the first-sight tutorials and the change message.
// Without a DataController the view is returned with neither.
IItem* GamePlayController::SpawnItemController(const IngameItemData& record, IHolder* cell, engine::Vec2 worldFrom) {
    IItem* view = BoardController::SpawnItemController(record, cell, worldFrom);
    DataController* dc = DataController::Instance();
    if (!dc) return view;
    auto& hosts = Service<IBoardHosts>::Get();
    if (!dc->IsDoneTutorial(content::kTutPassiveInventory) && dc->IsDoneTutorial(content::kTutInventoryQueue)) CheckPassiveInventoryTutorial();
    for (const char* key : {content::kBurstBubble, content::kGoldenChest, content::kTimeSkip5})
        if (record.ID == key && !dc->IsDoneTutorial(key)) {
            // Marked done before it is shown, so another spawn of the same item cannot start it a
            // second time.
            dc->AddDoneTutorial(key);
            hosts.ShowTutorial(key);
        }
    if (record.ID == content::kEnergy5 && !dc->IsDoneTutorial(content::kEnergy5)) Spawn202_4_5();
    if (record.ID == itemid::kTimeSkip && record.ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE &&
        !dc->IsDoneTutorial(content::kTutDoubleBubble))
        hosts.ShowTutorial(content::kTutDoubleBubble);
    Send(Message(QelMessageType::OnItemOnBoardChange));
    if (dc->Level() <= 5 && goInQueue && !HasEmptyCell())
        if (auto* q = goInQueue->GetComponent<ItemInQueueController>()) q->SetHandTutOff();
    return view;
}

// Meant for a stuck board: all cells taken, no pair to merge, and an item that may be stored. The
// tutorial is marked done only once all of this holds, so a failed attempt is simply repeated on a
// later spawn.
void GamePlayController::CheckPassiveInventoryTutorial() {
    DataController* dc = DataController::Instance();
    if (!dc || !dc->CanPutItemInInventory() || static_cast<int>(ItemControllers.size()) < kBoardCells) return;
    // The old hint is dropped and searched for again, because icCanMerge1 could still describe the
    // board before this spawn.
    HardKillCanMerge();
    CheckCanMerge();
    if (icCanMerge1) return;
    if (!GetAnItemCanDropIntoInventory()) return;
    dc->AddDoneTutorial(content::kTutPassiveInventory);
    Service<IBoardHosts>::Get().ShowTutorial(content::kTutPassiveInventory);
}

void GamePlayController::Spawn202_4_5() {
    if (auto* dc = DataController::Instance()) dc->AddDoneTutorial(content::kEnergy5);
    Service<IBoardHosts>::Get().ShowTutorial(content::kEnergy5);
}

// Returns the first plain item (status NONE, ItemType 1) that no task asks for and that is not
// half of the hinted pair, or null when none fits. Without a DataController the task test is left
// out.
IItem* GamePlayController::GetAnItemCanDropIntoInventory() {
    DataController* dc = DataController::Instance();
    for (IItem* v : ItemControllers) {
        const IngameItemData* r = v->GetIngameItemData();
        const ItemDataBase* idb = v->GetItemDataBase();
        if (!r || !idb || r->ITEM_STATUS != ITEM_STATUS::NONE || idb->ItemType != 1) continue;
        if (dc && dc->TaskConditionContainItem(r->ID)) continue;
        if (v == icCanMerge1 || v == icCanMerge2) continue;
        return v;
    }
    return nullptr;
}

void GamePlayController::OnTUTIngameLuckyGift() { Service<ILuckyGift>::Get().StartLuckyGiftTutorial(); }

void GamePlayController::EnableAllChestCanOpen(bool canOpen) {
    // A copy, so the loop stays valid if a call changes ItemControllers.
    const auto views = ItemControllers;
    for (IItem* v : views)
        if (const ItemDataBase* idb = v->GetItemDataBase(); idb && idb->ItemType == 6) v->SetEnableCanOpenChest(canOpen);
}

void GamePlayController::OnShowInfo(const IngameItemData& record) {
    if (auto* bar = InfoDetailController::Instance()) bar->SetUpData(record);
}

void GamePlayController::OnReShowInfo(const IngameItemData& record) {
    // Redraws only if the bar already shows this instance, so a change to another item does not
    // replace what the player is looking at.
    if (auto* bar = InfoDetailController::Instance(); bar && bar->shownInstance() == record.InstanceID) bar->ReSetUpData();
}

void GamePlayController::OnClearInfo() {
    if (auto* bar = InfoDetailController::Instance()) bar->Clear();
}

void GamePlayController::PulseRechargeButton() {
    if (auto* bar = InfoDetailController::Instance()) bar->DoEffectBtnRecharge();
}

void GamePlayController::MoveToBoard(int board) {
    if (auto* state = GamePlayState::Instance()) state->MoveToBoard(board);
}

// ---- The queue ----

int GamePlayController::BoardOfQueued(const IngameItemData& item) {
    DataController* dc = DataController::Instance();
    const ItemDataBase* idb = dc ? dc->GetItemDataBase(item.ID) : nullptr;
    return idb ? idb->BoardConfig : -1;
}

const IngameItemData* GamePlayController::ChooseQueueHead(const std::vector<IngameItemData>& queue, int level,
                                                          int board, const std::string& collectItem) {
    // The order of choice is the board switch item at levels 92 to 94, then the trophy token or
    // the collect item, then the first record of this board or of no known board. On board 1, a
    // queue with items of boards 2 and 1 gives the second. The result points into the queue and
    // must not be kept once the queue changes.
    if (queue.empty()) return nullptr;
    if (level >= 92 && level <= 94)
        for (const auto& q : queue)
            if (q.ID == itemid::kSwitchToBoard1) return &q;
    for (const auto& q : queue)
        if (q.ID == content::kTrophyToken || (!collectItem.empty() && q.ID == collectItem)) return &q;
    for (const auto& q : queue) {
        const int b = BoardOfQueued(q);
        if (b == -1 || b == board) return &q;
    }
    return nullptr;
}

// Updates the queue button if there is one, otherwise makes it. The area around the anchor is
// hidden while the queue is empty.
void GamePlayController::InitInQueueItem() {
    DataController* dc = DataController::Instance();
    engine::GameObject* anchor = queueAnchor.Get();
    if (!dc || !anchor) return;
    auto& queue = dc->GetGameData().ListItemInQueue;
    engine::GameObject* area = anchor->parent() ? anchor->parent() : anchor;
    area->SetActive(!queue.empty());
    const int level = dc->Level();
    const std::string collect = Service<ILiveopsController>::Get().CollectItem();
    if (ItemInQueueController* button = goInQueue ? goInQueue->GetComponent<ItemInQueueController>() : nullptr) {
        if (level >= 92 && level <= 94) {
            for (const auto& q : queue)
                if (q.ID == itemid::kSwitchToBoard1) {
                    button->SetUpData(q);
                    return;
                }
        }
        for (const auto& q : queue)
            if (q.ID == content::kTrophyToken || (!collect.empty() && q.ID == collect)) {
                button->SetUpData(q);
                return;
            }
        // An existing button keeps its item and only refreshes its number; just the priority items
        // above replace what it shows.
        button->UpDateNumber();
        return;
    }
    const IngameItemData* head = ChooseQueueHead(queue, level, dc->CurrentBoard, collect);
    // The queue may be non-empty here with every item belonging to another board; the area is
    // hidden then too.
    if (!head) {
        area->SetActive(false);
        return;
    }
    area->SetActive(true);
    const ResourceHelper* res = ResourceHelper::Instance();
    engine::GameObject* button = SpawnFromBoardPool(res ? res->inQueueItemTemplate : "InQueueItem", anchor);
    if (!button) return;
    button->transform.localPosition = {1, 1, 1};
    goInQueue = engine::Handle<engine::GameObject>(button);
    if (auto* q = button->GetComponent<ItemInQueueController>()) q->SetUpData(*head);
}

// ---- Per second ----

void GamePlayController::OnTick() {
    // The countdown goes on during a drag but the search waits. With the drag ending at -3, the
    // next tick brings -4 and searches at once, hence the test for <= 0.
    CheckCanMergeTime -= 1;
    if (CheckCanMergeTime <= 0 && !CurrentMoveItem) {
        CheckCanMerge();
        CheckCanMergeTime = CHECK_CAN_MERGE_TIME;
    }
    PeriodicSave();
    RegenerateEnergy();
    CheckItemDoCanMergeAnimation();
}

void GamePlayController::PeriodicSave() {
    CheckCanSaveDataTime -= 1;
    // No save while an item is being moved. The counter is not reset then, so the first tick after
    // the drag saves.
    if (CheckCanSaveDataTime > 0 || CurrentMoveItem) return;
    CheckCanSaveDataTime = CHECK_CAN_SAVE_DATA_TIME;
    ++countPostData;
    // Every period of the whole visit saves; none of them asks for a cloud upload.
    if (auto* dc = DataController::Instance()) dc->SaveData(false);
}

void GamePlayController::RegenerateEnergy() {
    DataController* dc = DataController::Instance();
    GlobalTimer* clock = GlobalTimer::Instance();
    // At or above the cap nothing is credited, and the stamp stays untouched.
    if (!dc || !clock || dc->Energy() >= EnergyRegeneration::kCap) return;
    const double now = clock->GetUnixTimeStampNow(false);
    auto& data = dc->GetGameData();
    const auto r = EnergyRegeneration::Compute(dc->Energy(), data.EnergyTimeStamp, now,
                                               EnergyRegeneration::ClockBack::KeepStamp);
    // The stamp is left alone when nothing is due, so time towards the next point is not lost.
    if (!r.credited) return;
    // AddEnergy takes a difference while r.energy is the new total: from 3 to 5 it adds 2.
    dc->AddEnergy(r.energy - dc->Energy(), true);
    // A credit that met the cap redraws once more, as the capped value.
    if (r.capped) dc->AddEnergy(0, true);
    data.EnergyTimeStamp = r.stamp;
}

// Does nothing until isInitData is set, so a pause or quit during loading writes no record.
void GamePlayController::SaveNow(const char* why) {
    DataController* dc = DataController::Instance();
    if (!dc || !dc->isInitData) return;
    engine::Log().info("board: saving on {}", why);
    dc->SaveData(false);
}

// Saves only on the way out, but reschedules the notification on resume as well.
void GamePlayController::OnApplicationPause(bool paused) {
    if (paused) SaveNow("pause");
    Service<INotifications>::Get().RescheduleEnergyFull();
}

void GamePlayController::OnApplicationFocus(bool focused) {
    if (!focused) {
        SaveNow("focus loss");
        return;
    }
    // On regaining focus the views are put back in place; the copy guards the loop against changes
    // to the list.
    const auto views = ItemControllers;
    for (IItem* v : views) v->DoResetLocalPosition();
}

void GamePlayController::OnApplicationQuit() {
    SaveNow("quit");
    Service<INotifications>::Get().RescheduleEnergyFull();
}

}  // namespace game
