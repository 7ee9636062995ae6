#pragma once
// The game's small popups: the base panel with the stack of open panels, the rating panel with its
// feedback mail, the language list, the message popup, the no-connection popup, the toast and the
// coming-soon panel. Most close the same way: "Disappear" on the first animator of the panel, and
// the panel goes 0.5 s of game time later.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

enum class PanelType {
    none, mainMenu, salePack, setting, ItemMessagePanel, UnlockFurniture, ShopController, ItemDecoController,
    ChangeFurniture, SelectHouseController, LevelSelectorController, LanguagesPanel, RateUsController,
    StarterPackPanelController, DailyRewardController, IceCreamController, EnergyPanelController,
    CompleteRoomGiftPanel, NewRoomPanel, RewardPanelController, Tutorial, QuitGamePanel, UpgradeWithRubyPanel,
    GameController, Pause, LosePanelController, WinPanelController, FreeItemPanel, UseItemPanel,
    BuyOrWatchAdsItemPanel, GamePlayBuyRuby, RestaurantUnlockPanel, KeyPanelController, NotepadPanel, Sharing,
    VideosAdsPanel, quitSalePack, DailyOfferPanel
};

// Plays "Disappear" on the first animator of the object or its children and destroys the object
// 0.5 s of game time later.
void StandardClose(engine::GameObject& panel);
inline constexpr double kCloseSeconds = 0.5;

class BasePanel : public engine::Component {
public:
    PanelType panelType = PanelType::none;

    // One entry of the stack: the panel's kind is kept beside a weak handle, because a destroyed
    // panel stays on the stack (only hiding takes it off) and must never be reached through it.
    struct Entry {
        engine::Handle<BasePanel> panel;
        PanelType type = PanelType::none;
    };

    virtual void OnShow(PanelType type);
    virtual void OnHide();

    static bool IsShowing(PanelType type);
    // The top panel; null when the stack is absent or empty, or when the top panel is gone.
    static BasePanel* GetCurrentBasePanel();
    static void ClearStack();
    // The stack as it is (tests); none until the first panel registers.
    static const std::optional<std::vector<Entry>>& CurrentUI();
    static void ForgetStack();  // back to "absent" (tests)

private:
    static std::optional<std::vector<Entry>>& Stack();
};

class FeedbackController : public engine::Component {
public:
    std::string popUpClip = "sfx_popup";

    static engine::GameObject* Spawn(const std::string& templateName, engine::GameObject* parent);
    void Start() override;
    void OnClickSendEmail();
    void OnClickClose();
};

class RateUsController : public BasePanel {
public:
    std::vector<engine::Handle<engine::GameObject>> stars;
    std::vector<std::string> imageMats;  // [0] unlit star colour, [1] lit star colour
    engine::Handle<engine::Animator> star;
    engine::Handle<engine::GameObject> goBtn, feedBackBtn;
    std::string feedBackPanelTemplate = "FeedbackPanel";
    std::string popUpClip = "sfx_popup";
    int currentStar = 0;

    static constexpr const char* kRatingKey = "rating";
    static constexpr int kStarterPackLevel = 4;
    static constexpr double kStarterPackDelay = 0.45;

    // Creates a copy of the template under `parent` when "rating" is below 5 or when forced.
    static engine::GameObject* Spawn(const std::string& templateName, engine::GameObject* parent, bool forceSpawn);
    std::string StoreUrl() const;

    void Start() override;
    void OnClickStar(int starCount);
    void OnClick5Stars();
    void OnClick4Stars();
    void OnClickContinue();
    void OnClickClose();
    void OnHide() override;

private:
    void OpenFeedback();
    engine::Routine StarterPackLater();
    bool hiding_ = false;
};

// One language of the list; `language` is the name of its file in data/lang.
class LanguageElement : public engine::Component {
public:
    std::string language = "English";
    bool isInited = false;
    engine::Handle<engine::ui::Toggle> toggle;
    engine::Handle<engine::ui::Text> label;

    void Start() override;
    void OnToggleClick(bool state);
};

// The languages that exist (one element per file of data/lang, made from `elementTemplate` under
// `content`).
class LanguagesPanel : public BasePanel {
public:
    engine::Handle<engine::GameObject> content;
    std::string elementTemplate = "LanguageElement";

    static std::vector<std::string> AvailableLanguages();
    void Start() override;
    void OnClickClose();
    void OnHide() override { BasePanel::OnHide(); }
};

class MessagePanel : public engine::Component {
public:
    engine::Handle<engine::ui::Text> messageText;

    static constexpr const char* kTemplate = "MessagePanel";
    static constexpr size_t kMaxMessage = 200;  // longer texts (a store's failure reason) are cut

    static engine::GameObject* Spawn(const std::string& message);
    void OnClickClose();
};

class NoInternetPanel : public engine::Component {
public:
    static constexpr const char* kTemplate = "NoInternetPanel";
    // The popup over the screen when the network is unreachable; true when shown.
    static bool ShowIfOffline();
    void OnClickHide();
};

// A short notice that slides in, stays 2.5 s of game time and slides out.
class InGameNotification : public engine::Component {
public:
    engine::Handle<engine::Animator> ani;
    engine::Handle<engine::ui::Text> txtNotification;
    bool isClosing = false;

    static constexpr double kShowSeconds = 2.5;
    static constexpr double kHideSeconds = 0.3;
    static constexpr const char* kTemplate = "InGameNotification";

    // The toast of the open screens (one is created the first time), showing `text`.
    static InGameNotification* Toast(const std::string& text);

    void OnShow(const std::string& text);
    void OnHide();
    void Disable();

private:
    engine::Routine HideLater();
    engine::Routine DisableLater();
};

class ComingSoonCanvasScript : public engine::Component {
public:
    void OnCloseClick() { StandardClose(gameObject()); }
};

void RegisterSmallPanels();

}  // namespace game
