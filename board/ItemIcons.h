#pragma once
// The pictures of items: the SVG art under data/art/icons, else drawn here: "icon_" + item id, one colour and shape per chain with the level as a
// number, and the currencies' own pictures ("icon_gold", "icon_Gem", "icon_Energy", "icon_Exp").
#include "board/ItemChainRules.h"
#include "engine/Sprites.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class ItemIcons {
public:
    static constexpr const char* kPrefix = "icon_";
    // Where the pictures of items and currencies are: data/<folder>/<id>.svg.
    static constexpr const char* kArtFolder = "art/icons";
    // The picture of a level of a chain that has not been reached yet.
    static constexpr const char* kUnknown = itemchain::kUnknownIcon;

    // Chain "type_kind" and level of an item id "type_kind_level"; false when it is not one.
    static bool SplitItemId(const std::string& id, std::string& chain, int& level);
    // The colour (0xRRGGBB) and shape index (0..7) a chain is drawn with.
    static uint32_t ChainColor(const std::string& chain);
    static int ChainShape(const std::string& chain);
    // The picture of an item id or currency word; none for other texts.
    static std::optional<engine::Picture> Draw(const std::string& id);
    // Makes the sprites draw "icon_" names with Draw, and "QuestionMask".
    static void Register();
};

}  // namespace game
