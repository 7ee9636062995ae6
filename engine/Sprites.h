#pragma once
// Pictures by name. A vector file wins when a folder is registered for the name's prefix and holds
// data/<folder>/<rest>.svg (rasterised lazily by the loader the app installs, once per size asked for);
// then a file data/sprites/<name>.png; otherwise the picture is drawn: rounded panels, buttons, badges
// and bars here, and names under a prefix by the drawer the game registers for it (its item icons, say).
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
    // The sprite name this picture was rasterised from a vector file for; renderers ask
    // Sprites::GetSized with it for the size they draw at. Empty for a fixed picture.
    std::string vectorName;
};

class Sprites {
public:
    using FileLoader = std::function<std::optional<Picture>(const std::filesystem::path&)>;
    // Draws the picture of a name from what follows its prefix; none when it has no picture.
    using Drawer = std::function<std::optional<Picture>(const std::string& rest)>;
    // Rasterises a vector file to `width` x `height` pixels; none when it cannot be read.
    using VectorLoader = std::function<std::optional<Picture>(const std::filesystem::path&, int width, int height)>;
    // The size a vector picture is rasterised at for Get (renderers ask for the size they draw at).
    static constexpr int kVectorBaseSize = 128;
    static constexpr int kMaxVectorSize = 1024;

    // Sprite names are asset keys, never paths: letters, digits, "_", "-" and "." (no "..").
    static bool IsValidName(const std::string& name);
    // The picture of a name, or null when no file and no drawing exists for it. Cached.
    static std::shared_ptr<const Picture> Get(const std::string& name);
    static void SetFileLoader(FileLoader loader);
    // Decodes one picture file with the installed file loader; none without a loader or when it
    // cannot be read. Callers check untrusted files (size, header) first. Safe inside a drawer.
    static std::optional<Picture> DecodeFile(const std::filesystem::path& file);
    // Whether a name has a picture, without rasterising a vector file (its file exists); other
    // names are looked up as Get does.
    static bool Exists(const std::string& name);
    // A vector picture at w x h pixels, rasterised on first request of its size class and cached
    // (sizes are rounded up to a step of 16 pixels, 64 above 256, and box-filtered down by the
    // renderer, so a growing tween does not rasterise every frame). For a name without a vector
    // file: Get(name).
    static std::shared_ptr<const Picture> GetSized(const std::string& name, int w, int h);
    static void SetVectorLoader(VectorLoader loader);
    // Names starting with `prefix` look for data/<folder>/<rest>.svg first; an empty folder removes
    // the prefix. A name whose file is missing is drawn as before, with one log line.
    static void SetVectorFolder(const std::string& prefix, const std::string& folder);
    // The vector file a name would be read from (whether or not it exists); none outside every folder.
    static std::optional<std::filesystem::path> VectorPath(const std::string& name);
    // The size class a request of `px` pixels is rasterised at.
    static int VectorSizeClass(int px);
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
