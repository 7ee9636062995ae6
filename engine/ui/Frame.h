#pragma once
// One pass over every scene: layouts are applied, every visible graphic gets its world placement,
// and the graphics are grouped into layers sorted by sort order. Drawing walks the layers in order;
// hit-testing walks them backwards (highest sort order first, then the last drawn first).
#include "engine/Render.h"
#include "engine/ui/Graphic.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine::ui {

class DrawContext {
public:
    explicit DrawContext(IRenderer& r) : renderer_(r), screenH_(static_cast<float>(Screen::height())) {}
    ~DrawContext() { Flush(); }
    IRenderer& renderer() { return renderer_; }

    void SetClip(const std::optional<Rect>& worldClip);
    // A rectangle of local space with u/v given at its top-left (u0, v0) and bottom-right (u1, v1).
    void AddRect(int texture, const Affine& m, const Rect& local, float u0, float v0, float u1, float v1, Color c);
    // A triangle fan in local space; the first point is the centre. uv maps local points to texture space.
    void AddFan(int texture, const Affine& m, const std::vector<Vec2>& pts, const Rect& uvRect, Color c);
    // A quad already in output pixels (text glyphs).
    void AddPixelQuad(int texture, const Quad& q);
    void Flush();

private:
    void Use(int texture, bool triangles);
    IRenderer& renderer_;
    float screenH_;
    int texture_ = -2;
    bool triangles_ = false;
    std::vector<Quad> quads_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::optional<PixelRect> clip_;
};

struct FrameItem {
    Graphic* graphic;
    Affine world;
    Rect rect;
    float alpha;
    bool hittable;
    std::optional<Rect> clip;  // world space
};

struct FrameLayer {
    int sortOrder = 0;
    int sequence = 0;
    bool raycaster = false;
    std::vector<FrameItem> items;
};

class UiFrame {
public:
    // Walks every loaded scene (applying layouts). A frame kept and built again reuses its memory.
    void Build();
    // Nothing was made, moved between parents, shown, hidden, enabled or removed, no engine frame ran
    // and the screen kept its size since the frame was built: its items still point at live objects.
    bool Current() const;
    // The frame last drawn while it is current (what the player sees between two frames); else
    // one built now. Only a drawn frame is kept for later hit-tests: a frame built for one
    // hit-test may not see field changes made before the next (a graphic's raycastTarget).
    static UiFrame& ForHitTest();
    // Forgets that the shared frame is current (after handlers that may have moved things).
    static void InvalidateShared();
    // Marks the shared frame as the one drawn (DrawUi does).
    static void MarkSharedDrawn();
    const std::vector<FrameLayer>& layers() const { return layers_; }
    size_t itemCount() const;
    // The object of the topmost hit graphic at a world point, or null.
    GameObject* Raycast(Vec2 world) const;
    std::vector<GameObject*> RaycastAll(Vec2 world) const;
    void Draw(IRenderer& renderer, Color clear) const;

private:
    struct Context {
        int layer;
        float alpha;
        bool blocks;
        std::optional<Rect> clip;
    };
    void Visit(GameObject& go, const Affine& parentM, const Rect& parentRect, Context ctx);
    int NewLayer(int sortOrder, bool raycaster);
    std::vector<FrameLayer> layers_;
    std::vector<std::vector<FrameItem>> spare_;  // item lists of earlier builds, kept for their memory
    unsigned long long builtVersion_ = 0;
    bool drawn_ = false;
    long long builtFrame_ = -1;
    int builtW_ = 0, builtH_ = 0;
};

// Builds the shared frame (the one hit-testing uses until something changes) and returns it.
UiFrame& BuildUi();
// Builds the shared frame and draws it (the app's per-frame call).
void DrawUi(IRenderer& renderer, Color clear);

// Keeps the drawing calls of one frame instead of drawing them, so that a frame equal to the
// last one shown need not be drawn again. Texture, glyph and font questions go to the real
// renderer. Frames equal while their calls and texture numbers are equal.
class FrameRecorder final : public IRenderer {
public:
    explicit FrameRecorder(IRenderer& target) : target_(target) {}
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
    // Draws the recorded frame on the real renderer (BeginFrame to EndFrame).
    void Replay();
    // The frame recorded next counts as changed whatever it holds (the window was exposed).
    void Forget() { calls_.assign(1, 0xFFFFFFFFu); }

private:
    void Put(float v) { calls_.push_back(std::bit_cast<uint32_t>(v)); }
    void Put(int v) { calls_.push_back(static_cast<uint32_t>(v)); }
    void Put(Color c);
    IRenderer& target_;
    std::vector<uint32_t> calls_, previous_;
};

}  // namespace engine::ui
