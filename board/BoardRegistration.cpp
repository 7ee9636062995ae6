/*
 * Tells engine::Templates which component types the board has and the names their members go by.
 * Each Register call names one type, and the Field and Method calls chained to it pair a string
 * with a member of that type. The strings are separate from the C++ identifiers, so renaming a
 * member does not change the name registered for it. A new bound member needs its own line in the
 * chain of its type.
 */
#include "board/BoardRegistration.h"

#include "board/EffectItemController.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InfoDetailController.h"
#include "board/InventoryPanelController.h"
#include "board/ItemController.h"
#include "board/ItemHolder.h"
#include "board/ItemInQueueController.h"
#include "board/ItemSourceController.h"
#include "board/ItemTy8EffectController.h"
#include "board/ListItemInfoPanelController.h"
#include "board/ResourceHelper.h"
#include "engine/Templates.h"

namespace game {

// RegisterBoardServices calls this after the item icons and before the item-chain panel and the
// scene service.
void RegisterBoard() {
    using engine::Templates;
    // Registered by name alone, with no field or method bound here. The same holds for
    // ItemSourceController, SubTypeController, ItemHolder and DropItemFly.
    Templates::Register<ItemController>("ItemController");
    Templates::Register<EffectItemController>("EffectItemController").Field("clockTemplate", &EffectItemController::clockTemplate);
    Templates::Register<ItemSourceController>("ItemSourceController");
    // No include above carries this type's name; its declaration comes in through one of the other
    // board headers, as do those of DropItemFly, InventoryHolder and the item controllers of the
    // two panels. Removing an include that seems unused can therefore break a registration further
    // down.
    Templates::Register<SubTypeController>("SubTypeController");
    Templates::Register<ItemHolder>("ItemHolder");
    // The strings keep the members' spelling, underscore and digits included, although the type's
    // own name is written Ty8.
    Templates::Register<ItemTy8EffectController>("ItemTy8EffectController")
        .Field("Type8_9EffectCanPutin", &ItemTy8EffectController::Type8_9EffectCanPutin)
        .Field("Type8_9Effect", &ItemTy8EffectController::Type8_9Effect);
    Templates::Register<DropItemFly>("DropItemFly");
    // Customer and daily customer figures are two separate bindings, so a change to one does not
    // carry over to the other.
    Templates::Register<ResourceHelper>("ResourceHelper")
        .Field("EffectItemHightLightBlue", &ResourceHelper::EffectItemHightLightBlue)
        .Field("CustomerFigures", &ResourceHelper::CustomerFigures)
        .Field("DailyCustomerFigures", &ResourceHelper::DailyCustomerFigures);
    // queueAnchor is the place BoardPlay::QueueTarget falls back on when the queue button is not
    // active. The button itself, goInQueue, is not bound in this chain.
    Templates::Register<GamePlayController>("GamePlayController")
        .Field("itemHoldersContain", &GamePlayController::itemHoldersContain)
        .Field("BtnInventory", &GamePlayController::BtnInventory)
        .Field("queueAnchor", &GamePlayController::queueAnchor);
    // Names are given per type: notification is also bound on ItemInQueueController, where it
    // refers to that type's own member. The two methods at the end are bound by name in the same
    // way as the fields.
    Templates::Register<GamePlayState>("GamePlayState")
        .Field("taskNotification", &GamePlayState::taskNotification)
        .Field("totalTask", &GamePlayState::totalTask)
        .Field("dailyOfferNotification", &GamePlayState::dailyOfferNotification)
        .Field("notification", &GamePlayState::notification)
        .Field("notificationText", &GamePlayState::notificationText)
        .Field("handTutorial", &GamePlayState::handTutorial)
        .Field("boardLabel", &GamePlayState::boardLabel)
        .Method("OnClickMenuBtn", &GamePlayState::OnClickMenuBtn)
        .Method("OnClickTaskBtn", &GamePlayState::OnClickTaskBtn);
    // The longest chain, and the one where near-identical names are easiest to mix up. The strings
    // copy the members letter for letter, including the changing case of the prefix (BtnSell but
    // btnUnlock) and spellings such as txtSellPreice and OnBtnBtnOpenChestClick. The second sell
    // button is numbered 2 while the second price text is numbered 1. sizeControl is a field bound
    // after several methods, so fields and methods may follow each other in any order. A string
    // and its member pointer must be changed as a pair, since a pointer to a different member of
    // the same type can still compile.
    Templates::Register<InfoDetailController>("InfoDetailController")
        .Field("BtnSell", &InfoDetailController::BtnSell)
        .Field("BtnSell2", &InfoDetailController::BtnSell2)
        .Field("BtnUndo", &InfoDetailController::BtnUndo)
        .Field("btnRechargeOrSpeedUp", &InfoDetailController::btnRechargeOrSpeedUp)
        .Field("btnUnlock", &InfoDetailController::btnUnlock)
        .Field("BtnOpenChest", &InfoDetailController::BtnOpenChest)
        .Field("BtnInfoDetail", &InfoDetailController::BtnInfoDetail)
        .Field("btnRechargeAds", &InfoDetailController::btnRechargeAds)
        .Field("btnUnlockBubbleAds", &InfoDetailController::btnUnlockBubbleAds)
        .Field("BtnRemove", &InfoDetailController::BtnRemove)
        .Field("btnUnlockLuckyGifGem", &InfoDetailController::btnUnlockLuckyGifGem)
        .Field("BtnAdsUnlockLuckyGift", &InfoDetailController::BtnAdsUnlockLuckyGift)
        .Field("BtnUseType4", &InfoDetailController::BtnUseType4)
        .Field("IntroduceText", &InfoDetailController::IntroduceText)
        .Field("Info", &InfoDetailController::Info)
        .Field("UndoSell", &InfoDetailController::UndoSell)
        .Field("txtInfoName", &InfoDetailController::txtInfoName)
        .Field("txtInfoDes", &InfoDetailController::txtInfoDes)
        .Field("txtSellPreice", &InfoDetailController::txtSellPreice)
        .Field("txtSellPreice1", &InfoDetailController::txtSellPreice1)
        .Field("txtSpeedUpCost", &InfoDetailController::txtSpeedUpCost)
        .Field("txtBtnSpeedUpTitle", &InfoDetailController::txtBtnSpeedUpTitle)
        .Field("txtRechargeTime", &InfoDetailController::txtRechargeTime)
        .Field("txtUnlockCost", &InfoDetailController::txtUnlockCost)
        .Field("txtbtnUnlockCooldown", &InfoDetailController::txtbtnUnlockCooldown)
        .Field("txtOpenTime", &InfoDetailController::txtOpenTime)
        .Field("bubbleAdsCountDownText", &InfoDetailController::bubbleAdsCountDownText)
        .Field("txtAdsUnlockLuckyGiftCountDown", &InfoDetailController::txtAdsUnlockLuckyGiftCountDown)
        .Field("txtUnlockLuckyGiftCost", &InfoDetailController::txtUnlockLuckyGiftCost)
        .Method("OnBtnSellClick", &InfoDetailController::OnBtnSellClick)
        .Method("OnBtnRemoveClick", &InfoDetailController::OnBtnRemoveClick)
        .Method("OnBtnUndoSellClick", &InfoDetailController::OnBtnUndoSellClick)
        .Method("OnBtnBtnOpenChestClick", &InfoDetailController::OnBtnBtnOpenChestClick)
        .Method("OnClickBtnRechargeOrBtnSpeedUp", &InfoDetailController::OnClickBtnRechargeOrBtnSpeedUp)
        .Method("OnBtnSpeedAdsClick", &InfoDetailController::OnBtnSpeedAdsClick)
        .Method("OnBtnUnlockClick", &InfoDetailController::OnBtnUnlockClick)
        .Method("OnBtnUnlockBubbleAdsClick", &InfoDetailController::OnBtnUnlockBubbleAdsClick)
        .Method("OnClickUnlockLuckyGift", &InfoDetailController::OnClickUnlockLuckyGift)
        .Method("OnBtnUseType4Click", &InfoDetailController::OnBtnUseType4Click)
        .Field("sizeControl", &InfoDetailController::sizeControl)
        .Method("OnBtnInfoClick", &InfoDetailController::OnBtnInfoClick)
        .Method("DoEffectBtnRecharge", &InfoDetailController::DoEffectBtnRecharge);
    // newTag is bound here and again on InventoryItemController; they are separate members, so
    // each type needs its own line.
    Templates::Register<InventoryHolder>("InventoryHolder")
        .Field("ipc", &InventoryHolder::ipc)
        .Field("effect", &InventoryHolder::effect)
        .Field("newTag", &InventoryHolder::newTag);
    // Both OnShow and OnHide are bound for this panel, while ListItemInfoPanelController binds
    // only OnHide. BtnInventory is also a field name on GamePlayController, bound there
    // separately.
    Templates::Register<InventoryPanelController>("InventoryPanelController")
        .Field("BtnInventory", &InventoryPanelController::BtnInventory)
        .Field("TaskContent", &InventoryPanelController::TaskContent)
        .Field("miniPack", &InventoryPanelController::miniPack)
        .Field("panelRoot", &InventoryPanelController::panelRoot)
        .Method("OnShow", &InventoryPanelController::OnShow)
        .Method("OnHide", &InventoryPanelController::OnHide)
        .Method("OnBuySlot", &InventoryPanelController::OnBuySlot);
    // An item offers two methods, one for a tap on the item and one for its info button, so both
    // names have to stay bound.
    Templates::Register<InventoryItemController>("InventoryItemController")
        .Field("Cobweeb", &InventoryItemController::Cobweeb)
        .Field("newTag", &InventoryItemController::newTag)
        .Field("mask", &InventoryItemController::mask)
        .Field("item", &InventoryItemController::item)
        .Field("label", &InventoryItemController::label)
        .Method("OnItemClick", &InventoryItemController::OnItemClick)
        .Method("OnBtnInfoClick", &InventoryItemController::OnBtnInfoClick);
    // OnItemClick is bound through a lambda that takes the component by reference, where the other
    // chains pass a member pointer; Method accepts both forms. The name matches the one on
    // InventoryItemController but calls this type's own method.
    Templates::Register<InventoryItemBuySlotController>("InventoryItemBuySlotController")
        .Field("txtCost", &InventoryItemBuySlotController::txtCost)
        .Method("OnItemClick", [](InventoryItemBuySlotController& c) { c.OnItemClick(); });
    // TaskContent and TaskContentType6 are separate fields, and the first name is also used by
    // InventoryPanelController for a member of its own.
    Templates::Register<ListItemInfoPanelController>("ListItemInfoPanelController")
        .Field("TaskContent", &ListItemInfoPanelController::TaskContent)
        .Field("TaskContentType6", &ListItemInfoPanelController::TaskContentType6)
        .Field("Source", &ListItemInfoPanelController::Source)
        .Field("DropsSection", &ListItemInfoPanelController::DropsSection)
        .Field("DescriptionBox", &ListItemInfoPanelController::DescriptionBox)
        .Field("txtMoreInfo", &ListItemInfoPanelController::txtMoreInfo)
        .Method("OnHide", &ListItemInfoPanelController::OnHide);
    // Each way to pay is bound as three names: a button, a cost text and a click method, such as
    // BuyWithGemBtn, costGemText and OnBuyOnGemClick. A further way to pay would need all three
    // here.
    Templates::Register<ListItemInfoItemController>("ListItemInfoItemController")
        .Field("addIntemUp", &ListItemInfoItemController::addIntemUp)
        .Field("goNext", &ListItemInfoItemController::goNext)
        .Field("BuyWithCashBtn", &ListItemInfoItemController::BuyWithCashBtn)
        .Field("BuyWithGemBtn", &ListItemInfoItemController::BuyWithGemBtn)
        .Field("highlight", &ListItemInfoItemController::highlight)
        .Field("costGemText", &ListItemInfoItemController::costGemText)
        .Field("costCashText", &ListItemInfoItemController::costCashText)
        .Field("label", &ListItemInfoItemController::label)
        .Field("item", &ListItemInfoItemController::item)
        .Method("OnBuyOnGemClick", &ListItemInfoItemController::OnBuyOnGemClick)
        .Method("OnBuyOnCashClick", &ListItemInfoItemController::OnBuyOnCashClick);
    // OnClick is the only method bound for the queue button's component; its other four names are
    // fields.
    Templates::Register<ItemInQueueController>("ItemInQueueController")
        .Field("notification", &ItemInQueueController::notification)
        .Field("txtNumber", &ItemInQueueController::txtNumber)
        .Field("icon", &ItemInQueueController::icon)
        .Field("goHand", &ItemInQueueController::goHand)
        .Method("OnClick", &ItemInQueueController::OnClick);
}

}  // namespace game
