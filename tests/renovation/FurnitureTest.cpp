// The furniture in the room: its skin object and the swaps, the bubbles, the long press, and the
// skin chooser that a piece opens.
#include "RoomFixture.h"

#include "engine/Animator.h"
#include "foundation/SaveFiles.h"
#include "renovation/FurnitureCatalog.h"
#include "renovation/RoomLinks.h"

namespace roomscreen {
namespace {

// Stands in for the room camera: it records the names it was asked to look at and lets a test move
// the view through position. Its focus time of 0.4 s is part of the delay before a skin swap, so
// the waits in these tests depend on it.
struct FakeCamera : IRoomCamera {
    engine::Vec2 position{};
    std::vector<std::string> focused;
    // The comma expression records the name first and then returns the travel time.
    float Focus(engine::GameObject& t) override { return focused.push_back(t.name), 0.4f; }
    // The prefix keeps a jump apart from a normal focus in the same list.
    void FocusImmediately(engine::GameObject& t) override { focused.push_back("now:" + t.name); }
    engine::Vec2 CameraPosition() const override { return position; }
};

struct FakeCharacter : IRoomCharacter {
    std::vector<std::string> calls;
    void Focus(engine::GameObject& t) override { calls.push_back("focus:" + t.name); }
    void OnDecorationCompleted(engine::GameObject& t, float moveTime, bool isTask) override {
        // The time is recorded in whole tenths of a second, so 0.4 appears as 4, and ":task" is
        // added only for a swap that came from a task.
        calls.push_back("done:" + t.name + ":" + std::to_string(static_cast<int>(moveTime * 10)) + (isTask ? ":task" : ""));
    }
    engine::Vec2 WorldPosition() const override { return {100, 100}; }
};

// Runs the room with the fake camera and character registered in RoomLinks. The links hold the
// addresses of this fixture's members, so TearDown clears them before the base fixture is taken
// down and the members are destroyed.
struct Furniture : RoomFixture {
    FakeCamera camera;
    FakeCharacter character;
    void SetUp() override {
        RoomFixture::SetUp();
        RoomLinks::SetCamera(&camera);
        RoomLinks::SetCharacter(&character);
    }
    void TearDown() override {
        RoomLinks::ClearCamera(&camera);
        RoomLinks::ClearCharacter(&character);
        RoomFixture::TearDown();
    }
    DecorationState& State(int id) { return *decorations->GetDecorationState(id); }
    // Sends the skin message the way the controller does: a positive skin is shown, -1 returns to
    // the saved one and 0 changes nothing.
    void Skin(int id, int skin, bool appear = false, bool task = false) {
        Send(Message(QelMessageType::OnChangeFurnitureSkin, {id, skin, appear, task}));
    }
    engine::GameObject* Bubble(int id, const char* which) { return piece(id)->gameObject().Find(which); }
    std::string BubbleClip(int id) { return Bubble(id, "TaskBubble")->GetComponent<engine::Animator>()->currentClip(); }
    // Tiles are found by skin number, and Tile and Active dereference the result, so the chooser
    // has to be filled before they are used.
    SkinElement* Tile(int skin) {
        return canvas->Find("DecorationSkinState/Bottom/Content/Skin" + std::to_string(skin))->GetComponent<SkinElement>();
    }
    bool Active(const std::string& path) { return canvas->Find(path)->activeInHierarchy(); }
};

TEST_F(Furniture, EachPieceFirstShowsItsSavedSkin) {
    State(112).SetSkin(1);
    Room();
    Frames(0.1);
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_1"}));
    // The object name is restaurant, piece and skin; with no applied skin the number is 0, and
    // that is an object of its own.
    EXPECT_EQ(SkinObjects(113), (std::vector<std::string>{"1_113_0"}));  // nothing applied: the bare spot
    EXPECT_EQ(piece(112)->skin, 1);
}

TEST_F(Furniture, APreviewSwapsQuietlyAndARestoreReturnsToTheSavedSkin) {
    State(112).SetSkin(1);
    Room();
    Frames(0.1);
    Skin(112, 2);
    EXPECT_EQ(camera.focused.back(), "TaskBubble");
    Frames(0.8);  // the camera's 0.4 s, a quarter second, and the load
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_2"}));
    EXPECT_TRUE(character.calls.empty());  // a preview: no reaction
    Skin(112, -1);
    Frames(0.8);
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_1"}));
    // The one call comes from the restore; the preview before it added none.
    EXPECT_EQ(character.calls, (std::vector<std::string>{"focus:TaskBubble"}));
    Skin(112, 0);  // skin 0 in a message changes nothing
    Frames(0.7);
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_1"}));
}

TEST_F(Furniture, AnAppliedSkinDisappearsAppearsAndTheCharacterCelebrates) {
    State(112).SetSkin(1);
    Room();
    Frames(0.1);
    // The old object is kept by pointer because activeSkin refers to the new one once the swap is
    // through.
    engine::GameObject* old = piece(112)->activeSkin.Get();
    Skin(112, 2, true, true);
    // The character is told as soon as the message arrives, before anything is swapped, and gets
    // the camera's 0.4 s as the move time.
    EXPECT_EQ(character.calls, (std::vector<std::string>{"done:TaskBubble:4:task"}));
    // The swap starts after 0.4 + 0.25 = 0.65 s, so at 0.7 s the old object has just begun to
    // disappear.
    Frames(0.7);
    EXPECT_EQ(old->GetComponent<engine::Animator>()->currentClip(), "Disappear");
    Frames(0.8);  // the old piece floats away for 0.7 s first
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_2"}));
    EXPECT_EQ(piece(112)->activeSkin.Get()->GetComponent<engine::Animator>()->currentClip(), "Appear");
}

TEST_F(Furniture, RapidPreviewsLeaveExactlyOneObjectOfTheLastSkin) {
    Room();
    Frames(0.1);
    // With only 0.02 s between requests, each one arrives while the earlier ones still wait for
    // the camera. Whatever they had started must not leave a second object behind.
    for (int s : {2, 3, 1, 3, 2, 3}) {
        Skin(112, s);
        eng->Step(0.02);
    }
    // Swaps that start in the same frame as an older one finishes.
    piece(112)->StartChangeSkin(1, true);
    piece(112)->StartChangeSkin(2, false);
    Frames(2.0);
    EXPECT_EQ(SkinObjects(112).size(), 1u);
    // The expected name is built from the piece's own skin field, so the object in the room and
    // the recorded skin have to agree.
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_" + std::to_string(piece(112)->skin)}));
}

TEST_F(Furniture, AMissingSkinObjectKeepsTheOldOneAndIsLogged) {
    engine::LogCapture log;
    Room();
    Frames(0.1);
    piece(112)->StartChangeSkin(7, true);
    Frames(1.0);
    // The old object is removed only once a new one is available; with no object for skin 7 the
    // bare spot stays visible.
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_0"}));
    EXPECT_TRUE(log.Contains("no skin object \"Assets/Prefabs/ResDeco/1_112_7.prefab\""));
    // An address exists only if restaurant, piece and extension all fit: piece 112 belongs to
    // restaurant 1, and skin objects are prefabs.
    EXPECT_FALSE(FurnitureCatalog::Exists("Assets/Prefabs/ResDeco/2_112_1.prefab"));  // wrong restaurant
    EXPECT_FALSE(FurnitureCatalog::Exists("Assets/Prefabs/ResDeco/1_112_1.png"));
    EXPECT_TRUE(FurnitureCatalog::Exists(FurnitureCatalog::SkinObjectAddress(301, 3)));
}

TEST_F(Furniture, AContentTemplateWinsAndATileMapStaysUntilItsSuccessorIsIn) {
    Room();
    Frames(0.1);
    piece(101)->StartChangeSkin(2, false);  // "ResDeco_1_101_2" is a template of the content
    Frames(0.1);
    EXPECT_EQ(SkinObjects(101), (std::vector<std::string>{"FloorTiles"}));
    piece(101)->StartChangeSkin(1, true);
    EXPECT_EQ(SkinObjects(101), (std::vector<std::string>{"FloorTiles"}));  // kept while the new one loads
    Frames(0.1);
    // For a moment both objects are in the room. The tiles go only after the new floor is there,
    // so the floor is not left empty between the two.
    EXPECT_EQ(SkinObjects(101), (std::vector<std::string>{"1_101_1", "FloorTiles"}));
    Frames(1.0);
    EXPECT_EQ(SkinObjects(101), (std::vector<std::string>{"1_101_1"}));
}

TEST_F(Furniture, TaskBubbleFollowsTheLevelsOrders) {
    data().Level = 5;  // the level of piece 113
    // Two of the level's orders are done and 0_5_3 is still open, which gives icon state 1;
    // finishing it gives state 2 below.
    DoneTasks({"0_5_1", "0_5_2"});
    Room();
    Frames(0.1);
    EXPECT_TRUE(Bubble(113, "TaskBubble")->activeSelf());
    EXPECT_FALSE(Bubble(112, "TaskBubble")->activeSelf());
    EXPECT_EQ(piece(113)->taskIconState, 1);
    EXPECT_EQ(BubbleClip(113), "RandomDelay");  // it was hidden before
    Send(Message(QelMessageType::ShowTaskPopUp));
    Frames(0.1);
    // The bubble was already visible this time, so it goes straight to Idle without the random
    // delay of a first showing.
    EXPECT_EQ(BubbleClip(113), "Idle");
    DoneTasks({"0_5_3"});
    Send(Message(QelMessageType::ShowTaskPopUp));
    Frames(0.1);
    EXPECT_EQ(piece(113)->taskIconState, 2);
    EXPECT_EQ(BubbleClip(113), "TaskComplete");
    Send(Message(QelMessageType::HideTaskPopUp));
    EXPECT_FALSE(Bubble(113, "TaskBubble")->activeSelf());
    // Piece 113 belongs to level 5, so at another level a refresh has to leave its bubble hidden.
    data().Level = 169;
    Send(Message(QelMessageType::ShowTaskPopUp));
    Frames(0.1);
    EXPECT_FALSE(Bubble(113, "TaskBubble")->activeSelf());
}

TEST_F(Furniture, TheCloudedPieceShowsNoBubbleUntilItsCloudIsGone) {
    data().Level = 3;  // the level of piece 114
    Room();
    Frames(0.1);
    // The icon state is worked out even under the cloud; only the display is held back. The
    // tutorial entry added below lifts that at the next refresh.
    EXPECT_EQ(piece(114)->taskIconState, 1);
    EXPECT_FALSE(Bubble(114, "TaskBubble")->activeSelf());
    data().Tutorials.push_back("CompleteCloudTUT2");
    Send(Message(QelMessageType::ShowTaskPopUp));
    Frames(0.1);
    EXPECT_TRUE(Bubble(114, "TaskBubble")->activeSelf());
}

TEST_F(Furniture, DecorationBubbleCountsOwnedSkinsAndLightsWhenOneIsAffordable) {
    // Entry 0 is the bare spot and is not counted. Of the other three, skins 1 and 3 are owned and
    // 2 is locked, hence "2/3".
    State(112).skins = {0, 1, -1, 0};
    Room();
    Frames(0.1);
    // The locked skin 2 costs 300, so 300 coins light the badge and the 299 further down do not.
    dc->SetGold(300);
    machine->ChangeState("MenuDecorationState");
    auto* bubble = Bubble(112, "DecorationBubble");
    EXPECT_TRUE(bubble->activeSelf());
    EXPECT_EQ(bubble->Find("Label")->GetComponent<engine::ui::Text>()->text, "2/3");
    EXPECT_TRUE(bubble->Find("Badge")->activeSelf());
    EXPECT_FALSE(Bubble(113, "DecorationBubble")->activeSelf());  // bare pieces show none
    machine->ChangeState("MainMenuState");
    EXPECT_FALSE(bubble->activeSelf());
    dc->SetGold(299);
    machine->ChangeState("MenuDecorationState");
    EXPECT_FALSE(bubble->Find("Badge")->activeSelf());
    // A locked skin with no configured price is never affordable.
    machine->ChangeState("MainMenuState");
    // Five entries stand against four prices. Skin 4 is locked and has no price, so no amount of
    // gold lights the badge, yet it still counts in the total: "3/4".
    State(112).skins = {0, 1, 0, 0, -1};
    dc->SetGold(100000);
    machine->ChangeState("MenuDecorationState");
    EXPECT_FALSE(bubble->Find("Badge")->activeSelf());
    EXPECT_EQ(bubble->Find("Label")->GetComponent<engine::ui::Text>()->text, "3/4");
}

TEST_F(Furniture, ALongPressOpensTheChooserOnlyWhenHeldStill) {
    State(112).SetSkin(1);
    Room();
    Frames(0.7);  // past the least gap between presses
    auto* item = piece(112);
    item->OnSelect({300, 600});
    Frames(0.7);
    EXPECT_TRUE(item->activeFingerHold);
    // Letting go at 0.7 s cancels the hold, so waiting on does not complete the press later.
    item->OnDeselected({300, 600});  // released before 1.5 s
    EXPECT_FALSE(item->activeFingerHold);
    Frames(0.6);
    EXPECT_EQ(machine->current(), "MainMenuState");
    item->OnSelect({300, 600});
    Frames(0.5);
    // A hold that moves the view is a drag. Two seconds pass in all, more than a long press needs,
    // and the chooser stays closed.
    camera.position = {1.5f, 0};  // the view was dragged
    Frames(1.5);
    EXPECT_EQ(machine->current(), "MainMenuState");
    item->OnDeselected({300, 600});
    // The view is put back and the gap between presses waited out, so the last press differs from
    // the failed one only in being still.
    camera.position = {};
    Frames(0.6);
    item->OnSelect({300, 600});
    Frames(1.6);
    EXPECT_EQ(machine->current(), "DecorationSkinState");
    EXPECT_EQ(chooser()->furnitureId, 112);
    EXPECT_TRUE(item->isFocus);
    EXPECT_TRUE(item->activeSkin.Get()->GetComponent<engine::Animator>()->GetBool("isFocus"));
}

TEST_F(Furniture, ChooserOpensWithTheAppliedSkinPreviewed) {
    State(113).SetSkin(1);
    Room();
    Frames(0.1);
    Send(Message(QelMessageType::ActiveSelectSkin, {113}));
    Frames(0.1);
    ASSERT_EQ(machine->current(), "DecorationSkinState");
    // The row has three entries but entry 0, the bare spot, gets no tile, which leaves skins 1 and
    // 2.
    EXPECT_EQ(canvas->Find("DecorationSkinState/Bottom/Content")->children().size(), 2u);
    EXPECT_TRUE(Active("DecorationSkinState/Bottom/Content/Skin1/Focus"));
    EXPECT_FALSE(Active("DecorationSkinState/Bottom/Content/Skin2/Focus"));
    EXPECT_TRUE(Active("DecorationSkinState/Bottom/Content/Skin2/Lock"));
    EXPECT_TRUE(Active("DecorationSkinState/Bottom/ApplyButton"));
    EXPECT_EQ(Tile(2)->txtCost.Get()->text, "300");
    EXPECT_TRUE(Tile(2)->skinIcon.Get()->grey);
    // The applied skin's tile sent the preview.
    EXPECT_EQ(skinMessages.back().Get<int>(1), 1);
}

TEST_F(Furniture, BuyingWithEnoughCoinsUnlocksPreviewsAndApplyingSaves) {
    State(113).SetSkin(1);
    Room();
    Frames(0.1);
    Send(Message(QelMessageType::ActiveSelectSkin, {113}));
    Frames(0.1);
    // The price of skin 2 is exactly 300, so the purchase passes at equality and leaves 0 coins.
    dc->SetGold(300);
    Tile(2)->OnBtnBuySkinClick();
    EXPECT_EQ(dc->Gold(), 0);
    // Buying only unlocks: skin 2 goes from -1 to 0 while skin 1 stays applied. The 1 moves when
    // the apply button is pressed.
    EXPECT_EQ(State(113).skins, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(skinMessages.back().Get<int>(1), 2);
    EXPECT_TRUE(panels->Has("mission9+1"));
    EXPECT_FALSE(Active("DecorationSkinState/Bottom/Content/Skin2/Lock"));
    EXPECT_TRUE(Active("DecorationSkinState/Bottom/ApplyButton"));
    EXPECT_FALSE(std::filesystem::exists(dir / SaveFiles::kMainFile));  // not saved until the apply
    chooser()->OnClickApplyBtn();
    EXPECT_EQ(State(113).skins, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(machine->current(), "MainMenuState");
    // Reading the file back shows that the coins spent and the new skin reached it together. Piece
    // 113 is the third state in the list, hence index 2.
    const auto saved = GameData::FromJsonText(*SaveFiles::Read(dir / SaveFiles::kMainFile));
    EXPECT_EQ(saved.decorationStates.at(2).skins, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(saved.collectibles, data().collectibles);
    EXPECT_TRUE(data().Tutorials.end() != std::find(data().Tutorials.begin(), data().Tutorials.end(), "ShowRateUsTemplate"));
    Frames(1.5);
    EXPECT_EQ(SkinObjects(113), (std::vector<std::string>{"1_113_2"}));
}

TEST_F(Furniture, TooFewCoinsOpenTheCoinShopAndTakeNothing) {
    data().Level = 8;  // the top bar opens the shop above level 4
    Room();
    Frames(0.1);
    Send(Message(QelMessageType::ActiveSelectSkin, {113}));
    Frames(0.1);
    // One coin short of the price of 300: neither the coins nor the row may change.
    dc->SetGold(299);
    panels->shopOpen = true;
    Tile(2)->OnBtnBuySkinClick();
    EXPECT_EQ(dc->Gold(), 299);
    EXPECT_EQ(State(113).skins, (std::vector<int>{0, 0, -1}));
    EXPECT_TRUE(panels->Has("shop:CoinShop"));
    EXPECT_TRUE(panels->Has("clearShopAction"));
    // With both flags set, a second purchase that cannot be paid brings up the starter offer.
    panels->hub = panels->starterActive = true;
    Tile(2)->OnBtnBuySkinClick();
    EXPECT_TRUE(panels->Has("starter"));
}

TEST_F(Furniture, ClosingRestoresTheSavedSkinAndReturnsToDecorationMode) {
    State(112).SetSkin(1);
    Room();
    Frames(0.1);
    // The chooser remembers the mode it was opened from: closing leads back here, while a chooser
    // opened from the main menu returns to the main menu.
    machine->ChangeState("MenuDecorationState");
    Frames(0.3);
    piece(112)->OnClickRenovateBtn();
    EXPECT_EQ(machine->current(), "DecorationSkinState");
    Frames(0.1);
    // A locked skin can be previewed in the room, though not applied.
    Tile(2)->OnClick();
    Frames(0.7);
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_2"}));
    EXPECT_FALSE(Active("DecorationSkinState/Bottom/ApplyButton"));  // locked: only its buy button sells it
    chooser()->OnClickCloseBtn();
    // Closing sends -1, so the piece takes its skin from the saved state, which the preview left
    // untouched.
    EXPECT_EQ(skinMessages.back().Get<int>(1), -1);
    EXPECT_EQ(machine->current(), "MenuDecorationState");
    Frames(0.8);
    EXPECT_TRUE(canvas->Find("DecorationSkinState/Bottom/Content")->children().empty());
    EXPECT_EQ(SkinObjects(112), (std::vector<std::string>{"1_112_1"}));
    EXPECT_FALSE(piece(112)->isFocus);
}

TEST_F(Furniture, AtLevelSevenBothApplyAndCloseRevealTheFourthCloud) {
    data().Level = 7;
    State(112).SetSkin(1);
    Room();
    Frames(0.1);
    // Tells whether the cloud overlay appeared and removes it, so that each call sees only what
    // happened since the one before. After the removal the pointer is compared with null and not
    // dereferenced.
    auto revealed = [this] {
        engine::GameObject* cloud = Overlay("Cloud4TUT");
        if (cloud) engine::Engine::Get().Destroy(cloud);
        Frames(0.05);
        return cloud != nullptr;
    };
    piece(112)->OnClickRenovateBtn();
    chooser()->OnClickCloseBtn();
    EXPECT_TRUE(revealed());
    // The chooser needs a moment to close before the piece can open it again.
    Frames(0.3);
    piece(112)->OnClickRenovateBtn();
    chooser()->OnClickApplyBtn();
    EXPECT_TRUE(revealed());
    // Once this entry is in the list, closing at the same level no longer brings the cloud.
    data().Tutorials.push_back("CompleteCloudTUT3");
    piece(112)->OnClickRenovateBtn();
    Frames(0.3);
    chooser()->OnClickCloseBtn();
    EXPECT_FALSE(revealed());
}

TEST_F(Furniture, ChooserBottomFollowsTheBanner) {
    Room();
    machine->ChangeState("DecorationSkinState");
    auto* bottom = canvas->Find("DecorationSkinState/Bottom");
    EXPECT_EQ(bottom->transform.anchoredPosition.y, 185);
    Send(Message(QelMessageType::OnBannerStateChange, {true}));
    // The banner message alone lifts the bottom bar, from 185 to 320, without the chooser being
    // reopened.
    EXPECT_EQ(bottom->transform.anchoredPosition.y, 320);
}

}  // namespace
}  // namespace roomscreen
