/*
 * Checks how a sprite name is turned into a picture: names are validated first, then a drawer or a
 * vector file registered for the name's prefix supplies the pixels, and results are cached.
 * Drawers, vector folders, the loader and the data path are state shared by the whole process, so
 * each test that sets them puts them back at the end. Stub drawers and loaders return pictures of
 * known size, which shows who answered a request.
 */
#include "engine/Sprites.h"

#include "engine/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace engine;

TEST(SpritesTest, NamesAreKeysNeverPaths) {
    for (const char* bad : {"", "../etc/passwd", "a/b", "icon_1_1_1/..", "x y", "..", "a\\b"}) {
        EXPECT_FALSE(Sprites::IsValidName(bad)) << bad;
        EXPECT_EQ(Sprites::Get(bad), nullptr) << bad;
    }
    // A well-formed name that nothing supplies also gives null, so callers have to check the
    // result.
    EXPECT_EQ(Sprites::Get("no_such_sprite"), nullptr);
    const auto panel = Sprites::Get("panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->Sliced());
    EXPECT_EQ(Sprites::Get("icon_not_an_id"), nullptr);
}

TEST(SpritesTest, DrawersTakeTheNamesUnderTheirPrefix) {
    // Makes a drawer whose pictures are w wide, so the width tells which drawer answered. It is
    // passed the name without its prefix, and returning nullopt means there is no such picture.
    auto sized = [](int w) {
        return [w](const std::string& rest) -> std::optional<Picture> {
            if (rest.empty() || rest == "none") return std::nullopt;
            Picture p;
            p.width = w;
            p.height = 1;
            p.rgba.assign(static_cast<size_t>(w) * 4, 255);
            return p;
        };
    };
    Sprites::SetDrawer("tst_", sized(2));
    Sprites::SetDrawer("tst_long_", sized(3));
    EXPECT_EQ(Sprites::Get("tst_a")->width, 2);
    // This name also fits "tst_", with "long_a" as the rest, and would be 2 wide if that drawer
    // were chosen.
    EXPECT_EQ(Sprites::Get("tst_long_a")->width, 3) << "the longest prefix wins";
    EXPECT_EQ(Sprites::Get("tst_none"), nullptr);
    Sprites::SetDrawer("tst_", nullptr);
    EXPECT_EQ(Sprites::Get("tst_a"), nullptr) << "removing a drawer forgets its cached pictures";
    Sprites::SetDrawer("tst_long_", nullptr);
}

// Vector pictures: read from the folder of their prefix, rasterised once per size class the
// renderers ask for, and the drawn picture when the file is missing.
TEST(SpritesTest, VectorFilesAreRasterisedOncePerSizeClassAndFallBackToTheDrawing) {
    // The process id keeps test runs that go on at the same time out of each other's folders.
    const auto data = std::filesystem::temp_directory_path() / ("mg-sprites-vector-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "art" / "t");
    { std::ofstream(data / "art" / "t" / "a.svg") << "<svg/>"; }
    const auto oldData = Files::DataPath();
    Files::SetDataPath(data);

    std::vector<std::tuple<std::string, int, int>> calls;
    // Stands in for the rasteriser: it notes each request and returns a plain picture of exactly
    // the size asked for, so the widths checked below are the sizes Sprites chose.
    Sprites::SetVectorLoader([&](const std::filesystem::path& p, int w, int h) -> std::optional<Picture> {
        calls.emplace_back(p.filename().string(), w, h);
        Picture pic;
        pic.width = w;
        pic.height = h;
        pic.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
        return pic;
    });
    Sprites::SetVectorFolder("vt_", "art/t");
    // The fallback is 1 x 1, a size no vector request has, so it can be told apart from a
    // rasterised picture.
    Sprites::SetDrawer("vt_", [](const std::string&) -> std::optional<Picture> {
        Picture p;
        p.width = p.height = 1;
        p.rgba.assign(4, 9);
        return p;
    });

    const auto base = Sprites::Get("vt_a");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->width, Sprites::kVectorBaseSize);
    EXPECT_EQ(base->vectorName, "vt_a");
    EXPECT_EQ(Sprites::VectorPath("vt_a"), data / "art" / "t" / "a.svg");
    EXPECT_FALSE(Sprites::VectorPath("other_a").has_value());

    const auto small = Sprites::GetSized("vt_a", 50, 50);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 64);
    // The same pointer and not just an equal picture: 60 x 58 falls into the class of 64 that the
    // 50 x 50 request filled.
    EXPECT_EQ(Sprites::GetSized("vt_a", 60, 58), small) << "one size class, rasterised once";
    EXPECT_EQ(Sprites::GetSized("vt_a", 100000, 100000)->width, Sprites::kMaxVectorSize);
    // A tall picture past the largest raster keeps its shape (1040 x 1880 on a big screen).
    const auto tall = Sprites::GetSized("vt_a", 2080, 3760);
    EXPECT_EQ(tall->height, Sprites::kMaxVectorSize);
    // The width shrinks by the same factor as the height, about 0.55 of it, and is then rounded to
    // a size class.
    EXPECT_EQ(tall->width, Sprites::VectorSizeClass(2080 * Sprites::kMaxVectorSize / 3760));
    Sprites::Get("vt_a");
    // The four are the base size, the class of 64, the largest square and the tall picture. The
    // repeated requests came from the cache.
    EXPECT_EQ(calls.size(), 4u);

    // A missing file: the drawing, and no vector name so renderers do not ask again.
    const auto drawn = Sprites::Get("vt_missing");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->width, 1);
    EXPECT_TRUE(drawn->vectorName.empty());
    // A sized request for a name without a file gives the very same drawn picture, whatever size
    // is asked.
    EXPECT_EQ(Sprites::GetSized("vt_missing", 50, 50), drawn);
    EXPECT_EQ(Sprites::GetSized("../a", 50, 50), nullptr);

    // Sizes are rounded up to a class, never below 16 and never above 1024: 17 becomes 32, 257
    // becomes 320 and 5000 becomes 1024.
    for (const auto& [px, cls] : std::vector<std::pair<int, int>>{{-5, 16}, {1, 16}, {16, 16}, {17, 32}, {256, 256}, {257, 320}, {5000, 1024}})
        EXPECT_EQ(Sprites::VectorSizeClass(px), cls) << px;

    Sprites::SetDrawer("vt_", nullptr);
    Sprites::SetVectorFolder("vt_", "");
    // The loader refers to this test's local list of calls, so it must be removed before the test
    // returns.
    Sprites::SetVectorLoader(nullptr);
    Files::SetDataPath(oldData);
    std::filesystem::remove_all(data);
}

// Asking whether a vector picture exists reads no file and rasterises nothing.
TEST(SpritesTest, ExistsDoesNotRasterise) {
    const auto data = std::filesystem::temp_directory_path() / ("mg-sprites-exists-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "art");
    { std::ofstream(data / "art" / "b.svg") << "<svg/>"; }
    const auto oldData = Files::DataPath();
    Files::SetDataPath(data);
    int calls = 0;
    // Would report failure if called; the count is what matters, as Exists must answer without
    // reaching it.
    Sprites::SetVectorLoader([&](const std::filesystem::path&, int, int) -> std::optional<Picture> {
        ++calls;
        return std::nullopt;
    });
    Sprites::SetVectorFolder("ex_", "art");
    EXPECT_TRUE(Sprites::Exists("ex_b"));
    EXPECT_FALSE(Sprites::Exists("ex_none"));
    EXPECT_FALSE(Sprites::Exists("../ex_b"));
    // This sprite has no file in the folder made here, so Exists covers more than vector pictures.
    EXPECT_TRUE(Sprites::Exists("panel"));
    EXPECT_EQ(calls, 0);
    Sprites::SetVectorFolder("ex_", "");
    Sprites::SetVectorLoader(nullptr);
    Files::SetDataPath(oldData);
    std::filesystem::remove_all(data);
}
