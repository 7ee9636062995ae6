#include "progression/BoardTutorials.h"
#include "progression/EventTutorials.h"
#include "progression/DailytaskUIController.h"
#include "progression/DailyMissionPanel.h"
#include "progression/TaskPanelController.h"
#include "engine/SceneManager.h"

#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InfoDetailController.h"
#include "board/InventoryPanelController.h"
#include "board/ItemInQueueController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"
#include "engine/ui/Spotlight.h"
#include "foundation/DataController.h"
#include "foundation/MessagePayloads.h"
#include "foundation/TopBarController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/ui/CommonComponents.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/PanelLevelController.h"
#include "progression/RewardPanelController.h"
#include "progression/TutorialSteps.h"
#include "progression/Tutorials.h"
#include "records/ContentIds.h"

#include <algorithm>

namespace game {

using engine::GameObject;

namespace {
// Raised targets draw above the template's dark layer (200): cells and buttons at 219, what the
// player drags at 220, the pointing hand above both.
constexpr int kRaisedCell = 219;
constexpr int kRaisedDragged = 220;
// How long a step waits for the board to build its views before it looks anyway (real seconds).
constexpr double kBoardWait = 5;

const IngameItemData* RecordOf(IHolder* cell) { return cell ? cell->GetChildIngameItemData() : nullptr; }

engine::Vec2 CentreOf(GameObject& go) { return engine::ui::WorldRect(go).center(); }

// Where the dragging hand's pivot goes so that its fingertip is on a point (as TutorialFocus).
engine::Vec2 HandAt(GameObject& go) {
    const engine::Vec2 c = CentreOf(go);
    return {c.x + 40, c.y - 60};
}

void PlaceOn(const engine::Handle<GameObject>& what, GameObject* target) {
    GameObject* go = what.Get();
    if (!go || !target) return;
    engine::ui::SetWorldPosition(*go, CentreOf(*target));
}

// The step's TutorialFocus (hole, hand, markers) follows the found target, when the step has one.
void FocusOn(engine::Component& step, GameObject* target) {
    if (auto* focus = step.gameObject().GetComponent<TutorialFocus>()) focus->SetTarget(target);
}

IItem* ItemOf(const engine::Handle<GameObject>& cell) {
    GameObject* go = cell.Get();
    IHolder* holder = go ? go->GetComponent<IHolder>() : nullptr;
    return holder && !holder->IsEmptyHolder() ? holder->GetIItem() : nullptr;
}

void SelectItemOf(const engine::Handle<GameObject>& cell) {
    if (IItem* item = ItemOf(cell)) item->OnSelectItem(true);
}
}  // namespace

namespace boardtutorial {

GamePlayController* Board() { return GamePlayController::Instance(); }

engine::Routine BoardReady() {
    co_await engine::NextFrame();
    const double until = engine::Time::realtimeSinceStartup() + kBoardWait;
    while (engine::Time::realtimeSinceStartup() < until) {
        GamePlayController* board = Board();
        if (board && board->isInit) break;
        co_await engine::NextFrame();
    }
}

GameObject* CellObject(IHolder* cell) { return cell ? cell->GetTransform() : nullptr; }

bool CanMerge(IHolder* cell) {
    const IngameItemData* r = RecordOf(cell);
    return r && (r->ITEM_STATUS == ITEM_STATUS::NONE || r->ITEM_STATUS == ITEM_STATUS::COBWEBBED);
}

bool CanMove(IHolder* cell) {
    const IngameItemData* r = RecordOf(cell);
    return r && (r->ITEM_STATUS == ITEM_STATUS::NONE || r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE);
}

bool TapStep(engine::Component& component) {
    auto* step = component.gameObject().GetComponent<DialogStep>();
    if (!step) {
        engine::Log().error("tutorial step {} has no dialog step to end", component.gameObject().name);
        return false;
    }
    step->OnClickChangeState();
    return true;
}

void DestroyTutorialOf(engine::Component& component) {
    GameObject* machine = component.gameObject().parent();
    GameObject* root = machine ? machine->parent() : nullptr;
    engine::Engine::Get().Destroy(root ? root : &component.gameObject());
}

void IgnoreLoopHint(bool ignore) {
    if (auto* state = engine::FindObjectOfType<GamePlayState>()) state->IgnoreLoopTutorial(ignore);
}

void Raised::Add(GameObject* go, int order) {
    if (!go) return;
    engine::ui::Raise(*go, order);
    objects_.emplace_back(go);
}

void Raised::LowerAll() {
    for (auto& h : objects_)
        if (GameObject* go = h.Get()) engine::ui::Lower(*go);
    objects_.clear();
}

void PressHand(GameObject* hand) {
    if (!hand) return;
    hand->SetActive(true);
    if (auto* figure = hand->GetComponent<SkeletalGraphicAnimationController>()) {
        figure->PlayAnimation("press", false);
        figure->AddAnimation("idle", true, 0);
    }
}

}  // namespace boardtutorial

namespace bt = boardtutorial;

namespace {
constexpr const char* kInfoTutFunnel = "lv3_infotut";  // done flag and funnel of the order-information step
}

// ---- Drag-merge demonstration ----

void MergeEventListenerTutorial::Start() { StartRoutine(Run()); }

engine::Routine MergeEventListenerTutorial::Run() {
    co_await bt::BoardReady();
    GamePlayController* board = bt::Board();
    DataController* dc = DataController::Instance();
    const ItemDataBase* record = dc ? dc->GetItemDataBase(itemId) : nullptr;
    mergeId = record ? record->MergeID : std::string();
    std::vector<IHolder*> cells;
    if (board)
        for (IHolder* c : board->GetItemHoldersContainItem(itemId))
            if (bt::CanMerge(c)) cells.push_back(c);
    // The free copy goes first (the hand drags it), a cobwebbed one second (it cannot move but
    // takes the merge).
    if (auto free = std::find_if(cells.begin(), cells.end(), bt::CanMove); free != cells.end()) std::iter_swap(cells.begin(), free);
    if (cells.size() > 1) {
        auto web = std::find_if(cells.begin() + 1, cells.end(),
                                [](IHolder* c) { return RecordOf(c)->ITEM_STATUS == ITEM_STATUS::COBWEBBED; });
        if (web != cells.end()) std::iter_swap(cells.begin() + 1, web);
    }
    // Without a pair the player can make (a movable copy and a second one) there is nothing to
    // show: a hand on a lone copy behind the dark layer would leave nothing to do.
    if (cells.size() < 2 || !bt::CanMove(cells.front()) || mergeId.empty()) {
        done_ = true;
        AdvanceTutorial(gameObject());
        co_return;
    }
    for (IHolder* c : cells) activeHolders.emplace_back(bt::CellObject(c));
    if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::OnItemMerged, this);
    for (IHolder* c : cells) {
        raised_.Add(bt::CellObject(c), kRaisedCell);
        // The dragged view leaves its cell for the board's layer while it moves: it keeps a layer
        // of its own so that it stays above the dark layer.
        if (IItem* item = c->GetIItem()) raised_.Add(item->GetTransform(), kRaisedDragged);
    }
    demo_ = StartRoutine(Demonstrate());
}

engine::Routine MergeEventListenerTutorial::Demonstrate() {
    for (;;) {
        GameObject* hand = handTutorial.Get();
        GameObject* from = activeHolders.size() > 0 ? activeHolders[0].Get() : nullptr;
        GameObject* to = activeHolders.size() > 1 ? activeHolders[1].Get() : nullptr;
        if (!hand || !from || !to) co_return;
        if (move_) move_->Kill();
        engine::ui::SetWorldPosition(*hand, HandAt(*from));
        bt::PressHand(hand);
        move_ = engine::Tweens::Move(hand, HandAt(*to), 1.25);
        move_->SetDelay(0.5).SetEase(engine::Ease::InBack).SetRealTime().SetTarget(hand);
        co_await engine::WaitRealtime(1.9);
    }
}

void MergeEventListenerTutorial::Handle(const Message& message) {
    const auto merged = payload::TryFrom<payload::ItemMerged>(message);
    if (!merged || merged->itemId != mergeId || done_) return;
    done_ = true;
    if (mergeId == "1_1_2") {
        SendGuideStep("3_merge_1stItem");
        SendFunnelStep(4);
    }
    Release();
    StartRoutine(AfterMerge());
}

engine::Routine MergeEventListenerTutorial::AfterMerge() {
    // A first merge may open the discovery reward: the next step waits until it is gone.
    engine::Handle<engine::Component> popup(engine::FindObjectOfType<RewardPanelController>());
    for (;;) {
        auto* p = static_cast<RewardPanelController*>(popup.Get());
        if (!p || p->IsDestroying() || p->isClose) break;
        co_await engine::NextFrame();
    }
    AdvanceTutorial(gameObject());
}

void MergeEventListenerTutorial::Release() {
    subscription_.Reset();
    if (demo_) StopRoutine(demo_);
    demo_ = 0;
    if (move_) move_->Kill();
    move_.reset();
    if (GameObject* hand = handTutorial.Get()) hand->SetActive(false);
    raised_.LowerAll();
}

void MergeEventListenerTutorial::OnDisable() { Release(); }
void MergeEventListenerTutorial::OnDestroy() { Release(); }

// ---- Tap a generator ----

void MergeSpawnEventListener::Start() { StartRoutine(Run()); }

engine::Routine MergeSpawnEventListener::Run() {
    GamePlayController* board = bt::Board();
    if (!board || !board->isInit) {
        co_await bt::BoardReady();
        board = bt::Board();
    }
    const auto cells = board ? board->GetItemHoldersContainItem(itemId) : std::vector<IHolder*>{};
    if (cells.empty()) {
        done_ = true;
        AdvanceTutorial(gameObject());
        co_return;
    }
    if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::OnItemSpawned, this);
    // Drops before the step has shown its target are not the player's.
    co_await engine::NextFrame();
    currentCount = 0;
    board = bt::Board();
    IHolder* target = nullptr;
    if (board)
        for (IHolder* c : board->GetItemHoldersContainItem(itemId))
            if (bt::CanMerge(c)) {
                target = c;
                break;
            }
    if (!target) co_return;  // frame and button stay where the template put them
    activeHolder = engine::Handle<GameObject>(bt::CellObject(target));
    PlaceOn(focusFrame, activeHolder.Get());
    PlaceOn(iteractBtn, activeHolder.Get());
    FocusOn(*this, activeHolder.Get());
}

void MergeSpawnEventListener::OnClickItem() { SelectItemOf(activeHolder); }

void MergeSpawnEventListener::Handle(const Message& message) {
    const auto spawned = payload::TryFrom<payload::ItemSpawned>(message);
    if (!spawned || spawned->itemId != spawnId || done_) return;
    if (++currentCount < numberRequired) return;
    done_ = true;
    if (itemId == content::kCoffeeMachine4) {
        SendGuideStep("4_tap_fridge");
        SendFunnelStep(5);
    }
    subscription_.Reset();
    AdvanceTutorial(gameObject());
}

void MergeSpawnEventListener::OnDisable() { subscription_.Reset(); }

// ---- Drag into the inventory ----

namespace {
InventoryHolder* InventoryButton() {
    GamePlayController* board = bt::Board();
    GameObject* button = board ? board->BtnInventory.Get() : nullptr;
    return button ? button->GetComponent<InventoryHolder>() : nullptr;
}
}  // namespace

void DropInventoryTutorial::OnEnable() {
    // The button takes no taps while the step runs (a drop only); it is locked here rather than by
    // the opener so that nothing can leave it locked without a step to unlock it.
    if (started_ || released_) return;
    started_ = true;
    if (InventoryHolder* holder = InventoryButton()) holder->CanClick = false;
}

void DropInventoryTutorial::Start() { StartRoutine(Run()); }

engine::Routine DropInventoryTutorial::Run() {
    co_await bt::BoardReady();
    SendFunnelStep(9);
    bt::IgnoreLoopHint(true);
    GamePlayController* board = bt::Board();
    GameObject* button = board ? board->BtnInventory.Get() : nullptr;
    // The item to store: a plain "1_1_2" as taught; without one, the item the board chose when it
    // opened this tutorial (a plain item no order needs), so that the step always has a way out.
    IItem* item = board ? board->GetItemControllerByItemID("1_1_2", ITEM_STATUS::NONE) : nullptr;
    if (!item && board) item = board->GetAnItemCanDropIntoInventory();
    const IngameItemData* record = item ? item->GetIngameItemData() : nullptr;
    IHolder* cell = record && board ? board->GetItemHolder(record->Point) : nullptr;
    if (!button || !cell) {
        engine::Log().warn("inventory tutorial: nothing to store; the step ends");
        Release();
        done_ = true;
        AdvanceTutorial(gameObject());
        co_return;
    }
    activeHolders.assign(1, engine::Handle<GameObject>(bt::CellObject(cell)));
    if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::OnTutorial20000000, this);
    focusItem = engine::Handle<GameObject>(item->GetTransform());
    raised_.Add(focusItem.Get(), kRaisedDragged);
    raised_.Add(activeHolders[0].Get(), kRaisedDragged);
    raised_.Add(button, kRaisedCell);
    demo_ = StartRoutine(Demonstrate(activeHolders[0], engine::Handle<GameObject>(button)));
}

engine::Routine DropInventoryTutorial::Demonstrate(engine::Handle<GameObject> cell, engine::Handle<GameObject> button) {
    for (;;) {
        GameObject* hand = handTutorial.Get();
        if (!hand || !cell || !button) co_return;
        if (move_) move_->Kill();
        engine::ui::SetWorldPosition(*hand, HandAt(*cell.Get()));
        bt::PressHand(hand);
        move_ = engine::Tweens::Move(hand, HandAt(*button.Get()), 1.25);
        move_->SetDelay(0.5).SetEase(engine::Ease::InBack).SetRealTime().SetTarget(hand);
        co_await engine::WaitRealtime(1.9);
    }
}

void DropInventoryTutorial::Handle(const Message& message) {
    if (message.type != QelMessageType::OnTutorial20000000 || done_) return;
    done_ = true;
    SendGuideStep("8_storagebox_try");
    Release();
    AdvanceTutorial(gameObject());
}

void DropInventoryTutorial::Release() {
    subscription_.Reset();
    if (demo_) StopRoutine(demo_);
    demo_ = 0;
    if (move_) move_->Kill();
    move_.reset();
    if (GameObject* hand = handTutorial.Get()) hand->SetActive(false);
    raised_.LowerAll();
    if (released_) return;
    released_ = true;
    bt::IgnoreLoopHint(false);
    // However the step ends, the button must not stay locked behind it.
    if (InventoryHolder* holder = InventoryButton()) holder->CanClick = true;
}

void DropInventoryTutorial::OnDisable() { Release(); }

void DropInventoryTutorial::OnDestroy() {
    Release();
    if (started_) SendFunnelStep(10);
}

// ---- Focus steps ----

void ItemFocusStep::Start() {
    if (Candidates().empty()) {
        bt::TapStep(*this);
        return;
    }
    StartRoutine(Run());
}

engine::Routine ItemFocusStep::Run() {
    co_await engine::NextFrame();
    for (IHolder* c : Candidates())
        if (Qualifies(c)) {
            activeHolder = engine::Handle<GameObject>(bt::CellObject(c));
            PlaceOn(focusFrame, activeHolder.Get());
            PlaceOn(iteractBtn, activeHolder.Get());
            FocusOn(*this, activeHolder.Get());
            co_return;
        }
}

void ItemFocusStep::OnClickItem() { SelectItemOf(activeHolder); }

std::vector<IHolder*> MergeItemFocusTutorial::Candidates() const {
    GamePlayController* board = bt::Board();
    return board ? board->GetItemHoldersContainItem(itemId) : std::vector<IHolder*>{};
}

bool MergeItemFocusTutorial::Qualifies(IHolder* cell) const { return bt::CanMerge(cell); }

std::vector<IHolder*> BubbleItemFocusTutorial::Candidates() const {
    GamePlayController* board = bt::Board();
    return board ? board->ItemHolders : std::vector<IHolder*>{};
}

bool BubbleItemFocusTutorial::Qualifies(IHolder* cell) const {
    const IngameItemData* r = RecordOf(cell);
    return r && r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE;
}

// ---- Tap-here steps ----

void TapHereStep::Start() {
    BeforeSearch();
    StartRoutine(Run());
}

IItem* TapHereStep::item() const {
    GameObject* go = it.Get();
    return go ? go->GetComponent<IItem>() : nullptr;
}

engine::Routine TapHereStep::Run() {
    GamePlayController* board = bt::Board();
    IItem* found = board ? board->GetItemControllerByItemID(ItemID, Status()) : nullptr;
    it = engine::Handle<GameObject>(found ? found->GetTransform() : nullptr);
    co_await engine::WaitSeconds(0.5);
    bt::IgnoreLoopHint(true);
    GameObject* target = it.Get();
    if (!target) {
        OnMissing();
        co_return;
    }
    for (auto& marker : tfResetPosition)
        if (GameObject* m = marker.Get()) {
            m->SetActive(true);
            engine::ui::SetWorldPosition(*m, CentreOf(*target));
        }
    FocusOn(*this, target);
}

void TapHereStep::OnMissing() {
    for (auto& marker : tfResetPosition)
        if (GameObject* m = marker.Get()) m->SetActive(false);
}

void TapHereTutorial::OnClickOnItem() {
    if (ItemID == content::kTimeSkip5) SendFunnelStep(26);
    if (IItem* target = item()) {
        target->OnSelectItem(true);
        if ((target = item())) target->OnSelectItem(true);
    }
}

void TapHereTutorial::ResetIgnoreLoopTutorial() {
    if (auto* state = engine::FindObjectOfType<GamePlayState>()) state->ignoreLoopTutorial = false;
}

void EventTapHereTutorial::BeforeSearch() {
    // The collect event's token changes with the event; the template names the first one.
    if (ItemID == "2001_4_1") {
        const std::string token = Service<ILiveopsController>::Get().CollectItem();
        if (!token.empty()) ItemID = token;
    }
}

void EventTapHereTutorial::OnMissing() {
    TapHereStep::OnMissing();
    bt::TapStep(*this);
}

void EventTapHereTutorial::OnClickOnItem() {
    if (IItem* target = item()) {
        target->OnSelectItem(true);
        if ((target = item())) target->OnSelectItem(true);
    }
}

void EventTapHereTutorial::ResetIgnoreLoopTutorial() { bt::IgnoreLoopHint(false); }

void BreakDoubleBubbleTutorial::BeforeSearch() { SendFunnelStep(27); }

void BreakDoubleBubbleTutorial::OnMissing() { bt::DestroyTutorialOf(*this); }

void BreakDoubleBubbleTutorial::OnSelectBubleClick() {
    if (IItem* target = item()) target->OnSelectItem(true);
}

void BreakDoubleBubbleTutorial::OnBtnUnlockBubleClick() {
    // The unlock is free while the tutorial's id is missing; the id is recorded only now, once the
    // bubble has been broken, so a player who leaves half-way is taught again.
    if (auto* bar = InfoDetailController::Instance()) bar->OnBtnUnlockClick();
    bt::TapStep(*this);
    if (auto* dc = DataController::Instance()) dc->AddDoneTutorial(content::kTutDoubleBubble);
}

// ---- Action components ----

void RechargeTutorial::OnEnable() {
    if (auto* size = engine::FindObjectOfType<SizeControl>()) size->ReSize();
    SendFunnelStep(22);
}

void RechargeTutorial::OnClickBtnRecharge() {
    if (auto* bar = InfoDetailController::Instance()) bar->OnClickBtnRechargeOrBtnSpeedUp();
    bt::TapStep(*this);
}

void RechargeTutorial::OnClickBtnRechargeGem() {
    Service<IShopPanels>::Get().TakeFirstFreeEnergy();
    bt::TapStep(*this);
}

namespace {
ItemInQueueController* QueueButton() {
    GamePlayController* board = bt::Board();
    GameObject* go = board ? board->goInQueue.Get() : nullptr;
    return go ? go->GetComponent<ItemInQueueController>() : nullptr;
}
}  // namespace

void QueueItemTutorial::Start() {
    if (!QueueButton()) {
        bt::TapStep(*this);
        return;
    }
    bt::IgnoreLoopHint(true);
    count = 0;
}

void QueueItemTutorial::OnClickQueueItem() {
    ++count;
    if (ItemInQueueController* q = QueueButton()) q->OnClick();
    if (count != 2) return;
    bt::TapStep(*this);
    if (auto* state = engine::FindObjectOfType<GamePlayState>()) state->ignoreLoopTutorial = false;
    SendFunnelStep(8);
}

void QueueItemTutorial::OnClickQueueItem2() {
    if (ItemInQueueController* q = QueueButton()) q->OnClick();
    bt::TapStep(*this);
    if (auto* state = engine::FindObjectOfType<GamePlayState>()) state->ignoreLoopTutorial = false;
}

void GetItemFromInventoryTutorial::Start() {
    if (!isGetItemFromInventoryTutorial) return;
    GamePlayController* board = bt::Board();
    if (board && !board->IIDInInventory().empty()) {
        bt::IgnoreLoopHint(true);
        return;
    }
    bt::DestroyTutorialOf(*this);
}

void GetItemFromInventoryTutorial::OnBtnInventoryClick() {
    GamePlayController* board = bt::Board();
    if (GameObject* button = board ? board->BtnInventory.Get() : nullptr)
        if (auto* holder = button->GetComponent<InventoryHolder>()) {
            engine::ui::PointerEventData e;
            holder->OnPointerClick(e);
        }
    bt::TapStep(*this);
    if (isGetItemFromInventoryTutorial) SendGuideStep("12_takeitem_level2");
}

void GetItemFromInventoryTutorial::OnItemClick() {
    if (GameObject* cell = BoardButtonFocus::Locate("InventoryFirstItem"))
        if (auto* first = cell->GetComponent<InventoryItemController>()) first->OnItemClick();
    bt::TapStep(*this);
    bt::IgnoreLoopHint(false);
}

void GetItemFromInventoryTutorial::OnBtnUnlockChestClick() {
    if (auto* bar = InfoDetailController::Instance()) bar->OnBtnBtnOpenChestClick();
    bt::TapStep(*this);
}

void ItemInformationTutorial::OnClickOpenChest() {
    if (auto* bar = InfoDetailController::Instance()) bar->OnBtnBtnOpenChestClick();
}

void ItemInformationTutorial::OnClickBreakBubble() {
    if (auto* dc = DataController::Instance()) dc->AddDoneTutorial("16100000");
    if (auto* bar = InfoDetailController::Instance()) bar->OnBtnUnlockClick();
}

namespace {
NewTaskUIItemController* FirstCard() {
    auto* strip = engine::FindObjectOfType<NewTaskUIController>();
    if (!strip) return nullptr;
    for (const auto& h : strip->taskItemControllers)
        if (NewTaskUIItemController* card = h.Get(); card && !card->IsDestroying()) return card;
    return nullptr;
}
}  // namespace

void ShowOrderInfoController::Start() { bt::IgnoreLoopHint(true); }

void ShowOrderInfoController::OnShowOrderClick() {
    if (NewTaskUIItemController* card = FirstCard())
        if (DisplayItem* need = card->NeedSlot(0))
            if (auto* info = need->gameObject().GetComponent<OnBtnInfoClick>()) info->OnClickInfoBtn();
    if (auto* state = engine::FindObjectOfType<GamePlayState>()) state->ignoreLoopTutorial = false;
    SendGuideStep("13_taporder_level2");
    DataController* dc = DataController::Instance();
    if (dc && !dc->IsDoneTutorial(kInfoTutFunnel)) {
        Service<IAPIController>::Get().FunnelLog(kInfoTutFunnel, 14, "", "", "", "");
        dc->AddDoneTutorial(kInfoTutFunnel);
    }
}

void InstructionServeTutorial::OnBtnGoClick() {
    if (NewTaskUIItemController* card = FirstCard()) card->OnBtnFinishClick();
    SendFunnelStep(6);
}

void InstructionFinishLevelTutorial::OnBtnFinishLevelClick() {
    if (auto* bar = TopBarController::Find()) bar->OnClickLevelBtn();
}

void InstructionFinishLevelTutorial::OnBtnFinishLevel2Click() {
    if (auto* panel = engine::FindObjectOfType<PanelLevelController>()) panel->OnBtnLevelUpClick();
    SendFunnelStep(7);
}

void InstructionFinishLevelTutorial::OnBtnFinishLevelClickWithDelay() { StartRoutine(LevelButtonLater()); }

engine::Routine InstructionFinishLevelTutorial::LevelButtonLater() {
    co_await engine::WaitSeconds(1);
    bt::TapStep(*this);
    OnBtnFinishLevelClick();
}

void MergeGamePlayTutorial::OnClickTaskBtn() {
    if (auto* state = engine::FindObjectOfType<GamePlayState>()) state->OnClickTaskBtn();
}

void MergeGamePlayTutorial::OnClickInventoryBtn() {
    if (auto* panel = InventoryPanelController::Instance()) panel->OnShow();
}

// ---- The interaction button over a screen's button ----

GameObject* BoardButtonFocus::Locate(const std::string& target) {
    auto shown = [](GameObject* go) { return go && go->activeInHierarchy() ? go : nullptr; };
    GamePlayController* board = bt::Board();
    if (target == "InventoryButton") return shown(board ? board->BtnInventory.Get() : nullptr);
    if (target == "QueueButton") return shown(board ? board->goInQueue.Get() : nullptr);
    if (target == "TaskButton") {
        auto* state = engine::FindObjectOfType<GamePlayState>();
        GameObject* canvas = state ? state->gameObject().parent() : nullptr;
        return shown(canvas ? canvas->Find("TaskButton") : nullptr);
    }
    if (target == "InfoOpenChest" || target == "InfoUnlock" || target == "InfoRecharge") {
        InfoDetailController* bar = InfoDetailController::Instance();
        if (!bar) return nullptr;
        if (target == "InfoOpenChest") return shown(bar->BtnOpenChest.Get());
        if (target == "InfoUnlock") return shown(bar->btnUnlock.Get());
        return shown(bar->btnRechargeOrSpeedUp.Get());
    }
    if (target == "FirstOrderNeed") {
        NewTaskUIItemController* card = FirstCard();
        DisplayItem* need = card ? card->NeedSlot(0) : nullptr;
        return shown(need ? &need->gameObject() : nullptr);
    }
    if (target == "FirstOrderClaim") {
        NewTaskUIItemController* card = FirstCard();
        if (!card) return nullptr;
        if (GameObject* b = shown(card->BtnFinish2.Get())) return b;
        return shown(card->BtnFinish3.Get());
    }
    if (target == "LevelButton") {
        TopBarController* bar = TopBarController::Find();
        return shown(bar ? bar->gameObject().Find("Bar/Level") : nullptr);
    }
    if (target == "LevelUpButton") {
        auto* panel = engine::FindObjectOfType<PanelLevelController>();
        if (!panel) return nullptr;
        if (GameObject* b = shown(panel->BtnLevelUp.Get())) return b;
        // Before the levels with adverts the panel shows its single level-up button instead.
        GameObject* noAds = panel->GOLevelUpNoAds.Get();
        return shown(noAds ? noAds->Find("LevelUpButton") : nullptr);
    }
    if (target == "DailyCard") {
        auto* strip = engine::FindObjectOfType<NewTaskUIController>();
        if (!strip) return nullptr;
        for (const auto& h : strip->taskItemControllers)
            if (auto* card = dynamic_cast<DailytaskUIController*>(h.Get()); card && !card->IsDestroying()) return shown(&card->gameObject());
        return nullptr;
    }
    if (target == "EventCollectCard") return shown(EventTutorial::CardOf(content::kTutEventCollect));
    if (target == "EventLBCard") return shown(EventTutorial::CardOf(content::kTutEventLeaderboard));
    if (target == "EventRushCard") return shown(EventTutorial::CardOf(content::kTutEventRush));
    if (target == "InventoryFirstItem") {
        InventoryPanelController* panel = InventoryPanelController::Instance();
        if (!panel) return nullptr;
        for (const auto& h : panel->inventoryItemControllers)
            if (GameObject* cell = h.Get())
                if (auto* c = cell->GetComponent<InventoryItemController>(); c && !c->iid.ID.empty()) return shown(cell);
        return nullptr;
    }
    if (target.rfind("TaskRow:", 0) == 0) {
        // The finish button of the order list's row for an order.
        auto* panel = engine::FindObjectOfType<TaskPanelController>();
        TaskItemController* row = panel ? panel->GetTaskItemController(target.substr(8)) : nullptr;
        return shown(row ? row->BtnFinish.Get() : nullptr);
    }
    if (target == "MissionButton") {
        // The shown daily-mission button of the open screen (room or board).
        std::vector<DailyMissionBtn*> buttons;
        for (engine::Scene* scene : engine::Engine::Get().scenes())
            for (const auto& root : scene->roots())
                if (!root->IsDestroying()) root->GetComponentsInChildren(buttons);
        for (auto* b : buttons)
            if (GameObject* go = shown(&b->gameObject())) return go;
        return nullptr;
    }
    if (!target.empty() && target.front() == '/') {
        // "/Root/Child/...": a button of another screen (the room, a panel), by its path.
        const std::string path = target.substr(1);
        const std::string rootName = path.substr(0, path.find('/'));
        const std::string rest = path.size() > rootName.size() ? path.substr(rootName.size() + 1) : std::string();
        for (engine::Scene* scene : engine::Engine::Get().scenes())
            if (GameObject* root = scene->FindRoot(rootName); root && !root->IsDestroying())
                if (GameObject* go = shown(rest.empty() ? root : root->Find(rest))) return go;
        return nullptr;
    }
    engine::Log().error("no screen button named '{}' for a tutorial", target);
    return nullptr;
}

void BoardButtonFocus::OnEnable() {
    shownSince_ = engine::Time::realtimeSinceStartup();
    everShown_ = false;
    shown_.Reset();
}

void BoardButtonFocus::LateUpdate() {
    GameObject* found = Locate(target);
    GameObject* btn = iteractBtn.Get();
    // A button that never shows must not keep the player under the dark layer.
    if (!found && !everShown_ && giveUpAfter > 0 && engine::Time::realtimeSinceStartup() - shownSince_ >= giveUpAfter) {
        engine::Log().info("tutorial step {}: no {} on screen, going on", gameObject().name, target);
        giveUpAfter = 0;
        bt::TapStep(*this);
        return;
    }
    if (found && found != shown_.Get()) {
        shown_ = engine::Handle<GameObject>(found);
        FocusOn(*this, found);
    }
    if (!btn) return;
    if (!found) {
        // A button that went away (the queue's, after its tap) leaves the interaction button where
        // it was, so that a second tap still reaches the step; one never found keeps it hidden.
        if (!everShown_ && btn->activeSelf()) btn->SetActive(false);
        return;
    }
    everShown_ = true;
    if (!btn->activeSelf()) btn->SetActive(true);
    engine::ui::SetWorldPosition(*btn, CentreOf(*found));
}

void BoardButtonFocus::OnDisable() { FocusOn(*this, nullptr); }

// ---- Registration ----

void RegisterBoardTutorials() {
    using engine::Templates;
    Templates::Register<ShowOrderInfoController>("ShowOrderInfoController")
        .Method("OnShowOrderClick", &ShowOrderInfoController::OnShowOrderClick);
    Templates::Register<MergeEventListenerTutorial>("MergeEventListenerTutorial")
        .Field("itemId", &MergeEventListenerTutorial::itemId)
        .Field("handTutorial", &MergeEventListenerTutorial::handTutorial);
    Templates::Register<MergeSpawnEventListener>("MergeSpawnEventListener")
        .Field("itemId", &MergeSpawnEventListener::itemId)
        .Field("spawnId", &MergeSpawnEventListener::spawnId)
        .Field("numberRequired", &MergeSpawnEventListener::numberRequired)
        .Field("focusFrame", &MergeSpawnEventListener::focusFrame)
        .Field("iteractBtn", &MergeSpawnEventListener::iteractBtn)
        .Method("OnClickItem", &MergeSpawnEventListener::OnClickItem);
    Templates::Register<DropInventoryTutorial>("DropInventoryTutorial").Field("handTutorial", &DropInventoryTutorial::handTutorial);
    Templates::Register<MergeItemFocusTutorial>("MergeItemFocusTutorial")
        .Field("itemId", &MergeItemFocusTutorial::itemId)
        .Field("focusFrame", &ItemFocusStep::focusFrame)
        .Field("iteractBtn", &ItemFocusStep::iteractBtn)
        .Method("OnClickItem", &ItemFocusStep::OnClickItem);
    Templates::Register<BubbleItemFocusTutorial>("BubbleItemFocusTutorial")
        .Field("focusFrame", &ItemFocusStep::focusFrame)
        .Field("iteractBtn", &ItemFocusStep::iteractBtn)
        .Method("OnClickItem", &ItemFocusStep::OnClickItem);
    Templates::Register<TapHereTutorial>("TapHereTutorial")
        .Field("ItemID", &TapHereStep::ItemID)
        .Field("tfResetPosition", &TapHereStep::tfResetPosition)
        .Method("OnClickOnItem", &TapHereTutorial::OnClickOnItem)
        .Method("ResetIgnoreLoopTutorial", &TapHereTutorial::ResetIgnoreLoopTutorial);
    Templates::Register<EventTapHereTutorial>("EventTapHereTutorial")
        .Field("ItemID", &TapHereStep::ItemID)
        .Field("tfResetPosition", &TapHereStep::tfResetPosition)
        .Method("OnClickOnItem", &EventTapHereTutorial::OnClickOnItem)
        .Method("ResetIgnoreLoopTutorial", &EventTapHereTutorial::ResetIgnoreLoopTutorial);
    Templates::Register<BreakDoubleBubbleTutorial>("BreakDoubleBubbleTutorial")
        .Field("ItemID", &TapHereStep::ItemID)
        .Field("tfResetPosition", &TapHereStep::tfResetPosition)
        .Method("OnSelectBubleClick", &BreakDoubleBubbleTutorial::OnSelectBubleClick)
        .Method("OnBtnUnlockBubleClick", &BreakDoubleBubbleTutorial::OnBtnUnlockBubleClick);
    Templates::Register<RechargeTutorial>("RechargeTutorial")
        .Method("OnClickBtnRecharge", &RechargeTutorial::OnClickBtnRecharge)
        .Method("OnClickBtnRechargeGem", &RechargeTutorial::OnClickBtnRechargeGem);
    Templates::Register<QueueItemTutorial>("QueueItemTutorial")
        .Method("OnClickQueueItem", &QueueItemTutorial::OnClickQueueItem)
        .Method("OnClickQueueItem2", &QueueItemTutorial::OnClickQueueItem2);
    Templates::Register<GetItemFromInventoryTutorial>("GetItemFromInventoryTutorial")
        .Field("isGetItemFromInventoryTutorial", &GetItemFromInventoryTutorial::isGetItemFromInventoryTutorial)
        .Method("OnBtnInventoryClick", &GetItemFromInventoryTutorial::OnBtnInventoryClick)
        .Method("OnItemClick", &GetItemFromInventoryTutorial::OnItemClick)
        .Method("OnBtnUnlockChestClick", &GetItemFromInventoryTutorial::OnBtnUnlockChestClick);
    Templates::Register<ItemInformationTutorial>("ItemInformationTutorial")
        .Method("OnClickOpenChest", &ItemInformationTutorial::OnClickOpenChest)
        .Method("OnClickBreakBubble", &ItemInformationTutorial::OnClickBreakBubble);
    Templates::Register<InstructionServeTutorial>("InstructionServeTutorial").Method("OnBtnGoClick", &InstructionServeTutorial::OnBtnGoClick);
    Templates::Register<InstructionFinishLevelTutorial>("InstructionFinishLevelTutorial")
        .Method("OnBtnFinishLevelClick", &InstructionFinishLevelTutorial::OnBtnFinishLevelClick)
        .Method("OnBtnFinishLevel2Click", &InstructionFinishLevelTutorial::OnBtnFinishLevel2Click)
        .Method("OnBtnFinishLevelClickWithDelay", &InstructionFinishLevelTutorial::OnBtnFinishLevelClickWithDelay);
    Templates::Register<MergeGamePlayTutorial>("MergeGamePlayTutorial")
        .Method("OnClickTaskBtn", &MergeGamePlayTutorial::OnClickTaskBtn)
        .Method("OnClickInventoryBtn", &MergeGamePlayTutorial::OnClickInventoryBtn);
    Templates::Register<BoardButtonFocus>("BoardButtonFocus")
        .Field("target", &BoardButtonFocus::target)
        .Field("iteractBtn", &BoardButtonFocus::iteractBtn)
        .Field("giveUpAfter", &BoardButtonFocus::giveUpAfter);
}

}  // namespace game
