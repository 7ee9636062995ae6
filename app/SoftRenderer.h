#pragma once
// The headless renderer: draws the interface into an RGBA buffer in memory with its own small
// rasterizer (premultiplied alpha, sprites resampled once to the size they are drawn at, glyphs
// from SDL_ttf), and writes PNG files. No display and no SDL renderer are involved.
#include "app/GlyphCache.h"
#include "app/SizedKey.h"
#include "engine/Render.h"
#include "engine/Sprites.h"
#include "engine/ui/Redraw.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class SoftRenderer final : public engine::IRenderer, public engine::ui::IPartialFrames, private GlyphCache::Pages {
public:
    SoftRenderer(int w, int h);
    ~SoftRenderer() override;
    SoftRenderer(const SoftRenderer&) = delete;
    SoftRenderer& operator=(const SoftRenderer&) = delete;

    int OutputWidth() const override { return w_; }
    int OutputHeight() const override { return h_; }
    void BeginFrame(engine::Color clear) override;
    // The buffer keeps the last frame, so a frame may change only part of it.
    bool BeginPartialFrame(engine::Color clear, const engine::PixelRect& area) override;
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
    // A run of pixels of one row that are all clear, all opaque or all to be blended.
    struct Run {
        enum Kind : uint8_t { kClear, kOpaque, kBlend };
        uint16_t x, len;
        Kind kind;
    };
    struct Image {
        int w = 0, h = 0;
        bool alphaOnly = false;         // glyph pages: coverage bytes
        std::vector<uint8_t> px;        // premultiplied RGBA, or coverage
        // Prepared images: the runs of each row (rows[y] to rows[y + 1]), so that a blit copies
        // opaque runs as blocks, skips clear ones and blends only the rest.
        std::vector<Run> runs;
        std::vector<uint32_t> rows;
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
    static void FindRuns(Image& img);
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
    engine::PixelRect bound_;  // what this frame may change: every clip lies within it
    bool coverageValid_ = false;
    uint32_t coverageKey_ = 0;
    uint32_t coverage_[256]{};  // text: the pixel drawn for each coverage in the last colour
    std::vector<Image> images_;
    std::unordered_map<std::string, int> sprites_;
    std::unordered_map<SizedKey, Sized, SizedKeyHash> sized_;  // nodes: a prepared copy stays where it is
    GlyphCache glyphs_{*this};
};
