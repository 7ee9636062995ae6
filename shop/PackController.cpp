/*
 * Runs the purchase flow of a pack panel and fills price labels. A click opens the overlay,
 * reports the start to AppOpen and hands the panel to PurchaseRouter; the outcome arrives in
 * OnCompletePurchase, OnPurchaseFailed or OnPurchaseDeferred. Whatever the outcome, its path must
 * call CountDownAfterIAP and ShowStatus to end what the click began. Crediting is left to the
 * router's Grant, and the panel acts on the result it returns.
 */
#include "shop/PackController.h"

#include "board/InventoryPanelController.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ShopSeam.h"
#include "progression/RewardPanelController.h"
#include "records/ContentIds.h"
#include "renovation/MainMenuState.h"
#include "shop/AppOpen.h"
#include "shop/IAPTransactionStatus.h"

#include <algorithm>

namespace game {

void PriceLabel::OnEnable() {
    // A purchase button on the same object decides the product, so the label shows the price of
    // what that button sells.
    if (auto* button = gameObject().GetComponent<StorePurchaseButton>()) productId = button->productId;
    if (!priceText) priceText = engine::Handle<engine::ui::Text>(gameObject().GetComponent<engine::ui::Text>());
    const auto price = platform::Store::Instance().LocalizedPrice(productId);
    // Without a price from the store the label keeps the text it had.
    if (price && priceText) priceText->text = *price;
}

void PackController::OnEnable() {
    // A missing button or an empty id leaves packId as the template set it.
    if (auto* button = gameObject().GetComponentInChildren<StorePurchaseButton>(); button && !button->productId.empty())
        packId = button->productId;
}

// The router received this panel as a raw pointer, so it has to let go before the panel is
// destroyed; a late store answer would otherwise reach a dead object.
void PackController::OnDestroy() { PurchaseRouter::Instance().Forget(this); }

void PackController::OnClickPurchase() {
    IAPTransactionStatus::Get().OpenTransactionOverlay();
    AppOpen::StartIAP();
    PurchaseRouter::Instance().Purchase(packId, this, ExtraItem());
}

void PackController::OnCompletePurchase(const platform::StoreTransaction& tx) {
    // The panel's product and the store's agree under normal wiring; the store's is what was paid.
    if (tx.productId != packId)
        engine::Log().warn("pack panel of {} received a purchase of {}; granting the purchased product", packId, tx.productId);
    const PurchaseGrant grant = PurchaseRouter::Instance().Grant(tx, true, ExtraItem());
    switch (grant.result) {
        case PurchaseGrant::Result::Refused:
            // A refused grant takes the failure path, with a product put together from the
            // transaction.
            OnPurchaseFailed({tx.productId, tx.localizedPrice}, platform::PurchaseFailureReason::ProductUnavailable);
            return;
        case PurchaseGrant::Result::AlreadyGranted:
        case PurchaseGrant::Result::Held:
            // These two results end the overlay as a success but stop here: no reward panel, no
            // first-purchase effects and no automatic close.
            AppOpen::CountDownAfterIAP();
            IAPTransactionStatus::Get().ShowStatus(true, nullptr, platform::PurchaseFailureReason::Unknown);
            return;
        case PurchaseGrant::Result::Granted:
        // A grant that could not be saved still counts as received, so the player sees the reward
        // as usual.
        case PurchaseGrant::Result::GrantedNotSaved:
            break;
    }
    OnRecieveItem(grant);
    if (grant.firstPurchase && HasFirstPurchaseEffects()) {
        if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnRemoveAds));
        // A test device is left out of the tracking only; the OnRemoveAds message has already gone
        // out.
        if (!FirebaseServiceController::IsTestDevice())
            if (auto* dc = DataController::Instance()) Service<IAdjustTrackingController>::Get().TrackFirstIAPbyLevel(dc->Level());
    }
    if (closeAfterPurchase) OnBuyIapComplete();
}

void PackController::OnRecieveItem(const PurchaseGrant& grant) {
    AppOpen::CountDownAfterIAP();
    IAPTransactionStatus::Get().ShowStatus(true, nullptr, platform::PurchaseFailureReason::Unknown);
    // An empty template name means this panel shows no reward panel.
    if (!rewardPanelTemplate.empty()) RewardPanelController::Spawn(rewardPanelTemplate, grant.pack);
    auto& shop = Service<IShopPanels>::Get();
    if (shop.IsShopPanelOpen()) shop.ClearShopActionAfterClose();
    // A purchased inventory slot changes a panel that may be on screen, so an active inventory is
    // shown again, while a hidden one is left alone.
    const bool slots = std::any_of(grant.report.units.begin(), grant.report.units.end(),
                                   [](const GrantedUnit& u) { return u.kind == GrantedUnit::Kind::InventorySlot; });
    if (slots)
        if (auto* inventory = InventoryPanelController::Instance(); inventory && inventory->gameObject().activeInHierarchy())
            inventory->OnShow2();
}

void PackController::OnPurchaseFailed(const platform::StoreProduct& product, platform::PurchaseFailureReason reason) {
    AppOpen::CountDownAfterIAP();
    lastMessage = std::string("Purchase failed: ") + platform::FailureReasonName(reason);
    if (!messagePanelTemplate.empty()) engine::Log().info("{}", lastMessage);
    // The product can be a temporary made by OnCompletePurchase, so the pointer passed here is
    // valid only for the length of the call.
    IAPTransactionStatus::Get().ShowStatus(false, &product, reason);
}

void PackController::OnPurchaseDeferred(const platform::StoreProduct&) {
    // Nothing is paid until the approval; the overlay must not hold the game meanwhile.
    AppOpen::CountDownAfterIAP();
    IAPTransactionStatus::Get().ShowStatus(true, nullptr, platform::PurchaseFailureReason::Unknown);
}

void PackController::OnClickClose() {
    // The panel lives on for kCloseSeconds after the first press; this keeps a second press from
    // restarting the animation and the destruction.
    if (closing_) return;
    closing_ = true;
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>()) animator->Play("Disappear");
    // Delayed so that the "Disappear" animation has time to play.
    engine::Engine::Get().Destroy(&gameObject(), kCloseSeconds);
    auto* dc = DataController::Instance();
    if (dc && !dc->IsDoneTutorial(content::kTutShowLoginPanel)) {
        // Marked as done before the login panel opens, so closing another pack later does not
        // bring it up again.
        dc->AddDoneTutorial(content::kTutShowLoginPanel);
        if (auto* mainMenu = engine::FindObjectOfType<MainMenuState>(); mainMenu && mainMenu->gameObject().activeInHierarchy())
            mainMenu->ShowLoginPanel();
    }
}

void RegisterPackComponents() {
    using engine::Templates;
    // The quoted names are the keys under which templates find these members, so changing one also
    // affects the templates that use it.
    Templates::Register<StorePurchaseButton>("StorePurchaseButton").Field("productId", &StorePurchaseButton::productId);
    Templates::Register<PriceLabel>("PriceLabel")
        .Field("productId", &PriceLabel::productId)
        .Field("priceText", &PriceLabel::priceText);
    using T = PackController;
    Templates::Register<T>("PackController")
        .Field("packId", &T::packId)
        .Field("rewardPanelTemplate", &T::rewardPanelTemplate)
        .Field("closeAfterPurchase", &T::closeAfterPurchase)
        .Method("OnClickPurchase", &T::OnClickPurchase)
        .Method("OnClickClose", &T::OnClickClose);
}

}  // namespace game
