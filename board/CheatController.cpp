/*
 * Holds the spawner's input text in one static string and puts items on the board by id.
 * OnBtnAddClick works on the id it is passed, not on the stored text, and checks board, data, id
 * and free cell in turn before it changes anything.
 */
#include "board/CheatController.h"
#include "foundation/DevTools.h"

#include "board/BoardController.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/MessagePayloads.h"

namespace game {

std::string& CheatController::CheatText() {
    static std::string text;
    return text;
}

// Longer ids are cut, not refused: a 40-character id keeps its first 32.
void CheatController::SetCheatText(const std::string& id) { CheatText() = id.substr(0, kMaxIdLength); }

void CheatController::ShowItemIfPresent(const std::string& id) {
    if (DevTools::Enabled()) SetCheatText(id);
}

bool CheatController::OnBtnAddClick(const std::string& id, engine::Vec2 spawnFrom) {
    auto* board = BoardController::Current();
    auto* dc = DataController::Instance();
    if (!board || !dc) return false;
    // A typed id that names no item would put a record on the board that nothing can draw or load.
    if (id.empty() || id.size() > kMaxIdLength || !dc->GetItemDataBase(id)) {
        // An over-long id also ends up here, so it is cut to keep the log line short.
        engine::Log().warn("spawner: no item {}", id.substr(0, kMaxIdLength));
        return false;
    }
    IHolder* cell = board->GetRandomEmptyItemHolder();
    if (!cell) return false;
    // A failed spawn leaves before the drop check and the messages, so listeners hear only of
    // items that exist.
    if (!board->SpawnItemController(id, cell, spawnFrom, ITEM_STATUS::NONE)) return false;
    board->CheckSubTypeDrop();
    // Without a message bus the item still stays on the board and the result is true.
    if (auto* bus = MessageManager::Instance()) {
        bus->SendMessage(payload::ItemSpawned{id, ITEM_STATUS::NONE}.ToMessage());
        bus->SendMessage(Message(QelMessageType::OnItemOnBoardChange));
    }
    return true;
}

}  // namespace game
