#pragma once
// The skin chooser ("DecorationSkinState"): the skins of one piece as tiles; a tile tap previews
// the skin in the room, a locked skin is bought with coins, and apply makes the preview the
// piece's skin. Apply and close return to the state that opened the chooser.
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/MessageManager.h"
#include "records/DecorationState.h"

#include <string>
#include <vector>

namespace game {

class DecorationSkinPanel : public engine::Component, public IMessageHandle {
public:
    int furnitureId = 0;
    int skin = 0;
    engine::Handle<engine::GameObject> content;
    std::string skinElementTemplate = "SkinElement";
    engine::Handle<engine::GameObject> applyBtn;
    bool shouldBackDecoration = false;
    std::vector<engine::Handle<engine::GameObject>> bottomRegions;
    bool callBackWhenClose = false;  // set by the level-up: offer the starter pack when the chooser ends

    void Init(int id, bool backToDecoration);
    void ReInit();
    void OnClickApplyBtn();
    void ApplySkin();
    void CheckTutorial();
    void OnClickCloseBtn();
    // The piece's saved state (null when it has none).
    DecorationState* decorationState() const;

    void OnEnable() override;
    void OnDisable() override;
    void Handle(const Message& message) override;

private:
    int backKey_ = 0;  // registered once with the back key
    void LayOut(bool banner);
    void Leave();
    void FunnelFirstDecor();
    void RevealLevel7Cloud();
    void ClearTiles();
    std::vector<MessageSubscription> subscriptions_;
};

class SkinElement : public engine::Component, public IMessageHandle {
public:
    int furnitureId = 0;
    int skin = 0;
    engine::Handle<engine::ui::Text> txtCost;
    engine::Handle<engine::ui::Image> skinIcon, btnUnlock;
    engine::Handle<engine::GameObject> focusFrame, lockIcon;

    // A copy of the template under parent with both values set.
    static SkinElement* Spawn(const std::string& templateName, int furnitureId, int skin, engine::GameObject* parent);
    void SetUpData();
    void SetButtonBuy();
    void OnClick();
    void OnBtnBuySkinClick();
    // The configured price of this skin; none when the configuration has no price for it.
    std::optional<int> Price() const;

    void Start() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;

private:
    // The two looks of an icon: 0 locked (grey), 1 owned.
    static void UseMaterial(engine::ui::Image& image, int index) { image.grey = index == 0; }
    MessageSubscription subscription_;
};

void RegisterSkinChooser();

}  // namespace game
