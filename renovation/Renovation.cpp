/*
 * Joins the room scene to the rest of the game. RoomScene instantiates the room's world and lends
 * RoomLinks a camera adapter and a character adapter, which it withdraws again when it is
 * destroyed. The adapters hold no state and look up the live component on each call, so callers
 * work even while there is no camera focus or character. RegisterRenovation is the entry point: it
 * installs the service that answers for the main screen, registers the decoration data and
 * pictures, and binds component members to the names that scene data uses.
 */
#include "renovation/Renovation.h"
#include "foundation/services/RenovationSeam.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "renovation/DecorationDataController.h"
#include "renovation/DecorationItem.h"
#include "renovation/DecorationSkinPanel.h"
#include "renovation/FurnitureCatalog.h"
#include "renovation/MainMenuState.h"
#include "renovation/RoomLinks.h"
#include "renovation/RoomWorld.h"
#include "renovation/RoomProps.h"
#include "renovation/CameraFurnitureFocus.h"
#include "renovation/CharacterAI.h"
#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "renovation/RoomTutorials.h"

#include <mutex>

namespace game {

namespace {
// Every call fetches the focus component or camera afresh instead of keeping a pointer, so the
// link stays valid when those objects come and go during the scene.
struct CameraLink final : IRoomCamera {
    float Focus(engine::GameObject& target) override {
        // With no focus component nothing is moved and the result is 0.
        auto* focus = CameraFurnitureFocus::Instance();
        return focus ? focus->Focus(target) : 0.0f;
    }
    void FocusImmediately(engine::GameObject& target) override {
        if (auto* focus = CameraFurnitureFocus::Instance()) focus->FocusImmediately(target);
    }
    engine::Vec2 CameraPosition() const override {
        // Without a main camera the caller gets a default Vec2, which it cannot tell apart from a
        // real position of that value. Otherwise the depth is dropped and x and y are returned.
        auto* camera = engine::Camera::main();
        if (!camera) return {};
        const engine::Vec3 p = camera->position();
        return {p.x, p.y};
    }
};

// Focus and completion calls are silently dropped while no character exists; only WorldPosition
// has to invent an answer.
struct CharacterLink final : IRoomCharacter {
    void Focus(engine::GameObject& target) override {
        if (auto* ai = CharacterAI::Instance()) ai->Focus(target);
    }
    void OnDecorationCompleted(engine::GameObject& target, float moveTime, bool isTask) override {
        if (auto* ai = CharacterAI::Instance()) ai->OnDecorationCompleted(target, moveTime, isTask);
    }
    engine::Vec2 WorldPosition() const override {
        auto* ai = CharacterAI::Instance();
        // The fallback is half the screen size: 1080 by 1920 gives (540, 960). Dividing by 2.0f
        // keeps the half of an odd size, so a width of 1081 gives 540.5.
        if (!ai) return {engine::ui::Screen::width() / 2.0f, engine::ui::Screen::height() / 2.0f};
        return engine::ui::WorldPosition(ai->gameObject());
    }
};
}  // namespace

// Both adapters sit in one allocation, so their addresses stay fixed for as long as links_ holds
// it.
struct RoomScene::Links {
    CameraLink camera;
    CharacterLink character;
};

// Both are defaulted here, after Links is complete, because destroying the unique_ptr links_ needs
// the full type.
RoomScene::RoomScene() = default;
RoomScene::~RoomScene() = default;

// Has three early exits, and links_ is set only after the last one. OnDestroy relies on this: a
// non-null links_ means the adapters were published.
void RoomScene::Awake() {
    if (worldTemplate.empty()) return;
    // Created while this scene is being built, so the room lands in it as a root of its own.
    world = engine::Handle<engine::GameObject>(engine::Templates::Instantiate(worldTemplate));
    if (!world) return;
    // The camera, the character and the clouds live on the room's world node.
    engine::GameObject* node = world.Get()->Find("World");
    // A world without a RoomWorld on that node publishes no links, but it stays in the world
    // handle and is still destroyed with the scene.
    if (!node || !node->GetComponent<RoomWorld>()) return;
    // RoomLinks receives plain addresses and ownership stays here, so the allocation must come
    // before the two Set calls.
    links_ = std::make_unique<Links>();
    RoomLinks::SetCamera(&links_->camera);
    RoomLinks::SetCharacter(&links_->character);
}

// The adapters must be withdrawn before links_ is freed along with this component, or RoomLinks
// would keep dangling pointers.
void RoomScene::OnDestroy() {
    if (links_) {
        RoomLinks::ClearCamera(&links_->camera);
        RoomLinks::ClearCharacter(&links_->character);
    }
    // The room is a root of its own, so it does not go away with this object and needs its own
    // Destroy. The handle is empty when Awake found no template name.
    if (world) engine::Engine::Get().Destroy(world.Get());
}

void RegisterMainMenuComponents() {
    using engine::Templates;
    // The quoted names are the contract with the scene data. A C++ member can be renamed freely,
    // but changing its string breaks the data that refers to it.
    Templates::Register<MainMenuState>("MainMenuState")
        .Field("freGiftpanel", &MainMenuState::freGiftpanel)
        .Field("eventButtonsTemplate", &MainMenuState::eventButtonsTemplate)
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
    // These two are registered by name alone, so they expose no fields or methods to the data.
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

namespace {
// What the top bar and the level panel ask of the room's main screen.
// The screen's states are children of one object, all built with it and switched on one at a
// time: a state is open when it is showing, not merely when it exists.
template <class State>
bool IsShowing() {
    // A missing state and one that is switched off both give false, so callers may ask before the
    // screen is built.
    const State* state = engine::FindObjectOfType<State>();
    return state && state->IsActiveAndEnabled();
}

struct RoomScreen final : IRoomScreen {
    bool IsDecorationSkinPanelOpen() override { return IsShowing<DecorationSkinPanel>(); }
    bool IsMainScreenOpen() override { return IsShowing<MainMenuState>(); }
    // Unlike the two queries, this does not check that the menu is showing; it forwards the click
    // to whichever MainMenuState is found and does nothing if there is none.
    void OnClickStartBtn() override {
        if (auto* menu = engine::FindObjectOfType<MainMenuState>()) menu->OnClickStartBtn();
    }
};
}  // namespace

// On a repeated call the service, the decoration data, the pictures and the focus handler are set
// up again, while the component types are registered only once per process.
void RegisterRenovation() {
    static std::once_flag once;
    Service<IRoomScreen>::Install(std::make_unique<RoomScreen>());
    RegisterDecorationData();
    FurnitureCatalog::RegisterPictures();
    // If a registration throws, the flag stays unset and the next call runs the whole block again;
    // a concurrent caller waits until the block has finished.
    std::call_once(once, [] {
        RegisterMainMenuComponents();
        RegisterDecorationItem();
        RegisterSkinChooser();
        engine::Templates::Register<RoomScene>("RoomScene").Field("worldTemplate", &RoomScene::worldTemplate);
        RegisterRoomWorldComponents();  // with the top bar's level-5 and level-7 reveal components
        RegisterRoomPropComponents();
        RegisterRoomTutorials();
    });
    // The walking character looks at the level's furniture after celebrating a task's skin.
    CharacterAI::SetFocusTaskHandler([](const GameTask& task) { DecorationDataController::Ensure().FocusTask(task); });
}

}  // namespace game
