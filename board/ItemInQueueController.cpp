/*
 * Shows one queued item on a button with a count and, on a tap, moves that item to a random empty
 * cell. SetUpData keeps a copy of the record, and OnClick finds the queue entry again by the
 * copy's InstanceID. The button is despawned by its own click, so the follow-up work runs as a
 * routine on the board. Independently, a loop shows a hand hint from time to time for low-level
 * players.
 */
#include "board/ItemInQueueController.h"

#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/MessagePayloads.h"
#include "foundation/SmartPool.h"

namespace game {

void ItemInQueueController::SetUpData(const IngameItemData& item) {
    if (engine::ui::Image* img = icon.Get()) img->sprite = "icon_" + item.ID;
    iid = item;
    UpDateNumber();
}

void ItemInQueueController::UpDateNumber() {
    DataController* dc = DataController::Instance();
    count_ = 0;
    if (dc)
        for (const auto& q : dc->GetGameData().ListItemInQueue) {
            const int board = GamePlayController::BoardOfQueued(q);
            // Board -1 matches whichever board is current. The badge below appears from two items
            // upwards.
            if (board == -1 || board == dc->CurrentBoard) ++count_;
        }
    if (engine::ui::Text* t = txtNumber.Get()) t->text = std::to_string(count_);
    if (engine::GameObject* badge = notification.Get()) badge->SetActive(count_ > 1);
}

void ItemInQueueController::OnClick() {
    GamePlayController* board = GamePlayController::Instance();
    DataController* dc = DataController::Instance();
    if (!board || !dc) return;
    IHolder* cell = board->GetRandomEmptyItemHolder();
    if (!cell) return;
    // The record and the start position are copied before the button is despawned, since both come
    // from the button itself.
    IngameItemData item = iid;
    item.Point = cell->GetPoint();
    const engine::Vec2 from = engine::ui::WorldPosition(gameObject());
    board->goInQueue.Reset();
    auto& queue = dc->GetGameData().ListItemInQueue;
    const IngameItemData* entry = nullptr;
    // entry points into the queue's own storage, so nothing may alter the queue between this
    // search and the removal.
    for (const auto& q : queue)
        if (q.InstanceID == iid.InstanceID) entry = &q;
    SmartPool::Despawn(&gameObject());
    if (entry) dc->RemoveItemInQueue(entry);
    board->SpawnItemController(item, cell, from);
    board->StartRoutine(AfterSpawn(item.ID));
}

engine::Routine ItemInQueueController::AfterSpawn(std::string id) {
    // id is held by value because the routine outlives the click that started it. The singletons
    // are looked up only after the wait, and no member of the button is touched.
    co_await engine::WaitRealtime(0.16);
    if (auto* bus = MessageManager::Instance())
        bus->SendMessage(payload::ItemSpawned{id, ITEM_STATUS::NONE}.ToMessage());
    if (auto* board = GamePlayController::Instance()) board->CheckSubTypeDrop();
}

void ItemInQueueController::SetHandTutOff() {
    if (engine::GameObject* hand = goHand.Get()) hand->SetActive(false);
}

void ItemInQueueController::Start() {
    SetHandTutOff();
    StartRoutine(HandHint());
}

void ItemInQueueController::Update() {
    const GamePlayState* state = GamePlayState::Instance();
    if (action && state && state->ignoreLoopTutorial) SetHandTutOff();
}

engine::Routine ItemInQueueController::HandHint() {
    DataController* dc = DataController::Instance();
    // The level is read once here to decide whether hints run at all; from level 6 the loop never
    // starts.
    action = dc && dc->Level() < 6;
    bool first = true;
    while (action) {
        co_await engine::WaitSeconds(5);
        GamePlayController* board = GamePlayController::Instance();
        const GamePlayState* state = GamePlayState::Instance();
        if (board && board->HasEmptyCell()) {
            if (engine::GameObject* hand = goHand.Get(); hand && !(state && state->ignoreLoopTutorial)) hand->SetActive(true);
            co_await engine::WaitSeconds(2);
            SetHandTutOff();
        }
        // The first pass skips the level check. A player who reaches level 6 later gets no more
        // hints once the running pass ends.
        if (!first && (dc = DataController::Instance()) && dc->Level() > 5) action = false;
        first = false;
    }
}

}  // namespace game
