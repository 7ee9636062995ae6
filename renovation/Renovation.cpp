#include "renovation/Renovation.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "renovation/DecorationDataController.h"
#include "renovation/DecorationItem.h"
#include "renovation/DecorationSkinPanel.h"
#include "renovation/FurnitureCatalog.h"
#include "renovation/MainMenuState.h"
#include "renovation/RoomPanels.h"

#include <mutex>

namespace game {

void RoomScene::Awake() {
    if (worldTemplate.empty()) return;
    // Created while this scene is being built, so the room lands in it as a root of its own.
    world = engine::Handle<engine::GameObject>(engine::Templates::Instantiate(worldTemplate));
}

void RoomScene::OnDestroy() {
    if (world) engine::Engine::Get().Destroy(world.Get());
}

void RegisterMainMenuComponents() {
    using engine::Templates;
    Templates::Register<MainMenuState>("MainMenuState")
        .Field("freGiftpanel", &MainMenuState::freGiftpanel)
        .Field("taskPanelTemplate", &MainMenuState::taskPanelTemplate)
        .Field("settingPanelTemplate", &MainMenuState::settingPanelTemplate)
        .Field("tutorial10000000Template", &MainMenuState::tutorial10000000Template)
        .Field("story2Template", &MainMenuState::story2Template)
        .Field("storyOpenRes2Template", &MainMenuState::storyOpenRes2Template)
        .Field("rateUsTemplate", &MainMenuState::rateUsTemplate)
        .Field("loginPanelTemplate", &MainMenuState::loginPanelTemplate)
        .Field("goBtnFreeGift", &MainMenuState::goBtnFreeGift)
        .Field("goNotifFreeGift", &MainMenuState::goNotifFreeGift)
        .Field("decorationBtn", &MainMenuState::decorationBtn)
        .Field("PlayBtn", &MainMenuState::PlayBtn)
        .Field("taskNotification", &MainMenuState::taskNotification)
        .Field("goVornAdsIcon", &MainMenuState::goVornAdsIcon)
        .Field("itemInQueuePosition", &MainMenuState::itemInQueuePosition)
        .Field("totalTask", &MainMenuState::totalTask)
        .Field("bottomRegions", &MainMenuState::bottomRegions)
        .Method("OnClickStartBtn", &MainMenuState::OnClickStartBtn)
        .Method("OnClickTaskBtn", &MainMenuState::OnClickTaskBtn)
        .Method("OnClickSettingBtn", &MainMenuState::OnClickSettingBtn)
        .Method("OnClickDecorationBtn", &MainMenuState::OnClickDecorationBtn)
        .Method("OnClickFreeGift", &MainMenuState::OnClickFreeGift)
        .Method("LoadMergeScene", &MainMenuState::LoadMergeScene)
        .Method("CheckTaskNotification", &MainMenuState::CheckTaskNotification);
    Templates::Register<MenuDecorationState>("MenuDecorationState")
        .Field("bottomRegions", &MenuDecorationState::bottomRegions)
        .Method("OnClickMenuBtn", &MenuDecorationState::OnClickMenuBtn)
        .Method("OnClickCaptureBtn", &MenuDecorationState::OnClickCaptureBtn);
    Templates::Register<DecorationBtn>("DecorationBtn")
        .Field("label", &DecorationBtn::label)
        .Field("clickSound", &DecorationBtn::clickSound)
        .Method("OnClick", &DecorationBtn::OnClick);
}

void RegisterDecorationItem() {
    using engine::Templates;
    Templates::Register<DecorationItem>("DecorationItem")
        .Field("id", &DecorationItem::id)
        .Field("taskBubble", &DecorationItem::taskBubble)
        .Field("decorationBubble", &DecorationItem::decorationBubble)
        .Field("fingerHoldTemplate", &DecorationItem::fingerHoldTemplate)
        .Field("holdTrigger", &DecorationItem::holdTrigger)
        .Field("holdDuration", &DecorationItem::holdDuration)
        .Method("OnClickRenovateBtn", &DecorationItem::OnClickRenovateBtn)
        .Method("OnClickTaskBtn", &DecorationItem::OnClickTaskBtn);
    Templates::Register<FurnitureSelectable>("FurnitureSelectable");
    Templates::Register<FurnitureTileMap>("FurnitureTileMap");
}

void RegisterSkinChooser() {
    using engine::Templates;
    Templates::Register<DecorationSkinPanel>("DecorationSkinPanel")
        .Field("content", &DecorationSkinPanel::content)
        .Field("skinElementTemplate", &DecorationSkinPanel::skinElementTemplate)
        .Field("applyBtn", &DecorationSkinPanel::applyBtn)
        .Field("bottomRegions", &DecorationSkinPanel::bottomRegions)
        .Method("OnClickApplyBtn", &DecorationSkinPanel::OnClickApplyBtn)
        .Method("OnClickCloseBtn", &DecorationSkinPanel::OnClickCloseBtn);
    Templates::Register<SkinElement>("SkinElement")
        .Field("txtCost", &SkinElement::txtCost)
        .Field("skinIcon", &SkinElement::skinIcon)
        .Field("btnUnlock", &SkinElement::btnUnlock)
        .Field("focusFrame", &SkinElement::focusFrame)
        .Field("lockIcon", &SkinElement::lockIcon)
        .Method("OnClick", &SkinElement::OnClick)
        .Method("OnBtnBuySkinClick", &SkinElement::OnBtnBuySkinClick);
}

void RegisterRenovation() {
    static std::once_flag once;
    RegisterDecorationData();
    RoomServices::Get().Install(std::make_unique<RoomPanels>());
    FurnitureCatalog::RegisterPictures();
    std::call_once(once, [] {
        RegisterMainMenuComponents();
        RegisterDecorationItem();
        RegisterSkinChooser();
        engine::Templates::Register<RoomScene>("RoomScene").Field("worldTemplate", &RoomScene::worldTemplate);
    });
}

}  // namespace game
