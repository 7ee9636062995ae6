#pragma once
// What the interface layer needs of a drawing backend. The app implements it with SDL2 for the
// window and with an offscreen surface for headless runs; the engine never sees the platform.
// Coordinates are pixels of the output, origin at the top-left corner, y pointing down.
#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// One textured, tinted, axis-aligned quad; u/v in 0..1 of the texture.
struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color color;
};

struct Vertex {
    float x, y;
    Color color;
    float u, v;
};

struct GlyphInfo {
    int texture = -1;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float offsetX = 0, offsetY = 0;  // top-left of the bitmap from the pen at the baseline (y down)
    float width = 0, height = 0;     // bitmap size in pixels
    float advance = 0;
};

struct FontMetrics {
    float ascent = 0;  // pixels above the baseline
    float descent = 0; // pixels below the baseline (positive)
    float lineHeight = 0;
};

// Text measuring, shared by the renderer and by layout code that runs without one.
class IFontProvider {
public:
    virtual ~IFontProvider() = default;
    virtual FontMetrics Metrics(const std::string& font, int pixelSize) = 0;
    // False when the font has no such character.
    virtual bool Glyph(const std::string& font, int pixelSize, char32_t ch, GlyphInfo& out) = 0;
};

class IRenderer : public IFontProvider {
public:
    static constexpr int kWhiteTexture = 0;  // a plain white texture every backend has

    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;
    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;
    // The texture of a sprite by name (see Sprites), grey for the desaturated look; -1 when unknown.
    virtual int SpriteTexture(const std::string& name, bool grey) = 0;
    virtual void SetClip(const std::optional<PixelRect>& clip) = 0;
    virtual void DrawQuads(int texture, std::span<const Quad> quads) = 0;
    virtual void DrawTriangles(int texture, std::span<const Vertex> vertices, std::span<const int> indices) = 0;
};

// Float coordinates to pixels, safe for any value (far off-screen, infinite or not a number).
inline int PixelRound(float v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -16777216.0f, 16777216.0f)));
}
inline int PixelFloor(float v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::floor(std::clamp(v, -16777216.0f, 16777216.0f)));
}
inline int PixelCeil(float v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::ceil(std::clamp(v, -16777216.0f, 16777216.0f)));
}

// The process-wide font provider used by text layout (the current renderer, or none: then a
// rough estimate keeps layout deterministic in tests).
void SetFontProvider(IFontProvider* provider);
IFontProvider* CurrentFontProvider();

}  // namespace engine
