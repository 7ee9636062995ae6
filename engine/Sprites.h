#pragma once
// Pictures by name. A file data/sprites/<name>.png wins when present (decoded by the loader the app
// installs); otherwise the picture is drawn: rounded panels, buttons, badges and bars here, and
// names under a prefix by the drawer the game registers for it (its item icons, say).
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
    // Draws the picture of a name from what follows its prefix; none when it has no picture.
    using Drawer = std::function<std::optional<Picture>(const std::string& rest)>;

    // Sprite names are asset keys, never paths: letters, digits, "_", "-" and "." (no "..").
    static bool IsValidName(const std::string& name);
    // The picture of a name, or null when no file and no drawing exists for it. Cached.
    static std::shared_ptr<const Picture> Get(const std::string& name);
    static void SetFileLoader(FileLoader loader);
    static void ClearCache();
    // Names starting with `prefix` are drawn by `drawer` (the longest matching prefix wins); a null
    // drawer removes the prefix. Called while the game starts, before the first picture is asked for.
    static void SetDrawer(const std::string& prefix, Drawer drawer);

    // The drawing alone (no file lookup, no cache).
    static std::optional<Picture> Draw(const std::string& name);
    // A 128-pixel icon: shape 0..8 (circle, square, diamond, triangle, hexagon, star, pentagon, capsule,
    // lightning bolt) in a colour 0xRRGGBB with a dark rim and a highlight, and `digits` on it (digits and
    // "?"; any other character is left blank).
    static Picture ShapeIcon(uint32_t color, int shape, const std::string& digits);
};

}  // namespace engine
