/*
 * Lets the player pick an avatar and type a name, working on the record in DataController. Start
 * fills the panel from that record, a click on an avatar writes the choice back at once, and the
 * typed name is read only when the panel closes. Closing runs through OnClickClose into
 * CloseRoutine, which stores, saves and sends before the panel is destroyed. From then on closing_
 * stays true and turns away further clicks and a picture that arrives late.
 */
#include "live/PlayerProfilePanelController.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/Text.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/services/LiveSeam.h"
#include "live/APIController.h"
#include "live/AccountControllers.h"
#include "live/AvatarLoader.h"

namespace game {

namespace {
// Climbs to the topmost parent, so that closing removes the whole hierarchy and not just the
// object holding this component.
engine::GameObject& RootOf(engine::GameObject& go) {
    engine::GameObject* root = &go;
    while (root->parent()) root = root->parent();
    return *root;
}
}  // namespace

// Trims twice: the first trim keeps outer spaces from using up the length cap, and the second
// removes a space that the cleaning or the cut has left at an end.
std::string PlayerProfilePanelController::CleanName(const std::string& typed) {
    return engine::text::Trim(APIController::SafeName(engine::text::Trim(typed)));
}

void PlayerProfilePanelController::ShowAvatar(const std::string& sprite) {
    if (auto* image = avatar.Get()) image->sprite = sprite;
}

// With -1 no index matches, so every built-in mark goes off and only the social one is on; with 3,
// only mark 3 is on.
void PlayerProfilePanelController::MarkAvatar(int id) {
    if (auto* fb = goFBSelected.Get()) fb->SetActive(id < 0);
    for (size_t i = 0; i < goSelecteds.size(); ++i)
        if (auto* mark = goSelecteds[i].Get()) mark->SetActive(static_cast<int>(i) == id);
}

void PlayerProfilePanelController::Start() {
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    if (api) ShowAvatar(api->GetPlayerAvatar());
    if (api && !api->fbAvatar.empty())
        if (auto* b = avatarBtn.Get()) b->sprite = api->fbAvatar;
    // The stored avatar is text, so it is compared as text and never parsed: an empty or unknown
    // value simply leaves all marks off.
    if (dc) {
        if (dc->UseFBAvatar()) {
            MarkAvatar(-1);
        } else {
            // Mark i is on exactly when i, written out, is the stored avatar.
            if (auto* fb = goFBSelected.Get()) fb->SetActive(false);
            for (size_t i = 0; i < goSelecteds.size(); ++i)
                if (auto* mark = goSelecteds[i].Get()) mark->SetActive(std::to_string(i) == dc->PlayerAvatar());
        }
        // The stored name goes into the placeholder, not the text. An untouched field therefore
        // reads as empty on closing, and UpdateProfile keeps the old name.
        if (auto* field = ipfName.Get(); field && !dc->PlayerName().empty())
            if (auto* placeholder = dynamic_cast<engine::ui::Text*>(field->placeholder.Get()))
                placeholder->text = dc->PlayerName();
    }
    // A limit already set on the field wins; only a missing one is filled in.
    if (auto* field = ipfName.Get(); field && field->characterLimit <= 0)
        field->characterLimit = static_cast<int>(APIController::kMaxNameLength);
    if (auto* a = animator.Get(); a && a->HasClip("Appear")) a->Play("Appear");
    // The back action holds a handle instead of this, so it does nothing if it runs after the
    // panel is gone.
    engine::Handle<PlayerProfilePanelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
}

// A player who is not signed in gets the login panel, and neither the record nor the marks change.
void PlayerProfilePanelController::OnClickFacebookBtn() {
    if (closing_) return;
    auto& account = Service<IAccount>::Get();
    if (!account.IsLoggedIn()) {
        engine::Templates::Instantiate(loginPanelTemplate);
        return;
    }
    auto* api = APIController::Current();
    if (account.IsLoggedInFacebook()) {
        auto* dc = DataController::Instance();
        // A picture that AvatarLoader can supply is used first; the profile is fetched only when
        // there is none.
        if (api && api->fbAvatar.empty()) api->fbAvatar = AvatarLoader::Instance().LoadProfilePicture();
        if (api && api->fbAvatar.empty()) {
            // Fetched now; the answer finds this panel through its handle, or nothing once it closed.
            engine::Handle<PlayerProfilePanelController> self(this);
            FacebookController::Instance().GetFacebookProfile([self] {
                if (auto* p = self.Get()) p->OnSocialPicture();
            });
        }
        // Recorded before the picture is there, because OnSocialPicture checks this choice to
        // decide whether to show the picture as the avatar.
        if (dc) dc->SetUseFBAvatar(true);
        // The built-in avatar until the picture has arrived.
        if (api) ShowAvatar(api->fbAvatar.empty() ? api->GetAvatar(dc ? dc->PlayerAvatar() : "") : api->fbAvatar);
    } else if (api) {
        ShowAvatar(api->GetPlayerAvatar());
    }
    MarkAvatar(-1);
}

// If the player has picked a built-in avatar while the fetch was running, only the picture on the
// choice button changes and the large avatar stays.
void PlayerProfilePanelController::OnSocialPicture() {
    if (closing_) return;
    auto* api = APIController::Current();
    auto* dc = DataController::Instance();
    if (!api || api->fbAvatar.empty()) return;
    if (auto* b = avatarBtn.Get()) b->sprite = api->fbAvatar;
    if (dc && dc->UseFBAvatar()) ShowAvatar(api->fbAvatar);
}

// Valid ids run from 0 to kBuiltInAvatars - 1; others are ignored before anything is written.
// Choosing a built-in avatar also switches the social picture off in the record.
void PlayerProfilePanelController::OnClickAvatarBtn(int id) {
    if (closing_ || id < 0 || id >= APIController::kBuiltInAvatars) return;
    if (auto* dc = DataController::Instance()) {
        dc->SetUseFBAvatar(false);
        dc->SetPlayerAvatar(std::to_string(id));
    }
    MarkAvatar(id);
    if (auto* api = APIController::Current()) ShowAvatar(api->GetAvatar(std::to_string(id)));
}

void PlayerProfilePanelController::UpdateProfile() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    if (const auto* field = ipfName.Get()) {
        const std::string name = CleanName(field->text());
        // A name that is empty after cleaning, such as one of spaces only, does not replace the
        // stored one.
        if (!name.empty()) dc->SetPlayerName(name);
    }
    // Saves ahead of the name check, so an avatar choice is kept even for a player without a name.
    dc->SaveData(false);
    // With no name nothing is sent, not even the avatar.
    if (dc->PlayerName().empty()) return;
    if (auto* api = APIController::Current())
        api->UpdateProfile(UpdateProfileRequest(dc->PlayerName(), dc->FacebookID(), *dc));
}

// The profile is stored and sent before the wait, while the input field still exists. The wait is
// a fixed 0.2 seconds and does not follow the clip's length, so a longer closing clip would be cut
// off.
engine::Routine PlayerProfilePanelController::CloseRoutine() {
    UpdateProfile();
    if (auto* a = animator.Get(); a && a->HasClip("Disappear")) a->Play("Disappear");
    co_await engine::WaitSeconds(0.2);
    engine::Engine::Get().Destroy(&RootOf(gameObject()));
}

// The flag is set before the routine starts, so a second click or the back key during the closing
// animation cannot send the profile twice.
void PlayerProfilePanelController::OnClickClose() {
    if (closing_) return;
    closing_ = true;
    StartRoutine(CloseRoutine());
}

void RegisterProfilePanel() {
    using P = PlayerProfilePanelController;
    auto type = engine::Templates::Register<P>("PlayerProfilePanelController");
    type.Field("avatar", &P::avatar)
        .Field("avatarBtn", &P::avatarBtn)
        .Field("ipfName", &P::ipfName)
        .Field("goFBSelected", &P::goFBSelected)
        .Field("goSelecteds", &P::goSelecteds)
        .Field("animator", &P::animator)
        .Field("loginPanelTemplate", &P::loginPanelTemplate)
        .Method("OnClickFacebookBtn", &P::OnClickFacebookBtn)
        .Method("OnClickClose", &P::OnClickClose);
    // Registers one handler without parameters per built-in avatar, named OnClickAvatarBtn0,
    // OnClickAvatarBtn1 and so on. The index is captured by value, since each handler must keep
    // its own number after the loop has moved on.
    for (int i = 0; i < APIController::kBuiltInAvatars; ++i)
        type.Method("OnClickAvatarBtn" + std::to_string(i), std::function<void(P&)>([i](P& p) { p.OnClickAvatarBtn(i); }));
}

}  // namespace game
