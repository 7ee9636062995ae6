/*
 * Draws the inventory grid from the cell list that the inventory rules return, passes taps on
 * cells back to those rules, and decides what a drop on the inventory button does. Opening the
 * panel and buying a slot rebuild the whole grid from the player record, while taking an item out
 * swaps a single cell in place. A cell reaches the panel through the handle that Build sets;
 * without it a tap does nothing. A drop stores nothing here: the button keeps its decision in
 * IsDropInventory and copies it to the dragged view for the end of the drag.
 */
#include "board/InventoryPanelController.h"
#include "foundation/BackKey.h"
#include "board/ListItemInfoPanelController.h"
#include "records/ContentIds.h"

#include "board/BaseItemController.h"
#include "board/BoardController.h"
#include "board/GamePlayState.h"
#include "board/SceneBoardEdit.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/MessagePayloads.h"

namespace game {

namespace {

engine::Handle<InventoryPanelController>& Slot() {
    static engine::Handle<InventoryPanelController> h;
    return h;
}

void Sound(const char* name) {
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(name);
}

void TutorialMessage() {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnTutorial20000000));
}

void Notice(const char* key, const char* fallback) {
    engine::Log().info("notice: {}", key);
    if (auto* state = GamePlayState::Instance()) state->ShowNotification(engine::Localization::GetText(key, fallback));
}

}  // namespace

// ---- Cells ----

void InventoryItemController::SetUpData(const std::string& id) {
    if (auto* d = item.Get()) d->SetUpData("icon_" + id);
    if (auto* t = label.Get()) t->text = id;
}

void InventoryItemController::SetUpData(const std::string& id, bool showCobweeb) {
    SetUpData(id);
    if (auto* c = Cobweeb.Get()) c->SetActive(showCobweeb);
}

// The record is copied into iid first, because IsMasked reads iid and not the argument. The copy
// also keeps the cell usable when the inventory list changes later.
void InventoryItemController::SetUpData(const IngameItemData& record) {
    iid = record;
    SetUpData(record.ID);
    if (auto* m = mask.Get()) m->SetActive(IsMasked());
}

// An empty cell counts as unmasked, and so does any cell while there is no DataController.
// OnItemClick therefore tests for the empty id itself.
bool InventoryItemController::IsMasked() const {
    DataController* dc = DataController::Instance();
    return dc && !iid.ID.empty() && IsMaskedInInventory(*dc, iid);
}

void InventoryItemController::ActiveNewTag() {
    if (auto* t = newTag.Get()) t->SetActive(true);
}

void InventoryItemController::OnItemClick() {
    if (iid.ID.empty() || IsMasked()) return;  // an empty cell, or an item of the other board
    InventoryPanelController* p = panel.Get();
    // The panel receives a reference to this cell's own iid, so the cell has to outlive the call.
    // It is destroyed only after the panel reports that the item reached the board; on a refusal
    // it stays as it was.
    if (p && p->OnItemClick(iid)) engine::Engine::Get().Destroy(&gameObject());
}

void InventoryItemController::OnBtnInfoClick() {
    if (!iid.ID.empty()) ListItemInfoPanelController::Spawn(iid.ID);
}

void InventoryItemBuySlotController::SetUpData(const std::string& cost) {
    if (auto* t = txtCost.Get()) t->text = cost;
}

void InventoryItemBuySlotController::OnItemClick() {
    if (InventoryPanelController* p = panel.Get()) p->OnBuySlot();
}

// ---- The panel ----

InventoryPanelController* InventoryPanelController::Instance() { return Slot().Get(); }

void InventoryPanelController::Awake() {
    // Both callbacks capture a handle instead of this, so a back press after the panel is gone
    // finds null and does nothing. The second one reports whether the panel root is visible at the
    // moment.
    engine::Handle<InventoryPanelController> self(this);
    BackKey::Add(
        *this, [self] {
            if (auto* p = self.Get()) p->OnHide();
        },
        [self] {
            auto* p = self.Get();
            engine::GameObject* root = p ? p->panelRoot.Get() : nullptr;
            return root && root->activeInHierarchy();
        });
    // The first panel to wake takes the slot and a later one leaves it alone. OnDestroy matches
    // this by clearing the slot only for the panel that holds it.
    if (!Instance()) Slot() = engine::Handle<InventoryPanelController>(this);
}

void InventoryPanelController::OnDestroy() {
    if (Instance() == this) Slot().Reset();
}

// Adds a cell at the end of the grid, or under the panel itself when TaskContent is absent. If the
// template is missing or gives nothing, a bare object takes its place, so callers must be ready to
// add the cell component themselves. The handle is recorded so that the next Build can destroy the
// cell.
engine::GameObject* InventoryPanelController::MakeCell(const std::string& templateName) {
    engine::GameObject* parent = TaskContent.Get() ? TaskContent.Get() : &gameObject();
    engine::GameObject* cell = engine::Templates::Exists(templateName) ? engine::Templates::Instantiate(templateName, parent)
                                                                       : nullptr;
    if (!cell) cell = engine::GameObject::Create(templateName, parent);
    inventoryItemControllers.emplace_back(cell);
    return cell;
}

void InventoryPanelController::Build() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    // Cells that were already destroyed by a tap leave handles that yield null here, so they are
    // skipped. The list is cleared afterwards, or it would grow with dead handles at each rebuild.
    for (auto& h : inventoryItemControllers)
        if (engine::GameObject* go = h.Get()) engine::Engine::Get().Destroy(go);
    inventoryItemControllers.clear();
    // This call also marks the granted slots' new tags as shown. The tags are therefore drawn by
    // this build and are missing from the next one, for example after a slot is bought.
    const auto cells = BuildInventory(*dc, LoadBuySlotPrices());  // "Buy_Slot" read at every build
    const engine::Handle<InventoryPanelController> self(this);
    for (const InventoryCell& c : cells) {
        if (c.kind == InventoryCell::Kind::Buy) {
            engine::GameObject* go = MakeCell(itemInventoryBuySlotTemplate);
            auto* buy = go->GetComponent<InventoryItemBuySlotController>();
            if (!buy) buy = go->AddComponent<InventoryItemBuySlotController>();
            buy->panel = self;
            buy->SetUpData(std::to_string(c.price));
            BuySlotCost = c.price;
            continue;
        }
        const bool item = c.kind == InventoryCell::Kind::Item;
        engine::GameObject* go = MakeCell(item ? itemInventoryTemplate : itemInventoryEmptyTemplate);
        auto* cell = go->GetComponent<InventoryItemController>();
        if (!cell) cell = go->AddComponent<InventoryItemController>();
        cell->panel = self;
        // The cell list carries ids only, so the full record is looked up by its instance id. The
        // cell needs it later for the mask test and the take-out.
        if (item)
            for (const auto& r : dc->GetGameData().IIDInInventory)
                if (r.InstanceID == c.instanceId) cell->SetUpData(r);
        if (c.newTag) cell->ActiveNewTag();
    }
}

void InventoryPanelController::OnShow() {
    OnShow2();
    // The small offer: the shop's offer hub places it; without one the holder stays hidden.
    if (engine::GameObject* pack = miniPack.Get()) pack->SetActive(false);
}

void InventoryPanelController::OnShow2() {
    if (engine::GameObject* root = panelRoot.Get()) root->SetActive(true);
    Build();
}

void InventoryPanelController::OnHide() { StartRoutine(HideLater()); }

// Closes the panel half a second after the request. The order info tutorial is started before the
// wait, and only at level 3 when it has not been done yet.
engine::Routine InventoryPanelController::HideLater() {
    DataController* dc = DataController::Instance();
    if (dc && !dc->IsDoneTutorial(content::kTutShowOrderInfo) && dc->Level() == 3) {
        // Marked as done before it is shown, so a second hide during the delay does not start the
        // tutorial again.
        dc->AddDoneTutorial(content::kTutShowOrderInfo);
        Service<IBoardHosts>::Get().ShowTutorial(content::kTutShowOrderInfo);
    }
    co_await engine::WaitSeconds(0.5);
    if (engine::GameObject* root = panelRoot.Get()) root->SetActive(false);
}

void InventoryPanelController::OnBuySlot() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    // Prices are read again here instead of using BuySlotCost, so the charge follows the current
    // slot count and not the number on the cell. Too few gems lead to the gem shop, and when no
    // slot is left the tap has no effect.
    switch (BuySlot(*dc, LoadBuySlotPrices())) {
        case BuySlotResult::NotEnoughGems:
            if (engine::GameObject* pack = miniPack.Get()) pack->SetActive(false);
            Service<IShopPanels>::Get().OpenShop("GemsShop");
            return;
        case BuySlotResult::NoSlotLeft: return;
        case BuySlotResult::Bought: break;
    }
    // The rebuild turns the bought slot into an empty cell and moves the buy cell on to the next
    // price, or drops it when there is none.
    Build();
    Sound("sfx_collect_gems");
}

bool InventoryPanelController::OnItemClick(const IngameItemData& record) {
    BoardController* board = BoardController::Current();
    DataController* dc = DataController::Instance();
    if (!board || !dc) return false;
    const engine::Vec2 from = BtnInventory.Get() ? engine::ui::WorldPosition(*BtnInventory.Get()) : engine::Vec2{};
    SceneBoardEdit edit(*board, from, false);
    // Either the whole move happens or nothing does: without a result the inventory is unchanged,
    // and false tells the cell to stay.
    const auto out = TakeOut(*dc, edit, record.InstanceID, BaseItemController::Now());
    if (!out) return false;
    // An empty cell takes its place, in front of the buy cell.
    engine::GameObject* empty = MakeCell(itemInventoryEmptyTemplate);
    if (!empty->GetComponent<InventoryItemController>()) empty->AddComponent<InventoryItemController>();
    // MakeCell appended the empty cell behind the buy cell, and the tapped cell is still among the
    // children. With 6 children the index is 4, which leaves the buy cell last at 5.
    if (engine::GameObject* parent = empty->parent()) empty->SetSiblingIndex(static_cast<int>(parent->children().size()) - 2);
    if (auto* bus = MessageManager::Instance())
        bus->SendMessage(payload::ItemSpawned{out->ID, ITEM_STATUS::NONE}.ToMessage());
    Sound("sfx_spawn_manual");
    return true;
}

// ---- The button ----

void InventoryHolder::Start() {
    DataController* dc = DataController::Instance();
    // The tag shows while some granted slots have not yet been drawn with their own tags. It is
    // the same comparison that BuildInventory uses.
    if (auto* tag = newTag.Get(); tag && dc)
        tag->SetActive(dc->GetGameData().InventorySlotBoughtNewActive < dc->GetGameData().InventorySlotBought);
}

void InventoryHolder::OnPointerClick(engine::ui::PointerEventData&) {
    if (!CanClick) return;
    // Opening the panel builds the grid, which marks the granted slots as shown, so the button's
    // tag can go off right after it.
    if (InventoryPanelController* p = ipc.Get()) p->OnShow();
    if (auto* tag = newTag.Get()) tag->SetActive(false);
}

void InventoryHolder::OnDrop(engine::ui::PointerEventData&) {
    BoardController* board = BoardController::Current();
    if (!board || !board->CurrentMoveItem) return;  // only while an item is dragged
    IngameItemData* record = board->CurrentMoveItem->GetIngameItemData();
    if (!record) {
        TutorialMessage();
        return;
    }
    // Must run before the flag is copied below, since it sets IsDropInventory for this drop.
    DropRecord(*record);
    // The dragged view's drag end stores the item when the button accepted it.
    if (auto* view = dynamic_cast<BaseItemController*>(board->CurrentMoveItem)) view->IsDropInventory = IsDropInventory;
}

// Turns the verdict into a notice, an effect or silence, and leaves it in lastVerdict and
// IsDropInventory. The two refusals return early and send no tutorial message. A full inventory
// and an item that is not plain fall through to the message at the end. Without a DataController
// the drop counts as NotPlain.
StoreVerdict InventoryHolder::DropRecord(const IngameItemData& record) {
    DataController* dc = DataController::Instance();
    lastVerdict = dc ? CheckStore(*dc, record) : StoreVerdict::NotPlain;
    IsDropInventory = lastVerdict == StoreVerdict::Accepted;
    switch (lastVerdict) {
        case StoreVerdict::RefusedBoardSwitch: return lastVerdict;
        case StoreVerdict::RefusedUnlockingChest:
            Notice(inventory::kUnlockingChestNotice, "An opening chest cannot go into the inventory");
            return lastVerdict;
        case StoreVerdict::Full: Notice(inventory::kFullNotice, "The inventory is full"); break;
        case StoreVerdict::Accepted:
            if (auto* e = effect.Get()) e->SetActive(true);
            Sound("sfx_spawn_manual");
            StartRoutine(EffectOff());
            return lastVerdict;  // the message follows with the effect's end
        case StoreVerdict::NotPlain: break;
    }
    TutorialMessage();
    return lastVerdict;
}

engine::Routine InventoryHolder::EffectOff() {
    co_await engine::WaitRealtime(0.5);
    if (auto* e = effect.Get()) e->SetActive(false);
    TutorialMessage();
}

}  // namespace game
