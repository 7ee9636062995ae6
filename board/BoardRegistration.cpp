#include "board/BoardRegistration.h"

#include "board/EffectItemController.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/InfoDetailController.h"
#include "board/ItemController.h"
#include "board/ItemHolder.h"
#include "board/ItemInQueueController.h"
#include "board/ItemSourceController.h"
#include "board/ResourceHelper.h"
#include "engine/Templates.h"

namespace game {

void RegisterBoard() {
    using engine::Templates;
    Templates::Register<ItemController>("ItemController");
    Templates::Register<EffectItemController>("EffectItemController").Field("clockTemplate", &EffectItemController::clockTemplate);
    Templates::Register<ItemSourceController>("ItemSourceController");
    Templates::Register<SubTypeController>("SubTypeController");
    Templates::Register<ItemHolder>("ItemHolder");
    Templates::Register<DropItemFly>("DropItemFly");
    Templates::Register<ResourceHelper>("ResourceHelper")
        .Field("EffectItemHightLightBlue", &ResourceHelper::EffectItemHightLightBlue)
        .Field("CustomerFigures", &ResourceHelper::CustomerFigures)
        .Field("DailyCustomerFigures", &ResourceHelper::DailyCustomerFigures);
    Templates::Register<GamePlayController>("GamePlayController")
        .Field("itemHoldersContain", &GamePlayController::itemHoldersContain)
        .Field("BtnInventory", &GamePlayController::BtnInventory)
        .Field("queueAnchor", &GamePlayController::queueAnchor);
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
    Templates::Register<InfoDetailController>("InfoDetailController")
        .Field("txtName", &InfoDetailController::txtName)
        .Field("txtState", &InfoDetailController::txtState)
        .Field("btnOpen", &InfoDetailController::btnOpen)
        .Field("btnUse", &InfoDetailController::btnUse)
        .Method("OnBtnBtnOpenChestClick", &InfoDetailController::OnBtnBtnOpenChestClick)
        .Method("OnBtnUseType4Click", &InfoDetailController::OnBtnUseType4Click);
    Templates::Register<ItemInQueueController>("ItemInQueueController")
        .Field("notification", &ItemInQueueController::notification)
        .Field("txtNumber", &ItemInQueueController::txtNumber)
        .Field("icon", &ItemInQueueController::icon)
        .Field("goHand", &ItemInQueueController::goHand)
        .Method("OnClick", &ItemInQueueController::OnClick);
}

}  // namespace game
