/*
 * Turns a sprite name into a shared, read-only picture and remembers the answer, a null included.
 * Get tries a vector file, then a PNG, then Draw, while GetSized tries a vector raster of the
 * wanted size class and otherwise falls back to Get. Drawn pictures are layers painted on a float
 * canvas, with coverage taken from signed distances. Get holds g_mutex while loaders and drawers
 * run, so those callbacks must not call a function that locks it.
 */
#include "engine/Sprites.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace engine {

namespace {

struct Rgba {
    float r, g, b, a;
};

// Starts fully transparent and keeps straight (not premultiplied) float colours. Rounding to bytes
// happens once, in ToPicture, so stacked layers do not add up rounding errors.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
    int w() const { return w_; }
    int h() const { return h_; }
    // Paints colour with coverage 0..1 from `cover(x, y)` at each pixel centre (source-over).
    template <class F>
    void Paint(Rgba color, F cover) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float c = std::clamp(cover(x + 0.5f, y + 0.5f), 0.0f, 1.0f) * color.a;
                if (c <= 0) continue;
                Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
                // Each colour is weighted by its alpha and divided by the combined alpha. White at
                // coverage 0.5 over opaque black gives outA 0.5 + 1 * 0.5 = 1 and channels of 0.5.
                const float outA = c + d.a * (1 - c);
                if (outA <= 0) continue;
                d.r = (color.r * c + d.r * d.a * (1 - c)) / outA;
                d.g = (color.g * c + d.g * d.a * (1 - c)) / outA;
                d.b = (color.b * c + d.b * d.a * (1 - c)) / outA;
                d.a = outA;
            }
    }
    Picture ToPicture() const {
        Picture p;
        p.width = w_;
        p.height = h_;
        p.rgba.resize(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            p.rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(px_[i].r, 0.f, 1.f) * 255));
            p.rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(px_[i].g, 0.f, 1.f) * 255));
            p.rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(px_[i].b, 0.f, 1.f) * 255));
            p.rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(px_[i].a, 0.f, 1.f) * 255));
        }
        return p;
    }

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// Signed distance (negative inside) to a rounded rectangle centred at (cx, cy).
float RoundedRectDistance(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // qx and qy are measured from the rectangle shrunk by r, whose corners are the centres of the
    // rounding, so r must not exceed hw or hh. With hw = hh = 10, r = 2 and a point 13 right of
    // the centre, qx = 5 and qy = -8, giving 5 + 0 - 2 = 3.
    const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

struct P {
    float x, y;
};

// Signed distance to a simple polygon (even-odd inside test).
float PolygonDistance(const std::vector<P>& poly, float x, float y) {
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is included. Neighbouring
    // corners must differ, because the projection divides by the squared edge length.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P a = poly[j], b = poly[i];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float dx = x - (a.x + ex * t), dy = y - (a.y + ey * t);
        best = std::min(best, dx * dx + dy * dy);
        // Flips for each edge crossed to the right of the point. The first test passes only when
        // the ends lie on different sides of y, which also keeps horizontal edges away from the
        // division.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    const float d = std::sqrt(best);
    return inside ? -d : d;
}

// y grows downwards, so increasing angles turn clockwise on screen and a startDeg of -90 puts the
// first corner at the top.
std::vector<P> RegularPolygon(int n, float cx, float cy, float r, float startDeg) {
    std::vector<P> out;
    for (int i = 0; i < n; ++i) {
        const float a = (startDeg + 360.0f * i / n) * 3.14159265f / 180.0f;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

// Ten corners 36 degrees apart, outer and inner radius in turn, with the first point at the top.
std::vector<P> Star(float cx, float cy, float outer, float inner) {
    std::vector<P> out;
    for (int i = 0; i < 10; ++i) {
        const float a = (-90.0f + 36.0f * i) * 3.14159265f / 180.0f;
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

Rgba FromHex(uint32_t rgb, float scale = 1.0f) {
    return {std::min(1.0f, ((rgb >> 16) & 0xFF) / 255.0f * scale), std::min(1.0f, ((rgb >> 8) & 0xFF) / 255.0f * scale),
            std::min(1.0f, (rgb & 0xFF) / 255.0f * scale), 1};
}

// A 5x7 bitmap of each digit and of "?", rows top to bottom, bit 4 = leftmost column.
constexpr std::array<std::array<uint8_t, 7>, 11> kGlyphs = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},
}};

// The bitmap of a character, or null for one without a glyph (left blank).
const std::array<uint8_t, 7>* GlyphOf(char ch) {
    if (ch >= '0' && ch <= '9') return &kGlyphs[static_cast<size_t>(ch - '0')];
    if (ch == '?') return &kGlyphs[10];
    return nullptr;
}

// Coverage of the digits of `text` drawn with square cells of `cell` pixels, centred at (cx, cy),
// grown by `grow` pixels (for an outline).
float DigitsCover(const std::string& text, float cx, float cy, float cell, float grow, float x, float y) {
    // A digit is 5 cells wide with a gap of one cell: at cell 6, two digits span 2 * 30 + 6 = 66
    // pixels. Seven rows put the top 3.5 cells above the centre.
    const float digitW = 5 * cell, gap = cell, totalW = text.size() * digitW + (text.size() - 1) * gap;
    const float left = cx - totalW / 2, top = cy - 3.5f * cell;
    float best = 1e9f;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto* glyph = GlyphOf(text[i]);
        const float dx0 = left + i * (digitW + gap);
        // A character without a glyph keeps its width but paints nothing. Digits too far to the
        // side of x are passed over before their 35 cells are tested.
        if (!glyph || x < dx0 - grow - 1 || x > dx0 + digitW + grow + 1) continue;
        const auto& rows = *glyph;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                // 0x10 is the leftmost column and moves right with c, so a row of 0x18 would light
                // columns 0 and 1.
                if (!(rows[r] & (0x10 >> c))) continue;
                const float bx = dx0 + c * cell + cell / 2, by = top + r * cell + cell / 2;
                best = std::min(best, RoundedRectDistance(x, y, bx, by, cell / 2 + 0.75f, cell / 2 + 0.75f, 0));  // cells overlap: no seams
            }
    }
    // Coverage is 0.5 on the edge and reaches 1 half a pixel inside and 0 half a pixel outside,
    // which smooths the outline. grow moves that edge outwards, and Paint clamps the result.
    return 0.5f - (best - grow);
}

Picture RoundedShape(int w, int h, float radius, int border, bool buttonShade) {
    Canvas cv(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f;
    const Rgba rim{0.82f, 0.82f, 0.82f, 1}, fill{1, 1, 1, 1}, shade{0.86f, 0.86f, 0.86f, 1};
    // The edge lies half a pixel inside the canvas, so its fade ends at the canvas border instead
    // of being cut off.
    cv.Paint(rim, [&](float x, float y) { return 0.5f - RoundedRectDistance(x, y, cx, cy, w / 2.0f - 0.5f, h / 2.0f - 0.5f, radius); });
    if (buttonShade) {
        cv.Paint(shade, [&](float x, float y) {
            return 0.5f - RoundedRectDistance(x, y, cx, cy, w / 2.0f - 3, h / 2.0f - 3, radius - 3);
        });
        cv.Paint(fill, [&](float x, float y) {
            return 0.5f - RoundedRectDistance(x, y - 3, cx, cy - 3, w / 2.0f - 3, h / 2.0f - 6, radius - 3);
        });
    } else {
        // An inset of 3 against the rim's 0.5 leaves 2.5 pixels of rim showing. The radius shrinks
        // along with it so that the rim stays about as wide round the corners.
        cv.Paint(fill, [&](float x, float y) {
            return 0.5f - RoundedRectDistance(x, y, cx, cy, w / 2.0f - 3, h / 2.0f - 3, radius - 3);
        });
    }
    Picture p = cv.ToPicture();
    // One width serves all four sides: a 96-pixel panel with border 32 keeps a 32-pixel middle to
    // stretch.
    p.borderLeft = p.borderRight = p.borderTop = p.borderBottom = border;
    return p;
}

// One icon: a shape in a colour with a dark rim and a highlight, and an optional number on it.
}  // namespace

// Chooses one distance function for the shape, then paints the layers from back to front: dark
// silhouette, body 5 pixels further in, highlight, number. Each covers part of the one before, so
// their order matters.
Picture Sprites::ShapeIcon(uint32_t color, int shape, const std::string& digits) {
    constexpr int kSize = 128;
    const float c = kSize / 2.0f, r = kSize * 0.44f;
    const Rgba body = FromHex(color);
    const Rgba dark{body.r * 0.45f, body.g * 0.45f, body.b * 0.45f, 1};
    // Mixes 60% of the body colour with 40% white, so a channel of 0.5 becomes 0.7.
    const Rgba light{std::min(1.f, body.r * 0.6f + 0.4f), std::min(1.f, body.g * 0.6f + 0.4f),
                     std::min(1.f, body.b * 0.6f + 0.4f), 1};
    // The corners are copied into the returned function, because dist is called long after the
    // argument is gone.
    auto polygon = [](std::vector<P> poly) {
        return std::function<float(float, float)>([poly](float x, float y) { return PolygonDistance(poly, x, y); });
    };
    std::function<float(float, float)> dist;
    switch (shape) {
        case 0: dist = [=](float x, float y) { return std::hypot(x - c, y - c) - r; }; break;
        case 1: dist = [=](float x, float y) { return RoundedRectDistance(x, y, c, c, r * 0.9f, r * 0.9f, r * 0.3f); }; break;
        case 2: dist = polygon(RegularPolygon(4, c, c, r * 1.05f, -90)); break;
        // The corners reach a full radius above the centre but only half of one below, so the
        // centre moves down to balance the triangle in the icon.
        case 3: dist = polygon(RegularPolygon(3, c, c + r * 0.15f, r * 1.1f, -90)); break;
        case 4: dist = polygon(RegularPolygon(6, c, c, r, 0)); break;
        case 5: dist = polygon(Star(c, c + r * 0.08f, r * 1.1f, r * 0.55f)); break;
        case 6: dist = polygon(RegularPolygon(5, c, c + r * 0.05f, r, -90)); break;
        case 8:  // a lightning bolt (energy)
            dist = polygon({{c + 0.45f * r, c - r}, {c - 0.8f * r, c + 0.25f * r}, {c - 0.1f * r, c + 0.25f * r},
                            {c - 0.45f * r, c + r}, {c + 0.85f * r, c - 0.3f * r}, {c + 0.15f * r, c - 0.3f * r}});
            break;
        // The corner radius equals the half width, which gives straight sides and round ends.
        // Shape 7 and any number without a case land here.
        default: dist = [=](float x, float y) { return RoundedRectDistance(x, y, c, c, r * 0.6f, r, r * 0.6f); }; break;
    }
    Canvas cv(kSize, kSize);
    cv.Paint(dark, [&](float x, float y) { return 0.5f - dist(x, y); });
    cv.Paint(body, [&](float x, float y) { return 0.5f - (dist(x, y) + 5); });
    // The smaller of two coverages keeps only the overlap of the body and a circle to the upper
    // left, at (48, 41.6). The factor 0.7 lets the body colour show through.
    cv.Paint(light, [&](float x, float y) {
        return std::min(0.5f - (dist(x, y) + 5), 0.5f - (std::hypot(x - c * 0.75f, y - c * 0.65f) - r * 0.35f)) * 0.7f;
    });
    if (!digits.empty()) {
        // Longer text gets smaller cells: one digit is 35 pixels wide, two are 66 and three 76.5.
        // Beyond three the cell stays at 4.5, so five digits need 130.5 pixels and run past the
        // 128-pixel canvas.
        const float cell = digits.size() > 2 ? 4.5f : digits.size() > 1 ? 6.0f : 7.0f;
        // The dark pass is the same text grown by 3.5 pixels; it must come first to remain as an
        // outline round the white one.
        cv.Paint(Rgba{0.1f, 0.1f, 0.12f, 1}, [&](float x, float y) { return DigitsCover(digits, c, c + 4, cell, 3.5f, x, y); });
        cv.Paint(Rgba{1, 1, 1, 1}, [&](float x, float y) { return DigitsCover(digits, c, c + 4, cell, 0, x, y); });
    }
    return cv.ToPicture();
}

namespace {

// Guards both caches, the vector folders and the vector loader. It is not recursive, and where
// locks nest it is taken before g_drawersMutex or g_loaderMutex.
std::mutex g_mutex;
// Separate from g_mutex because Draw looks up drawers both on its own and from Get, which already
// holds that one.
std::mutex g_drawersMutex;
std::map<std::string, Sprites::Drawer> g_drawers;  // by name prefix
// A null value records that a name has no picture, so the search is not repeated until the cache
// is cleared.
std::map<std::string, std::shared_ptr<const Picture>> g_cache;
std::map<std::string, std::shared_ptr<const Picture>> g_sizedCache;  // by "name@WxH" of the size class
std::map<std::string, std::string> g_vectorFolders;                    // by name prefix
Sprites::FileLoader g_loader;
// Guards g_loader for DecodeFile, which drawers call while g_mutex is held; writers take both.
std::mutex g_loaderMutex;
Sprites::VectorLoader g_vectorLoader;

// The vector file of a name, under the longest matching prefix. Caller holds g_mutex.
std::optional<fs::path> VectorPathLocked(const std::string& name) {
    // rfind at position 0 is a starts-with test. With prefixes "a_" and "a_b_", the name "a_b_c"
    // uses the second folder and c.svg, even if that file exists only in the first.
    const std::string* folder = nullptr;
    size_t prefixLength = 0;
    for (const auto& [prefix, f] : g_vectorFolders)
        if (name.rfind(prefix, 0) == 0 && prefix.size() >= prefixLength) folder = &f, prefixLength = prefix.size();
    // A name equal to its prefix leaves nothing to name a file with.
    if (!folder || name.size() == prefixLength) return std::nullopt;
    return Files::DataPath() / *folder / (name.substr(prefixLength) + ".svg");
}

// Rasterises the vector file of a name, or none (no folder, no file, no loader, unreadable).
// Caller holds g_mutex.
std::shared_ptr<const Picture> RasteriseLocked(const std::string& name, int w, int h, bool logMissing) {
    const auto path = VectorPathLocked(name);
    if (!path || !g_vectorLoader) return nullptr;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) {
        if (logMissing) Log().info("no picture file {} for {}; drawn instead", path->string(), name);
        return nullptr;
    }
    auto pic = g_vectorLoader(*path, w, h);
    if (!pic) return nullptr;
    pic->vectorName = name;
    return std::make_shared<const Picture>(std::move(*pic));
}

}  // namespace

bool Sprites::IsValidName(const std::string& name) {
    // Names are later joined into file paths. Without separators or "..", a name stays within the
    // folder it is looked up in.
    if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '-' || ch == '.';
    });
}

std::optional<Picture> Sprites::Draw(const std::string& name) {
    // Built-in names are compared before any prefix, so a registered drawer cannot replace them.
    if (name == "white") {
        Picture p;
        p.width = p.height = 4;
        p.rgba.assign(4 * 4 * 4, 255);
        return p;
    }
    if (name == "panel") return RoundedShape(96, 96, 28, 32, false);
    if (name == "button") return RoundedShape(96, 96, 28, 32, true);
    if (name == "badge") return RoundedShape(64, 64, 31.5f, 31, false);
    if (name == "bar") return RoundedShape(64, 32, 15.5f, 15, false);
    if (name == "circle") {
        Canvas cv(128, 128);
        cv.Paint({1, 1, 1, 1}, [](float x, float y) { return 0.5f - (std::hypot(x - 64, y - 64) - 63); });
        return cv.ToPicture();
    }
    // The drawer is copied under the lock and called after its release, so no drawer runs with
    // g_drawersMutex held. Under the prefix "item_", the name "item_12" passes "12".
    Drawer drawer;
    size_t prefixLength = 0;
    {
        std::lock_guard lock(g_drawersMutex);
        for (const auto& [prefix, d] : g_drawers)
            if (name.rfind(prefix, 0) == 0 && prefix.size() >= prefixLength) drawer = d, prefixLength = prefix.size();
    }
    return drawer ? drawer(name.substr(prefixLength)) : std::nullopt;
}

std::shared_ptr<const Picture> Sprites::Get(const std::string& name) {
    if (!IsValidName(name)) return nullptr;
    // Held through loading and drawing, so threads asking for the same new name produce it once,
    // while other requests wait.
    std::lock_guard lock(g_mutex);
    if (auto it = g_cache.find(name); it != g_cache.end()) return it->second;
    std::shared_ptr<const Picture> pic =
        RasteriseLocked(name, kVectorBaseSize, kVectorBaseSize, /*logMissing=*/true);
    // Reading g_loader under g_mutex alone is enough, since SetFileLoader takes both locks to
    // write it.
    if (!pic && g_loader) {
        const auto file = Files::DataPath() / "sprites" / (name + ".png");
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec))
            if (auto loaded = g_loader(file)) pic = std::make_shared<const Picture>(std::move(*loaded));
    }
    if (!pic)
        if (auto drawn = Draw(name)) pic = std::make_shared<const Picture>(std::move(*drawn));
    g_cache[name] = pic;
    return pic;
}

// Rounds up to the next step: 100 becomes 112, 256 stays and 257 becomes 320. Zero and negative
// sizes count as 1 and give 16.
int Sprites::VectorSizeClass(int px) {
    px = std::clamp(px, 1, kMaxVectorSize);
    const int step = px > 256 ? 64 : 16;
    return std::min(kMaxVectorSize, (px + step - 1) / step * step);
}

std::shared_ptr<const Picture> Sprites::GetSized(const std::string& name, int w, int h) {
    if (!IsValidName(name)) return nullptr;
    // Past the largest raster both sides shrink by one factor, so a tall floor keeps its shape
    // instead of being drawn into a square and stretched.
    if (const int longest = std::max(w, h); longest > kMaxVectorSize) {
        // A request of 2048 x 512 gives k = 0.5 and so 1024 x 256. The lower bound of 1 keeps a
        // very thin side from vanishing.
        const double k = static_cast<double>(kMaxVectorSize) / longest;
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
    }
    const int cw = VectorSizeClass(w), ch = VectorSizeClass(h);
    // "@" is not allowed in a name, so two different names cannot form the same key.
    const std::string key = name + "@" + std::to_string(cw) + "x" + std::to_string(ch);
    {
        std::lock_guard lock(g_mutex);
        if (auto it = g_sizedCache.find(key); it != g_sizedCache.end()) return it->second;
        if (auto pic = RasteriseLocked(name, cw, ch, /*logMissing=*/false)) {
            // Clearing drops only the cache's own references; pictures that callers still hold
            // stay alive.
            if (g_sizedCache.size() >= 2048) g_sizedCache.clear();  // bounded: sizes come from layout
            return g_sizedCache[key] = pic;
        }
    }
    // Reached after the lock is released, because Get locks g_mutex itself.
    return Get(name);
}

bool Sprites::Exists(const std::string& name) {
    if (!IsValidName(name)) return false;
    {
        std::lock_guard lock(g_mutex);
        // A cached null answers false here without another search.
        if (auto it = g_cache.find(name); it != g_cache.end()) return it->second != nullptr;
        if (g_vectorLoader)
            if (const auto path = VectorPathLocked(name)) {
                std::error_code ec;
                if (fs::is_regular_file(*path, ec)) return true;
            }
    }
    // No vector file was found, so this may load or draw the picture, and the result is cached for
    // a later Get.
    return Get(name) != nullptr;
}

void Sprites::SetVectorLoader(VectorLoader loader) {
    std::lock_guard lock(g_mutex);
    g_vectorLoader = std::move(loader);
    // Pictures cached as PNGs, drawings or nulls may now have a vector version, so both caches go.
    g_cache.clear();
    g_sizedCache.clear();
}

void Sprites::SetVectorFolder(const std::string& prefix, const std::string& folder) {
    std::lock_guard lock(g_mutex);
    if (folder.empty()) g_vectorFolders.erase(prefix);
    else g_vectorFolders[prefix] = folder;
    g_cache.clear();
    g_sizedCache.clear();
}

std::optional<fs::path> Sprites::VectorPath(const std::string& name) {
    if (!IsValidName(name)) return std::nullopt;
    std::lock_guard lock(g_mutex);
    return VectorPathLocked(name);
}

void Sprites::SetFileLoader(FileLoader loader) {
    std::lock_guard lock(g_mutex);
    {
        std::lock_guard loaderLock(g_loaderMutex);
        g_loader = std::move(loader);
    }
    // The sized cache stays, as it holds only what the vector loader made.
    g_cache.clear();
}

std::optional<Picture> Sprites::DecodeFile(const std::filesystem::path& file) {
    // Copied under g_loaderMutex alone and called with no lock taken here, so a drawer can decode
    // files while Get holds g_mutex.
    FileLoader loader;
    {
        std::lock_guard lock(g_loaderMutex);
        loader = g_loader;
    }
    if (!loader) return std::nullopt;
    return loader(file);
}

void Sprites::SetDrawer(const std::string& prefix, Drawer drawer) {
    {
        std::lock_guard lock(g_drawersMutex);
        if (drawer) g_drawers[prefix] = std::move(drawer);
        else g_drawers.erase(prefix);
    }
    // Called after g_drawersMutex is released. Get takes g_mutex first and that one second, so
    // holding them here in the opposite order could deadlock.
    ClearCache();
}

void Sprites::ClearCache() {
    std::lock_guard lock(g_mutex);
    g_cache.clear();
    g_sizedCache.clear();
}

}  // namespace engine
