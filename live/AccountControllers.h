#pragma once
// The player's account: whether the record is linked to an account (a social session, or the Apple
// flag of a device that signed in with Apple), the social SDK's start and login, log-out, and the
// login panel that leads the player through an attempt (in progress, failed, a new account with
// its 30 gems, a returning account). Signing in reconciles the record with its cloud copy
// (foundation/CloudCopy); the claim and the continue buttons restart the game through "Reset".
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/StateMachine.h"
#include "engine/ui/Graphic.h"
#include "foundation/services/LiveSeam.h"
#include "platform/FacebookSession.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class DataController;
class LoginPanelController;

class AccountTransactionController final : public IAccount {
public:
    static constexpr const char* kLoginPanelTemplate = "LoginPanel";
    static constexpr const char* kLogOutPanelTemplate = "LogOutPanel";
    static constexpr const char* kDeleteAccountPanelTemplate = "DeleteAccountPanel";
    static constexpr const char* kProfilePanelTemplate = "PlayerProfilePanel";

    bool IsLoggedIn() override;
    bool IsLoggedInFacebook() override;
    void OpenLoginPanel() override;
    void OpenLogOutPanel() override;
    void OpenDeleteAccountPanel() override;
    void OpenProfilePanel() override;

    // Ends the social session, the Apple flag and the auth user, then restarts through "Reset".
    static void LogOut();
};

// The social network's side: the SDK's start, the login and the log-out.
class FacebookController {
public:
    static FacebookController& Instance();

    // At start-up: starts the SDK and, with a session kept from an earlier run, signs in to the
    // auth service silently (no reconciliation, failures unreported).
    void Register();
    void InitCallback();
    // The SDK's own screens cover the game: its time stops while they do.
    void OnHideGame(bool isGameShown);
    // The login dialog; the outcome goes to `panel` when it still exists when the answers arrive.
    void LoginWithFaceBook(engine::Handle<LoginPanelController> panel);
    void LogOutFacebook();

    // At each data load: the social picture follows the session (on with one, off and forgotten
    // without), the kept picture is read or fetched, and a missing social id is asked for.
    void InitAvatar();
    // Fetches the player's picture (kept as "profile_pic.png", then shown as the social picture)
    // and identity (name and id into the record, then sent as the profile). `onPicture` runs once
    // the new picture is shown; one fetch at a time, later callers wait for it.
    void GetFacebookProfile(std::function<void()> onPicture = {});
    bool FetchingPicture() const { return fetchingPicture_; }

private:
    void AuthCallback(const platform::SocialLoginResult& result, engine::Handle<LoginPanelController> panel);
    void OnPictureAddress(const platform::FacebookSession::GraphResult& answer);
    void OnPictureBytes(const std::string& error, const std::string& bytes);
    // The identity answer to a request made with session `token`: with `idOnly` just the social id is kept.
    static void OnIdentity(const platform::FacebookSession::GraphResult& answer, const std::string& token, bool idOnly);

    bool fetchingPicture_ = false;
    std::string pictureToken_;  // the session the picture under way is asked for
    std::vector<std::function<void()>> onPicture_;
};

class LoginPanelController : public engine::Component {
public:
    static constexpr const char* kProcessingState = "ProcessingState";
    static constexpr const char* kFailState = "FailState";
    static constexpr const char* kNewAccountState = "NewAccountState";
    static constexpr const char* kWelcomeBackState = "WelcomeBackState";
    static constexpr int kNewAccountGems = 30;
    static constexpr const char* kNoAppleSignIn = "Sign in with Apple is not available on this device.";
    static constexpr const char* kNotSignedIn = "You are not signed in.";

    engine::Handle<engine::ui::Text> failMessage;
    engine::Handle<engine::StateObjects> stateMachine;
    engine::Handle<engine::Animator> animator;
    bool canInteract = true;

    // The new account's gems: 30 once per account, kept in the same save as the mark that says so
    // (the record's granted list), so neither a second panel nor a second sign-in pays again.
    // False when this account was paid before (or there is no record).
    static bool GrantNewAccountGems(DataController& dc, const std::string& uid);
    // A new account's gems are owed from the moment its sign-in finds no cloud copy: the mark that
    // says so is saved then, so a kill before Claim does not lose them.
    static void NoteGemsOwed(DataController& dc, const std::string& uid);
    static bool GemsOwed(DataController& dc, const std::string& uid);

    void Start() override;

    void OnClickFacebookLogin();
    void OnClickLoginApple();
    void ShowFailReason(const std::string& message);
    void ShowNewAccountState();
    void ShowWelcomeBackState();
    void OnClickClaim();
    void OnClickContinue();
    void OnClickClose();
    void OnClickLogOut();
    void OnBtnDeleteAccountClick();

    const std::string& state() const;
    bool closing() const { return closing_; }

private:
    void ChangeState(const char* name);
    void PlayDisappear();
    engine::Routine ResetAfter(double realSeconds);
    bool closing_ = false;
};

// On the Apple sign-in button: hides it, as the interactive Apple sign-in starts only from the
// quick login of a device that signed in with Apple before.
class ActiveBtnLoginApple : public engine::Component {
public:
    void Start() override { gameObject().SetActive(false); }
};

void RegisterAccountPanels();

}  // namespace game
