// A frame that redraws only the part that changed, over the last frame, must show exactly what a
// whole redraw shows: pixel for pixel on the software renderer.
#include "app/GameApp.h"
#include "app/OffscreenTarget.h"
#include "app/Options.h"
#include "app/SdlRenderer.h"
#include "app/SoftRenderer.h"
#include "engine/Engine.h"
#include "engine/Sprites.h"
#include "engine/ui/Frame.h"
#include "engine/ui/Redraw.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

using namespace engine;

namespace {

constexpr int kW = 120, kH = 90;

// A picture with clear, half-covered and opaque pixels: every kind of blend a blit does.
std::optional<Picture> Ramp(const std::string&) {
    Picture p;
    p.width = p.height = 16;
    p.rgba.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* d = p.rgba.data() + (y * 16 + x) * 4;
            d[0] = static_cast<uint8_t>(x * 16);
            d[1] = static_cast<uint8_t>(y * 16);
            d[2] = 200;
            d[3] = static_cast<uint8_t>(x < 4 ? 0 : x < 10 ? 40 + y * 8 : 255);
        }
    return p;
}

using Scene = std::function<void(IRenderer&)>;

Quad Rect(float x0, float y0, float x1, float y1, Color c) { return {x0, y0, x1, y1, 0, 0, 1, 1, c}; }

// A frame of a backdrop, a sprite, two translucent panels and a rotated square, with the changes below.
struct Look {
    Color clear{0.1f, 0.2f, 0.3f, 1};
    float spriteX = 30;
    Color panel{1, 0.5f, 0, 0.5f};
    bool extra = false;
    std::optional<PixelRect> clip;
    float turn = 0;
    float backdropAlpha = 1;
};

void Paint(IRenderer& r, const Look& look) {
    r.BeginFrame(look.clear);
    const Quad back[] = {Rect(0, 0, kW, kH, {0.9f, 0.9f, 0.8f, look.backdropAlpha})};
    r.DrawQuads(IRenderer::kWhiteTexture, back);
    const int sprite = r.SpriteTexture("partial_test/ramp", false);
    const Quad s[] = {Rect(look.spriteX, 10, look.spriteX + 24, 34, {1, 1, 1, 1}), Rect(70, 50, 86, 66, {1, 0.5f, 0.5f, 0.8f})};
    r.DrawQuads(sprite, s);
    r.SetClip(look.clip);
    std::vector<Quad> panels = {Rect(5, 40, 50, 80, look.panel)};
    if (look.extra) panels.push_back(Rect(55, 5, 65, 30, {0, 0, 1, 0.7f}));
    panels.push_back(Rect(90, 10, 115, 85, {0, 0.6f, 0, 0.6f}));
    r.DrawQuads(IRenderer::kWhiteTexture, panels);
    r.SetClip(std::nullopt);
    const float c = std::cos(look.turn), sn = std::sin(look.turn);
    std::vector<Vertex> v;
    for (auto [x, y] : {std::pair{-8.f, -8.f}, {8.f, -8.f}, {8.f, 8.f}, {-8.f, 8.f}})
        v.push_back({60 + x * c - y * sn, 70 + x * sn + y * c, {1, 0, 1, 0.9f}, 0, 0});
    const int idx[] = {0, 1, 2, 0, 2, 3};
    r.DrawTriangles(IRenderer::kWhiteTexture, v, idx);
    r.EndFrame();
}

struct Case {
    const char* name;
    std::function<void(Look&)> change;
    int largestDamage;  // pixels; -1: the whole output
};

const std::vector<Case>& Changes() {
    static const std::vector<Case> cases = {
        {"nothing", [](Look&) {}, 0},
        {"sprite moves", [](Look& l) { l.spriteX = 41; }, 38 * 26},
        {"tint changes", [](Look& l) { l.panel.a = 0.9f; }, 47 * 42},
        {"quad added mid-batch", [](Look& l) { l.extra = true; }, 12 * 27},
        {"clip narrows", [](Look& l) { l.clip = PixelRect{0, 0, 30, 90}; }, kW * kH},
        {"triangles turn", [](Look& l) { l.turn = 0.4f; }, 26 * 26},
        {"clear colour", [](Look& l) { l.clear = {0, 0, 0, 1}; }, -1},
        {"two changes far apart", [](Look& l) { l.spriteX = 32, l.turn = 0.2f; }, 28 * 26 + 24 * 24},
    };
    return cases;
}

// SDL's software renderer drawing into a surface of its own, which keeps its pixels.
struct SdlTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    SdlTarget() {
        if (!sdl) return;
        renderer = std::make_unique<SdlRenderer>(sdl);
        renderer->UseCanvas(true);
    }
    ~SdlTarget() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    std::vector<uint8_t> Pixels() const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        std::vector<uint8_t> out;
        for (int y = 0; y < kH; ++y) out.insert(out.end(), p + y * surface->pitch, p + y * surface->pitch + kW * 4);
        return out;
    }
};

}  // namespace

TEST(PartialRedraw, ChangedPartDrawnOverTheLastFrameEqualsAWholeFrame) {
    Sprites::SetDrawer("partial_test/", Ramp);
    for (const Case& c : Changes()) {
        SCOPED_TRACE(c.name);
        SoftRenderer shown(kW, kH), whole(kW, kH);
        ui::RedrawRecorder recorder(shown);
        Look before;
        Paint(recorder, before);
        recorder.Replay();
        Look after = before;
        c.change(after);
        Paint(recorder, after);
        const std::vector<PixelRect> areas = recorder.Damage(4);
        int pixels = 0;
        for (const PixelRect& r : areas) pixels += r.w * r.h;
        if (c.largestDamage < 0) EXPECT_EQ(areas, std::vector<PixelRect>{(PixelRect{0, 0, kW, kH})});
        else EXPECT_LE(pixels, c.largestDamage);
        const std::vector<PixelRect> one = recorder.Damage(1);  // a single rectangle holds them all
        ASSERT_EQ(one.size(), areas.empty() ? 0u : 1u);
        for (const PixelRect& r : areas) {
            const PixelRect& all = one.front();
            EXPECT_TRUE(r.x >= all.x && r.y >= all.y && r.x + r.w <= all.x + all.w && r.y + r.h <= all.y + all.h);
        }
        for (const PixelRect& r : areas) EXPECT_TRUE(recorder.Replay(r));
        Paint(whole, after);
        EXPECT_TRUE(shown.pixels() == whole.pixels());
    }
    Sprites::SetDrawer("partial_test/", nullptr);
}

// The window's renderer with SDL's software renderer: a partial frame skips its clear only under
// an opaque backdrop (opaque pictures are copied, not blended), and then shows what a whole frame
// shows. Under a translucent backdrop the clear shows through, so it must still be done.
TEST(PartialRedraw, SdlSoftwarePartialFramesEqualWholeFrames) {
    Sprites::SetDrawer("partial_test/", Ramp);
    for (const float backdrop : {1.0f, 0.5f})
        for (const Case& c : Changes()) {
            SCOPED_TRACE(fmt::format("{} under a backdrop of alpha {}", c.name, backdrop));
            SdlTarget shown, whole;
            ASSERT_TRUE(shown.renderer && whole.renderer) << SDL_GetError();
            ui::RedrawRecorder recorder(*shown.renderer);
            Look before;
            before.backdropAlpha = backdrop;
            Paint(recorder, before);
            recorder.Replay();
            Look after = before;
            c.change(after);
            Paint(recorder, after);
            const std::vector<PixelRect> areas = recorder.Damage(4);
            for (const PixelRect& r : areas) EXPECT_TRUE(recorder.Replay(r));
            SDL_RenderFlush(shown.sdl);
            Paint(*whole.renderer, after);
            SDL_RenderFlush(whole.sdl);
            EXPECT_TRUE(shown.Pixels() == whole.Pixels());
        }
    Sprites::SetDrawer("partial_test/", nullptr);
}

// The running game, on the main screen and on the board (clouds, pulsing buttons, the merge hint):
// every frame drawn only where it changed equals the frame drawn whole.
TEST(PartialRedraw, RunningGameFramesEqualWholeFrames) {
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("partial_redraw_{}", ::getpid());
    std::filesystem::remove_all(dir);
    std::string error;
    auto options = Options::Parse({"--headless", "--data-dir", (dir / "data").string(), "--log-level", "error", "--seed", "7",
                                   "--size", "270x480", "--board-tutorials", "off"},
                                  error);
    ASSERT_TRUE(options) << error;
    {
    GameApp app(*options);
    app.StartHeadless();
    auto play = [&](const std::string& lines) {
        std::istringstream script(lines);
        std::ostringstream out;
        return app.RunScript(script, out) == 0;
    };
    ASSERT_TRUE(play("wait 6\n"));
    SoftRenderer shown(270, 480);
    ui::RedrawRecorder recorder(shown);
    SoftRenderer& whole = app.offscreen()->renderer();
    const Color clear{0.12f, 0.16f, 0.2f, 1};
    int partial = 0, frames = 0;
    auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            app.HeadlessFrame();
            ui::DrawUi(recorder, clear);
            const std::vector<PixelRect> areas = recorder.Damage(4);
            if (areas.empty() || areas.front() != PixelRect{0, 0, 270, 480}) ++partial;
            for (const PixelRect& r : areas) recorder.Replay(r);
            ui::DrawUi(whole, clear);
            ++frames;
            ASSERT_TRUE(shown.pixels() == whole.pixels()) << "frame " << frames;
        }
    };
    ui::DrawUi(recorder, clear);
    recorder.Replay();
    run(40);
    ASSERT_TRUE(play("tap Tutorial10000000/PlayButton\nwait 3\n"));
    ui::DrawUi(recorder, clear);  // the board drawn once whole after the screens changed
    recorder.Replay();
    run(40);
    EXPECT_GT(partial, frames / 2);  // most frames change only a part
    }
    std::filesystem::remove_all(dir);
}
