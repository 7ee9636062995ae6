/*
 * Fills the settings popup when it starts and answers its buttons. The music and sound switches
 * live in the stored settings, not in the panel, so each toggle changes the stored value and
 * SetSoundBtn then redraws from it. Buttons that lead to an account or gift-code panel close this
 * popup first and then ask the service to open its panel. The flag closing_ is shared by those
 * handlers and turns away taps that arrive while the popup is going.
 */
#include "foundation/SettingPanelController.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "foundation/AudioController.h"
#include "foundation/DevTools.h"
#include "foundation/SupportMail.h"
#include "foundation/services/LiveSeam.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "platform/DeviceInfo.h"
#include "platform/SystemLinks.h"

namespace game {

using engine::GameObject;

namespace {
// A handle that yields no object is skipped, so a template may leave out buttons it does not have.
void SetActive(const engine::Handle<GameObject>& h, bool on) {
    if (auto* go = h.Get()) go->SetActive(on);
}

// A key that was never stored reads as 1, so both switches start on; a stored value other than 1
// counts as off.
bool ReadSwitch(const char* key) { return engine::Settings::Instance().GetInt(key, 1) == 1; }

// Through the audio part when it runs (it fades the music); the stored switch alone otherwise.
void Toggle(const char* key, bool music) {
    // The new state is the opposite of the stored one: with no key yet, ReadSwitch gives true, so
    // the first tap switches off and the fallback below stores 0.
    const bool on = !ReadSwitch(key);
    if (auto* audio = AudioController::Instance()) {
        if (music) audio->SetMusic(on);
        else audio->SetSFX(on);
        // SetSoundBtn reads the stored switch right after this returns, so the audio part must
        // have stored the new value by then.
        return;
    }
    auto& settings = engine::Settings::Instance();
    settings.SetInt(key, on ? 1 : 0);
    settings.Save();
}
}  // namespace

std::string SettingPanelController::VersionLine() {
    // Version 1.4 with class level 2 gives "Ver 1.4 Type 2".
    return "Ver " + platform::DeviceInfo::AppVersion() + " Type " +
           std::to_string(Service<IPlayerClass>::Get().GetPlayerClassifyLevel());
}

void SettingPanelController::Start() {
    if (auto* v = version.Get()) v->text = VersionLine();
    // An empty popUpClip opens the popup silently.
    if (auto* audio = AudioController::Instance(); audio && !popUpClip.empty()) audio->PlaySoundGamePlay(popUpClip);
    // The check for the clip lets a template carry an animator without an "Appear" state.
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>(); animator && animator->HasClip("Appear"))
        animator->Play("Appear");
    SetSoundBtn();
    SetActive(newVersionNotification, false);
    DevTools::SetUpDebugSection(*this);
    auto& account = Service<IAccount>::Get();
    const bool facebook = account.IsLoggedInFacebook();
    const bool apple = engine::Settings::Instance().GetInt(kLoginAppleKey, 0) == 1;
    // Either login is enough to hide the save button: a stored LoginApple of 1 hides it even when
    // Facebook is not logged in.
    SetActive(saveProgressBtn, !facebook && !apple);
    SetActive(progressSavedBtn, facebook);
    SetActive(BtnDeleteAccount, false);
    SetActive(btnGiftCode, true);
}

// Each switch is a pair of objects of which one is shown; both halves are set every time, so the
// result does not depend on what was visible before.
void SettingPanelController::SetSoundBtn() {
    const bool music = ReadSwitch(AudioController::kMusicKey);
    const bool sfx = ReadSwitch(AudioController::kSfxKey);
    SetActive(musicSliderOn, music);
    SetActive(musicSliderOff, !music);
    SetActive(sfxSliderOn, sfx);
    SetActive(sfxSliderOff, !sfx);
}

void SettingPanelController::OnMusicSlideValueChanged() {
    Toggle(AudioController::kMusicKey, true);
    SetSoundBtn();
}

void SettingPanelController::OnSfxSlideValueChanged() {
    Toggle(AudioController::kSfxKey, false);
    SetSoundBtn();
}

void SettingPanelController::OnClickLanguageBtn() {
    // The template is looked up first, so a missing language list leaves the button without
    // effect; the settings stay open beneath the list.
    if (closing_ || !engine::Templates::Exists(languagePanelTemplate)) return;
    engine::Templates::Instantiate(languagePanelTemplate);
}

void SettingPanelController::OnClickRateUs() {
    if (closing_) return;
    // Spawned under this panel's parent, as a sibling rather than a child, so it does not hang on
    // the settings object.
    RateUsController::Spawn(rateUsTemplate, gameObject().parent(), true);
}

void SettingPanelController::OpenLink(const std::string& url) {
    if (!platform::SystemLinks::Open(url)) InGameNotification::Toast("The link could not be opened");
}

void SettingPanelController::OnClickContactUs() {
    OpenLink(BuildSupportMail(CurrentSupportMailFacts(), support::kContactSeparator));
}

void SettingPanelController::OnPrivacyPolicyClick() { OpenLink(support::kPrivacyPolicyUrl); }

void SettingPanelController::OnClickNewVersion() { OpenLink(StoreLink()); }

// The account and gift-code panels talk to the backend: without a network the no-connection popup
// shows instead and the settings stay open.
void SettingPanelController::OnClickSaveProgress() {
    // The closing test comes first, so a second tap during the close cannot bring up the
    // no-connection popup.
    if (closing_ || NoInternetPanel::ShowIfOffline()) return;
    // Closing before opening sets closing_ at once, which stops a repeated tap from opening a
    // second login panel. The other account handlers and the gift code keep the same order.
    OnClickClose();
    Service<IAccount>::Get().OpenLoginPanel();
}

// Goes ahead without the network test that the save, delete and gift-code buttons make.
void SettingPanelController::OnClickLogOut() {
    if (closing_) return;
    OnClickClose();
    Service<IAccount>::Get().OpenLogOutPanel();
}

void SettingPanelController::OnBtnDeleteAccountClick() {
    if (closing_ || NoInternetPanel::ShowIfOffline()) return;
    OnClickClose();
    Service<IAccount>::Get().OpenDeleteAccountPanel();
}

void SettingPanelController::OnClickProfile() {
    if (closing_) return;
    OnClickClose();
    Service<IAccount>::Get().OpenProfilePanel();
}

void SettingPanelController::OnClickGiftCode() {
    if (closing_ || NoInternetPanel::ShowIfOffline()) return;
    OnClickClose();
    Service<IGiftCode>::Get().OpenGiftCodePanel();
}

void SettingPanelController::OnClickDeveloperTools() {
    if (!DevTools::OpenTools()) InGameNotification::Toast("The developer tools are not in this build");
}

void SettingPanelController::OnClickClose() {
    if (closing_) return;
    // Set before the close begins and never cleared again, so StandardClose runs once per panel
    // and the handlers that test the flag stay blocked until the object is gone.
    closing_ = true;
    StandardClose(gameObject());
}

void RegisterSettingPanel() {
    using S = SettingPanelController;
    // The strings are the names by which templates reach these members. Renaming a C++ member is
    // harmless while its string stays; changing a string breaks templates that use it.
    engine::Templates::Register<S>("SettingPanelController")
        .Field("version", &S::version)
        .Field("popUpClip", &S::popUpClip)
        .Field("musicSliderOn", &S::musicSliderOn)
        .Field("musicSliderOff", &S::musicSliderOff)
        .Field("sfxSliderOn", &S::sfxSliderOn)
        .Field("sfxSliderOff", &S::sfxSliderOff)
        .Field("newVersionNotification", &S::newVersionNotification)
        .Field("saveProgressBtn", &S::saveProgressBtn)
        .Field("progressSavedBtn", &S::progressSavedBtn)
        .Field("BtnDeleteAccount", &S::BtnDeleteAccount)
        .Field("btnGiftCode", &S::btnGiftCode)
        .Field("languagePanelTemplate", &S::languagePanelTemplate)
        .Field("rateUsTemplate", &S::rateUsTemplate)
        .Field("cheatPanel", &S::cheatPanel)
        .Method("OnMusicSlideValueChanged", &S::OnMusicSlideValueChanged)
        .Method("OnSfxSlideValueChanged", &S::OnSfxSlideValueChanged)
        .Method("OnClickLanguageBtn", &S::OnClickLanguageBtn)
        .Method("OnClickRateUs", &S::OnClickRateUs)
        .Method("OnClickContactUs", &S::OnClickContactUs)
        .Method("OnPrivacyPolicyClick", &S::OnPrivacyPolicyClick)
        .Method("OnClickNewVersion", &S::OnClickNewVersion)
        .Method("OnClickSaveProgress", &S::OnClickSaveProgress)
        .Method("OnClickLogOut", &S::OnClickLogOut)
        .Method("OnBtnDeleteAccountClick", &S::OnBtnDeleteAccountClick)
        .Method("OnClickProfile", &S::OnClickProfile)
        .Method("OnClickGiftCode", &S::OnClickGiftCode)
        .Method("OnClickDeveloperTools", &S::OnClickDeveloperTools)
        .Method("OnClickClose", &S::OnClickClose);
}

}  // namespace game
