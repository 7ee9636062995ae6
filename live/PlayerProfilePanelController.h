#pragma once
// The profile panel: the player's name and avatar as other players see them on the boards. One of
// the built-in avatars or, signed in with the social network, its picture. Edits take effect in
// the record at once and are saved and sent when the panel closes; the name is cleaned first (no
// row separators or control characters, capped), so what is stored is what is sent.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

namespace game {

class PlayerProfilePanelController : public engine::Component {
public:
    engine::Handle<engine::ui::Image> avatar;     // the current avatar, large
    engine::Handle<engine::ui::Image> avatarBtn;  // the social-picture choice
    engine::Handle<engine::ui::InputField> ipfName;
    engine::Handle<engine::GameObject> goFBSelected;
    std::vector<engine::Handle<engine::GameObject>> goSelecteds;  // one mark per built-in avatar
    engine::Handle<engine::Animator> animator;
    std::string loginPanelTemplate = "LoginPanel";

    // The name as it is stored and sent: trimmed, without "|" or control characters, capped.
    static std::string CleanName(const std::string& typed);

    void Start() override;
    void OnClickFacebookBtn();
    void OnClickAvatarBtn(int id);
    // The fetched social picture has arrived: shown on its choice, and as the avatar when chosen.
    void OnSocialPicture();
    void OnClickClose();
    // Stores a typed name, saves, and sends the profile when there is a name.
    void UpdateProfile();

    bool closing() const { return closing_; }

private:
    void MarkAvatar(int id);  // -1: the social picture
    void ShowAvatar(const std::string& sprite);
    engine::Routine CloseRoutine();
    bool closing_ = false;
};

void RegisterProfilePanel();

}  // namespace game
