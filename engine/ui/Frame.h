#pragma once
// One pass over every scene: layouts are applied, every visible graphic gets its world placement,
// and the graphics are grouped into layers sorted by sort order. Drawing walks the layers in order;
// hit-testing walks them backwards (highest sort order first, then the last drawn first).
#include "engine/Render.h"
#include "engine/ui/Graphic.h"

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
    // Walks every loaded scene (applying layouts).
    void Build();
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
};

// Builds a frame and draws it (the app's per-frame call).
void DrawUi(IRenderer& renderer, Color clear);

}  // namespace engine::ui
