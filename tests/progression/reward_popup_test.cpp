// The reward popup: layout in rows of three, one close, what it queues and what it leaves alone.
#include "GameFixture.h"

#include "engine/ui/Canvas.h"
#include "foundation/Startup.h"
#include "foundation/TopBarController.h"
#include "progression/ProgressionScreens.h"
#include "progression/RewardGranter.h"
#include "progression/RewardPanelController.h"
#include "progression/UIController.h"

#include <gtest/gtest.h>

using namespace game;
using engine::GameObject;

namespace {

// Counts every OnDataChange on the bus, which is how the tests see that a close has run to its end
// and how often it did.
struct PopupTest : progtest::GameFixture {
    int dataChanges = 0;
    // Declared before sub so that, even without TearDown, the subscription goes first and the
    // handle it points to afterwards.
    std::unique_ptr<FunctionMessageHandle> counter;
    MessageSubscription sub;

    void SetUp() override {
        GameFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionScreens();
        counter = std::make_unique<FunctionMessageHandle>([this](const Message&) { ++dataChanges; });
        sub = bus->Subscribe(QelMessageType::OnDataChange, counter.get());
    }
    void TearDown() override {
        // Ends the subscription before the base fixture is taken down, while the bus it was made
        // on is still in place.
        sub.Reset();
        GameFixture::TearDown();
    }
    // Only shows the pack and grants nothing, so any change to the record in these tests comes
    // from the popup itself or from an explicit grant. The single frame lets the popup set itself
    // up before it is read.
    RewardPanelController* Open(std::vector<KeyValue> items) {
        Pack pack;
        pack.Items = std::move(items);
        auto* popup = RewardPanelController::Spawn(RewardPanelController::kTemplate, pack);
        eng->Step(0.016);
        return popup;
    }
    static size_t Children(const engine::Handle<GameObject>& row) { return row->children().size(); }
};

}  // namespace

TEST(RewardRowsTest, RowsOfThreeAndTheLastRowTakesTheRest) {
    // Whole-number division by the row size: items 0 to 2 go to row 0, items 3 and 4 to row 1.
    const size_t five[] = {0, 0, 0, 1, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(RewardPanelController::RowOf(i, 3, false), five[i]);
    EXPECT_EQ(RewardPanelController::RowOf(9, 3, false), 2u);  // a tenth item stays in the last row
    // With the last argument true, everything goes into row 0. Item 4 would otherwise land in row
    // 1.
    EXPECT_EQ(RewardPanelController::RowOf(4, 3, true), 0u);
    // A row size of 0 must give row 0, since there is nothing valid to divide by.
    EXPECT_EQ(RewardPanelController::RowOf(4, 0, false), 0u);
}

TEST_F(PopupTest, FiveItemsLayOutAsThreeAndTwoAndTheEmptyRowHides) {
    auto* popup = Open({{"Coin", "10"}, {"Gem", "2"}, {"2_1_1", "1"}, {"204_4_1", "3"}, {"2_1_2", "1"}});
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->rewardParents.size(), 3u);
    // The fifth item has index 4, and 4 / 3 is 1, so the second row gets two. The third row gets
    // none and must be switched off, not left as an empty row.
    EXPECT_EQ(Children(popup->rewardParents[0]), 3u);
    EXPECT_EQ(Children(popup->rewardParents[1]), 2u);
    EXPECT_FALSE(popup->rewardParents[2]->activeSelf());
    auto* first = popup->activeRewardElements[0]->GetComponent<RewardElement>();
    EXPECT_EQ(first->rewardAmount->text, "x10");
    EXPECT_EQ(first->GetSprite(), "icon_gold");
    EXPECT_TRUE(first->effect->activeSelf());
    EXPECT_EQ(popup->activeRewardElements[2]->GetComponent<RewardElement>()->GetSprite(), "icon_2_1_1");
}

TEST_F(PopupTest, ASecondCloseIsIgnoredAndTheCloseEndsWithOneDataChange) {
    auto* popup = Open({{"Coin", "10"}, {"2_1_1", "2"}});
    // The popup destroys itself when the close has finished, so the test keeps a handle that turns
    // false instead of a pointer that would dangle.
    engine::Handle<GameObject> root(&popup->gameObject());
    popup->OnClickClose();
    popup->OnClickClose();
    EXPECT_TRUE(popup->hasClaimReward);
    // The glow is switched off during the tap itself, before any frame has passed.
    EXPECT_FALSE(popup->activeRewardElements[0]->GetComponent<RewardElement>()->effect->activeSelf());
    // The close takes 2 x 0.2 + 0.5 = 0.9 s. At 0.8 s no change has been announced yet; by 1.1 s
    // exactly one has, so the second tap did not start a second run.
    eng->StepFor(0.8, 0.05);  // two elements of 0.2 s, then 0.5 s
    EXPECT_EQ(dataChanges, 0);
    eng->StepFor(0.3, 0.05);
    EXPECT_EQ(dataChanges, 1);
    EXPECT_FALSE(root);
    EXPECT_TRUE(Queue().empty());  // the popup credits nothing of an ordinary grant
}

// With no elements to play, only the closing 0.5 s remains, and 0.6 s covers it. Listeners must
// hear of the close even when there was nothing to show.
TEST_F(PopupTest, AnEmptyPackStillEndsWithADataChange) {
    auto* popup = Open({});
    EXPECT_TRUE(popup->activeRewardElements.empty());
    popup->OnClickClose();
    eng->StepFor(0.6, 0.05);
    EXPECT_EQ(dataChanges, 1);
}

// Opening leaves the queue at the one entry it had. The close adds the second during the tap, with
// no frame in between, and does not drop it as a duplicate.
TEST_F(PopupTest, TheSpecialItemIsQueuedOnCloseEvenWhenQueuedBefore) {
    IngameItemData already;
    already.ID = RewardPanelController::kSpecialItem;
    data().ListItemInQueue.push_back(already);
    auto* popup = Open({{RewardPanelController::kSpecialItem, "1"}});
    EXPECT_EQ(Queue().size(), 1u);
    popup->OnClickClose();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"901_10_1", "901_10_1"}));
}

TEST_F(PopupTest, UnlimitedEnergyIsCreditedByTheGrantAndNeverAgainByThePopup) {
    // Three units of "210_4_2" (600 s each) in a free gift: credited when granted.
    RewardGranter(*dc).Grant(GrantFeature::FreeGift, {{"210_4_2", "3"}});
    // Three units of 600 s add up to 1800. This value must hold through both popups below, one
    // destroyed unclosed and one closed normally.
    EXPECT_EQ(data().InfinityEnergyDuration, 1800);
    auto* popup = Open({{"210_4_2", "3"}});
    // A popup that is never closed (a scene change, a kill) loses nothing.
    eng->Destroy(&popup->gameObject());
    eng->Step(0.016);
    EXPECT_EQ(data().InfinityEnergyDuration, 1800);
    auto* second = Open({{"210_4_2", "3"}});
    second->OnClickClose();
    // Long enough for one element's 0.2 s and the closing 0.5 s, so a credit made late in the
    // close would also be caught.
    eng->StepFor(1.5, 0.05);
    EXPECT_EQ(data().InfinityEnergyDuration, 1800);
}

TEST_F(PopupTest, CoinsFlyToTheShopsCountersWhileTheShopIsOpen) {
    // Returns true to say that the shop's counters are on screen. The three points differ, so a
    // coin sent to the wrong counter would show.
    struct OpenShop : IShopPanels {
        bool ShopCounterPositions(engine::Vec2& coin, engine::Vec2& gem, engine::Vec2& energy) override {
            coin = {111, 222};
            gem = {1, 2};
            energy = {3, 4};
            return true;
        }
    };
    auto* bar = TopBarController::Mount();
    ASSERT_NE(bar, nullptr);
    auto* popup = Open({{"Coin", "3"}});
    // Installed after the popup was opened and before it is closed, so the target has to be looked
    // up at the close.
    Service<IShopPanels>::Install(std::make_unique<OpenShop>());
    popup->OnClickClose();
    std::vector<FlyPath*> paths;
    bar->flyLayer->GetComponentsInChildren(paths);
    // One flight per coin: the amount of 3 gives three paths.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_FLOAT_EQ(paths[0]->to.x, 111);
    EXPECT_FLOAT_EQ(paths[0]->to.y, 222);

    // An empty pointer takes the shop away again, and the coins must fall back to the top bar's
    // own counter.
    Service<IShopPanels>::Install(std::unique_ptr<IShopPanels>());
    auto* other = Open({{"Coin", "1"}});
    other->OnClickClose();
    paths.clear();
    bar->flyLayer->GetComponentsInChildren(paths);
    // Only one frame has passed, so the first three coins are still in the air, and the new one
    // makes four. It is the last in the list, hence index 3 below.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_FLOAT_EQ(paths[3]->to.x, bar->GoldTarget().x);
}
