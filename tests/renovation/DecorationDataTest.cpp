// Furniture states: the configuration, unlock, the skin rules, the announcements, the settings keys
// and the two trips into the room.
#include "RoomFixture.h"

#include "engine/Settings.h"
#include "foundation/SaveFiles.h"
#include "foundation/SceneController.h"

namespace roomscreen {
namespace {

using Decor = RoomFixture;

// Six pieces are configured and the fixture has already loaded them, so the second LoadData below
// runs over existing states and must leave them as they are.
TEST_F(Decor, LoadCreatesOneStatePerConfiguredPieceAndKeepsSavedOnes) {
    EXPECT_EQ(data().decorationStates.size(), 6u);
    EXPECT_EQ(decorations->GetDecorationState(112)->skins, (std::vector<int>{0, 0, -1, -1}));
    // A saved state keeps its length and entries; nothing is added twice.
    data().decorationStates.front().skins = {0, 1};
    decorations->LoadData();
    EXPECT_EQ(data().decorationStates.size(), 6u);
    // The saved row has two entries against four configured prices and is not extended to match.
    EXPECT_EQ(data().decorationStates.front().skins, (std::vector<int>{0, 1}));
    EXPECT_EQ(decorations->GetDecorationData(112)->skinPrices, (std::vector<int>{0, 0, 300, 600}));
    // Callers therefore get a usable record even for a wrong id, and have to compare the id
    // themselves if the difference matters.
    EXPECT_EQ(decorations->GetDecorationData(999)->id, 101);  // an unknown id falls back to the first
}

TEST_F(Decor, UnlockResetsFromThePricesAndLongerRowsGetOwnedExtras) {
    auto* s = decorations->GetDecorationState(113);
    s->skins = {0, 1, 0, 1, -1};  // saved longer than the three configured prices
    decorations->UnlockDecoration(113);
    // The old entries are discarded. The first three follow the prices, where 0 gives 0 and a real
    // price gives -1; the two entries beyond the prices become 0, owned. The row keeps its length
    // of five.
    EXPECT_EQ(s->skins, (std::vector<int>{0, 0, -1, 0, 0}));
    decorations->UnlockDecoration(777);  // no state: nothing happens
    EXPECT_EQ(data().decorationStates.size(), 6u);
}

TEST_F(Decor, ApplyingAnnouncesSavesAndWritesTheKeysOnce) {
    auto& settings = engine::Settings::Instance();
    decorations->SetDecorationSkin(112, 1, true);
    // The message carries the piece, the skin, the appear flag and the task flag, in that order.
    // Here the third argument of the call comes out as true in both flags.
    ASSERT_EQ(skinMessages.size(), 1u);
    EXPECT_EQ(skinMessages[0].Get<int>(0), 112);
    EXPECT_EQ(skinMessages[0].Get<int>(1), 1);
    EXPECT_TRUE(skinMessages[0].Get<bool>(2));
    EXPECT_TRUE(skinMessages[0].Get<bool>(3));
    EXPECT_TRUE(dc->shouldPostData);
    EXPECT_TRUE(std::filesystem::exists(dir / SaveFiles::kMainFile));
    EXPECT_TRUE(settings.HasKey("first_decor112"));
    // The key joins the piece id and the skin without a separator: 112 and 1 give redecor1121.
    EXPECT_EQ(settings.GetInt("redecor1121", -1), 1);
    settings.DeleteKey("redecor1121");
    settings.SetInt("redecor1121", 1);
    decorations->SetDecorationSkin(112, 1, false);  // again: announced and saved, the key already holds 1
    EXPECT_EQ(skinMessages.size(), 2u);
    // Applying the skin that is already applied keeps it applied; it does not toggle.
    EXPECT_EQ(decorations->GetDecorationState(112)->GetSkin(), 1);
    decorations->SetDecorationSkin(555, 1, false);  // no such piece: nothing is sent
    EXPECT_EQ(skinMessages.size(), 2u);
}

TEST_F(Decor, AnOutOfRangeSkinLeavesTheStateAndIsLogged) {
    engine::LogCapture log;
    auto* s = decorations->GetDecorationState(112);
    s->SetSkin(1);
    decorations->SetDecorationSkin(112, 9, false);
    // Skin 9 is outside the four entries, so skin 1 has to stay applied instead of being cleared
    // before the refusal.
    EXPECT_EQ(s->skins, (std::vector<int>{0, 1, -1, -1}));
    EXPECT_TRUE(log.Contains("has no skin 9"));
}

TEST(FurnitureIdTest, PartsAreNumbersOrNone) {
    using V = std::vector<std::optional<int>>;
    EXPECT_EQ(DecorationDataController::SplitFurnitureId("1_112_1"), (V{1, 112, 1}));
    EXPECT_EQ(DecorationDataController::SplitFurnitureId("1_112"), (V{1, 112}));
    // A part that is no number keeps its place as an empty optional, so the parts after it would
    // not move up. Empty text has no parts at all, rather than one empty part.
    EXPECT_EQ(DecorationDataController::SplitFurnitureId("1_x1"), (V{1, std::nullopt}));
    EXPECT_EQ(DecorationDataController::SplitFurnitureId(""), V{});
}

// Adds a scene controller to the room fixture so that a test can play the scene change by hand: it
// writes currentScene and sends the completion message itself, and the code under test only
// watches.
struct TaskTrip : RoomFixture {
    SceneController* scenes = nullptr;
    void SetUp() override {
        RoomFixture::SetUp();
        auto* holder = engine::GameObject::Create("Scenes");
        holder->SetActive(false);
        scenes = holder->AddComponent<SceneController>();
        holder->SetActive(true);
        // Activation may have started routines of the controller's own; stopping them leaves the
        // tests as the ones that move the scene.
        scenes->StopAllRoutines();
        scenes->isLoading = true;  // a change "is running": requests are dropped, the test moves the scene
    }
    GameTask Task() { return *dc->GetGameTaskData("0_4_1"); }
    // The blocker is a root object and may sit in any loaded scene, so each scene is searched.
    bool Blocked() {
        for (auto* s : eng->scenes())
            if (s->FindRoot("BlockCanvas")) return true;
        return false;
    }
};

// The order belongs to piece 112. The message with skin -1 looks at the piece and changes no skin.
// At 0.4 s the half second is not over, so the blocker is up and the panel closed; at 0.7 s the
// panel is open, and by 0.8 s the blocker has gone.
TEST_F(TaskTrip, InTheRoomItFocusesWaitsHalfASecondThenOpensThePanel) {
    scenes->currentScene = "Decoration";
    decorations->ShowTaskDetail(Task());
    ASSERT_EQ(skinMessages.size(), 1u);
    EXPECT_EQ(skinMessages[0].Get<int>(0), 112);
    EXPECT_EQ(skinMessages[0].Get<int>(1), -1);
    Frames(0.4);
    EXPECT_FALSE(panels->Has("task:0_4_1"));
    EXPECT_TRUE(Blocked());
    Frames(0.3);
    EXPECT_TRUE(panels->Has("task:0_4_1"));
    Frames(0.1);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(decorations->isCompletingTask);
}

// There are two separate waits: the focus message needs the room to be the current scene, and the
// panel also needs OnLoadingCompleted. A full second in the room without that message opens
// nothing.
TEST_F(TaskTrip, FromTheBoardItWaitsForTheChangeToFinish) {
    scenes->currentScene = "Merge";
    decorations->ShowTaskDetail(Task());
    Frames(1.0);
    EXPECT_TRUE(skinMessages.empty());
    scenes->currentScene = "Decoration";
    Frames(1.0);
    EXPECT_EQ(skinMessages.size(), 1u);
    EXPECT_FALSE(panels->Has("task:0_4_1"));  // the change has not announced its end
    Send(Message(QelMessageType::OnLoadingCompleted));
    Frames(0.3);
    EXPECT_TRUE(panels->Has("task:0_4_1"));
    EXPECT_FALSE(Blocked());
}

TEST_F(TaskTrip, GivesUpAfterTenSecondsAndNeverLeavesTheBlocker) {
    scenes->currentScene = "Merge";
    decorations->ShowTaskDetail(Task());
    // The room never becomes current, so the first wait runs out. isCompletingTask has to be reset
    // as well, not just the panel left closed.
    Frames(10.5);
    EXPECT_FALSE(panels->Has("task:0_4_1"));
    EXPECT_FALSE(decorations->isCompletingTask);
    // Arrived, but the change never ends.
    scenes->currentScene = "Merge";
    decorations->ShowTaskDetail(Task());
    scenes->currentScene = "Decoration";
    Frames(2);
    EXPECT_TRUE(Blocked());
    // The arrival wait ended at once, so this is the second wait running out: the blocker still
    // stands after 2 s and is gone by 12 s, with no panel opened.
    Frames(10);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(panels->Has("task:0_4_1"));
}

TEST_F(TaskTrip, FocusTaskLooksAtTheCurrentLevelsFurniture) {
    scenes->currentScene = "Decoration";
    data().Level = 5;
    decorations->FocusTask(Task());  // the task itself is not consulted
    ASSERT_EQ(skinMessages.size(), 1u);
    // The task passed in belongs to piece 112, but level 5 points to 113, and that is the one
    // looked at.
    EXPECT_EQ(skinMessages[0].Get<int>(0), 113);
    EXPECT_EQ(decorations->GetActiveRestaurant(), 0);
    data().Level = 91;
    // The active restaurant is derived from the level too: 0 at level 5 and 2 at level 91.
    EXPECT_EQ(decorations->GetActiveRestaurant(), 2);
}

}  // namespace
}  // namespace roomscreen
