// Discovery rewards: a listed item made for the first time opens its popup and pays its level's
// reward once; unlisted items and levels without a reward.
#include "GameFixture.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "foundation/Startup.h"
#include "progression/DiscoveryRewardsPanel.h"
#include "progression/ProgressionServices.h"
#include "progression/RewardPanelController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace game;

namespace {

struct DiscoveryTest : progtest::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        engine::ui::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        RegisterProgressionServices();
    }
    // Closes the open discovery popup, if any, and says whether there was one.
    bool ClosePopup() {
        auto* panel = engine::FindObjectOfType<DiscoveryRewardsPanel>();
        if (!panel) return false;
        GameObjectGone(*panel);
        return true;
    }
    void GameObjectGone(DiscoveryRewardsPanel& panel) {
        engine::GameObject* root = &panel.gameObject();
        while (root->parent()) root = root->parent();
        engine::Engine::Get().Destroy(root);
        eng->Step(0.016);
    }
    int Count(const std::vector<std::string>& list, const std::string& id) {
        return static_cast<int>(std::count(list.begin(), list.end(), id));
    }
};

TEST_F(DiscoveryTest, AListedItemIsCelebratedAndPaidOnce) {
    const int gold = dc->Gold();
    dc->CheckGetReward("2_1_4", 4);  // level 4 gives one "204_4_2"
    eng->Step(0.016);
    auto* panel = engine::FindObjectOfType<DiscoveryRewardsPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->txtItemName->text.empty());
    EXPECT_EQ(dc->Gold(), gold + 3);
    EXPECT_EQ(Earned(), (std::vector<std::tuple<std::string, long long, std::string>>{{"coin", 3, "coin_earn_iap"}}));
    ASSERT_TRUE(ClosePopup());

    dc->CheckGetReward("2_1_4", 4);
    eng->Step(0.016);
    EXPECT_FALSE(ClosePopup()) << "a second merge of the same item shows nothing";
    EXPECT_EQ(dc->Gold(), gold + 3);
    EXPECT_EQ(Count(data().ListDiscoveryID, "2_1_4"), 1);
}

TEST_F(DiscoveryTest, UnlistedItemsAndLevelsWithoutARewardPayNothing) {
    const int gold = dc->Gold();
    const auto queue = Queue();
    dc->CheckGetReward("2_1_1", 1);  // not in the list
    eng->Step(0.016);
    EXPECT_FALSE(ClosePopup());
    EXPECT_EQ(Count(data().ListDiscoveryID, "2_1_1"), 0);

    dc->CheckGetReward("2_1_5", 99);  // listed, but no reward row for that level
    eng->Step(0.016);
    EXPECT_TRUE(ClosePopup()) << "the item is still presented";
    EXPECT_EQ(dc->Gold(), gold);
    EXPECT_EQ(Queue(), queue);
}

}  // namespace
