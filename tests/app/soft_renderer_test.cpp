#include "app/SdlRenderer.h"
#include "app/SoftRenderer.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Sprites.h"
#include "board/ItemIcons.h"
#include "engine/ui/Frame.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng = std::make_unique<Engine>(std::make_unique<FakeClock>());
        ui::Screen::SetSize(200, 200);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    // A 100 x 100 red image centred on the 200 x 200 screen.
    ui::Image* Red() {
        auto* go = GameObject::Create("Red", canvas);
        go->transform.sizeDelta = {100, 100};
        auto* img = go->AddComponent<ui::Image>();
        img->color = {1, 0, 0, 1};
        return img;
    }
    bool IsRed(int x, int y) const {
        const uint8_t* p = target.pixels().data() + (static_cast<size_t>(y) * 200 + x) * 4;
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }
    void Draw() { ui::DrawUi(target, {0, 0, 0, 1}); }

    std::unique_ptr<Engine> eng;
    SoftRenderer target{200, 200};
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(DrawTest, RadialFillCoversItsShareClockwiseFromTheTop) {
    auto* img = Red();
    img->type = ui::ImageType::Filled;
    img->fillMethod = ui::FillMethod::Radial360;
    img->fillOrigin = 2;
    img->fillAmount = 0.25f;
    Draw();
    EXPECT_TRUE(IsRed(120, 80));   // upper right quarter
    EXPECT_FALSE(IsRed(80, 80));   // upper left
    EXPECT_FALSE(IsRed(120, 120)); // lower right
    img->fillAmount = 0.75f;
    Draw();
    EXPECT_TRUE(IsRed(120, 120));
    EXPECT_TRUE(IsRed(80, 120));
    EXPECT_FALSE(IsRed(80, 80));
}

TEST_F(DrawTest, RotationMaskAndHorizontalFill) {
    auto* img = Red();
    img->gameObject().transform.localRotation = 45;
    Draw();
    EXPECT_TRUE(IsRed(100, 35));   // a corner points up now
    EXPECT_FALSE(IsRed(55, 55));   // the old corner is empty
    img->gameObject().transform.localRotation = 0;
    img->type = ui::ImageType::Filled;
    img->fillMethod = ui::FillMethod::Horizontal;
    img->fillAmount = 0.5f;
    Draw();
    EXPECT_TRUE(IsRed(60, 100));
    EXPECT_FALSE(IsRed(140, 100));
    img->fillAmount = 1;
    auto* mask = GameObject::Create("Mask", canvas);
    mask->transform.sizeDelta = {40, 40};
    mask->AddComponent<ui::RectMask2D>();
    img->gameObject().SetParent(mask);
    Draw();
    EXPECT_TRUE(IsRed(100, 100));
    EXPECT_FALSE(IsRed(70, 100));
}

// Only what may show is drawn: an image whose edge alone reaches into the screen still draws that
// edge, also when it is turned.
TEST_F(DrawTest, AnImageReachingIntoTheScreenFromOutsideStillDraws) {
    auto* img = Red();
    auto& t = img->gameObject().transform;
    t.anchoredPosition = {140, 0};  // 100 wide, centred at x 240 of 200: its left 10 px on screen
    Draw();
    EXPECT_TRUE(IsRed(195, 100));
    EXPECT_FALSE(IsRed(150, 100));
    t.sizeDelta = {100, 20};
    t.localRotation = 90;             // 20 wide once turned,
    t.anchoredPosition = {-105, 0};   // centred at x -5: its right 5 px on screen
    Draw();
    EXPECT_TRUE(IsRed(2, 100));
    EXPECT_FALSE(IsRed(20, 100));
}

TEST_F(DrawTest, HugeAndBrokenGeometryIsClippedNotAllocated) {
    auto* img = Red();
    img->sprite = "panel";
    img->gameObject().transform.sizeDelta = {1e6f, 1e6f};
    Draw();
    EXPECT_TRUE(IsRed(100, 100));
    EXPECT_TRUE(IsRed(0, 0) && IsRed(199, 199)) << "clipped to the screen, so it fills it";
    img->gameObject().transform.localScale = {1e30f, 1e30f, 1};
    img->gameObject().transform.localRotation = 30;
    Draw();  // far outside every pixel range: nothing breaks
    img->gameObject().transform.localScale = {std::nanf(""), 1, 1};
    Draw();
    EXPECT_FALSE(IsRed(100, 100)) << "a NaN quad paints nothing";
    EXPECT_FALSE(IsRed(1, 1));
    img->gameObject().transform.localScale = {1, 1, 1};  // sane again: drawn as ever
    img->gameObject().transform.localRotation = 0;
    img->gameObject().transform.sizeDelta = {100, 100};
    Draw();
    EXPECT_TRUE(IsRed(100, 100)) << "the broken frames left nothing behind";
    EXPECT_FALSE(IsRed(10, 10));
}

TEST_F(DrawTest, CharacterAlphaHidesSingleLetters) {
    auto* go = GameObject::Create("Text", canvas);
    go->transform.sizeDelta = {200, 100};
    auto* t = go->AddComponent<ui::Text>();
    t->text = "WWWW";
    t->fontSize = 40;
    t->color = {1, 0, 0, 1};
    SetFontProvider(&target);
    auto count = [&] {
        Draw();
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) n += IsRed(x, y);
        return n;
    };
    const int all = count();
    EXPECT_GT(all, 100);
    t->SetCharacterAlpha(0, 0);
    t->SetCharacterAlpha(1, 0);
    const int half = count();
    EXPECT_NEAR(half, all / 2, all / 8);
    t->maxVisibleCharacters = 0;
    EXPECT_EQ(count(), 0);
    SetFontProvider(nullptr);
}

TEST(SpriteFilesTest, AFileUnderSpritesReplacesTheDrawing) {
    const auto dir = std::filesystem::temp_directory_path() / ("sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites" / "icon_1_1_1.png").c_str()), 0);
    SDL_FreeSurface(s);
    const auto old = Files::DataPath();
    Files::SetDataPath(dir);
    game::ItemIcons::Register();
    Sprites::SetFileLoader([](const std::filesystem::path& p) { return LoadPicture(p.string()); });
    const auto pic = Sprites::Get("icon_1_1_1");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 7);
    EXPECT_EQ(pic->height, 5);
    EXPECT_EQ(pic->rgba[0], 10);
    EXPECT_EQ(Sprites::Get("icon_1_1_2")->width, 128) << "others are still drawn";
    Sprites::SetFileLoader(nullptr);
    Files::SetDataPath(old);
    std::filesystem::remove_all(dir);
}

// Every picture we ship parses and draws inside its square: something solid in the middle area,
// nothing in the corners, at the board's smallest size.
TEST(VectorArtTest, EveryShippedPictureRasterisesInsideItsSquare) {
    int files = 0;
    for (const char* folder : {"art/icons", "art/board"}) {
        for (const auto& entry : std::filesystem::directory_iterator(Files::DataPath() / folder)) {
            if (entry.path().extension() != ".svg") continue;
            ++files;
            const auto pic = LoadVectorPicture(entry.path().string(), 48, 48);
            ASSERT_TRUE(pic) << entry.path();
            ASSERT_EQ(pic->width, 48);
            ASSERT_EQ(pic->height, 48);
            int solid = 0;
            for (size_t i = 3; i < pic->rgba.size(); i += 4) solid += pic->rgba[i] > 60;  // the bubble is translucent by design
            EXPECT_GT(solid, 48 * 48 / 10) << entry.path();
            for (const auto& [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}})
                EXPECT_EQ(pic->rgba[(static_cast<size_t>(y) * 48 + x) * 4 + 3], 0) << entry.path() << " " << x << "," << y;
        }
    }
    EXPECT_GT(files, 100);
}

// An item drawn large is rasterised at the size it is drawn at (crisp), not the small base
// picture scaled up; a size between two classes is filtered down from the next class.
TEST_F(DrawTest, VectorPicturesAreDrawnFromARasterOfTheirDrawnSize) {
    game::ItemIcons::Register();
    Sprites::SetVectorLoader([](const std::filesystem::path& p, int w, int h) { return LoadVectorPicture(p.string(), w, h); });
    auto* go = GameObject::Create("Item", canvas);
    go->transform.sizeDelta = {160, 160};
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = "icon_3_1_4";
    eng->Step(0.016);
    Draw();
    const auto direct = LoadVectorPicture((Files::DataPath() / "art/icons/3_1_4.svg").string(), 160, 160);
    ASSERT_TRUE(direct);
    int far = 0, opaque = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint8_t* want = direct->rgba.data() + (static_cast<size_t>(y) * 160 + x) * 4;
            if (want[3] < 255) continue;  // compare where the picture is opaque (the clear colour is black)
            ++opaque;
            const uint8_t* got = target.pixels().data() + (static_cast<size_t>(y + 20) * 200 + x + 20) * 4;
            for (int c = 0; c < 3; ++c) far += std::abs(int(got[c]) - int(want[c])) > 8;
        }
    EXPECT_GT(opaque, 3000);
    EXPECT_EQ(far, 0);
    Sprites::SetVectorLoader(nullptr);
}

// The clear is left out only under a backdrop that paints every pixel opaquely; otherwise the
// clear colour shows wherever nothing is drawn, frame after frame.
TEST_F(DrawTest, TheClearIsSkippedOnlyUnderAFullOpaqueBackdrop) {
    auto* img = Red();
    Draw();
    EXPECT_TRUE(IsRed(100, 100));
    const uint8_t* corner = target.pixels().data();
    EXPECT_EQ(corner[0], 0);  // cleared black around it
    EXPECT_EQ(corner[3], 255);

    struct Case {
        const char* what;
        float w, alpha;
        bool clearShows;
    };
    const Case cases[] = {
        {"a full opaque backdrop", 200, 1, false},
        {"a backdrop not quite opaque", 200, 0.9f, true},
        {"a backdrop smaller than the screen", 190, 1, true},
    };
    for (const Case& c : cases) {
        img->gameObject().transform.sizeDelta = {c.w, c.w};
        img->color = {1, 0, 0, c.alpha};
        Draw();
        ui::DrawUi(target, {0, 0, 1, 1});  // a blue clear: shows unless the backdrop covers it
        const uint8_t* p = target.pixels().data();
        EXPECT_EQ(p[2] > 0, c.clearShows) << c.what;
        EXPECT_EQ(p[3], 255) << c.what;
    }
}
