/*
 * Builds the contact mail link and the store link for this player and device.
 * CurrentSupportMailFacts gathers the facts, and BuildSupportMail joins them with the caller's
 * separator. Encoding runs on the finished parts, so the literal "?subject=" and "&body=" keep
 * their meaning in the link.
 */
#include "foundation/SupportMail.h"

#include "engine/Localization.h"
#include "foundation/DataController.h"
#include "foundation/services/ShopSeam.h"
#include "platform/DeviceInfo.h"

namespace game {

std::string PercentEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Three output characters per byte is the worst case, so the loop never has to reallocate.
    out.reserve(text.size() * 3);
    // Read as unsigned because a negative char would index outside kHex; byte 0xC3 gives 12 and 3,
    // hence "%C3".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string BuildSupportMail(const SupportMailFacts& f, const std::string& separator) {
    const std::string subject = f.title + " Feedback_id_" + f.userId + separator + f.deviceId + separator +
                                f.deviceModel + separator + f.appVersion + separator + "Type:" +
                                std::to_string(f.playerType);
    return "mailto:" + PercentEncode(f.address) + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(f.body);
}

SupportMailFacts CurrentSupportMailFacts() {
    SupportMailFacts f;
    f.address = support::kAddress;
    f.title = support::kTitle;
    // The user id stays empty until the game data has been initialised.
    if (auto* dc = DataController::Instance(); dc && dc->isInitData) f.userId = dc->GetGameData().userID;
    f.deviceId = platform::DeviceInfo::DeviceId();
    f.deviceModel = platform::DeviceInfo::DeviceModel();
    f.appVersion = platform::DeviceInfo::AppVersion();
    f.playerType = Service<IPlayerClass>::Get().GetPlayerClassifyLevel() + 1;
    f.body = engine::Localization::GetText(support::kBodyKey, "");
    return f;
}

std::string StoreLink() { return support::kStoreLinkPrefix + PercentEncode(platform::DeviceInfo::PackageName()); }

}  // namespace game
