/*
 * Plays the clear-data prompt from its template through both buttons, and checks the fallback
 * values of the native key-value store.
 */
#include "../engine/TestEngine.h"

#include "engine/Animator.h"
#include "engine/Templates.h"
#include "foundation/ClearAllDataController.h"
#include "foundation/NativeKeyValueStore.h"
#include "foundation/SceneController.h"

using enginetest::EngineFixture;

TEST_F(EngineFixture, ClearDataPromptAppearsAndNoClosesIt) {
    engine::Templates::RegisterEngineTypes();
    game::RegisterSceneComponents();
    engine::GameObject* prompt = engine::Templates::InstantiateOrThrow("ClearAllDataPrompt");
    // Turns false once the object is destroyed, which the raw pointer could not show.
    engine::Handle<engine::GameObject> handle(prompt);
    eng->Step(0.016);
    auto* animator = prompt->GetComponent<engine::Animator>();
    EXPECT_EQ(animator->currentClip(), "Appear");
    auto* controller = prompt->GetComponent<game::ClearAllDataController>();
    controller->OnClickYes();
    eng->StepFor(1, 0.05);
    EXPECT_TRUE(handle);  // Yes does nothing
    controller->OnClickNo();
    EXPECT_EQ(animator->currentClip(), "Disappear");
    // The prompt outlives the click so that its closing clip can play: still there after 0.3
    // seconds, gone by 0.5.
    eng->StepFor(0.3, 0.05);
    EXPECT_TRUE(handle);
    eng->StepFor(0.2, 0.05);
    EXPECT_FALSE(handle);
}

TEST(NativeKeyValueStore, GivesTheDefaults) {
    EXPECT_EQ(Bq::Utils::NativeKeyValueStore::GetString("k", "d"), "d");
    EXPECT_EQ(Bq::Utils::NativeKeyValueStore::GetInt("k", 7), 7);
}
