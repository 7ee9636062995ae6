// The backend facade over a scripted backend: the session routine, the clock offset, the event
// fetch, the board and score posting, avatars, rewards and the analytics queues.
#include "LiveFixture.h"

#include <fmt/format.h>

using namespace game;
using livetest::Event;
using livetest::Row;

namespace {

// Drives the facade by hand against a backend that only records. Requests pile up in lists such as
// timeRequests, activeRequests and boardAnswers, and a test answers one by calling the stored
// callback with data it chose, so nothing arrives until the test says so. Most tests start a
// session, answer the event fetch, then answer the board request which that triggers, and finally
// check the facade, the saved progress and what was sent. The level has to be set before the
// session starts, because it decides what is fetched.
struct ApiTest : livetest::LiveFixture {
    void StartSession(int level = 8) {
        SetLevel(level);
        api->Init();
        backend->loggedIn = true;
        api->Tick();
    }
};

TEST(OffsetRule, DeviceSlightlyFastCountsAsInStep) {
    struct Case {
        double serverMinusDevice;
        int64_t diff;
    };
    // A server time behind the device by less than 600 seconds counts as no offset, so -599.9
    // gives 0 while exactly -600 is kept. A server ahead gets no such tolerance: 300 stays 300.
    // Fractions are cut, not rounded, which turns 0.9 into 0 and 86400.7 into 86400.
    for (const Case c : {Case{300, 300}, {-300, 0}, {-599, 0}, {-599.9, 0}, {-600, -600}, {0.9, 0}, {-0.5, 0}, {-1, 0}, {86400.7, 86400}}) {
        const double device = 789000000.0;
        EXPECT_EQ(APIController::OffsetRule(device + c.serverMinusDevice, device), c.diff) << c.serverMinusDevice;
    }
}

TEST_F(ApiTest, TheSessionRoutineWaitsForLoginThenMeasuresFlushesAndFetches) {
    SetLevel(8);
    api->Init();
    api->TrackTask("ta_1", TaskQuestStatus::Start);
    api->TrackTask("ta_2", TaskQuestStatus::Done);
    api->TrackingLevel(8);
    // Several ticks while logged out show that the queued logs are held back, neither sent nor
    // dropped.
    for (int i = 0; i < 3; ++i) api->Tick();
    EXPECT_TRUE(backend->timeRequests.empty());
    EXPECT_TRUE(backend->logs.empty());
    EXPECT_TRUE(backend->activeRequests.empty());

    backend->loggedIn = true;
    api->Tick();
    ASSERT_EQ(backend->timeRequests.size(), 1u);
    // The level log goes out before the task logs although it was queued last. The tasks keep
    // their own order, and the last number is the status, 0 for Start and 2 for Done.
    EXPECT_EQ(backend->logs, (std::vector<std::string>{"level 8", "task 8 ta_1 0", "task 8 ta_2 2"}));
    EXPECT_EQ(backend->activeRequests.size(), 1u);  // forced, so never throttled
    EXPECT_EQ(backend->finishRequests.size(), 1u);
    EXPECT_TRUE(api->listTaskTracking.empty());

    // The answer is 300.4 seconds ahead of the device and is stored as whole seconds.
    backend->timeRequests[0](clock->UtcNow() + 300.4);
    EXPECT_EQ(api->DiffTime, 300);
    api->Tick();  // the routine ran once: no second measurement
    EXPECT_EQ(backend->timeRequests.size(), 1u);
}

TEST_F(ApiTest, UnforcedFetchesAreThrottledAndLowLevelsFetchNothing) {
    StartSession(8);
    EXPECT_EQ(api->eventFetches(), 1);
    gameTime = 100;
    api->GetListEventRanking(false);
    EXPECT_EQ(api->eventFetches(), 1);
    // The call at 100 came too soon after the session's own fetch and was dropped. At 400.5 one
    // goes through and restarts the wait, so the second call at the same moment is dropped too.
    gameTime = 400.5;
    api->GetListEventRanking(false);
    api->GetListEventRanking(false);
    EXPECT_EQ(api->eventFetches(), 2);
    EXPECT_EQ(backend->activeRequests.size(), 2u);

    SetLevel(5);
    // Even a forced fetch sends nothing at level 5, so the level check is separate from the
    // throttle.
    api->GetListEventRanking(true);
    EXPECT_EQ(api->eventFetches(), 2);
}

TEST_F(ApiTest, OnlyTheFirstEventCountsAndAnEmptyAnswerStopsBoth) {
    StartSession(11);
    const double end = LiveopsController::Stamp(clock->UtcNow()) + 3 * 86400;
    // Both events are valid, but only the rush one in front may take effect. If the second were
    // read as well, HasEventRanking would be set and the stored end would be 100 seconds later.
    backend->activeRequests[0]({Event("rush-1", "RU02", end, "[1,2,3,4,5]"), Event("rank-1", "TR01", end + 100)});
    EXPECT_EQ(api->ScoreType(), "RU02");
    ASSERT_TRUE(api->EventRunningData);
    EXPECT_EQ(api->EventRunningData->id, "rush-1");
    EXPECT_TRUE(api->HasEventRush);
    EXPECT_FALSE(api->HasEventRanking);
    EXPECT_EQ(api->LBRunningMileStones, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_NEAR(progress().LBEndTime, end, 0.001);
    EXPECT_EQ(backend->boardRequests.size(), 1u);  // level 11 is past the rush gate
    EXPECT_TRUE(live->IsInRushEvent());

    // Points, the tutorial flag and a queued token are planted here so that the empty answer below
    // has something to clear.
    progress().LBPoint = 40;
    progress().IsShowLBTut = true;
    IngameItemData token;
    token.ID = "5001_4_3";
    data().ListItemInQueue.push_back(token);
    // Moves past the throttle, since this fetch is not forced and would otherwise never reach the
    // backend.
    gameTime = 1000;
    api->GetListEventRanking(false);
    backend->activeRequests[1]({});
    EXPECT_FALSE(api->HasEventRanking);
    EXPECT_FALSE(api->HasEventRush);
    EXPECT_EQ(progress().LBPoint, 0);
    EXPECT_FALSE(progress().IsShowLBTut);
    EXPECT_EQ(progress().LBEndTime, 0);
    // Only the first part of the ID changes, from 5001 to 204; the other two parts stay as they
    // were.
    EXPECT_EQ(data().ListItemInQueue.back().ID, "204_4_3");  // the event's tokens became coins
    EXPECT_FALSE(live->IsInRushEvent());
    EXPECT_FALSE(live->IsInLBEvent());
}

TEST_F(ApiTest, ALaterEventEndResetsTheSavedProgressBeforeStoringIt) {
    StartSession(11);
    const double end = LiveopsController::Stamp(clock->UtcNow()) + 86400;
    // The saved end lies a week before the new one, which marks the points, rank and end flag as
    // left over from an earlier event.
    progress().LBEndTime = end - 7 * 86400;
    progress().LBPoint = 77;
    progress().LBTop = 4;
    progress().IsEndRush = true;
    backend->activeRequests[0]({Event("rank-2", "TR01", end)});
    EXPECT_EQ(progress().LBPoint, 0);
    EXPECT_EQ(progress().LBTop, 0);
    EXPECT_FALSE(progress().IsEndRush);
    EXPECT_NEAR(progress().LBEndTime, end, 0.001);
    // The same end again keeps what was earned since.
    progress().LBPoint = 12;
    // Forced because no game time has passed since the session's fetch.
    api->GetListEventRanking(true);
    backend->activeRequests[1]({Event("rank-2", "TR01", end)});
    EXPECT_EQ(progress().LBPoint, 12);
}

TEST_F(ApiTest, ABackendWindowRunsEvenWhenTheDeviceClockIsFast) {
    StartSession(11);
    // 900 seconds is beyond the 600 second tolerance, so the offset is kept instead of becoming 0.
    backend->timeRequests[0](clock->UtcNow() - 900);  // device 15 minutes ahead
    ASSERT_EQ(api->DiffTime, -900);
    backend->activeRequests[0]({Event("rank-3", "TR01", LiveopsController::Stamp(clock->UtcNow()) + 86400)});
    EXPECT_TRUE(live->IsInLBEvent());
    EXPECT_FALSE(live->IsPreLeaderboard());
}

TEST_F(ApiTest, RankingBoardsWaitForTheirLevelGate) {
    engine::Files::SetDataPath(MERGE_DATA_DIR);  // the game's levels and their orders
    struct Case {
        int level;
        int tasksLeft;  // of the level's required orders
        bool requested;
    };
    // Level 9 gets no board even with every order done, and level 11 gets one whatever is left.
    // Level 10 depends on the orders: 3 open is too many, 2 is enough.
    for (const Case c : {Case{9, 0, false}, {10, 3, false}, {10, 2, true}, {11, 3, true}}) {
        backend->boardRequests.clear();
        SetLevel(c.level);
        const PlayerLevelData* level = dc->GetPlayerLevelData(c.level);
        data().DoneTasks.clear();
        ASSERT_NE(level, nullptr);
        if (level->TaskRequire) {
            const auto& need = *level->TaskRequire;
            // Marks orders as done from the front until tasksLeft remain, so 5 orders with 3 left
            // finishes the first two. Adding tasksLeft to i, rather than subtracting it from the
            // unsigned size, avoids wrapping round when there are fewer orders than that.
            for (size_t i = 0; i + c.tasksLeft < need.size(); ++i) data().DoneTasks.push_back(need[i]);
            if (static_cast<int>(need.size()) < c.tasksLeft) GTEST_SKIP() << "the fixture's level has too few orders";
        }
        api->GetListEventRanking(true);
        // Requests add up over the cases, so the newest one is answered; only boardRequests is
        // cleared on each pass.
        backend->activeRequests.back()({Event("rank-4", "TR01", LiveopsController::Stamp(clock->UtcNow()) + 86400)});
        EXPECT_EQ(!backend->boardRequests.empty(), c.requested) << "level " << c.level << " with " << c.tasksLeft << " left";
    }
}

TEST_F(ApiTest, AScorePostReRanksTiesToThePlayerAndTheRewardFollowsTheRank) {
    StartSession(11);
    backend->activeRequests[0]({Event("rank-5", "TR01", LiveopsController::Stamp(clock->UtcNow()) + 86400)});
    ASSERT_EQ(backend->boardAnswers.size(), 1u);
    data().PlayerName = "Me";
    progress().LBPoint = 100;
    backend->boardAnswers[0]({Row("A", 500), Row("B", 300), Row("C", 300), Row("Me", 100, true)});
    ASSERT_TRUE(api->LeaderboardRunningData);
    EXPECT_EQ(api->LeaderboardRunningData->top, 4);
    EXPECT_EQ(progress().LBTop, 4);

    // PostScore takes an increment: 100 + 200 = 300, which ties with B and C. The player's row
    // goes above both, moving from rank 4 to 2.
    api->PostScore(200);
    const auto& lb = *api->LeaderboardRunningData;
    EXPECT_EQ(progress().LBPoint, 300);
    EXPECT_EQ(lb.top, 2);
    EXPECT_EQ(lb.reward, "second");
    std::vector<std::string> names;
    for (const auto& r : lb.userDatas) names.push_back(r.username + ":" + std::to_string(r.score) + ":" + r.reward);
    // Rewards belong to the position and not to the row, so C slides to third place and now
    // carries that reward.
    EXPECT_EQ(names, (std::vector<std::string>{"A:500:first", "Me:300:second", "B:300:second", "C:300:third"}));
    ASSERT_FALSE(backend->scores.empty());
    // The backend receives the new total of 300, not the 200 just earned.
    EXPECT_EQ(backend->scores.back(), (std::pair<std::string, int>{"rank-5", 300}));
}

TEST_F(ApiTest, ABoardWithoutOurRowIsNeverWrittenOver) {
    StartSession(11);
    backend->activeRequests[0]({Event("rank-6", "TR01", LiveopsController::Stamp(clock->UtcNow()) + 86400)});
    backend->boardAnswers[0]({Row("A", 500), Row("B", 300), Row("C", 100)});
    // No row is flagged as ours, and the rank comes out as 3, the number of rows. Taking that rank
    // as an index would overwrite C, which the checks below rule out.
    EXPECT_EQ(api->LeaderboardRunningData->top, 3);
    api->PostScore(1000);
    EXPECT_EQ(api->LeaderboardRunningData->userDatas[2].username, "C");
    EXPECT_EQ(api->LeaderboardRunningData->userDatas[0].username, "A");
    EXPECT_EQ(progress().LBPoint, 1000);
}

TEST_F(ApiTest, TheRushScoreIsCappedByRankButNeverBelowTheTarget) {
    StartSession(11);
    backend->activeRequests[0]({Event("rush-2", "RU01", LiveopsController::Stamp(clock->UtcNow()) + 86400, "[1,2,3,4,5]")});
    ASSERT_TRUE(live->IsInRushEvent());
    std::vector<vorn::UserData> rows;
    // Scores run from 2000 down to 1410, so our row, added last with 0, stays at rank 61 even with
    // 1010 points.
    for (int i = 0; i < 60; ++i) rows.push_back(Row(fmt::format("P{}", i), 2000 - i * 10));
    rows.push_back(Row("Me", 0, true));
    backend->boardAnswers[0](rows);
    progress().LBPoint = 0;
    api->PostScore(1010);  // rank 61 of 61: 2000 - 20 * 61 would be below the target
    EXPECT_EQ(progress().LBPoint, 1000);

    rows.resize(3);
    rows[0].score = 1500;
    rows[1].score = 1200;
    rows[2].score = 0;
    rows[2].isSelf = true;
    progress().LBPoint = 0;
    backend->boardAnswers[0](rows);
    // At rank 3 the stored score is 2000 - 20 * 3 = 1940, so the posted 1010 is not what gets
    // kept. The points were set back to 0 first, otherwise the 1000 from the earlier post would be
    // added in.
    api->PostScore(1010);  // rank 3
    EXPECT_EQ(progress().LBPoint, 1940);
    EXPECT_EQ(backend->scores.back().second, 1940);
}

TEST_F(ApiTest, AvatarsWrapOntoTheBuiltInOnesAndElseFallBack) {
    api->Init();
    api->ListAvatar.push_back({"1234567890", "social_pic"});
    struct Case {
        const char* id;
        const char* sprite;
    };
    // With 15 built-in avatars, 22 wraps to 22 - 15 = 7, but 123 is not wrapped and falls back.
    // The ten-digit id is found in the list through the entry added above.
    for (const Case c : {Case{"7", "avatar_7"}, {"22", "avatar_7"}, {"0", "avatar_0"}, {"123", "avatar_default"},
                         {"-1", "avatar_default"}, {"", "avatar_default"}, {"abc", "avatar_default"},
                         {"1234567890", "social_pic"}})
        EXPECT_EQ(api->GetAvatar(c.id), c.sprite) << c.id;
    api->Init();
    EXPECT_EQ(api->ListAvatar.size(), 16u);  // a second start adds no built-in avatar twice
    EXPECT_FALSE(data().PlayerAvatar.empty());
}

TEST_F(ApiTest, RewardBandsAndMilestones) {
    EXPECT_EQ(api->GetReward(1), "");  // no running event
    api->EventRunningData = Event("rank-7", "TR01", 0);
    EXPECT_EQ(api->GetReward(4), "third");
    EXPECT_EQ(api->GetReward(11), "");
    // Ranks 1 to 3 have an index each, 4 to 10 share index 4, and everything from 11 on gets 5.
    for (const auto& [top, index] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 4}, {10, 4}, {11, 5}, {15, 5}, {500, 5}})
        EXPECT_EQ(api->GetRewardIndex(top), index) << top;
    // Cut-off JSON, an empty list and entries that are not numbers all give the default
    // milestones.
    EXPECT_EQ(APIController::ParseMilestones("[1,2"), APIController::kDefaultMilestones);
    EXPECT_EQ(APIController::ParseMilestones("[]"), APIController::kDefaultMilestones);
    EXPECT_EQ(APIController::ParseMilestones("[\"a\"]"), APIController::kDefaultMilestones);
}

TEST_F(ApiTest, FunnelLogsAlwaysGoToTheTutorialFunnel) {
    // The third argument and the three after it leave no trace in the log. The funnel's name is
    // compared letter by letter, in the spelling used here.
    api->FunnelLog("lv1_tomerge", 3, "ignored", "g", "s", "u");
    EXPECT_EQ(backend->logs, (std::vector<std::string>{"funnel Tutotial 3 lv1_tomerge"}));
}

TEST_F(ApiTest, OurNameIsSentWithoutSeparatorsAndTheAvatarFollowsTheRecord) {
    StartSession(11);
    backend->activeRequests[0]({Event("rank-8", "TR01", LiveopsController::Stamp(clock->UtcNow()) + 86400)});
    // Mixes separators, a line break, a control character and too much length. The space after
    // \x01 also ends the escape, since a following "a" would be read as another hex digit.
    data().PlayerName = "Ann|x|1|9\n\x01 a very long name indeed, longer than that";
    data().PlayerAvatar = "4";
    // Answering with our own row is what makes the facade send the profile: key 0 holds the name
    // and key 1 the avatar.
    backend->boardAnswers[0]({Row("Server", 0, true)});
    ASSERT_FALSE(backend->properties.empty());
    const auto& sent = backend->properties.front();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].key, 0);
    EXPECT_EQ(sent[0].value.find('|'), std::string::npos);
    EXPECT_LE(sent[0].value.size(), APIController::kMaxNameLength);
    EXPECT_EQ(sent[1], (ProfileProperty{1, "4"}));
}

TEST_F(ApiTest, TheTestDayShiftComesOnlyFromTheDevelopmentConfiguration) {
    ASSERT_TRUE(backend->config);
    const double start = live->CollectStartTime;
    // The first argument tells the configurations apart: the same text is ignored with 0 and
    // applied with 1.
    backend->config(0, R"({"CheatDay":2})");
    EXPECT_EQ(api->CheatDay, 0);
    backend->config(1, "not json");
    EXPECT_EQ(api->CheatDay, 0);
    backend->config(1, R"({"CheatDay":2})");
    backend->config(1, R"({"CheatDay":2})");  // a second answer does not shift twice
    EXPECT_EQ(api->CheatDay, 2);
    EXPECT_DOUBLE_EQ(live->CollectStartTime, start + 2 * 86400);
}

TEST_F(ApiTest, GiftCodesGiveAPackOrTheBackendsMessage) {
    std::vector<std::string> seen;
    // Both callbacks write to one list, so the final comparison also proves that each code led to
    // exactly one call, in order.
    auto ok = [&](const Pack& p) { seen.push_back("pack " + p.Items.at(0).Key + " " + p.Items.at(0).Value); };
    auto err = [&](const std::string& e) { seen.push_back("error " + e); };
    api->RedeemGiftCode("GOOD", ok, err);
    api->RedeemGiftCode("BROKEN", ok, err);
    api->RedeemGiftCode("USED", ok, err);
    EXPECT_EQ(seen, (std::vector<std::string>{"pack Gem 50", "error Server error!", "error This giftcode out of quota"}));
}

}  // namespace
