#pragma once
// Pictures by name. A file data/sprites/<name>.png wins when present (decoded by the loader the app
// installs); otherwise the picture is drawn here: item icons "icon_" + item id (one colour and
// shape per chain, the level as a number), white shapes "shape_0".."shape_8" to tint, and rounded
// panels, buttons, badges and bars.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, not premultiplied, top row first
    // Nine-slice borders in pixels (left, bottom, right, top); all zero for a plain picture.
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool Sliced() const { return borderLeft || borderBottom || borderRight || borderTop; }
};

class Sprites {
public:
    using FileLoader = std::function<std::optional<Picture>(const std::filesystem::path&)>;

    // Sprite names are asset keys, never paths: letters, digits, "_", "-" and "." (no "..").
    static bool IsValidName(const std::string& name);
    // The picture of a name, or null when no file and no drawing exists for it. Cached.
    static std::shared_ptr<const Picture> Get(const std::string& name);
    static void SetFileLoader(FileLoader loader);
    static void ClearCache();

    // The drawing alone (no file lookup, no cache).
    static std::optional<Picture> Draw(const std::string& name);
    // Chain "type_kind" and level of an item id "type_kind_level"; false when it is not one.
    static bool SplitItemId(const std::string& id, std::string& chain, int& level);
    // The colour (0xRRGGBB) and shape index (0..7) a chain is drawn with.
    static uint32_t ChainColor(const std::string& chain);
    static int ChainShape(const std::string& chain);
};

}  // namespace engine
