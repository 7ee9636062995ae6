#include "board/SceneBoardEdit.h"

#include "board/BoardController.h"

namespace game {

std::vector<IngameItemData>& SceneBoardEdit::List() { return board_.IIDOnBoard(); }

void SceneBoardEdit::Remove(const std::string& instanceId) {
    board_.DestroyItem(instanceId, true);
    board_.RemoveIngameItemData(instanceId);  // also when the record had no view
}

void SceneBoardEdit::Place(const IngameItemData& record) {
    if (IHolder* cell = board_.GetItemHolder(record.Point)) {
        if (IItem* view = board_.SpawnItemController(record, cell, from_)) {
            if (select_) view->OnSelectItem(true);
            return;
        }
    }
    board_.AddIngameItemData(record);  // no cell or view: the record still comes back
}

void SceneBoardEdit::Changed(const std::string& instanceId) {
    IngameItemData* record = board_.FindRecord(instanceId);
    IItem* view = board_.GetItemController(instanceId);
    if (record && view) view->SetUpData(*record);
}

}  // namespace game
