/*
 * Scales a region of a picture to its drawn size by averaging source pixels, and spots regions of
 * one opaque colour that need no scaling. Both ways read through PixelAt, take grey or colour
 * through Channel and multiply by the tint, with the results cut down to whole bytes.
 */
#include "app/SpriteResample.h"

#include <algorithm>

namespace {

// Coordinates outside the picture are clamped, so a region that overhangs it repeats the edge
// pixels. The picture needs at least one pixel.
const uint8_t* PixelAt(const engine::Picture& p, int x, int y) {
    return p.rgba.data() + (static_cast<size_t>(std::clamp(y, 0, p.height - 1)) * p.width + std::clamp(x, 0, p.width - 1)) * 4;
}

float Channel(const uint8_t* px, int c, bool grey) {
    return grey ? 0.3f * px[0] + 0.59f * px[1] + 0.11f * px[2] : static_cast<float>(px[c]);
}

}  // namespace

std::optional<std::array<uint8_t, 4>> UniformColor(const engine::Picture& p, bool grey, const SpriteRegion& r,
                                                   const uint8_t tint[4]) {
    const uint8_t* first = PixelAt(p, r.x, r.y);
    if (first[3] != 255) return std::nullopt;
    // All four bytes are compared, so a match also proves every pixel opaque; the result's alpha
    // is then just the tint's.
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (!std::equal(first, first + 4, PixelAt(p, x, y))) return std::nullopt;
    return std::array<uint8_t, 4>{static_cast<uint8_t>(Channel(first, 0, grey) * tint[0] / 255),
                                  static_cast<uint8_t>(Channel(first, 1, grey) * tint[1] / 255),
                                  static_cast<uint8_t>(Channel(first, 2, grey) * tint[2] / 255), tint[3]};
}

engine::Picture BoxFilter(const engine::Picture& p, bool grey, const SpriteRegion& r, int dw, int dh, const uint8_t tint[4]) {
    return BoxFilter(p, grey, r, dw, dh, tint, SpriteRegion{0, 0, dw, dh});
}

engine::Picture BoxFilter(const engine::Picture& p, bool grey, const SpriteRegion& r, int dw, int dh, const uint8_t tint[4],
                          const SpriteRegion& part) {
    engine::Picture img;
    const int px0 = std::clamp(part.x, 0, dw), py0 = std::clamp(part.y, 0, dh);
    const int px1 = std::clamp(part.x + part.w, px0, dw), py1 = std::clamp(part.y + part.h, py0, dh);
    img.width = px1 - px0;
    img.height = py1 - py0;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    const float fx = static_cast<float>(r.w) / dw, fy = static_cast<float>(r.h) / dh;
    for (int y = py0; y < py1; ++y) {
        // The scale comes from the full dh, not from the part, so a part lines up with the whole.
        // Ten rows drawn as four cover 0-1, 2-4, 5-6 and 7-9; when enlarging, the max keeps at
        // least one row.
        const int y0 = r.y + static_cast<int>(y * fy), y1 = std::max(y0 + 1, r.y + static_cast<int>((y + 1) * fy));
        for (int x = px0; x < px1; ++x) {
            const int x0 = r.x + static_cast<int>(x * fx), x1 = std::max(x0 + 1, r.x + static_cast<int>((x + 1) * fx));
            float red = 0, green = 0, blue = 0, alpha = 0;
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* px = PixelAt(p, sx, sy);
                    const float pa = px[3];
                    // Weighting by alpha keeps the hidden colour of transparent pixels out: opaque
                    // red beside a clear pixel stays red 255, with alpha 127.
                    red += Channel(px, 0, grey) * pa;
                    green += Channel(px, 1, grey) * pa;
                    blue += Channel(px, 2, grey) * pa;
                    alpha += pa;
                    ++n;
                }
            uint8_t* o = img.rgba.data() + (static_cast<size_t>(y - py0) * img.width + (x - px0)) * 4;
            if (alpha > 0) {
                o[0] = static_cast<uint8_t>(red / alpha * tint[0] / 255);
                o[1] = static_cast<uint8_t>(green / alpha * tint[1] / 255);
                o[2] = static_cast<uint8_t>(blue / alpha * tint[2] / 255);
            }
            o[3] = static_cast<uint8_t>(n ? alpha / n * tint[3] / 255 : 0);
        }
    }
    return img;
}
