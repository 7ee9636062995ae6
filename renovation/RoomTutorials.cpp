/*
 * Runs tutorial steps that steer the room: Start does a step's set-up, and button handlers forward
 * taps to the menu, the top bar or a furniture. The camera, character, menu and bar are looked up
 * at the moment of use and checked for null, so no step keeps a pointer to them. Skin changes
 * travel as messages on the bus instead of direct calls. KitchenTutorials is the one step with a
 * timed sequence, and it changes the shared camera's speed until its button is tapped.
 */
#include "renovation/RoomTutorials.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/MessagePayloads.h"
#include "foundation/TopBarController.h"
#include "progression/BoardTutorials.h"
#include "progression/Tutorials.h"
#include "records/ContentIds.h"
#include "renovation/CameraFurnitureFocus.h"
#include "renovation/CharacterAI.h"
#include "renovation/CloudControl.h"
#include "renovation/DecorationItem.h"
#include "renovation/MainMenuState.h"

namespace game {

using engine::GameObject;

namespace {
MainMenuState* Menu() { return engine::FindObjectOfType<MainMenuState>(); }

void Focus(engine::Vec3 at) {
    if (auto* camera = CameraFurnitureFocus::Instance()) camera->FocusPosition(at);
}
}  // namespace

void InstructionTaskTutorial::Start() { Focus(targetPos); }

void InstructionTaskTutorial::OnClickTaskBtn() {
    if (auto* bar = TopBarController::Find()) bar->OnClickLevelBtn();
    SendGuideStep("2_click_renovate");
    SendFunnelStep(2);
    boardtutorial::TapStep(*this);
}

void MainMenuTutorial::Start() {
    auto* menu = Menu();
    auto* dc = DataController::Instance();
    // Without a data controller the button is hidden, just as when the order is not done.
    if (menu && menu->decorationBtn) menu->decorationBtn.Get()->SetActive(dc && dc->IsDoneTask(content::kOrder0_2_1));
}

// The step is tapped before the menu acts, the reverse of OnClickTaskBtn. TutorialStep is read
// first, and nothing after TapStep uses this object's members.
void MainMenuTutorial::OnClickPlayBtn() {
    if (TutorialStep == 2) SendGuideStep("7_backmerge_level2");
    boardtutorial::TapStep(*this);
    if (auto* menu = Menu()) menu->OnClickStartBtn();
}

void MainMenuTutorial::OnClickDecorationBtn() {
    boardtutorial::TapStep(*this);
    if (auto* menu = Menu()) menu->OnClickDecorationBtn();
}

// ---- Kitchen reveal ----

void KitchenTutorials::Start() {
    if (GameObject* m = MaskLayer.Get()) m->SetActive(false);
    if (GameObject* b = Btn.Get()) b->SetActive(false);
    StartRoutine(Reveal());
}

// Counted from Start in game time: the glide begins at 2.2 s, the cloud lifts at 3.2, the star
// shows at 3.5, the dimming starts at 4.0, and the mask and button appear at 4.2.
engine::Routine KitchenTutorials::Reveal() {
    auto star = [](bool on) {
        if (CloudControl* clouds = CloudControl::Instance())
            if (GameObject* s = clouds->Star(kKitchenCloud)) s->SetActive(on);
    };
    // The speed belongs to the shared camera and stays at 0.5 after the glide, until OnPlayClick
    // sets it back to 1.
    if (auto* camera = CameraFurnitureFocus::Instance()) camera->speed = kRevealSpeed;
    co_await engine::WaitSeconds(2.2);
    star(false);
    Focus(targetPos);
    co_await engine::WaitSeconds(1);
    if (CloudControl* clouds = CloudControl::Instance()) clouds->HideCloud(kKitchenCloud);
    co_await engine::WaitSeconds(0.3);
    star(true);
    co_await engine::WaitSeconds(0.5);
    if (auto* black = BlackLayer.Get()) engine::Tweens::Fade(black, kDimAlpha, 0.01);
    co_await engine::WaitSeconds(0.2);
    if (GameObject* m = MaskLayer.Get()) m->SetActive(true);
    if (GameObject* b = Btn.Get()) b->SetActive(true);
}

void KitchenTutorials::OnPlayClick() {
    // The object lives on for 0.1 s after the tap, so a second tap could otherwise send the funnel
    // step and start the removal twice.
    if (clicked_) return;
    clicked_ = true;
    if (auto* camera = CameraFurnitureFocus::Instance()) camera->speed = 1;
    if (auto* bar = TopBarController::Find()) bar->OnClickLevelBtn();
    SendFunnelStep(13);
    StartRoutine(RemoveLater());
}

engine::Routine KitchenTutorials::RemoveLater() {
    co_await engine::WaitSeconds(0.1);
    engine::Engine::Get().Destroy(tutorial ? tutorial.Get() : &gameObject());
}

// Only posts a message with skin -1; moving the camera and character is left to whoever receives
// it.
void FocusFurnitureTutorial::Start() {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(payload::FurnitureSkin{funitureId, -1, false, false}.ToMessage());
}

void DecorationSkinTutorial::OnClickSkin() {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(payload::FurnitureSkin{furnitureId, skin, false, false}.ToMessage());
}

// Collects the decoration items under every root of all current scenes, skipping roots that are
// being destroyed. The list is taken once, so items created later are not found, and handles let
// the tap skip those destroyed since.
void RenovateBtnTutorial::Start() {
    decorationItems.clear();
    std::vector<DecorationItem*> spots;
    for (engine::Scene* scene : engine::Engine::Get().scenes())
        for (const auto& root : scene->roots())
            if (!root->IsDestroying()) root->GetComponentsInChildren(spots);
    for (auto* item : spots) decorationItems.emplace_back(item);
}

// The first live item with the id wins, so a duplicate id further down the list is never pressed.
void RenovateBtnTutorial::OnClickRenovate() {
    for (const auto& h : decorationItems)
        if (auto* item = h.Get(); item && item->id == furnitureId) {
            item->OnClickRenovateBtn();
            return;
        }
    engine::Log().warn("tutorial: no furniture {} to renovate", furnitureId);
}

void SetTargetCamera::Start() { Focus(targetPos); }

// The target's z is dropped: {3, -2, 5} sends the character to {3, -2, 0}.
void SetCharacterTargetTutorial::Start() {
    if (auto* character = CharacterAI::Instance()) character->Focus(engine::Vec3{characterTarget.x, characterTarget.y, 0});
}

// Places the rig directly instead of gliding, and keeps its own z: a character at (2, -3, 0) and a
// rig at z -10 give (2, -3, -10). World positions are used because the two objects need not share
// a parent.
void CharacterVirtualCameraAssign::LateUpdate() {
    auto* character = CharacterAI::Instance();
    auto* camera = CameraFurnitureFocus::Instance();
    if (!character || !camera) return;
    const engine::Vec3 at = engine::WorldSpace::Position(character->gameObject());
    engine::GameObject* rig = camera->rig ? camera->rig.Get() : &camera->gameObject();
    const engine::Vec3 from = engine::WorldSpace::Position(*rig);
    engine::WorldSpace::SetPosition(*rig, {at.x, at.y, from.z});
}

void ShowRes2Tutorial::Start() {
    if (auto* character = CharacterAI::Instance()) character->OnDisplayCharacterOnTaskPos();
}

void RegisterRoomTutorials() {
    using engine::Templates;
    Templates::Register<InstructionTaskTutorial>("InstructionTaskTutorial")
        .Field("targetPos", &InstructionTaskTutorial::targetPos)
        .Method("OnClickTaskBtn", &InstructionTaskTutorial::OnClickTaskBtn);
    Templates::Register<MainMenuTutorial>("MainMenuTutorial")
        .Field("TutorialStep", &MainMenuTutorial::TutorialStep)
        .Method("OnClickPlayBtn", &MainMenuTutorial::OnClickPlayBtn)
        .Method("OnClickDecorationBtn", &MainMenuTutorial::OnClickDecorationBtn);
    Templates::Register<KitchenTutorials>("KitchenTutorials")
        .Field("tutorial", &KitchenTutorials::tutorial)
        .Field("targetPos", &KitchenTutorials::targetPos)
        .Field("MaskLayer", &KitchenTutorials::MaskLayer)
        .Field("Btn", &KitchenTutorials::Btn)
        .Field("BlackLayer", &KitchenTutorials::BlackLayer)
        .Method("OnPlayClick", &KitchenTutorials::OnPlayClick);
    // This key is spelled funitureId, unlike furnitureId in the registrations below, and template
    // data has to match each spelling.
    Templates::Register<FocusFurnitureTutorial>("FocusFurnitureTutorial").Field("funitureId", &FocusFurnitureTutorial::funitureId);
    Templates::Register<DecorationSkinTutorial>("DecorationSkinTutorial")
        .Field("furnitureId", &DecorationSkinTutorial::furnitureId)
        .Field("skin", &DecorationSkinTutorial::skin)
        .Method("OnClickSkin", &DecorationSkinTutorial::OnClickSkin);
    // The decorationItems list is not a template field, because Start clears and fills it.
    Templates::Register<RenovateBtnTutorial>("RenovateBtnTutorial")
        .Field("furnitureId", &RenovateBtnTutorial::furnitureId)
        .Method("OnClickRenovate", &RenovateBtnTutorial::OnClickRenovate);
    Templates::Register<SetTargetCamera>("SetTargetCamera").Field("targetPos", &SetTargetCamera::targetPos);
    Templates::Register<SetCharacterTargetTutorial>("SetCharacterTargetTutorial")
        .Field("characterTarget", &SetCharacterTargetTutorial::characterTarget);
    Templates::Register<CharacterVirtualCameraAssign>("CharacterVirtualCameraAssign");
    Templates::Register<ShowRes2Tutorial>("ShowRes2Tutorial");
}

}  // namespace game
