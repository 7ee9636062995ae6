#include "live/AccountControllers.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "foundation/BackKey.h"
#include "foundation/CloudCopy.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/SceneController.h"
#include "foundation/TopBarController.h"

#include <algorithm>

namespace game {

namespace {
constexpr const char* kLoginAppleKey = "LoginApple";
// The record's granted list holds this mark, with the account's id, once the new-account gems are paid.
constexpr const char* kNewAccountGemMark = "login_gems:";

bool AppleFlag() { return engine::Settings::Instance().GetInt(kLoginAppleKey, 0) == 1; }

void LoadReset() {
    if (auto* scenes = SceneController::Instance()) scenes->LoadScene("Reset", true, false);
}

engine::GameObject& RootOf(engine::GameObject& go) {
    engine::GameObject* root = &go;
    while (root->parent()) root = root->parent();
    return *root;
}
}  // namespace

// ---- AccountTransactionController ----

bool AccountTransactionController::IsLoggedIn() { return platform::FacebookSession::Instance().IsLoggedIn() || AppleFlag(); }

bool AccountTransactionController::IsLoggedInFacebook() { return platform::FacebookSession::Instance().IsLoggedIn(); }

void AccountTransactionController::OpenLoginPanel() { engine::Templates::Instantiate(kLoginPanelTemplate); }
void AccountTransactionController::OpenLogOutPanel() { engine::Templates::Instantiate(kLogOutPanelTemplate); }
void AccountTransactionController::OpenDeleteAccountPanel() { engine::Templates::Instantiate(kDeleteAccountPanelTemplate); }
void AccountTransactionController::OpenProfilePanel() { engine::Templates::Instantiate(kProfilePanelTemplate); }

void AccountTransactionController::LogOut() {
    if (platform::FacebookSession::Instance().IsLoggedIn()) FacebookController::Instance().LogOutFacebook();
    // An Apple account is signed out too: the flag alone would keep saying "signed in" while the
    // auth user stays behind on the device.
    if (AppleFlag()) {
        auto& settings = engine::Settings::Instance();
        settings.SetInt(kLoginAppleKey, 0);
        settings.Save();
        CloudCopy::Instance().SignOutAuth();
    }
    LoadReset();
}

// ---- FacebookController ----

FacebookController& FacebookController::Instance() {
    static FacebookController controller;
    return controller;
}

void FacebookController::Register() {
    auto& sdk = platform::FacebookSession::Instance();
    if (!sdk.IsInitialized()) {
        sdk.Init([this] { InitCallback(); });
        return;
    }
    InitCallback();
}

void FacebookController::InitCallback() {
    auto& sdk = platform::FacebookSession::Instance();
    if (!sdk.IsInitialized()) {
        engine::Log().error("Failed to Initialize the Facebook SDK");
        return;
    }
    sdk.ActivateApp();
    // A session kept from an earlier run: the auth user is restored silently, failures unreported.
    if (sdk.IsLoggedIn()) CloudCopy::Instance().SignInWithFBToken(sdk.AccessToken(), nullptr, nullptr);
}

void FacebookController::OnHideGame(bool isGameShown) {
    if (engine::Engine::Exists()) engine::Engine::Get().SetTimeScale(isGameShown ? 1 : 0);
}

void FacebookController::LoginWithFaceBook(engine::Handle<LoginPanelController> panel) {
    platform::FacebookSession::Instance().LogInWithReadPermissions(
        {"public_profile"}, [this, panel](const platform::SocialLoginResult& r) { AuthCallback(r, panel); });
}

void FacebookController::AuthCallback(const platform::SocialLoginResult& result, engine::Handle<LoginPanelController> panel) {
    // Answers find the panel through its handle: one closed meanwhile is left alone, while the
    // reconciliation it started still completes.
    auto fail = [panel](const std::string& message) {
        if (auto* p = panel.Get()) p->ShowFailReason(message);
    };
    auto& sdk = platform::FacebookSession::Instance();
    if (!sdk.IsLoggedIn()) {
        fail(result.error);
        return;
    }
    CloudCopy::Instance().SignInWithFBToken(
        sdk.AccessToken(),
        [panel, fail](const std::string&) {
            CloudCopy::Instance().SaveDataToDatabase(
                [panel](const std::string&, bool isFirstTimeLoggedIn) {
                    auto* p = panel.Get();
                    if (!p) return;
                    if (isFirstTimeLoggedIn) p->ShowNewAccountState();
                    else p->ShowWelcomeBackState();
                },
                fail);
        },
        fail);
}

void FacebookController::LogOutFacebook() {
    platform::FacebookSession::Instance().LogOut();
    CloudCopy::Instance().SignOutAuth();
}

// ---- LoginPanelController ----

bool LoginPanelController::GrantNewAccountGems(DataController& dc, const std::string& uid) {
    auto& record = dc.GetGameData();
    const std::string mark = kNewAccountGemMark + uid;
    if (uid.empty() || std::find(record.GrantedTransactions.begin(), record.GrantedTransactions.end(), mark) !=
                           record.GrantedTransactions.end()) {
        engine::Log().info("login: the new-account gems of this account were paid before");
        return false;
    }
    dc.SetGem(dc.Gem() + kNewAccountGems);
    record.GrantedTransactions.push_back(mark);
    FirebaseServiceController::LogEarn("gem", kNewAccountGems, "gem_earn_login");
    dc.SaveData(true);
    return true;
}

void LoginPanelController::Start() {
    engine::Handle<LoginPanelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
}

const std::string& LoginPanelController::state() const {
    static const std::string none;
    const auto* machine = stateMachine.Get();
    return machine ? machine->current() : none;
}

void LoginPanelController::ChangeState(const char* name) {
    if (auto* machine = stateMachine.Get()) machine->ChangeState(name);
}

void LoginPanelController::PlayDisappear() {
    if (auto* a = animator.Get(); a && a->HasClip("Disappear")) a->Play("Disappear");
}

void LoginPanelController::OnClickFacebookLogin() {
    if (closing_) return;
    ChangeState(kProcessingState);
    FacebookController::Instance().LoginWithFaceBook(engine::Handle<LoginPanelController>(this));
}

void LoginPanelController::OnClickLoginApple() {
    if (closing_) return;
    // This platform has no Sign in with Apple: the button stays hidden, a press says so.
    ShowFailReason(kNoAppleSignIn);
}

void LoginPanelController::ShowFailReason(const std::string& message) {
    ChangeState(kFailState);
    if (auto* t = failMessage.Get()) t->text = message;
}

void LoginPanelController::ShowNewAccountState() { ChangeState(kNewAccountState); }
void LoginPanelController::ShowWelcomeBackState() { ChangeState(kWelcomeBackState); }

engine::Routine LoginPanelController::ResetAfter(double realSeconds) {
    co_await engine::WaitRealtime(realSeconds);
    LoadReset();
}

void LoginPanelController::OnClickClaim() {
    if (!canInteract) return;
    canInteract = false;
    auto* dc = DataController::Instance();
    const auto user = platform::CloudServices::Instance().CurrentUser();
    if (dc && user && GrantNewAccountGems(*dc, user->uid)) {
        if (auto* bar = TopBarController::Find()) bar->SpawnEarnRubyEffect(engine::ui::WorldPosition(gameObject()), kNewAccountGems);
    }
    PlayDisappear();
    StartRoutine(ResetAfter(0.75));
}

void LoginPanelController::OnClickContinue() {
    if (!canInteract) return;
    canInteract = false;
    PlayDisappear();
    StartRoutine(ResetAfter(0.5));
}

void LoginPanelController::OnClickClose() {
    if (closing_) return;
    closing_ = true;
    const bool animated = animator.Get() && animator.Get()->HasClip("Disappear");
    PlayDisappear();
    engine::Engine::Get().Destroy(&RootOf(gameObject()), animated ? 0.5 : 0.1);
}

void LoginPanelController::OnClickLogOut() {
    if (!canInteract) return;
    canInteract = false;
    AccountTransactionController::LogOut();
    StartRoutine(ResetAfter(0.05));  // the scene controller ignores it while the first load runs
}

void LoginPanelController::OnBtnDeleteAccountClick() {
    if (!canInteract) return;
    ChangeState(kProcessingState);
    canInteract = false;
    engine::Handle<LoginPanelController> self(this);
    const bool sent = CloudCopy::Instance().DeleteAccount([self](const std::string& error) {
        if (auto* p = self.Get()) {
            p->canInteract = true;
            p->ShowFailReason("Can't delete data: " + error);
        }
    });
    if (!sent) {
        canInteract = true;
        ShowFailReason(kNotSignedIn);
    }
}

void RegisterAccountPanels() {
    using P = LoginPanelController;
    engine::Templates::Register<P>("LoginPanelController")
        .Field("failMessage", &P::failMessage)
        .Field("stateMachine", &P::stateMachine)
        .Field("animator", &P::animator)
        .Method("OnClickFacebookLogin", &P::OnClickFacebookLogin)
        .Method("OnClickLoginApple", &P::OnClickLoginApple)
        .Method("OnClickClaim", &P::OnClickClaim)
        .Method("OnClickContinue", &P::OnClickContinue)
        .Method("OnClickClose", &P::OnClickClose)
        .Method("OnClickLogOut", &P::OnClickLogOut)
        .Method("OnBtnDeleteAccountClick", &P::OnBtnDeleteAccountClick);
    engine::Templates::Register<ActiveBtnLoginApple>("ActiveBtnLoginApple");
}

}  // namespace game
