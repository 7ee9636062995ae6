/*
 * Runs the game as a child process with the display variables unset, and judges it by its exit
 * status, its captured output and the picture it saves. The points to sample in that picture come
 * from laying out the same Demo template inside the test process at the picture's size, so they
 * follow the template when it changes. Each test works in its own temporary directory and removes
 * it as its last step.
 */
#include "app_test_util.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>


namespace {

struct Rgb {
    int r, g, b;
};

// Converting to RGBA32 fixes the byte order as red, green, blue, alpha whatever format the image
// was loaded in. Rows are stepped by pitch because they may be padded. There is no bounds check,
// so the point must lie inside the surface.
Rgb PixelAt(SDL_Surface* s, engine::Vec2 p) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const Uint8* px = static_cast<const Uint8*>(c->pixels) + y * c->pitch + x * 4;
    Rgb out{px[0], px[1], px[2]};
    SDL_FreeSurface(c);
    return out;
}

// The colour is 0xRRGGBB and each channel is compared on its own. For 0x4CAF50 (76, 175, 80) and a
// tolerance of 40, red may be 36 to 116.
bool Near(Rgb a, uint32_t hex, int tolerance = 40) {
    return std::abs(a.r - static_cast<int>(hex >> 16 & 0xFF)) <= tolerance && std::abs(a.g - static_cast<int>(hex >> 8 & 0xFF)) <= tolerance &&
           std::abs(a.b - static_cast<int>(hex & 0xFF)) <= tolerance;
}

}  // namespace

TEST(HeadlessRunTest, ScriptAndShotWorkWithoutADisplay) {
    const auto dir = apptest::TempDir("headless");
    std::ofstream(dir / "script.txt") << "frames 30\ntap Demo/Panel/PlayButton\nexpect Demo/Panel/Status text=Clicked 1\nwait 1\n";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + apptest::Executable().string() + " --headless --demo --data-dir " +
                            (dir / "data").string() + " --script " + (dir / "script.txt").string() + " --shot " +
                            (dir / "out.png").string() + " --log-level warn > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(apptest::Run(cmd), 0) << apptest::ReadFile(dir / "log.txt");
    SDL_Surface* shot = IMG_Load((dir / "out.png").string().c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);

    // The icons show their art: coins gold, gems blue, around the icon's middle; the button is green.
    for (const auto& [id, key] : {std::pair{"204_4_3", 0xF5C131u}, {"206_4_2", 0x3CC6ECu}}) {
        const engine::Vec2 c = apptest::DemoPoint(std::string("Panel/Icons/icon_") + id, 540, 960);
        int near = 0;
        // This takes 21 x 21 = 441 samples, of which more than 40 must match, so shading and
        // outlines in the art do no harm.
        for (int dx = -20; dx <= 20; dx += 2)
            for (int dy = -20; dy <= 20; dy += 2) near += Near(PixelAt(shot, {c.x + dx, c.y + dy}), key, 50);
        EXPECT_GT(near, 40) << id;
    }
    const engine::Vec2 button = apptest::DemoPoint("Panel/PlayButton", 540, 960);
    EXPECT_TRUE(Near(PixelAt(shot, {button.x - 80, button.y}), 0x4CAF50));
    // The title's letters are dark on the light panel.
    const engine::Vec2 title = apptest::DemoPoint("Panel/Title", 540, 960);
    // A pixel is dark when its channels average below 130. The grid has 401 x 11 = 4411 samples.
    int dark = 0;
    for (int dx = -200; dx <= 200; ++dx)
        for (int dy = -20; dy <= 20; dy += 4) {
            const Rgb p = PixelAt(shot, {title.x + dx, title.y + dy});
            if (p.r + p.g + p.b < 3 * 130) ++dark;
        }
    EXPECT_GT(dark, 200);
    SDL_FreeSurface(shot);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, WindowWithoutADisplayNamesHeadless) {
    const auto dir = apptest::TempDir("nodisplay");
    // SDL_VIDEODRIVER is unset too, since it could select a driver that needs no display and the
    // run would then succeed.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + apptest::Executable().string() +
                            " --frames 1 --data-dir " + (dir / "data").string() + " > " + (dir / "log.txt").string() + " 2>&1";
    EXPECT_EQ(apptest::Run(cmd), 1);
    EXPECT_NE(apptest::ReadFile(dir / "log.txt").find("--headless"), std::string::npos) << apptest::ReadFile(dir / "log.txt");
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, AFailedExpectEndsWithStatusOne) {
    const auto dir = apptest::TempDir("expect");
    std::ofstream(dir / "script.txt") << "expect Demo/Panel/Status text=Nope\n";
    // With the log off, the message checked below has to come from the script runner's own output.
    const std::string cmd = "env -u DISPLAY " + apptest::Executable().string() + " --headless --demo --data-dir " + (dir / "data").string() +
                            " --script " + (dir / "script.txt").string() + " --log-level off > " + (dir / "log.txt").string() + " 2>&1";
    EXPECT_EQ(apptest::Run(cmd), 1);
    EXPECT_NE(apptest::ReadFile(dir / "log.txt").find("saw text=Tap the button"), std::string::npos);
    std::filesystem::remove_all(dir);
}
