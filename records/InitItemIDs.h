#pragma once
// Scripted first drops of one generator chain root ("<ItemTypeID>_<ItemType>"), consumed from the front.
#include "records/JsonCodec.h"

#include <string>
#include <vector>

namespace game {

class InitItemIDs {
public:
    std::string ItemIDRoots;
    std::vector<std::string> DropIDs;
};

template <>
struct JsonFields<InitItemIDs> {
    static constexpr auto list =
        std::make_tuple(Field("ItemIDRoots", &InitItemIDs::ItemIDRoots), Field("DropIDs", &InitItemIDs::DropIDs));
};

}  // namespace game
