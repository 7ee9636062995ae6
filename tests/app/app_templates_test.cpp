#include "app/DemoScreen.h"
#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/Templates.h"

#include <gtest/gtest.h>

// Every template the game ships must build: no unknown component, field or child name.
TEST(AllTemplatesTest, EveryTemplateInTheDataFolderInstantiates) {
    engine::Engine eng(std::make_unique<engine::FakeClock>());
    RegisterAppComponents();
    const auto names = engine::Templates::List();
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
