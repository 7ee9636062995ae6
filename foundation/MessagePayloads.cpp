/*
 * Typed payload structs become positional std::any lists here, and are read back from them.
 * ToMessage fixes the order and exact C++ type of the elements; the matching From has Expect check
 * message type and element count, then takes each element with Get. The two directions must change
 * together, since a moved or retyped element only shows up as an exception in the receiver.
 */
#include "foundation/MessagePayloads.h"

#include <stdexcept>

namespace game::payload {

namespace {
// A message of another type, or with another number of elements, is not this payload.
void Expect(const Message& m, QelMessageType type, std::initializer_list<std::size_t> counts) {
    if (m.type != type)
        throw std::invalid_argument("a " + QelMessageTypeName(m.type) + " message read as " + QelMessageTypeName(type));
    // Count() is 0 for a message without payload, and no caller lists 0, so such a message also
    // ends in the throw below.
    for (const std::size_t n : counts)
        if (m.Count() == n) return;
    throw std::out_of_range(QelMessageTypeName(type) + " payload of " + std::to_string(m.Count()) + " elements");
}
}  // namespace

Message FurnitureSkin::ToMessage() const { return Message(kType, {furnitureId, skin, playAppear, isTaskDecoration}); }

FurnitureSkin FurnitureSkin::From(const Message& m) {
    Expect(m, kType, {4});
    return {m.Get<int>(0), m.Get<int>(1), m.Get<bool>(2), m.Get<bool>(3)};
}

Message ItemMerged::ToMessage() const { return Message(kType, {itemId}); }

ItemMerged ItemMerged::From(const Message& m) {
    Expect(m, kType, {1});
    // std::any_cast needs the exact stored type: an id put into a message as a string literal is
    // held as const char* and throws here.
    return {m.Get<std::string>(0)};
}

Message ItemSpawned::ToMessage() const { return Message(kType, {itemId, status}); }

ItemSpawned ItemSpawned::From(const Message& m) {
    Expect(m, kType, {2});
    return {m.Get<std::string>(0), m.Get<ITEM_STATUS>(1)};
}

TutorialDialog TutorialDialog::Hide(int dialogType) {
    TutorialDialog d;
    d.dialogType = dialogType;
    return d;
}

TutorialDialog TutorialDialog::Line(int dialogType, std::string text, std::optional<std::string> picture) {
    TutorialDialog d = Hide(dialogType);
    d.text = std::move(text);
    d.picture = std::move(picture);
    return d;
}

TutorialDialog TutorialDialog::Conversation(int dialogType, std::string text, Speaker first, Speaker second) {
    TutorialDialog d = Line(dialogType, std::move(text));
    d.first = std::move(first);
    d.second = std::move(second);
    return d;
}

Message TutorialDialog::ToMessage() const {
    // Without text the other members are ignored. After that a first speaker outranks the picture,
    // and a second speaker without a first is dropped.
    if (!text) return Message(kType, {dialogType});
    if (first && second) return Message(kType, {dialogType, *text, first->state, first->picture, second->state, second->picture});
    if (first) return Message(kType, {dialogType, *text, first->state, first->picture});
    if (picture) return Message(kType, {dialogType, *text, *picture});
    return Message(kType, {dialogType, *text});
}

TutorialDialog TutorialDialog::From(const Message& m) {
    Expect(m, kType, {1, 2, 3, 4, 6});
    const int type = m.Get<int>(0);
    // The count alone tells the shapes apart. Expect has already refused 5, so the default case is
    // the six-element conversation.
    switch (m.Count()) {
        case 1: return Hide(type);
        case 2: return Line(type, m.Get<std::string>(1));
        case 3: return Line(type, m.Get<std::string>(1), m.Get<std::string>(2));
        case 4: {
            TutorialDialog d = Line(type, m.Get<std::string>(1));
            d.first = Speaker{m.Get<int>(2), m.Get<std::string>(3)};
            return d;
        }
        default:
            return Conversation(type, m.Get<std::string>(1), {m.Get<int>(2), m.Get<std::string>(3)},
                                {m.Get<int>(4), m.Get<std::string>(5)});
    }
}

Message BannerState::ToMessage() const { return Message(kType, {shown}); }

BannerState BannerState::From(const Message& m) {
    Expect(m, kType, {1});
    return {m.Get<bool>(0)};
}

Message SelectSkin::ToMessage() const { return Message(kType, {furnitureId}); }

SelectSkin SelectSkin::From(const Message& m) {
    Expect(m, kType, {1});
    return {m.Get<int>(0)};
}

}  // namespace game::payload
