#pragma once
// Drawing only what changed. A RedrawRecorder keeps the drawing calls of a frame instead of drawing
// them, tells which pixels differ from the frame recorded before (the quads and triangle batches
// drawn differently, where they were and where they are), and draws the frame, or only those
// pixels over the last frame, on a renderer that keeps its pixels between frames.
#include "engine/Render.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::ui {

// A renderer whose output holds the last frame it finished until the next is drawn.
class IPartialFrames {
public:
    virtual ~IPartialFrames() = default;
    // Begins a frame drawn over the last frame finished, in which only the pixels of `area` change:
    // they are cleared and every clip is limited to them. False when the last frame is not kept
    // (the caller then draws a whole frame with BeginFrame).
    virtual bool BeginPartialFrame(Color clear, const PixelRect& area) = 0;
};

// Texture, glyph and font questions go to the real renderer. Frames are equal while their calls
// and texture numbers are equal; quads are kept as the renderers draw them (corners on whole
// pixels, tints in bytes), so something drifting by less than a pixel leaves a frame equal.
class RedrawRecorder final : public IRenderer {
public:
    explicit RedrawRecorder(IRenderer& target) : target_(target) {}
    int OutputWidth() const override { return target_.OutputWidth(); }
    int OutputHeight() const override { return target_.OutputHeight(); }
    void BeginFrame(Color clear) override;
    void EndFrame() override {}
    int SpriteTexture(const std::string& name, bool grey) override { return target_.SpriteTexture(name, grey); }
    void SetClip(const std::optional<PixelRect>& clip) override;
    void DrawQuads(int texture, std::span<const Quad> quads) override;
    void DrawTriangles(int texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    FontMetrics Metrics(const std::string& font, int pixelSize) override { return target_.Metrics(font, pixelSize); }
    bool Glyph(const std::string& font, int pixelSize, char32_t ch, GlyphInfo& out) override {
        return target_.Glyph(font, pixelSize, ch, out);
    }

    // Whether the recorded frame differs from the one recorded before it.
    bool Changed() const { return calls_ != previous_; }
    // The pixels that can differ between the recorded frame and the one before it, as at most
    // `most` rectangles within the output (changes far apart stay apart: redrawing the space
    // between them would cost more than it saves). Empty when nothing drawn differs; the whole
    // output when the clear colour or the size changed.
    std::vector<PixelRect> Damage(size_t most) const;
    // Draws the recorded frame on the target (BeginFrame to EndFrame).
    void Replay();
    // Draws only `area` of the recorded frame over the target's last frame when the target keeps
    // it, else the whole frame. False when it drew the whole frame.
    bool Replay(const PixelRect& area);
    // The frame recorded next counts as changed everywhere (the window was exposed).
    void Forget();

private:
    // One quad, or one batch of triangles, as recorded: its words in calls_ and where it can draw.
    struct Piece {
        uint32_t begin, end;
        int texture;
        PixelRect clip;  // the clip it is drawn under (the whole output without one)
        PixelRect box;   // its bounds within that clip; empty when nothing of it shows
    };
    void Put(float v) { calls_.push_back(std::bit_cast<uint32_t>(v)); }
    void Put(int v) { calls_.push_back(static_cast<uint32_t>(v)); }
    void Put(Color c);
    bool Same(const Piece& now, const Piece& before) const;
    bool Play(const std::optional<PixelRect>& area);

    IRenderer& target_;
    std::vector<uint32_t> calls_, previous_;
    std::vector<Piece> pieces_, previousPieces_;
    PixelRect clip_;
};

}  // namespace engine::ui
