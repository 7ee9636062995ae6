#pragma once
// The settings popup of the main screen: music and sound switches, the language list, the rating,
// contact, privacy and store-page buttons, the account buttons, the gift-code button and the
// version line. On test devices of builds with the developer tools it also shows the debug section.
// It never registers on the panel stack, and hiding it through the stack does nothing.
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/SmallPanels.h"

#include <string>

namespace game {

class SettingPanelController : public BasePanel {
public:
    engine::Handle<engine::ui::Text> version;
    std::string popUpClip = "sfx_popup";
    engine::Handle<engine::GameObject> musicSliderOn, musicSliderOff, sfxSliderOn, sfxSliderOff;
    engine::Handle<engine::GameObject> newVersionNotification;
    engine::Handle<engine::GameObject> saveProgressBtn, progressSavedBtn;
    engine::Handle<engine::GameObject> BtnDeleteAccount, btnGiftCode;
    std::string languagePanelTemplate = "LanguagesPanel";
    std::string rateUsTemplate = "RateUsPanel";
    // The developer button (test devices, developer builds); the debug section itself is the
    // developer window over the game.
    engine::Handle<engine::GameObject> cheatPanel;

    static constexpr const char* kLoginAppleKey = "LoginApple";

    // "Ver <version> Type <spending class>".
    static std::string VersionLine();

    void Start() override;
    void OnHide() override {}

    void OnMusicSlideValueChanged();
    void OnSfxSlideValueChanged();
    void OnClickLanguageBtn();
    void OnClickRateUs();
    void OnClickContactUs();
    void OnPrivacyPolicyClick();
    void OnClickNewVersion();
    void OnClickSaveProgress();
    void OnClickLogOut();
    void OnBtnDeleteAccountClick();
    void OnClickProfile();
    void OnClickGiftCode();
    void OnClickClose();
    void SetSoundBtn();
    void OnClickDeveloperTools();

    bool IsClosing() const { return closing_; }

private:
    void OpenLink(const std::string& url);
    bool closing_ = false;
};

void RegisterSettingPanel();

}  // namespace game
