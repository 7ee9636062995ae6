#pragma once
// The headless renderer: draws the interface into an RGBA buffer in memory with its own small
// rasterizer (premultiplied alpha, sprites resampled once to the size they are drawn at, glyphs
// from SDL_ttf), and writes PNG files. No display and no SDL renderer are involved.
#include "app/GlyphCache.h"
#include "app/SizedKey.h"
#include "engine/Render.h"
#include "engine/Sprites.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class SoftRenderer final : public engine::IRenderer, private GlyphCache::Pages {
public:
    SoftRenderer(int w, int h);
    ~SoftRenderer() override;
    SoftRenderer(const SoftRenderer&) = delete;
    SoftRenderer& operator=(const SoftRenderer&) = delete;

    int OutputWidth() const override { return w_; }
    int OutputHeight() const override { return h_; }
    void BeginFrame(engine::Color clear) override;
    void EndFrame() override;
    int SpriteTexture(const std::string& name, bool grey) override;
    void SetClip(const std::optional<engine::PixelRect>& clip) override;
    void DrawQuads(int texture, std::span<const engine::Quad> quads) override;
    void DrawTriangles(int texture, std::span<const engine::Vertex> vertices, std::span<const int> indices) override;
    engine::FontMetrics Metrics(const std::string& font, int pixelSize) override;
    bool Glyph(const std::string& font, int pixelSize, char32_t ch, engine::GlyphInfo& out) override;

    // Red, green, blue, alpha bytes per pixel, rows from the top.
    const std::vector<uint8_t>& pixels() const { return px_; }
    // Sprites resampled to a drawn size so far (a steady frame resamples none).
    size_t preparedCount() const { return sized_.size(); }
    bool SavePng(const std::string& path) const;

private:
    struct Image {
        int w = 0, h = 0;
        bool alphaOnly = false;         // glyph pages: coverage bytes
        std::vector<uint8_t> px;        // premultiplied RGBA, or coverage
        std::shared_ptr<const engine::Picture> picture;
        bool grey = false;
    };
    struct Sized {
        bool fill = false;
        uint8_t color[4]{};  // premultiplied, for a fill
        Image image;
    };

    const Sized* Prepare(int texture, int sx, int sy, int sw, int sh, int dw, int dh, engine::Color tint);
    void Fill(int x0, int y0, int x1, int y1, const uint8_t premul[4]);
    void Blit(const Image& img, int dx, int dy);
    // Very large quads are sampled straight from the picture instead of being prepared.
    void BlitNearest(const Image& tex, int sx, int sy, int sw, int sh, int x0, int y0, int x1, int y1, engine::Color c);
    void BlitCoverage(const Image& page, int sx, int sy, int w, int h, int dx, int dy, engine::Color c);
    int NewPage(int size) override;
    void Upload(int page, int x, int y, const SDL_Surface& glyph) override;

    void ClearIfPending();

    int w_, h_;
    std::vector<uint8_t> px_;
    uint8_t clear_[4]{};
    bool clearPending_ = false;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    std::vector<Image> images_;
    std::map<std::string, int> sprites_;
    std::map<SizedKey, Sized> sized_;
    GlyphCache glyphs_{*this};
};
