/*
 * Splits item ids at "_" and joins them again. Parse demands three integers, while TypePart and
 * Root need only two parts and leave them as text.
 */
#include "records/ItemId.h"

#include "engine/Text.h"

#include <vector>

namespace game::itemid {

namespace {
std::vector<std::string> Split(const std::string& id) { return engine::text::Split(id, '_'); }
using engine::text::ToInt;
}  // namespace

std::optional<Parts> Parse(const std::string& id) {
    const auto parts = Split(id);
    if (parts.size() != 3) return std::nullopt;
    const auto a = ToInt(parts[0]), b = ToInt(parts[1]), c = ToInt(parts[2]);
    // One bad part rejects the whole id, so callers never see a half-filled Parts.
    if (!a || !b || !c) return std::nullopt;
    return Parts{*a, *b, *c};
}

std::string TypePart(const std::string& id) {
    const auto parts = Split(id);
    return parts.size() >= 2 ? parts[1] : "";
}

std::string Root(const std::string& id) {
    const auto parts = Split(id);
    // "204_4_3" gives "204_4"; neither part is checked for being a number.
    return parts.size() >= 2 ? parts[0] + "_" + parts[1] : "";
}

std::string Make(int itemTypeId, int itemType, int itemLevel) {
    return std::to_string(itemTypeId) + "_" + std::to_string(itemType) + "_" + std::to_string(itemLevel);
}

}  // namespace game::itemid
