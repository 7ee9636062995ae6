#pragma once
// The support mail link of the settings panel's contact button and of the feedback panel. Every
// piece that comes from outside (the title, the user id read from the save file, the device facts,
// the localised body) is percent-encoded, so no character of it can end the subject, add a header
// ("&cc=") or start a fragment ("#"); the separators are encoded too, because "###" would otherwise
// cut the subject short.
#include <string>

namespace game {

struct SupportMailFacts {
    std::string address;
    std::string title;
    std::string userId;
    std::string deviceId;
    std::string deviceModel;
    std::string appVersion;
    int playerType = 1;  // the spending class + 1
    std::string body;
};

// RFC 3986: letters, digits and "-._~" stay, every other byte becomes %XX (upper-case hex).
std::string PercentEncode(const std::string& text);

// "mailto:" address "?subject=" title " Feedback_id_" user id, then device id, model and version each
// after `separator`, then separator "Type:" player type; "&body=" body. All of the subject and the
// body are encoded.
std::string BuildSupportMail(const SupportMailFacts& facts, const std::string& separator);

// The facts of this player and device, and the body in the current language.
SupportMailFacts CurrentSupportMailFacts();

namespace support {
inline constexpr const char* kAddress = "support@mergegame.example";
inline constexpr const char* kTitle = "Merge Game";
inline constexpr const char* kPrivacyPolicyUrl = "https://mergegame.example/privacy";
inline constexpr const char* kStoreLinkPrefix = "market://details?id=";
inline constexpr const char* kContactSeparator = "___";
inline constexpr const char* kFeedbackSeparator = "###";
inline constexpr const char* kBodyKey = "setting_contactus_detail";
}  // namespace support

// The store page of this game.
std::string StoreLink();

}  // namespace game
