/*
 * Registers a scene under a name with a callback that builds it, loads it beside the active one,
 * and unloads it again. Both operations are polled through isDone while the engine is stepped.
 */
#include "TestEngine.h"

#include "engine/SceneManager.h"

using namespace engine;
using enginetest::EngineFixture;

TEST_F(EngineFixture, ScenesLoadAdditivelyWithProgressAndUnload) {
    SceneManager::ClearRegistry();
    SceneManager::SetLoadFrames(4);
    SceneManager::Register("Merge", [](Scene&) { GameObject::Create("Board"); }, true);
    Scene& before = SceneManager::GetActiveScene();
    auto op = SceneManager::LoadSceneAsync("Merge", 100);
    std::vector<float> progress;
    while (!op->isDone) {
        eng->Step(0.016);
        progress.push_back(op->progress);
    }
    ASSERT_GE(progress.size(), 3u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_EQ(progress.back(), 1.0f);
    Scene* merge = SceneManager::GetSceneByName("Merge");
    ASSERT_NE(merge, nullptr);
    EXPECT_NE(merge->FindRoot("Board"), nullptr);
    EXPECT_EQ(&SceneManager::GetActiveScene(), &before);  // additive: the active scene stays
    EXPECT_TRUE(SceneManager::IsCatalogue("Merge"));

    // The handle is taken while the scene is loaded, because after the unload it must read as
    // empty where a plain pointer would dangle.
    Handle<GameObject> board(merge->FindRoot("Board"));
    auto unload = SceneManager::UnloadSceneAsync("Merge");
    while (!unload->isDone) eng->Step(0.016);
    EXPECT_EQ(SceneManager::GetSceneByName("Merge"), nullptr);
    EXPECT_FALSE(board);

    auto unknown = SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(unknown->isDone);
    // The registry and the frame count are static state that would otherwise carry over into later
    // tests.
    SceneManager::ClearRegistry();
    SceneManager::SetLoadFrames(3);
}
