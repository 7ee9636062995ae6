#pragma once
// Tutorial steps that act on the room: the camera and the character moved for a story page or an
// instruction, the main menu's buttons forwarded from a tutorial's own buttons, a furniture shown
// with a skin as a preview. Each sits on a step object of a tutorial template and does its set-up
// when that step first becomes active; the forwarding handlers end their dialog step after the
// room has acted. Anything missing (no character, no camera, no such furniture) is skipped.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace game {

class DecorationItem;

// The first task: the camera glides to `targetPos`; the tap opens the level panel.
class InstructionTaskTutorial : public engine::Component {
public:
    engine::Vec3 targetPos{};
    void Start() override;
    void OnClickTaskBtn();
};

// The main menu under a tutorial: the decoration button shows only once order "0_2_1" is done;
// the tutorial's play and decoration buttons press the menu's own.
class MainMenuTutorial : public engine::Component {
public:
    int TutorialStep = 0;
    void Start() override;
    void OnClickPlayBtn();
    void OnClickDecorationBtn();
};

// The kitchen reveal: the camera glides slowly to the kitchen, its cloud lifts, the room darkens
// and the play button shows; the button opens the level panel and removes the reveal. Its waits
// are on game time, so it stands still while a dialog has frozen the game.
class KitchenTutorials : public engine::Component {
public:
    static constexpr float kRevealSpeed = 0.5f;
    static constexpr int kKitchenCloud = 1;
    static constexpr float kDimAlpha = 128.0f / 255.0f;

    engine::Handle<engine::GameObject> tutorial;  // removed after the tap; this object when unset
    engine::Vec3 targetPos{};
    engine::Handle<engine::GameObject> MaskLayer, Btn;
    engine::Handle<engine::ui::Image> BlackLayer;

    void Start() override;
    void OnPlayClick();

private:
    engine::Routine Reveal();
    engine::Routine RemoveLater();
    bool clicked_ = false;
};

// Camera and character go to a furniture, which shows its saved skin.
class FocusFurnitureTutorial : public engine::Component {
public:
    int funitureId = 0;
    void Start() override;
};

// Shows a skin on a furniture as a preview: nothing is bought or saved.
class DecorationSkinTutorial : public engine::Component {
public:
    int furnitureId = 0;
    int skin = 0;
    void OnClickSkin();
};

// Presses a furniture's renovate button (its skin chooser opens).
class RenovateBtnTutorial : public engine::Component {
public:
    int furnitureId = 0;
    std::vector<engine::Handle<DecorationItem>> decorationItems;
    void Start() override;
    void OnClickRenovate();
};

// Story set-up: the camera rig glides to a point.
class SetTargetCamera : public engine::Component {
public:
    engine::Vec3 targetPos{};
    void Start() override;
};

// Story set-up: the character walks to a point.
class SetCharacterTargetTutorial : public engine::Component {
public:
    engine::Vec3 characterTarget{};
    void Start() override;
};

// Story set-up: while the page is shown the camera keeps the character in view.
class CharacterVirtualCameraAssign : public engine::Component {
public:
    void LateUpdate() override;
};

// Story set-up: the character stands at the furniture whose order bubble shows, camera with it.
class ShowRes2Tutorial : public engine::Component {
public:
    void Start() override;
};

void RegisterRoomTutorials();

}  // namespace game
