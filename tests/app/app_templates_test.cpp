/*
 * Checks that the shipped templates build with the app's registered components, and that command
 * line parsing accepts file names and image sizes and explains what it rejects.
 */
#include "app/DemoScreen.h"
#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/Templates.h"

#include <gtest/gtest.h>

// Every template the game ships must build: no unknown component, field or child name.
TEST(AllTemplatesTest, EveryTemplateInTheDataFolderInstantiates) {
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    // Must run before the checks, as templates refer to components by their registered names.
    RegisterAppComponents();
    const auto names = engine::Templates::List();
    // With no names the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        const auto error = engine::Templates::Check(name);
        EXPECT_FALSE(error.has_value()) << *error;
    }
    EXPECT_TRUE(eng.activeScene().roots().empty()) << "checking leaves nothing behind";
}

TEST(OptionsTest, ShotAndScriptTakeFileNames) {
    std::string error;
    auto o = Options::Parse({"--headless", "--data-dir", "d", "--script", "s.txt", "--shot", "o.png", "--frames", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->script, "s.txt");
    EXPECT_EQ(o->shot, "o.png");
    EXPECT_EQ(o->frames, 3);
    EXPECT_FALSE(Options::Parse({"--shot"}, error));
    EXPECT_EQ(error, "--shot needs a value");
}

TEST(OptionsTest, SizeTakesWidthByHeightWithinBounds) {
    std::string error;
    auto o = Options::Parse({"--headless", "--size", "1080x1920"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);
    EXPECT_EQ(Options::Parse({"--headless"}, error)->width, 540);
    // Covers a missing side, a side under 64 (50), one over 4096 (5000), a negative side, a third
    // part, letters and an empty value.
    for (const char* bad : {"1080", "x1920", "1080x", "50x960", "540x5000", "-540x960", "540x960x2", "axb", ""}) {
        EXPECT_FALSE(Options::Parse({"--size", bad}, error)) << bad;
        EXPECT_EQ(error, "--size needs WxH with each side 64 to 4096") << bad;
    }
}
