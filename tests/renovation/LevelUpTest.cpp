// Arriving in the room after a level's last order: the level-up, its rewards, the level's furniture,
// the level-92 gift, and the popup chain that follows.
#include "RoomFixture.h"

#include "progression/RewardPanelController.h"

#include "engine/Settings.h"
#include "foundation/SaveFiles.h"
#include "foundation/ToolHelper.h"

namespace roomscreen {
namespace {

struct LevelUp : RoomFixture {
    void Arrive() {
        Send(Message(QelMessageType::OnLoadingCompleted));
        Frames(0.5);
    }
    GameData OnDisk() { return GameData::FromJsonText(*SaveFiles::Read(dir / SaveFiles::kMainFile)); }
};

TEST_F(LevelUp, FiveToSixCreditsUnlocksAppliesOpensTheChooserAndSaves) {
    data().Level = 5;
    DoneTasks({"0_5_1", "0_5_2", "0_5_3"});
    Room();
    const int coins = dc->Gold(), gems = dc->Gem();
    Arrive();
    EXPECT_EQ(dc->Level(), 6);
    EXPECT_EQ(dc->Gold(), coins + 2 * 8);  // "204_4_3" twice: level 3 of the coin table
    EXPECT_EQ(dc->Gem(), gems + 1);
    ASSERT_FALSE(data().ListItemInQueue.empty());
    EXPECT_EQ(data().ListItemInQueue.back().ID, "23_6_1");
    EXPECT_EQ(CoinsEarned(8), 2);
    EXPECT_EQ(decorations->GetDecorationState(113)->skins, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(machine->current(), "DecorationSkinState");  // three entries: the chooser opens
    EXPECT_TRUE(chooser()->callBackWhenClose);
    EXPECT_EQ(OnDisk().Level, 6);
    EXPECT_EQ(ToJsonText(OnDisk().decorationStates.at(3)), ToJsonText(data().decorationStates.at(3)));
    EXPECT_FALSE(dc->shouldPostData);  // the level-up's own save withdraws the skin save's upload
    // The chain: event checks and the free-gift check, no shop, no starter pack.
    EXPECT_TRUE(panels->Has("checkEvent"));
    EXPECT_TRUE(panels->Has("eventPopups0"));
    EXPECT_FALSE(panels->Has("shop:ItemsShop"));
    EXPECT_FALSE(panels->Has("starterCheck"));
    // A second arrival raises nothing: level 6's order is open.
    Arrive();
    EXPECT_EQ(dc->Level(), 6);
    EXPECT_EQ(CoinsEarned(8), 2);
}

TEST_F(LevelUp, DoubledRewardsAreCreditedTwiceAndTheMultiplierReturnsToOne) {
    data().Level = 5;
    DoneTasks({"0_5_1", "0_5_2", "0_5_3"});
    dc->x2Rewards = 2;
    Room();
    const int coins = dc->Gold();
    Arrive();
    EXPECT_EQ(dc->Gold(), coins + 4 * 8);
    EXPECT_EQ(dc->x2Rewards, 1);
    EXPECT_EQ(std::count_if(data().ListItemInQueue.begin(), data().ListItemInQueue.end(),
                            [](const IngameItemData& i) { return i.ID == "23_6_1"; }),
              2);
}

TEST_F(LevelUp, AnOpenOrderRaisesNothing) {
    data().Level = 5;
    DoneTasks({"0_5_1", "0_5_2"});
    Room();
    Arrive();
    EXPECT_EQ(dc->Level(), 5);
    EXPECT_EQ(machine->current(), "MainMenuState");
}

TEST_F(LevelUp, BadRewardKeysAreSkippedAndATwoSkinPieceOpensNoChooser) {
    engine::LogCapture log;
    data().Level = 3;
    DoneTasks({"0_3_1"});
    Room();
    const int coins = dc->Gold(), gems = dc->Gem();
    Arrive();
    EXPECT_EQ(dc->Level(), 4);
    EXPECT_EQ(dc->Gold(), coins + 1);  // only "204_4_1"
    EXPECT_EQ(dc->Gem(), gems);        // "206_4_9" is beyond the gem table
    EXPECT_TRUE(data().ListItemInQueue.empty());  // "Coin" and "204_4" are not item ids
    EXPECT_TRUE(log.Contains("\"Coin\" is not an item id"));
    EXPECT_TRUE(log.Contains("\"206_4_9\" has no amount"));
    EXPECT_EQ(decorations->GetDecorationState(114)->GetSkin(), 1);
    EXPECT_EQ(machine->current(), "MainMenuState");
    EXPECT_EQ(engine::Settings::Instance().GetInt("should_open_starter", 0), 1);  // reached level 4
}

TEST_F(LevelUp, LevelNinetyTwoGrantsTheGiftOnceInFrontOfTheQueue) {
    data().Level = 91;
    DoneTasks({"0_91_1"});
    IngameItemData waiting;
    waiting.ID = "1_1_1";
    data().ListItemInQueue.push_back(waiting);
    Room();
    Arrive();
    EXPECT_EQ(dc->Level(), 92);
    ASSERT_EQ(data().ListItemInQueue.size(), 2u);
    EXPECT_EQ(data().ListItemInQueue.front().ID, "901_10_1");
    auto* popup = engine::FindObjectOfType<RewardPanelController>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->pack.Items, (std::vector<KeyValue>{{"901_10_1", "1"}}));
    engine::Engine::Get().Destroy(&popup->gameObject());
    Arrive();
    EXPECT_EQ(engine::FindObjectOfType<RewardPanelController>(), nullptr);
    EXPECT_EQ(data().ListItemInQueue.size(), 2u);
}

TEST_F(LevelUp, WorkThatResumesAfterTheRoomHasGoneIsDropped) {
    data().Level = 5;
    DoneTasks({"0_5_1", "0_5_2", "0_5_3"});
    Room();
    Send(Message(QelMessageType::OnLoadingCompleted));  // raises the level, then waits 10 ms
    eng->DestroyImmediate(canvas);
    Frames(0.5);
    EXPECT_EQ(dc->Level(), 6);
    EXPECT_EQ(decorations->GetDecorationState(113)->GetSkin(), 0);  // the unlock never ran
}

// The chain after an arrival that raised nothing, one row per branch.
struct ChainCase {
    const char* name;
    int level;
    bool firstCheck;
    const char* lastShop;  // "FirstCheckOpenShop"; null: unset
    bool starter;
    const char* lastStarter;
    bool hub;
    bool endLeaderboard;
    std::vector<std::string> expected;  // calls after the mission refresh
};

TEST_F(LevelUp, PopupChainBranches) {
    const std::string now = fmt::format("{}", ToolHelper::ConvertToUnixTimeNow());
    const std::string hourAgo = fmt::format("{}", ToolHelper::ConvertToUnixTimeNow() - 3600);
    const std::vector<ChainCase> cases = {
        {"below six", 5, true, nullptr, false, nullptr, false, false, {"endLeaderboard?"}},
        {"end leaderboard", 8, true, nullptr, false, nullptr, false, true, {"endLeaderboard?"}},
        {"first pass opens the shop", 8, true, nullptr, false, nullptr, true, false, {"endLeaderboard?", "shop:ItemsShop"}},
        {"unreadable stamp reads 0", 8, true, "soon", false, nullptr, false, false, {"endLeaderboard?", "shop:ItemsShop"}},
        {"shop opened an hour ago", 8, true, hourAgo.c_str(), false, nullptr, false, false, {"endLeaderboard?", "eventPopups0"}},
        {"back from the board", 8, false, nullptr, true, nullptr, true, false, {"endLeaderboard?"}},
        {"back again within a minute", 8, false, nullptr, true, now.c_str(), false, false, {"endLeaderboard?", "eventEnd"}},
        {"starter hub", 8, false, nullptr, false, nullptr, true, false, {"endLeaderboard?", "starterCheck"}},
        {"event popups", 8, false, nullptr, false, nullptr, false, false, {"endLeaderboard?", "eventPopups0"}},
    };
    Room();
    auto& settings = engine::Settings::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data().Level = c.level;
        dc->FirstCheckOpen = c.firstCheck;
        settings.DeleteKey(MainMenuState::kFirstCheckOpenShop);
        settings.DeleteKey(MainMenuState::kStarterPackAfterBFM);
        if (c.lastShop) settings.SetString(MainMenuState::kFirstCheckOpenShop, c.lastShop);
        if (c.lastStarter) settings.SetString(MainMenuState::kStarterPackAfterBFM, c.lastStarter);
        panels->starter = c.starter;
        panels->hub = panels->packActive = c.hub;
        panels->endLeaderboard = c.endLeaderboard;
        panels->calls.clear();
        menu()->RunPopupChain(false);
        std::vector<std::string> expected{"missions"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(panels->calls, expected);
        if (c.level >= 6 && !c.endLeaderboard) {
            EXPECT_FALSE(dc->FirstCheckOpen);
        }
    }
    // Levelled: the event checks at 6, 7 and 11 only.
    for (int level : {7, 8}) {
        data().Level = level;
        panels->calls.clear();
        menu()->RunPopupChain(true);
        EXPECT_EQ(panels->Has("eventPopups0"), level == 7) << level;
    }
}

TEST_F(LevelUp, FreeGiftButtonFromLevelSixWhileAGiftIsOpen) {
    data().Level = 5;
    Room();
    EXPECT_FALSE(canvas->Find("MainMenuState/Bottom/FreeGiftButton")->activeSelf());
    data().Level = 6;
    panels->rewardReady = false;
    menu()->CheckFreeGift();
    EXPECT_EQ(data().FreeType, 1);  // chosen now: level threshold 5 reached
    EXPECT_TRUE(canvas->Find("MainMenuState/Bottom/FreeGiftButton")->activeSelf());
    EXPECT_FALSE(canvas->Find("MainMenuState/Bottom/FreeGiftButton/Dot")->activeSelf());
    panels->rewardReady = true;
    Frames(2.1);  // the poll looks every 2 s
    EXPECT_TRUE(canvas->Find("MainMenuState/Bottom/FreeGiftButton/Dot")->activeSelf());
    // Both gifts used up: the first is open again only once its ads are watched to the quota.
    data().ListFreeGift = {FreeGiftData(0, 0, 1), FreeGiftData(1, 0, 1)};
    Send(Message(QelMessageType::OnFreeGiftClaim));
    EXPECT_FALSE(canvas->Find("MainMenuState/Bottom/FreeGiftButton")->activeSelf());
    data().ListFreeGift[1].Progress = 3;
    Send(Message(QelMessageType::OnFreeGiftClaim));
    EXPECT_TRUE(canvas->Find("MainMenuState/Bottom/FreeGiftButton")->activeSelf());
}

TEST_F(LevelUp, BottomRowsFollowTheBanner) {
    Room();
    auto* bottom = canvas->Find("MainMenuState/Bottom");
    EXPECT_EQ(bottom->transform.anchoredPosition.y, 50);
    Send(Message(QelMessageType::OnBannerStateChange, {true}));
    EXPECT_EQ(bottom->transform.anchoredPosition.y, 200);
    machine->ChangeState("MenuDecorationState");
    EXPECT_EQ(canvas->Find("MenuDecorationState/Bottom")->transform.anchoredPosition.y, 165);
    Send(Message(QelMessageType::OnBannerStateChange, {true}));
    EXPECT_EQ(canvas->Find("MenuDecorationState/Bottom")->transform.anchoredPosition.y, 265);
}

// The skin chooser and the main screen are states of one screen, built together: each counts as
// open only while it shows (the top bar's level button works on the main screen).
TEST_F(LevelUp, OnlyTheShowingStateOfTheRoomCountsAsOpen) {
    Room();
    auto& room = Service<IRoomScreen>::Get();
    EXPECT_TRUE(room.IsMainScreenOpen());
    EXPECT_FALSE(room.IsDecorationSkinPanelOpen());
    machine->ChangeState("DecorationSkinState");
    EXPECT_FALSE(room.IsMainScreenOpen());
    EXPECT_TRUE(room.IsDecorationSkinPanelOpen());
}

TEST_F(LevelUp, DecorationButtonCountsTheLevelsDoneTasks) {
    data().Level = 5;
    DoneTasks({"0_5_1", "0_2_1"});
    Room();
    EXPECT_TRUE(canvas->Find("MainMenuState/Bottom/DecorationButton")->activeSelf());
    EXPECT_EQ(canvas->Find("MainMenuState/Bottom/DecorationButton/Count")->GetComponent<engine::ui::Text>()->text, "1/3");
}

}  // namespace
}  // namespace roomscreen
