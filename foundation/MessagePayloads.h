#pragma once
// The payloads of the bus messages that carry one, built and read in one place so that every
// sender and receiver agrees on the positions. Reading a message of the wrong shape throws, as
// Message::Get does, which fails the receiving handler.
#include "foundation/MessageManager.h"
#include "records/ItemStatus.h"

#include <exception>
#include <optional>
#include <string>

namespace game::payload {

// The payload of a message that may come in another shape, for the receivers that ignore such a
// message instead of failing on it.
template <class Payload>
std::optional<Payload> TryFrom(const Message& m) {
    try {
        return Payload::From(m);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// OnChangeFurnitureSkin: [int furniture id, int skin (-1 = the saved one), bool play the appear
// effect, bool an order's claim applied it].
struct FurnitureSkin {
    static constexpr QelMessageType kType = QelMessageType::OnChangeFurnitureSkin;
    int furnitureId = 0;
    int skin = -1;
    bool playAppear = false;
    bool isTaskDecoration = false;

    Message ToMessage() const;
    static FurnitureSkin From(const Message& m);
};

// OnItemMerged: [text item id].
struct ItemMerged {
    static constexpr QelMessageType kType = QelMessageType::OnItemMerged;
    std::string itemId;

    Message ToMessage() const;
    static ItemMerged From(const Message& m);
};

// OnItemSpawned: [text item id, ITEM_STATUS].
struct ItemSpawned {
    static constexpr QelMessageType kType = QelMessageType::OnItemSpawned;
    std::string itemId;
    ITEM_STATUS status{};

    Message ToMessage() const;
    static ItemSpawned From(const Message& m);
};

// TutorialDialog, one of four shapes, element 0 always the dialog type: [type] hides the other
// dialogs, [type, text] and [type, text, picture] show one line, [type, text, int state 1,
// picture 1, int state 2, picture 2] a two-speaker line ([type, text, int state 1, picture 1]
// updates the first speaker and hides the second).
struct TutorialDialog {
    static constexpr QelMessageType kType = QelMessageType::TutorialDialog;
    struct Speaker {
        int state = 0;
        std::string picture;
    };
    int dialogType = -1;
    std::optional<std::string> text;     // none: the hiding form
    std::optional<std::string> picture;  // the one-speaker line's picture
    std::optional<Speaker> first, second;  // the conversation form: first, or both

    static TutorialDialog Hide(int dialogType);
    static TutorialDialog Line(int dialogType, std::string text, std::optional<std::string> picture = std::nullopt);
    static TutorialDialog Conversation(int dialogType, std::string text, Speaker first, Speaker second);

    Message ToMessage() const;
    static TutorialDialog From(const Message& m);
};

// OnBannerStateChange: [bool a banner is showing].
struct BannerState {
    static constexpr QelMessageType kType = QelMessageType::OnBannerStateChange;
    bool shown = false;

    Message ToMessage() const;
    static BannerState From(const Message& m);
};

// ActiveSelectSkin: [int furniture id].
struct SelectSkin {
    static constexpr QelMessageType kType = QelMessageType::ActiveSelectSkin;
    int furnitureId = 0;

    Message ToMessage() const;
    static SelectSkin From(const Message& m);
};

}  // namespace game::payload
