/*
 * Builds the panel that shows an item's chain, its sources and its drops. Spawn creates the object
 * and OnShow fills it, with SetUpData rebuilding the cells from the result of ComputeItemChain.
 * Each chain cell looks up its own shop offer and can buy the item in place; if the funds fall
 * short, it opens the shop and closes the panel through a handle. Other code reaches the panel
 * through the IItemChainPanel service, installed at the end.
 */
#include "board/ListItemInfoPanelController.h"
#include "foundation/BackKey.h"

#include "board/InventoryPanelController.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "foundation/ShopItemConfigs.h"
#include "foundation/services/BoardSeam.h"
#include "foundation/services/ShopSeam.h"

namespace game {

// ---- A chain cell ----

void ListItemInfoItemController::SetUpData(const ChainCell& cell) {
    iid = cell.itemId;
    icon = cell.icon;
    if (auto* t = label.Get()) t->text = cell.label;
    if (auto* d = item.Get()) {
        if (cell.highlight) d->SetUpData(cell.icon, cell.label, true, true, true);
        else d->SetUpData(cell.icon, cell.label, false);  // drawn icons are larger than the cell: keep its size
    }
    if (auto* g = goNext.Get()) g->SetActive(cell.arrow);
    if (auto* h = highlight.Get()) h->SetActive(cell.highlight);
    SetUpShopData();
}

void ListItemInfoItemController::SetUpShopData() {
    const auto offer = OfferFor(ShopShelf::Read(), LoadShopItemConfigs(), iid);
    // Both buttons are set on every call, so at most one is visible and an offer that has gone
    // also takes its button away.
    if (auto* b = BuyWithGemBtn.Get()) b->SetActive(offer && offer->gems);
    if (auto* b = BuyWithCashBtn.Get()) b->SetActive(offer && !offer->gems);
    // Without an offer the costs and texts keep their last values; both buttons are already
    // hidden.
    if (!offer) return;
    (offer->gems ? GemCost : CashCost) = offer->price;
    if (auto* t = (offer->gems ? costGemText : costCashText).Get()) t->text = std::to_string(offer->price);
}

void ListItemInfoItemController::OnBuyOnGemClick() { Buy(); }
void ListItemInfoItemController::OnBuyOnCashClick() { Buy(); }

void ListItemInfoItemController::Buy() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    const auto configs = LoadShopItemConfigs();
    // The offer is read again at the click, since the shelf may have changed after the cell was
    // drawn. It is also read before the purchase, because its currency decides which shop to open
    // when funds are short.
    const auto offer = OfferFor(ShopShelf::Read(), configs, iid);
    if (!offer) return;
    if (BuyChainItem(*dc, configs, iid) == ChainBuyResult::NotEnough) {
        Service<IShopPanels>::Get().OpenShop(offer->gems ? "GemsShop" : "CoinShop");
        if (auto* p = panel.Get()) p->OnHide();
        return;
    }
    // The purchase can change the offer, so the buttons and price are brought up to date.
    SetUpShopData();
    StartRoutine(PlusOne());
}

engine::Routine ListItemInfoItemController::PlusOne() {
    engine::GameObject* marker = addIntemUp.Get();
    if (!marker) co_return;
    marker->SetActive(true);
    co_await engine::WaitSeconds(0.5);
    // The handle is resolved again because the marker may have been destroyed during the wait.
    if (auto* m = addIntemUp.Get()) m->SetActive(false);
}

// ---- The panel ----

ListItemInfoPanelController* ListItemInfoPanelController::Spawn(const std::string& itemID) {
    // If the template is missing or cannot be instantiated, a bare object carries the panel. Its
    // part handles then lead nowhere, which is why each use of them is checked for null.
    engine::GameObject* go = engine::Templates::Exists(kTemplate) ? engine::Templates::Instantiate(kTemplate) : nullptr;
    if (!go) go = engine::GameObject::Create(kTemplate);
    auto* panel = go->GetComponent<ListItemInfoPanelController>();
    if (!panel) panel = go->AddComponent<ListItemInfoPanelController>();
    panel->OnShow(itemID);
    return panel;
}

void ListItemInfoPanelController::OnShow(const std::string& ID) {
    // Hidden first because SetUpData only ever switches this section on; otherwise an item without
    // drops would keep the section of the item before it.
    if (auto* d = DropsSection.Get()) d->SetActive(false);
    gameObject().SetActive(true);
    SetUpData(ID);
}

void ListItemInfoPanelController::Start() {
    // The callback holds a handle instead of this, so a back key arriving after the panel is gone
    // does nothing.
    engine::Handle<ListItemInfoPanelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnHide();
    });
}

// The object stays for another half second before it is destroyed.
void ListItemInfoPanelController::OnHide() { engine::Engine::Get().Destroy(&gameObject(), 0.5); }

// Each object made is recorded in the given list, which is how the next SetUpData finds and
// destroys it. A missing parent falls back to the panel itself, and a missing template to a bare
// object.
engine::GameObject* ListItemInfoPanelController::Make(const std::string& templateName, engine::GameObject* parent,
                                                      std::vector<engine::Handle<engine::GameObject>>& into) {
    if (!parent) parent = &gameObject();
    engine::GameObject* go = engine::Templates::Exists(templateName) ? engine::Templates::Instantiate(templateName, parent)
                                                                     : nullptr;
    if (!go) go = engine::GameObject::Create(templateName, parent);
    into.emplace_back(go);
    return go;
}

void ListItemInfoPanelController::SetUpData(const std::string& IDItem) {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    // Old cells are destroyed before the new contents are computed, so an item with no chain
    // leaves these lists empty. Without a DataController the method has already returned and the
    // old cells stay.
    for (auto* list : {&itemInfoItemControllers, &itemInventoryItemControllers, &sources}) {
        for (auto& h : *list)
            if (engine::GameObject* go = h.Get()) engine::Engine::Get().Destroy(go);
        list->clear();
    }
    const auto contents = ComputeItemChain(*dc, IDItem, ShowIDS);
    if (!contents) return;
    if (auto* s = Source.Get()) s->SetActive(true);
    for (const SourceCell& source : contents->sources) {
        engine::GameObject* go = Make(sourceItemTemplate, Source.Get(), sources);
        go->name = source.icon;
        // A source made without a template has no DisplayItem and stays blank, whereas chain and
        // drop cells below get their component added when it is absent.
        if (auto* d = go->GetComponent<DisplayItem>()) {
            if (source.text.empty()) d->SetUpData(source.icon);
            else d->SetUpData(source.icon, source.text, true, true, true);
        }
    }
    const engine::Handle<ListItemInfoPanelController> self(this);
    for (const ChainCell& cell : contents->chain) {
        engine::GameObject* go = Make(infoItemTemplate, TaskContent.Get(), itemInfoItemControllers);
        auto* c = go->GetComponent<ListItemInfoItemController>();
        if (!c) c = go->AddComponent<ListItemInfoItemController>();
        // The cell needs this handle to close the panel when a purchase sends the player to the
        // shop.
        c->panel = self;
        c->SetUpData(cell);
    }
    if (contents->dropsShown) {
        if (auto* d = DropsSection.Get()) d->SetActive(true);
        for (const DropCell& drop : contents->drops) {
            engine::GameObject* go = Make(infoItem1Template, TaskContentType6.Get(), itemInventoryItemControllers);
            auto* c = go->GetComponent<InventoryItemController>();
            if (!c) c = go->AddComponent<InventoryItemController>();
            c->SetUpData(drop.itemId, drop.cobweb);
        }
    }
    if (auto* box = DescriptionBox.Get()) box->SetActive(contents->descriptionShown);
    if (auto* t = txtMoreInfo.Get()) t->text = engine::Localization::GetText(contents->descriptionKey, "");
}

namespace {

struct BoardItemChainPanel : IItemChainPanel {
    // The returned pointer is not kept: the panel closes itself through OnHide.
    void OpenItemChain(const std::string& itemId) override { ListItemInfoPanelController::Spawn(itemId); }
};

}  // namespace

// Callers of the service get this adapter only after this has run; ownership of it passes to the
// service.
void InstallItemChainPanel() { Service<IItemChainPanel>::Install(std::make_unique<BoardItemChainPanel>()); }

}  // namespace game
