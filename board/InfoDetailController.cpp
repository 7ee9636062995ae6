#include "board/InfoDetailController.h"

#include "board/BaseItemController.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "engine/Engine.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"

namespace game {

namespace {
engine::Handle<InfoDetailController>& Slot() {
    static engine::Handle<InfoDetailController> h;
    return h;
}
}  // namespace

InfoDetailController* InfoDetailController::Instance() { return Slot().Get(); }

void InfoDetailController::Awake() {
    if (!Instance()) Slot() = engine::Handle<InfoDetailController>(this);
    Clear();
}

void InfoDetailController::OnDestroy() {
    if (Instance() == this) Slot().Reset();
}

IngameItemData* InfoDetailController::Shown() {
    GamePlayController* board = GamePlayController::Instance();
    return board && !instance_.empty() ? board->FindRecord(instance_) : nullptr;
}

void InfoDetailController::SetUpData(const IngameItemData& record) {
    instance_ = record.InstanceID;
    ReSetUpData();
}

void InfoDetailController::Clear() {
    instance_.clear();
    if (auto* t = txtName.Get()) t->text = "";
    if (auto* t = txtState.Get()) t->text = "Tap an item";
    if (auto* b = btnOpen.Get()) b->SetActive(false);
    if (auto* b = btnUse.Get()) b->SetActive(false);
}

void InfoDetailController::ReSetUpData() {
    IngameItemData* r = Shown();
    DataController* dc = DataController::Instance();
    const ItemDataBase* idb = r && dc ? dc->GetItemDataBase(r->ID) : nullptr;
    if (!r || !idb) {
        Clear();
        return;
    }
    if (auto* t = txtName.Get()) t->text = r->ID + "  (Level: " + std::to_string(idb->ItemLevel) + ")";
    std::string state;
    const double now = BaseItemController::Now();
    switch (r->ITEM_STATUS) {
        case ITEM_STATUS::COBWEBBED: state = "In a cobweb: merge into it to free it"; break;
        case ITEM_STATUS::DOUBLE_BUBBLE:
            state = "Bubble: bursts in " + ToolHelper::GetTextTime(std::max(0.0, 60 - (now - r->BubbleTimeStamp)));
            break;
        case ITEM_STATUS::SEAL_CARTON:
        case ITEM_STATUS::SEAL_TO_NONE: state = "Sealed: merge beside it"; break;
        case ITEM_STATUS::NONE:
            if ((idb->ItemType == 6 || idb->ItemType == 9) && r->UnlockStart == 1)
                state = "Opens in " + ToolHelper::GetTextTime(std::max(0.0, idb->StackRecharge - (now - r->DropItemTimeStamp)));
            else if (idb->ItemType == 6 && r->UnlockStart == 0)
                state = dc->GetGameData().CurrentUnlockChest.empty() ? "Open it to collect its items" : "Another chest is opening";
            else if (r->CurrentItemCandrop > 0)
                state = "Tap again to drop (" + std::to_string(r->CurrentItemCandrop) + " left)";
            else if (idb->CanDropItem() && idb->StackRecharge > 0)
                state = "Recharging: " + ToolHelper::GetTextTime(std::max(0.0, idb->StackRecharge - (now - r->DropItemTimeStamp)));
            else if (idb->ItemType == 4)
                state = "Tap again to use";
            else
                state = idb->IsChainEnd() ? "Top of its chain" : "Merge two to make the next level";
            break;
    }
    if (auto* t = txtState.Get()) t->text = state;
    const bool openable = idb->ItemType == 6 && r->UnlockStart == 0 && r->ITEM_STATUS == ITEM_STATUS::NONE &&
                          dc->GetGameData().CurrentUnlockChest.empty();
    if (auto* b = btnOpen.Get()) b->SetActive(openable);
    if (auto* b = btnUse.Get()) b->SetActive(idb->ItemType == 4 && r->ITEM_STATUS == ITEM_STATUS::NONE);
    refreshAt_ = engine::Time::time() + 1;
}

void InfoDetailController::Update() {
    if (!instance_.empty() && engine::Time::time() >= refreshAt_) ReSetUpData();
}

void InfoDetailController::OnBtnBtnOpenChestClick() {
    GamePlayController* board = GamePlayController::Instance();
    DataController* dc = DataController::Instance();
    IngameItemData* r = Shown();
    const ItemDataBase* idb = r && dc ? dc->GetItemDataBase(r->ID) : nullptr;
    if (!board || !r || !idb || idb->ItemType != 6 || r->UnlockStart != 0) return;
    r->UnlockStart = 1;
    r->DropItemTimeStamp = BaseItemController::Now();
    const std::string instance = r->InstanceID;
    if (auto* b = btnOpen.Get()) b->SetActive(false);
    dc->SetCurrentUnlockChest(instance);
    if (auto* view = dynamic_cast<BaseItemController*>(board->GetItemController(instance))) {
        view->ReSetUpData();
        view->SubscribeClock();
    }
    ReSetUpData();
    if (auto* state = GamePlayState::Instance()) state->CheckTaskNotification();
}

void InfoDetailController::OnBtnUseType4Click() {
    GamePlayController* board = GamePlayController::Instance();
    if (!board || instance_.empty()) return;
    if (IItem* view = board->GetItemController(instance_)) view->OnSelectItem(true);
}

}  // namespace game
