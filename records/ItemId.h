#pragma once
// Item ids: "<ItemTypeID>_<ItemType>_<ItemLevel>", as "204_4_3". The first two parts are the chain
// root that scripted first drops are keyed by.
#include <optional>
#include <string>

namespace game::itemid {

struct Parts {
    int ItemTypeID = 0;
    int ItemType = 0;
    int ItemLevel = 0;
};

// A text is taken for an item id when it holds "_".
inline bool IsItemID(const std::string& text) { return text.find('_') != std::string::npos; }
// The three numbers of an id; none when it is not three integers joined by "_".
std::optional<Parts> Parse(const std::string& id);
// The second part as text ("" when there is none), for code that has no record of the item.
std::string TypePart(const std::string& id);
// "<ItemTypeID>_<ItemType>"; "" when the id has fewer than two parts.
std::string Root(const std::string& id);
std::string Make(int itemTypeId, int itemType, int itemLevel);

}  // namespace game::itemid
