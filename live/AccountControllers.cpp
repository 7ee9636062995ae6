/*
 * Signs the player in and out through Facebook, ties the save record to the cloud account and pays
 * the new-account gems. A sign-in is a chain of answers: social session, auth user, reconciliation
 * of the saved data, then the panel's new-account or welcome-back state. The gems rest on two
 * marks in the record's GrantedTransactions, owed and paid, so a payment cut short is finished at
 * a later start and not made twice. Picture and identity answers are checked against the session's
 * access token before they are stored. Logging out, claiming and continuing end by loading the
 * Reset scene.
 */
#include "live/AccountControllers.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Text.h"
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
#include "live/APIController.h"
#include "live/AvatarLoader.h"
#include "platform/CloudServices.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

namespace {
// Settings flag: 1 means signed in with Apple; a missing key reads as 0, signed out.
constexpr const char* kLoginAppleKey = "LoginApple";
// The record's granted list holds this mark, with the account's id, once the new-account gems are paid.
constexpr const char* kNewAccountGemMark = "login_gems:";
// ... and this one from the sign-in that made the account until they are paid.
constexpr const char* kGemsOwedMark = "login_gems_owed:";

// Compares whole strings, so for the account "u1" the marks "login_gems:u1" and
// "login_gems_owed:u1" are never taken for each other.
bool HasMark(const std::vector<std::string>& list, const std::string& mark) {
    return std::find(list.begin(), list.end(), mark) != list.end();
}

// A social id as the network gives them: short, printable, nothing the profile's rows split on.
bool IsSocialId(const std::string& id) {
    // The limit is inclusive: 64 bytes pass, 65 do not. The range below also shuts out spaces and
    // every byte from 0x7f up, so an id with non-ASCII letters is refused.
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f && c != '|'; });
}

bool AppleFlag() { return engine::Settings::Instance().GetInt(kLoginAppleKey, 0) == 1; }

// Does nothing when no scene controller exists.
void LoadReset() {
    if (auto* scenes = SceneController::Instance()) scenes->LoadScene("Reset", true, false);
}

engine::GameObject& RootOf(engine::GameObject& go) {
    // An object without a parent is its own root.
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

// Both kinds of sign-in are checked in turn, since the Facebook session and the Apple flag can be
// set at once. The scene is reloaded even if neither was.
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

// The SDK is initialized once; when it is ready already, the follow-up work runs at once instead
// of waiting for a callback.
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
    // A run killed between a new account's sign-in and its Claim: the gems owed are paid now.
    auto* dc = DataController::Instance();
    // Needs a current auth user as well as the record: the owed mark carries the uid, so gems owed
    // to one account are not paid while another is signed in.
    if (const auto user = platform::CloudServices::Instance().CurrentUser(); dc && user && LoginPanelController::GemsOwed(*dc, user->uid)) {
        engine::Log().info("login: the new-account gems of an earlier sign-in are paid now");
        LoginPanelController::GrantNewAccountGems(*dc, user->uid);
    }
}

// The argument is true when the game is shown again, in spite of the method's name: true restores
// time scale 1, false stops game time with 0.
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
        // Copied by value into the later callbacks, because this function has returned by the time
        // they run.
        if (auto* p = panel.Get()) p->ShowFailReason(message);
    };
    auto& sdk = platform::FacebookSession::Instance();
    // The session decides, not the result: without one the flow stops here, and the result only
    // supplies the message.
    if (!sdk.IsLoggedIn()) {
        fail(result.error);
        return;
    }
    CloudCopy::Instance().SignInWithFBToken(
        sdk.AccessToken(),
        [panel, fail](const std::string&) {
            // Runs only after the auth sign-in has succeeded; a failure of either step ends in the
            // same fail state.
            CloudCopy::Instance().SaveDataToDatabase(
                [panel](const std::string&, bool isFirstTimeLoggedIn) {
                    auto* dc = DataController::Instance();
                    const auto user = platform::CloudServices::Instance().CurrentUser();
                    // Owed before the panel shows, and whether or not it is still open.
                    if (dc && user && isFirstTimeLoggedIn) LoginPanelController::NoteGemsOwed(*dc, user->uid);
                    // The record is this account's now: its picture and id follow the session,
                    // as at a data load.
                    FacebookController::Instance().InitAvatar();
                    auto* p = panel.Get();
                    if (!p) return;
                    // The owed mark counts too: a player who closed the panel before Claim and
                    // signs in again is no longer a first-time user, yet still gets the Claim
                    // button's state. Once paid, the same account gets the welcome-back state.
                    if (isFirstTimeLoggedIn || (dc && user && LoginPanelController::GemsOwed(*dc, user->uid))) p->ShowNewAccountState();
                    else p->ShowWelcomeBackState();
                },
                fail);
        },
        fail);
}

void FacebookController::LogOutFacebook() {
    platform::FacebookSession::Instance().LogOut();
    CloudCopy::Instance().SignOutAuth();
    // The picture belongs to the account: the next one to sign in here must not show it.
    std::error_code ec;
    // The error code overload keeps a missing or locked file from throwing; the result is not
    // looked at.
    engine::fs::remove(engine::Files::PersistentDataPath() / AvatarLoader::kProfilePicture, ec);
    AvatarLoader::Instance().Forget();
    if (auto* api = APIController::Current()) api->fbAvatar.clear();
}

// Brings the record and the shown picture in line with the session. The avatar flag is written
// only when it differs, a kept picture is tried before the network, and a missing id is requested
// without touching the player's name.
void FacebookController::InitAvatar() {
    auto* dc = DataController::Instance();
    auto* api = APIController::Current();
    if (!dc || !api) return;
    auto& sdk = platform::FacebookSession::Instance();
    const bool social = sdk.IsLoggedIn();
    if (dc->UseFBAvatar() != social) dc->SetUseFBAvatar(social);
    if (!social) {
        // Signed out or deleted meanwhile: no picture of an account that is gone.
        api->fbAvatar.clear();
        AvatarLoader::Instance().Forget();
        return;
    }
    if (api->fbAvatar.empty()) {
        api->fbAvatar = AvatarLoader::Instance().LoadProfilePicture();
        // No kept picture, or one that cannot be read: fetched again.
        if (api->fbAvatar.empty()) GetFacebookProfile();
    }
    if (dc->UseFBAvatar() && dc->FacebookID().empty())
        sdk.GraphRequest("/me?fields=id,name", [token = sdk.AccessToken()](const platform::FacebookSession::GraphResult& r) {
            OnIdentity(r, token, true);
        });
}

// While a picture is on its way a second call starts no other download; its callback joins the
// waiting list, which holds at most 16, and further ones are dropped. The identity is requested on
// each call.
void FacebookController::GetFacebookProfile(std::function<void()> onPicture) {
    if (onPicture && onPicture_.size() < 16) onPicture_.push_back(std::move(onPicture));
    auto& sdk = platform::FacebookSession::Instance();
    if (!fetchingPicture_) {
        fetchingPicture_ = true;
        // Remembered so that the bytes, arriving two requests later, can be matched to the session
        // that asked for them.
        pictureToken_ = sdk.AccessToken();
        sdk.GraphRequest("/me/picture?redirect=false&width=100&height=100",
                         [this](const platform::FacebookSession::GraphResult& r) { OnPictureAddress(r); });
    }
    sdk.GraphRequest("/me?fields=id,name", [token = sdk.AccessToken()](const platform::FacebookSession::GraphResult& r) {
        OnIdentity(r, token, false);
    });
}

void FacebookController::OnPictureAddress(const platform::FacebookSession::GraphResult& answer) {
    std::string url;
    if (answer.error.empty() && !answer.cancelled) {
        try {
            // A missing "data" or "url", a wrong type or broken JSON throws here and is treated as
            // no address.
            url = nlohmann::json::parse(answer.json).at("data").at("url").get<std::string>();
        } catch (const std::exception&) {
            url.clear();
        }
    }
    if (url.empty()) {
        // An error or a cancel is ignored: the built-in avatar stays.
        OnPictureBytes(answer.error.empty() ? "no picture address" : answer.error, "");
        return;
    }
    platform::FacebookSession::Instance().DownloadPicture(
        url, AvatarLoader::kMaxPictureBytes, [this](const std::string& error, const std::string& bytes) { OnPictureBytes(error, bytes); });
}

void FacebookController::OnPictureBytes(const std::string& error, const std::string& bytes) {
    // The flag and the list are reset before anything can return or call back, so a callback may
    // start a new fetch and its own entry lands in the fresh list.
    fetchingPicture_ = false;
    auto callbacks = std::move(onPicture_);
    onPicture_.clear();
    if (!error.empty()) {
        engine::Log().warn("profile: no social picture ({})", error);
        return;
    }
    // The session ended (or another began) while the picture travelled: it is nobody's here any more.
    if (!platform::FacebookSession::Instance().IsLoggedIn() || platform::FacebookSession::Instance().AccessToken() != pictureToken_) return;
    const std::string sprite = AvatarLoader::Instance().StoreProfilePicture(bytes);
    if (sprite.empty()) return;
    if (auto* api = APIController::Current()) api->fbAvatar = sprite;
    // Reached only once the picture is stored and the sprite name set, so a callback can read the
    // new avatar. After an error or a change of session the callbacks are discarded.
    for (auto& callback : callbacks) callback();
}

// Stores the social id and, unless idOnly is set, the name, which is then sent to the server with
// the profile. The token is the one held when the request was made.
void FacebookController::OnIdentity(const platform::FacebookSession::GraphResult& answer, const std::string& token, bool idOnly) {
    if (!answer.error.empty()) {
        engine::Log().error("profile: the social profile was not read: {}", answer.error);
        return;
    }
    auto* dc = DataController::Instance();
    auto& sdk = platform::FacebookSession::Instance();
    // An answer for a session that has ended since is not this player's.
    if (answer.cancelled || !dc || !sdk.IsLoggedIn() || sdk.AccessToken() != token) return;
    std::string id, name;
    try {
        const auto j = nlohmann::json::parse(answer.json);
        if (!j.contains("id") || !j["id"].is_string()) return;
        id = j["id"].get<std::string>();
        if (!idOnly) {
            if (!j.contains("name") || !j["name"].is_string()) return;
            // Trimmed twice: first so that leading spaces do not use up the 24 characters SafeName
            // allows, then because its cut can leave a space at the end.
            name = engine::text::Trim(APIController::SafeName(engine::text::Trim(j["name"].get<std::string>())));
        }
    } catch (const std::exception&) {
        return;
    }
    // Both values are checked before either is written, so an unusable name does not leave a new
    // id beside the old name.
    if (!IsSocialId(id) || (!idOnly && name.empty())) {
        engine::Log().warn("profile: the social profile answer is not usable");
        return;
    }
    dc->SetFacebookID(id);
    if (!idOnly) dc->SetPlayerName(name);
    dc->SaveData(false);
    // With idOnly the player's chosen name stays and nothing is sent to the server.
    if (idOnly) return;
    if (auto* api = APIController::Current()) api->UpdateProfile(UpdateProfileRequest(name, id, *dc));
}

// ---- LoginPanelController ----

bool LoginPanelController::GrantNewAccountGems(DataController& dc, const std::string& uid) {
    // Pays at most once per account: true means the gems were added now, false that the uid is
    // empty or the paid mark is already there. Callers use the result to decide on the earn
    // effect.
    auto& record = dc.GetGameData();
    const std::string mark = kNewAccountGemMark + uid;
    auto& list = record.GrantedTransactions;
    if (uid.empty() || HasMark(list, mark)) {
        engine::Log().info("login: the new-account gems of this account were paid before");
        // A leftover owed mark is dropped here without a save of its own; GemsOwed ignores it
        // anyway once the paid mark exists.
        std::erase(list, kGemsOwedMark + uid);
        return false;
    }
    dc.SetGem(dc.Gem() + kNewAccountGems);
    // The gems, the paid mark and the end of the owed one go to disk in one save.
    std::erase(list, kGemsOwedMark + uid);
    list.push_back(mark);
    FirebaseServiceController::LogEarn("gem", kNewAccountGems, "gem_earn_login");
    dc.SaveData(true);
    return true;
}

// Writes the debt to the record before Claim, so that it outlives a killed run. Repeated calls add
// no second mark, and a paid account is never marked as owing again.
void LoginPanelController::NoteGemsOwed(DataController& dc, const std::string& uid) {
    auto& list = dc.GetGameData().GrantedTransactions;
    if (uid.empty() || HasMark(list, kNewAccountGemMark + uid) || HasMark(list, kGemsOwedMark + uid)) return;
    list.push_back(kGemsOwedMark + uid);
    dc.SaveData(false);
}

// The paid mark outweighs the owed one, so a record holding both owes nothing.
bool LoginPanelController::GemsOwed(DataController& dc, const std::string& uid) {
    const auto& list = dc.GetGameData().GrantedTransactions;
    return !uid.empty() && HasMark(list, kGemsOwedMark + uid) && !HasMark(list, kNewAccountGemMark + uid);
}

void LoginPanelController::Start() {
    // The back key acts as the close button; through the handle a press after the panel is gone
    // does nothing.
    engine::Handle<LoginPanelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
}

const std::string& LoginPanelController::state() const {
    // A reference is returned, so the empty name for a panel without a state machine has to be a
    // static.
    static const std::string none;
    const auto* machine = stateMachine.Get();
    return machine ? machine->current() : none;
}

void LoginPanelController::ChangeState(const char* name) {
    if (auto* machine = stateMachine.Get()) machine->ChangeState(name);
}

// Without an animator or the clip the panel simply stays as it is; the callers go on by their own
// timers.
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
    // The state is entered first, then the text is set, so the message is written last.
    ChangeState(kFailState);
    if (auto* t = failMessage.Get()) t->text = message;
}

void LoginPanelController::ShowNewAccountState() { ChangeState(kNewAccountState); }
void LoginPanelController::ShowWelcomeBackState() { ChangeState(kWelcomeBackState); }

// Leaves the disappear animation time to play before the scene is replaced: 0.75 seconds after
// Claim, 0.5 after Continue.
engine::Routine LoginPanelController::ResetAfter(double realSeconds) {
    co_await engine::WaitRealtime(realSeconds);
    LoadReset();
}

void LoginPanelController::OnClickClaim() {
    if (!canInteract) return;
    // Cleared before any work and not set again here, so a second press neither pays nor starts
    // another reset.
    canInteract = false;
    auto* dc = DataController::Instance();
    const auto user = platform::CloudServices::Instance().CurrentUser();
    // The effect flies only when gems were really added. The panel leaves and the scene resets in
    // either case, also without a signed-in user.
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
    // From here the login buttons and a second close are ignored while the panel waits to be
    // destroyed.
    closing_ = true;
    const bool animated = animator.Get() && animator.Get()->HasClip("Disappear");
    PlayDisappear();
    // Destroys the whole tree from its topmost parent, not just this object. The delay is 0.5
    // seconds with a disappear clip and 0.1 without.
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
    // Blocks the other guarded buttons while the deletion runs; both failure paths below set it
    // again so the player can retry.
    canInteract = false;
    engine::Handle<LoginPanelController> self(this);
    const bool sent = CloudCopy::Instance().DeleteAccount([self](const std::string& error) {
        if (auto* p = self.Get()) {
            p->canInteract = true;
            p->ShowFailReason("Can't delete data: " + error);
        }
    });
    // False means that no request went out, so the panel is released here and shows the
    // not-signed-in message.
    if (!sent) {
        canInteract = true;
        ShowFailReason(kNotSignedIn);
    }
}

void RegisterAccountPanels() {
    using P = LoginPanelController;
    // Ties the string names to the panel's fields and click handlers. The strings stand apart from
    // the C++ names, so renaming a member does not change the name it is registered under.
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
