// The interface pass reused between frames: hit-tests answer from the frame last built while it
// still matches the objects, buttons keep the canvas groups above them until the trees change,
// and a recorded frame equal to the last one is told apart from a changed one.
#include "ui_test_fixture.h"

#include "engine/ui/Frame.h"
#include "engine/ui/Widgets.h"

#include <functional>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

class UiFrameReuse : public UiTest {};

// Counts the calls that reach the renderer.
struct CountingRenderer final : IRenderer {
    int frames = 0, quads = 0;
    int OutputWidth() const override { return 1080; }
    int OutputHeight() const override { return 1920; }
    void BeginFrame(Color) override { ++frames; }
    void EndFrame() override {}
    int SpriteTexture(const std::string&, bool) override { return 1; }
    void SetClip(const std::optional<PixelRect>&) override {}
    void DrawQuads(int, std::span<const Quad> q) override { quads += static_cast<int>(q.size()); }
    void DrawTriangles(int, std::span<const Vertex>, std::span<const int>) override {}
    FontMetrics Metrics(const std::string&, int px) override { return {px * 0.8f, px * 0.2f, px * 1.0f}; }
    bool Glyph(const std::string&, int, char32_t, GlyphInfo&) override { return false; }
};


TEST_F(UiFrameReuse, HitsFollowChangesMadeSinceTheFrameWasDrawn) {
    GameObject* a = Box("A", canvas, 0, 0);
    GameObject* b = Box("B", canvas, 0, 0);  // on top of A
    Step();
    CountingRenderer screen;
    auto draw = [&] { DrawUi(screen, {0, 0, 0, 1}); };
    draw();
    auto& es = EventSystem::Current();
    EXPECT_EQ(es.RaycastScreen(At(0, 0)), b);
    // Each change below happens after the frame was built; the next hit-test must see it.
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* expect;
    };
    const std::vector<Case> cases = {
        {"the top box hidden", [b] { b->SetActive(false); }, "A"},
        {"shown again", [b] { b->SetActive(true); }, "B"},
        {"its image disabled", [b] { b->GetComponent<Image>()->SetEnabled(false); }, "A"},
        {"enabled again", [b] { b->GetComponent<Image>()->SetEnabled(true); }, "B"},
        {"moved to the back", [b] { b->SetSiblingIndex(0); }, "A"},
        {"a new box on top", [this] { Box("C", canvas, 0, 0); }, "C"},
    };
    for (const Case& c : cases) {
        draw();
        c.change();
        GameObject* hit = es.RaycastScreen(At(0, 0));
        ASSERT_NE(hit, nullptr) << c.what;
        EXPECT_EQ(hit->name, c.expect) << c.what;
    }
    // A destroyed box is never answered from the old frame.
    draw();
    GameObject* c = canvas->Find("C");
    engine_->DestroyImmediate(c);
    EXPECT_EQ(es.RaycastScreen(At(0, 0)), a);
    // A frame that ran moves things: the hit-test builds anew.
    draw();
    a->transform.anchoredPosition = {400, 0};
    Step();
    EXPECT_EQ(es.RaycastScreen(At(0, 0)), b);
    EXPECT_EQ(es.RaycastScreen(At(400, 0)), a);
}

TEST_F(UiFrameReuse, AButtonSeesCanvasGroupsAddedMovedAndSwitchedAboveIt) {
    GameObject* panel = Box("Panel", canvas, 0, 0, 600, 600);
    GameObject* other = Box("Other", canvas, 0, 0, 600, 600);
    auto* button = Box("Button", panel, 0, 0)->AddComponent<Button>();
    Step();
    EXPECT_TRUE(button->IsInteractable());
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    group->interactable = true;  // a plain flag, read every time
    EXPECT_TRUE(button->IsInteractable());
    group->interactable = false;
    group->SetEnabled(false);
    EXPECT_TRUE(button->IsInteractable());
    group->SetEnabled(true);
    EXPECT_FALSE(button->IsInteractable());
    button->gameObject().SetParent(other);  // out from under the group
    EXPECT_TRUE(button->IsInteractable());
    other->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    engine_->DestroyImmediate(other);  // the button and the second group go
    auto* again = Box("Again", panel, 0, 0)->AddComponent<Button>();
    EXPECT_FALSE(again->IsInteractable());  // under the first group, still switched off
}

TEST_F(UiFrameReuse, ARecordedFrameIsChangedOnlyWhenWhatItDrawsChanged) {
    GameObject* a = Box("A", canvas, 0, 0);
    Box("B", canvas, 300, 0);
    CountingRenderer target;
    FrameRecorder recorder(target);
    Step();
    DrawUi(recorder, {0, 0, 0, 1});
    EXPECT_TRUE(recorder.Changed());  // the first
    recorder.Replay();
    EXPECT_EQ(target.frames, 1);
    EXPECT_EQ(target.quads, 2);
    Step();
    DrawUi(recorder, {0, 0, 0, 1});
    EXPECT_FALSE(recorder.Changed());
    a->transform.anchoredPosition.x += 0.2f;  // drawn on the same pixels
    Step();
    DrawUi(recorder, {0, 0, 0, 1});
    EXPECT_FALSE(recorder.Changed()) << "a drift of less than a pixel";
    a->transform.anchoredPosition.x -= 0.2f;
    struct Case {
        const char* what;
        void (*change)(GameObject* a);
    };
    const std::vector<Case> cases = {
        {"moved", [](GameObject* a) { a->transform.anchoredPosition.x += 1; }},
        {"tinted", [](GameObject* a) { a->GetComponent<Image>()->color.g = 0.5f; }},
        {"scaled", [](GameObject* a) { a->transform.localScale.x = 1.5f; }},
        {"hidden", [](GameObject* a) { a->SetActive(false); }},
    };
    for (const Case& c : cases) {
        c.change(a);
        Step();
        DrawUi(recorder, {0, 0, 0, 1});
        EXPECT_TRUE(recorder.Changed()) << c.what;
        Step();
        DrawUi(recorder, {0, 0, 0, 1});
        EXPECT_FALSE(recorder.Changed()) << c.what << ", then still";
    }
    DrawUi(recorder, {1, 0, 0, 1});
    EXPECT_TRUE(recorder.Changed()) << "another clear colour";
    recorder.Forget();
    DrawUi(recorder, {1, 0, 0, 1});
    EXPECT_TRUE(recorder.Changed()) << "forgotten (the window was exposed)";
    recorder.Replay();
    EXPECT_EQ(target.frames, 2);
    EXPECT_EQ(target.quads, 3);  // B only: A is hidden
}

}  // namespace
