#include "engine/Sprites.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SpritesTest, NamesAreKeysNeverPaths) {
    for (const char* bad : {"", "../etc/passwd", "a/b", "icon_1_1_1/..", "x y", "..", "a\\b"}) {
        EXPECT_FALSE(Sprites::IsValidName(bad)) << bad;
        EXPECT_EQ(Sprites::Get(bad), nullptr) << bad;
    }
    EXPECT_EQ(Sprites::Get("no_such_sprite"), nullptr);
    const auto panel = Sprites::Get("panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->Sliced());
    EXPECT_EQ(Sprites::Get("icon_not_an_id"), nullptr);
}

TEST(SpritesTest, DrawersTakeTheNamesUnderTheirPrefix) {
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
    EXPECT_EQ(Sprites::Get("tst_long_a")->width, 3) << "the longest prefix wins";
    EXPECT_EQ(Sprites::Get("tst_none"), nullptr);
    Sprites::SetDrawer("tst_", nullptr);
    EXPECT_EQ(Sprites::Get("tst_a"), nullptr) << "removing a drawer forgets its cached pictures";
    Sprites::SetDrawer("tst_long_", nullptr);
}
