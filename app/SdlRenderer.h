#pragma once
// The engine's render interface over an SDL renderer: the window's, or a software renderer on an
// offscreen surface for headless runs. Sprites become textures on first use; text is drawn from
// per-size glyph atlases made with SDL_ttf from the system's DejaVu fonts.
#include "app/GlyphCache.h"
#include "app/SizedKey.h"
#include "engine/Render.h"
#include "engine/Sprites.h"
#include "engine/ui/Redraw.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class SdlRenderer final : public engine::IRenderer, public engine::ui::IPartialFrames, private GlyphCache::Pages {
public:
    // Draws through `renderer` (not owned) into an area of `w` x `h` pixels at (x, y) of its output.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The game area inside the output (letterboxing); the rest is cleared black.
    void SetArea(const SDL_Rect& area) { area_ = area; }
    const SDL_Rect& area() const { return area_; }

    // Frames are drawn into a texture the renderer keeps and shown from it (or, with the software
    // renderer, into the window's surface, which keeps them), so that a frame may redraw only what
    // changed (BeginPartialFrame). Off: every frame is drawn whole.
    void UseCanvas(bool on);
    // The kept frame was lost (the render targets were reset): the next frame must be whole.
    void ForgetCanvas() { canvasValid_ = false; }
    // Copies the kept frame to the output (before the output is read or presented).
    void ShowCanvas();

    int OutputWidth() const override { return area_.w; }
    int OutputHeight() const override { return area_.h; }
    void BeginFrame(engine::Color clear) override;
    bool BeginPartialFrame(engine::Color clear, const engine::PixelRect& area) override;
    void EndFrame() override;
    int SpriteTexture(const std::string& name, bool grey) override;
    void SetClip(const std::optional<engine::PixelRect>& clip) override;
    void DrawQuads(int texture, std::span<const engine::Quad> quads) override;
    void DrawTriangles(int texture, std::span<const engine::Vertex> vertices, std::span<const int> indices) override;
    engine::FontMetrics Metrics(const std::string& font, int pixelSize) override;
    bool Glyph(const std::string& font, int pixelSize, char32_t ch, engine::GlyphInfo& out) override;

private:
    struct Texture {
        SDL_Texture* texture;
        int w, h;
        std::shared_ptr<const engine::Picture> picture;  // sprites keep theirs for resampling
        bool grey = false;
        bool opaque = false;  // every pixel of the picture fully covered
    };
    // A sprite region prepared for the exact size and tint it is drawn at: a software blit of
    // 1:1 untinted pixels is several times faster than a scaled, tinted one, and the box filter
    // looks better than nearest. A region of one opaque colour becomes a plain fill.
    struct Sized {
        SDL_Texture* texture = nullptr;
        bool fill = false;
        SDL_Color color{};
        bool opaque = false;  // the texture's every pixel fully covered: copied, not blended
    };
    const Sized* Prepare(int texture, const SDL_Rect& src, int dw, int dh, SDL_Color tint);
    int AddTexture(SDL_Texture* t, int w, int h);
    int NewPage(int size) override;
    void Upload(int page, int x, int y, const SDL_Surface& glyph) override;

    void ApplyClip();
    // Where drawing shows now (the frame's bound within the clip), in the area's pixels.
    SDL_Rect VisibleRect() const;
    // A partial frame's clear, done when the first drawing needs it.
    void ClearIfPending();
    // Before the first quad of a partial frame: no clear when it paints the whole area opaquely.
    void ClearUnless(bool opaque, const SDL_Rect& dst);

    SDL_Renderer* renderer_;
    bool software_ = false;  // only a software renderer gains from prepared sizes
    SDL_Rect area_{0, 0, 0, 0};
    bool useCanvas_ = false;
    bool keepsOutput_ = false;  // the output itself keeps the last frame (software)
    SDL_Texture* canvas_ = nullptr;
    int canvasW_ = 0, canvasH_ = 0;
    bool canvasValid_ = false;  // the canvas (or the output that keeps it) holds the last frame finished
    bool drawing_ = false;      // between BeginFrame and EndFrame
    SDL_Rect bound_{0, 0, 0, 0};  // what the frame may change, in the area's pixels
    bool clearPending_ = false;
    SDL_Color clear_{0, 0, 0, 255};
    std::optional<engine::PixelRect> clip_;
    std::vector<Texture> textures_;
    std::unordered_map<std::string, int> sprites_;
    GlyphCache glyphs_{*this};
    std::vector<SDL_Vertex> scratch_;
    std::unordered_map<SizedKey, Sized, SizedKeyHash> sized_;
};

// Writes the current contents of a renderer's output as PNG (the window's last frame).
bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path);
// Decodes a PNG file into a picture (the loader of data/sprites/).
std::optional<engine::Picture> LoadPicture(const std::string& path);
// Rasterises an SVG file at width x height (square pictures fill it; others are centred in it).
std::optional<engine::Picture> LoadVectorPicture(const std::string& path, int width, int height);
