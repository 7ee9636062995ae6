#pragma once
// The item cell of every panel that shows items or currencies (`DisplayItem`) and the small item
// widgets: customer masks, the next-level preview, grey-out, the level-progress text and bar, the
// rising icon and the item-chain info button.
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

// The room and board cameras show about 100 interface reference units per world unit; effects
// given in world units (rises, path tangents) use this scale.
inline constexpr float kReferenceUnitsPerWorldUnit = 100;

// Item pictures: the atlas sprite "icon_" + item id or currency word. The load completes at once
// here; every request carries a serial so that, as with a slow loader, the latest request wins.
class ItemIconAtlas {
public:
    static constexpr const char* kAddress = "Icon_Item.spriteatlas";
    // The sprite name for a load request; empty when the atlas has no such sprite.
    static std::string Load(const std::string& iconName);
};

// Whether a free-offer shelf slot (0..5) sells the family of `id` at its level or below and still
// has purchases left. The item-chain panel has its own, different test for one exact item.
bool ShelfSellsFamilyAtOrBelow(const std::string& id);

class DisplayItem : public engine::Component {
public:
    engine::Handle<engine::ui::Image> image;
    engine::Handle<engine::ui::Image> backGround;
    std::string boxItemOff;
    engine::Handle<engine::ui::Text> txtText;
    engine::Handle<engine::ui::Text> iconNameText;
    engine::Handle<engine::GameObject> SubObject;
    engine::Handle<engine::GameObject> canBuyInShopIcon;
    std::string iid;

    void SetUpData(const std::string& iconName);
    void SetUpData(const std::string& iconName, const std::string& text, bool setNativeImage);
    void SetUpData(const std::string& iconName, const std::string& text, bool ActiveSub, bool ActiveText,
                   bool setNativeImage);
    void SetUpDataTask(const std::string& iconName, const std::string& text, bool ActiveSub, bool ActiveText,
                       const std::string& itemId, bool setNativeImage);
    void SetActiveSub(bool on);
    void CheckCanBuyInShop();
    static bool CanBuyInShop(const std::string& ID) { return ShelfSellsFamilyAtOrBelow(ID); }
    // The display name of an icon: the text of "name_" + the icon name without "icon_".
    static std::string NameOf(const std::string& iconName);
    static std::string NameKey(const std::string& iconName);

private:
    void LoadIcon(const std::string& iconName, bool setNativeImage);
    unsigned long long loadSerial_ = 0;
};

class AvaMaskControl : public engine::Component {
public:
    engine::Handle<engine::ui::Image> image;
    engine::Handle<engine::GameObject> ava;
    std::vector<std::string> maskList;

    void SetIdle(const std::string& taskType, int customerId);
    void SetHappy(const std::string& taskType, int customerId);
    void SetAngry(const std::string& taskType, int customerId);
    void SetDiscomfort(const std::string& taskType, int customerId);

private:
    void Mask(int entry);
};

class InforNextItem : public engine::Component {
public:
    engine::Handle<engine::ui::Image> Icon;
    void SetUpData(const std::string& itemId);
    // The id one level up: "1001_2_3" gives "1001_2_4".
    static std::string GetID(const std::string& ID);
};

class GrayAllImage : public engine::Component {
public:
    static constexpr int kGrey = 1;
    static constexpr int kNormal = -991;
    int Status = kNormal;
    void DoGray();
    void UndoGray();
};

class EXPProgressControl : public engine::Component {
public:
    engine::Handle<engine::ui::Text> expText;
    engine::Handle<engine::GameObject> expProgress;
    float length = 0;
    void OnEnable() override;
    void Refresh();
};

class AddIntemUp : public engine::Component {
public:
    engine::Handle<engine::ui::Image> image;
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    void Init(const std::string& itemID, int num, engine::Vec3 pos);
};

class OnBtnInfoClick : public engine::Component {
public:
    std::string itemID;
    void OnClickInfoBtn();
};

void RegisterItemWidgets();

}  // namespace game
