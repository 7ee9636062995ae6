/*
 * Lets the player look through the skins of one piece of furniture, buy them and apply one. Panel,
 * tiles and the piece in the room do not call each other: a tile sends OnChangeFurnitureSkin, and
 * each of them updates itself from that message. The panel's skin field is therefore the last one
 * previewed, and applying acts on it. Init has to be called with the furniture id to fill the
 * panel, and disabling it destroys the tiles and ends its subscriptions. Coins and ownership
 * change only in Buy, for which both the apply button and a tile's buy button check the price
 * first.
 */
#include "renovation/DecorationSkinPanel.h"
#include "foundation/BackKey.h"
#include "records/ContentIds.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StateMachine.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/TopBarController.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/MessagePayloads.h"
#include "renovation/DecorationDataController.h"
#include "renovation/FurnitureCatalog.h"
#include "renovation/MainMenuState.h"

namespace game {

namespace {

void Send(const Message& m) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(m);
}

// Shows a skin in the room without saving it; a skin of -1 makes the piece return to its saved
// one.
void SendPreview(int id, int skin) { Send(payload::FurnitureSkin{id, skin, false, false}.ToMessage()); }

DecorationState* StateOf(int id) {
    auto* decorations = DecorationDataController::Instance();
    return decorations ? decorations->GetDecorationState(id) : nullptr;
}

// The configured price of a skin; none when there is none (a missing price is never affordable).
std::optional<int> PriceOf(int id, int skin) {
    auto* decorations = DecorationDataController::Instance();
    const DecorationData* data = decorations ? decorations->GetDecorationData(id) : nullptr;
    // skin can be -1 after a preview was dropped, and the cast would turn that into a huge index,
    // so the sign is tested first.
    if (!data || skin < 0 || static_cast<size_t>(skin) >= data->skinPrices.size()) return std::nullopt;
    return data->skinPrices[static_cast<size_t>(skin)];
}

// False as well when the piece has no saved state, which keeps the apply button hidden.
bool CanApply(int id, int skin) {
    const DecorationState* state = StateOf(id);
    return state && state->CanApplySkin(skin);
}

// Coins are taken and the skin becomes owned; saved with the next save of the record.
void Buy(int id, int skin, int price) {
    auto* dc = DataController::Instance();
    DecorationState* state = StateOf(id);
    // Everything is checked before the coins are touched, so a failed purchase costs nothing.
    // Whether the coins suffice is not checked here; callers ask Affordable first.
    if (!dc || !state || skin < 0 || static_cast<size_t>(skin) >= state->skins.size()) return;
    dc->SetGold(dc->Gold() - price);
    state->skins[static_cast<size_t>(skin)] = DecorationState::kOwned;
    Send(Message(QelMessageType::OnDataChange));
    FirebaseServiceController::LogSpend("coin", price, "coin_spend_unlock_decor");
}

bool Affordable(int id, int skin) {
    auto* dc = DataController::Instance();
    const auto price = PriceOf(id, skin);
    return dc && price && dc->Gold() >= *price;
}

engine::StateObjects* Machine(const engine::GameObject& go) { return engine::StateObjects::Of(go); }

// Null unless the main menu is the current state, so a caller that has just left the panel reaches
// the menu only if the panel really led there.
MainMenuState* ActiveMainMenu(const engine::GameObject& go) {
    auto* machine = Machine(go);
    if (!machine || !machine->IsCurrent("MainMenuState")) return nullptr;
    auto* state = machine->gameObject().Find("MainMenuState");
    return state ? state->GetComponent<MainMenuState>() : nullptr;
}
}  // namespace

DecorationState* DecorationSkinPanel::decorationState() const { return StateOf(furnitureId); }

void DecorationSkinPanel::LayOut(bool banner) {
    for (const auto& r : bottomRegions)
        if (r) r.Get()->transform.anchoredPosition.y = banner ? 320.0f : 185.0f;
}

// Runs each time the panel is shown. The back key is registered once and kept, while the
// subscriptions are made anew because OnDisable drops them.
void DecorationSkinPanel::OnEnable() {
    if (!backKey_) {
        engine::Handle<DecorationSkinPanel> self(this);
        backKey_ = BackKey::Add(*this, [self] {
            if (auto* p = self.Get()) p->OnClickCloseBtn();
        });
    }
    // The message reports only later changes, so the present banner state is read directly.
    LayOut(Service<IAds>::Get().IsBannerShowed());
    if (auto* bus = MessageManager::Instance()) {
        subscriptions_.push_back(bus->Subscribe(QelMessageType::OnBannerStateChange, this));
        subscriptions_.push_back(bus->Subscribe(QelMessageType::OnChangeFurnitureSkin, this));
    }
}

void DecorationSkinPanel::ClearTiles() {
    if (!content) return;
    const auto& tiles = content.Get()->children();
    // Goes from the last child to the first, so the indexes still to come stay valid if a
    // destroyed tile leaves the list. Three tiles are visited as 2, 1, 0, and an empty list not at
    // all.
    for (size_t i = tiles.size(); i-- > 0;) engine::Engine::Get().Destroy(tiles[i].get());
}

void DecorationSkinPanel::OnDisable() {
    ClearTiles();
    // Tells the pieces to hide their decoration bubbles and give up the focus look that opening
    // the chooser gave one of them.
    Send(Message(QelMessageType::OnDecorationStateDisable));
    subscriptions_.clear();
}

void DecorationSkinPanel::Handle(const Message& m) {
    if (m.type == QelMessageType::OnBannerStateChange) {
        if (const auto banner = payload::TryFrom<payload::BannerState>(m)) LayOut(banner->shown);
        return;
    }
    if (m.type != QelMessageType::OnChangeFurnitureSkin) return;
    const auto change = payload::FurnitureSkin::From(m);
    // Remembers the previewed skin for ApplySkin. The button then follows whether that skin can be
    // applied, so it also changes when a purchase is followed by a preview.
    if (change.furnitureId == furnitureId) skin = change.skin;
    if (applyBtn) applyBtn.Get()->SetActive(CanApply(furnitureId, skin));
}

void DecorationSkinPanel::Init(int id, bool backToDecoration) {
    furnitureId = id;
    shouldBackDecoration = backToDecoration;
    ReInit();
}

// Rebuilds the tiles from the saved state. Slot 0 gets no tile, so a piece with four entries shows
// tiles 1 to 3.
void DecorationSkinPanel::ReInit() {
    ClearTiles();
    const DecorationState* state = decorationState();
    skin = state ? state->GetSkin() : 0;
    if (state && content)
        for (size_t i = 1; i < state->skins.size(); ++i)
            SkinElement::Spawn(skinElementTemplate, furnitureId, static_cast<int>(i), content.Get());
    // Only a first setting: the tile of the saved skin sends a preview as it starts, and Handle
    // then decides again.
    if (applyBtn) applyBtn.Get()->SetActive(skin != 0);
}

// Logs the funnel step once, up to level 4; the tutorial mark stops later calls from either
// button.
void DecorationSkinPanel::FunnelFirstDecor() {
    auto* dc = DataController::Instance();
    if (!dc || dc->IsDoneTutorial(content::kTutLv4Decor) || dc->Level() > 4) return;
    Service<IAPIController>::Get().FunnelLog("lv4_decor", 20, "", "", "", "");
    dc->AddDoneTutorial(content::kTutLv4Decor);
}

void DecorationSkinPanel::RevealLevel7Cloud() {
    auto* dc = DataController::Instance();
    if (dc && dc->Level() == 7 && !dc->IsDoneTutorial(content::kTutCloud3)) if (auto* bar = TopBarController::Find()) bar->HideCloud3();
}

void DecorationSkinPanel::OnClickApplyBtn() {
    RevealLevel7Cloud();
    FunnelFirstDecor();
    ApplySkin();
    // Comes after ApplySkin, which leaves the panel: the follow-ups look for a main menu that is
    // already the current state.
    CheckTutorial();
}

void DecorationSkinPanel::ApplySkin() {
    // A skin not owned yet is bought on the way if the coins suffice. The next line asks again, so
    // without a purchase nothing is applied and the panel just closes.
    if (!CanApply(furnitureId, skin) && Affordable(furnitureId, skin)) Buy(furnitureId, skin, *PriceOf(furnitureId, skin));
    if (CanApply(furnitureId, skin)) DecorationDataController::Ensure().SetDecorationSkin(furnitureId, skin, false);
    Leave();
}

void DecorationSkinPanel::Leave() {
    auto* machine = Machine(gameObject());
    if (!machine) return;
    if (shouldBackDecoration) {
        // Cleared on use, so the flag counts for one closing and the next Init sets it afresh.
        shouldBackDecoration = false;
        machine->ChangeState("MenuDecorationState");
    } else {
        machine->ChangeState("MainMenuState");
    }
}

void DecorationSkinPanel::OnClickCloseBtn() {
    FunnelFirstDecor();
    // Drops a preview that was not applied: the piece compares its skin with the saved one and
    // swaps back if they differ.
    SendPreview(furnitureId, -1);
    Leave();
    CheckTutorial();
    RevealLevel7Cloud();
}

// Runs at most one follow-up per closing, in this order: the story of one piece, the rating panel
// of another, then the starter pack.
void DecorationSkinPanel::CheckTutorial() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    if (furnitureId == content::kOpenRes2Furniture) {
        if (auto* menu = ActiveMainMenu(gameObject())) menu->CheckShowStory_OpenRes2();
        return;
    }
    if (furnitureId == content::kRateUsFurniture && !dc->IsDoneTutorial(content::kTutRateUs)) {
        dc->AddDoneTutorial(content::kTutRateUs);
        if (auto* menu = ActiveMainMenu(gameObject())) menu->ShowRateUsPanel();
        return;
    }
    if (callBackWhenClose) {
        // Used up even when no pack is offered, so the offer is not made at a later closing
        // instead.
        callBackWhenClose = false;
        auto& offers = Service<IOffers>::Get();
        if (offers.HasStarterPackHub() && offers.IsPackActive() && dc->Level() != 7) offers.OpenStarterPack();
    }
}

// ---- One tile ----

SkinElement* SkinElement::Spawn(const std::string& templateName, int furnitureId, int skin, engine::GameObject* parent) {
    // Creates a tile under parent, or returns null if the template is missing or has no
    // SkinElement. The object is destroyed in the second case, so no dead tile stays in the list.
    engine::GameObject* go = engine::Templates::Instantiate(templateName, parent);
    if (!go) return nullptr;
    auto* tile = go->GetComponent<SkinElement>();
    if (!tile) {
        engine::Log().error("template {} has no SkinElement", templateName);
        engine::Engine::Get().Destroy(go);
        return nullptr;
    }
    // Start reads both numbers to fill in price, icon and frame, so they are set as soon as the
    // tile exists.
    tile->furnitureId = furnitureId;
    tile->skin = skin;
    go->name = "Skin" + std::to_string(skin);
    return tile;
}

std::optional<int> SkinElement::Price() const { return PriceOf(furnitureId, skin); }

void SkinElement::Start() {
    SetUpData();
    if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::OnChangeFurnitureSkin, this);
}

void SkinElement::OnDestroy() { subscription_.Reset(); }

void SkinElement::Handle(const Message& m) {
    if (m.type != QelMessageType::OnChangeFurnitureSkin) return;
    const auto change = payload::FurnitureSkin::From(m);
    // The frame follows the preview. On -1 no tile matches, since tiles count from 1, and all the
    // piece's frames go off.
    if (change.furnitureId == furnitureId && focusFrame) focusFrame.Get()->SetActive(change.skin == skin);
}

void SkinElement::SetUpData() {
    const auto price = Price();
    if (txtCost) txtCost.Get()->text = price ? std::to_string(*price) : "";
    const DecorationState* state = StateOf(furnitureId);
    const int saved = state ? state->GetSkin() : 0;
    if (focusFrame) focusFrame.Get()->SetActive(skin == saved);
    SetButtonBuy();
    if (skinIcon) {
        auto& icon = *skinIcon.Get();
        // The atlas is chosen by the id's hundreds through integer division, so furniture 305 uses
        // atlas 3. The material is set only when the icon was found.
        if (FurnitureCatalog::ShowIcon(FurnitureCatalog::SkinAtlasAddress(furnitureId / 100),
                                       FurnitureCatalog::SkinIconName(furnitureId, skin), icon))
            UseMaterial(icon, CanApply(furnitureId, skin) ? 1 : 0);
    }
    // The saved skin's tile previews itself, which brings the panel's skin and its apply button
    // into step. With a saved skin of 0 no tile does this.
    if (skin == saved) OnClick();
}

void SkinElement::SetButtonBuy() {
    const bool applicable = CanApply(furnitureId, skin);
    if (lockIcon) lockIcon.Get()->SetActive(!applicable);
    if (!applicable && btnUnlock) UseMaterial(*btnUnlock.Get(), 1);
}

void SkinElement::OnClick() { SendPreview(furnitureId, skin); }

// Without enough coins this leads to the starter pack or the coin shop, otherwise it buys the skin
// or, if it is owned, previews it.
void SkinElement::OnBtnBuySkinClick() {
    // Asked before Buy, which changes the answer.
    const bool owned = CanApply(furnitureId, skin);
    if (!Affordable(furnitureId, skin)) {
        auto& offers = Service<IOffers>::Get();
        if (offers.HasStarterPackHub() && offers.IsStarterPackActive()) {
            offers.OpenStarterPack();
        } else {
            if (auto* bar = TopBarController::Find()) bar->OnClickOpenShop("CoinShop");
            auto& shop = Service<IShopPanels>::Get();
            if (shop.IsShopPanelOpen()) shop.ClearShopActionAfterClose();
        }
        // An owned skin can still be tried on when the coins would not cover its price.
        if (owned) SendPreview(furnitureId, skin);
        return;
    }
    if (!owned) {
        // Affordable has already made sure that a price exists, so reading it directly is allowed
        // here.
        Buy(furnitureId, skin, *Price());
        // Sent after the purchase, because the panel checks on this message whether the skin can
        // be applied and would otherwise keep its button hidden.
        SendPreview(furnitureId, skin);
        if (lockIcon) lockIcon.Get()->SetActive(false);
        if (skinIcon) UseMaterial(*skinIcon.Get(), 1);
        Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(9, 1);
        return;
    }
    SendPreview(furnitureId, skin);
}

}  // namespace game
