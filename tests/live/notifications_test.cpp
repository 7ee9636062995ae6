// The local notification schedule on a fake local clock, over the notification stand-in.
#include "../engine/TestEngine.h"

#include "engine/Files.h"
#include "live/PushNotificationController.h"
#include "platform/LocalNotifications.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using engine::DateTime;
using game::PushNotificationController;

namespace {

// Runs the notification controller against plain fields instead of the game: the time, energy,
// scene, board and item records are read through callbacks, and the notices land in a notification
// manager owned by the fixture. A test sets the fields, calls one scheduling method and compares
// what is pending, mostly by id and delivery time. Scheduling has no effect until the controller
// has been given its manager, which Make does at once and the start routine only after a delay.
// The start routine's test instead uses the engine's clock and the shared manager instance.
struct NotificationFixture : enginetest::EngineFixture {
    platform::LocalNotifications manager;
    DateTime now = DateTime::Make(2026, 12, 28, 12, 0, 0);
    int energy = 100;
    std::string scene = "Decoration";
    std::vector<game::IngameItemData> board;
    std::map<std::string, game::ItemDataBase> items;

    // Hands over the manager directly, so a test need not wait for the start routine. Pass false
    // to get a controller that never received one.
    std::unique_ptr<PushNotificationController> Make(bool withManager = true) {
        PushNotificationController::Sources s;
        // The callbacks capture the fixture and read its fields when called, so a test may change
        // now, energy or scene after Make. The controller must not outlive the fixture.
        s.localNow = [this] { return now; };
        s.energy = [this] { return energy; };
        s.board = [this] { return &board; };
        // An id without a record gives nullptr.
        s.item = [this](const std::string& id) -> const game::ItemDataBase* {
            auto it = items.find(id);
            return it == items.end() ? nullptr : &it->second;
        };
        s.scene = [this] { return scene; };
        // Returns the key itself in angle brackets and ignores the second argument, so an expected
        // title shows which key was asked for, whatever the language.
        s.text = [](const std::string& key, const std::string&) { return "<" + key + ">"; };
        auto c = std::make_unique<PushNotificationController>(std::move(s));
        if (withManager) c->TakeManager(&manager);
        return c;
    }
    // Keyed by id, so the comparison ignores the order of the pending list.
    std::map<int, DateTime> Times() const {
        std::map<int, DateTime> out;
        for (const auto& n : manager.Pending()) out[n.id] = n.delivery;
        return out;
    }
    // Adds both the item's record and a board item. With 3 charges at 600 s each, a full recharge
    // takes 1800 s. All items share one cell, so only their order on the board tells them apart.
    void AddGenerator(const std::string& id, int candrop, double stamp, int type = 2) {
        game::ItemDataBase rec;
        rec.ID = id;
        rec.ItemType = type;
        rec.MaxStack = 3;
        rec.StackRecharge = 600;
        items[id] = rec;
        game::IngameItemData item(id, game::Point(0, 0));
        item.CurrentItemCandrop = candrop;
        item.DropItemTimeStamp = stamp;
        board.push_back(item);
    }
};

DateTime D(int day, int h, int m) { return DateTime::Make(2026, 12, day, h, m, 0); }

TEST_F(NotificationFixture, DailyAndComebackRemindersByStartTime) {
    struct Case {
        DateTime start;
        std::map<int, DateTime> daily;  // ids 8, 12, 20 that are scheduled
    };
    // A slot that has passed, or is exactly now as at 11:55, moves to the next day. A slot still
    // ahead but too near is left out and not moved: 150 and 179 minutes are too near, while 210
    // minutes (05:00 to 08:30) is enough.
    const Case cases[] = {
        {D(28, 5, 0), {{8, D(28, 8, 30)}, {12, D(28, 11, 55)}, {20, D(28, 20, 30)}}},
        {D(28, 6, 0), {{12, D(28, 11, 55)}, {20, D(28, 20, 30)}}},  // 08:30 is 150 min away: skipped
        {D(28, 21, 0), {{8, D(29, 8, 30)}, {12, D(29, 11, 55)}, {20, D(29, 20, 30)}}},
        {D(28, 11, 55), {{8, D(29, 8, 30)}, {12, D(29, 11, 55)}, {20, D(28, 20, 30)}}},
        {D(28, 17, 31), {{8, D(29, 8, 30)}, {12, D(29, 11, 55)}}},  // 20:30 is 179 min away
    };
    for (const auto& c : cases) {
        // Each row needs an empty manager; a notice left from the row before could pass for one
        // this row should not schedule.
        manager.Reset(true);
        now = c.start;
        auto push = Make();
        push->InitLocalPush();
        auto expected = c.daily;
        // The comeback reminders cross the month and the year.
        expected[3] = DateTime::Make(2026, 12, 31, 20, 0, 0);
        // The ids are day counts from 28 December, at 20:00 whatever the start hour: 28 + 7 = 35
        // is 4 January, and 28 + 15 = 43 is 12 January.
        expected[7] = DateTime::Make(2027, 1, 4, 20, 0, 0);
        expected[15] = DateTime::Make(2027, 1, 12, 20, 0, 0);
        EXPECT_EQ(Times(), expected) << c.start.ToIso();
    }
    // The manager still holds the last row, which started at 17:31, so ids 8 and 12 are pending
    // for the next morning and id 20 is not.
    const auto noon = manager.PendingById(12);
    ASSERT_TRUE(noon);
    EXPECT_EQ(noon->title, "<PushNotificationType_Noti_Noon_title>");
    EXPECT_EQ(noon->body, "<PushNotificationType_Noti_Noon_des>");
    EXPECT_EQ(noon->badgeNumber, 12);
    EXPECT_EQ(noon->channelId, "game_channel0");
    EXPECT_FALSE(noon->reschedule);
    EXPECT_EQ(noon->smallIcon, "icon_small");
    EXPECT_EQ(noon->largeIcon, "icon_big");
    EXPECT_EQ(manager.PendingById(8)->title, "<PushNotificationType_Noti_Piggy_Bank_title>");
}

TEST_F(NotificationFixture, EnergyNoticeByEnergyAndTime) {
    struct Case {
        int energy;
        DateTime at;
        std::optional<DateTime> delivery;  // id 1 afterwards; an earlier one is pending at 12:00
    };
    // Each missing point of energy takes two minutes: 95 gives 5 x 2 = 10 minutes, so 22:00, and
    // 60 gives 80 minutes, so 23:10, which is too late in the evening to be sent.
    const DateTime earlier = D(28, 12, 0);
    const Case cases[] = {
        {95, D(28, 21, 50), D(28, 22, 0)},
        {60, D(28, 21, 50), std::nullopt},  // 23:10: the earlier one is cancelled and nothing replaces it
        {100, D(28, 21, 50), earlier},      // full: untouched
        {120, D(28, 21, 50), earlier},
        {99, D(28, 7, 57), D(28, 7, 59)},   // before 8: dropped
    };
    for (const auto& c : cases) {
        manager.Reset(true);
        auto push = Make();
        // An older notice under the same id shows whether the call cancels, replaces or leaves it.
        // Make runs first because Schedule refuses a channel that is not registered.
        ASSERT_TRUE(manager.Schedule({1, "old", "old", earlier, 1, false, "reminder_channel1", "", "", ""}));
        energy = c.energy;
        now = c.at;
        push->SetFullEnergyNoti();
        const auto n = manager.PendingById(1);
        if (c.energy >= 100) {
            ASSERT_TRUE(n);
            EXPECT_EQ(n->title, "old") << c.energy;
        } else if (c.at.hour == 7) {
            // The 07:59 in the table is the computed time, not an expected notice. The older
            // notice is cancelled here too, so nothing is left under id 1.
            EXPECT_FALSE(n);
        } else if (!c.delivery) {
            EXPECT_FALSE(n) << c.energy;
        } else {
            ASSERT_TRUE(n) << c.energy;
            EXPECT_EQ(n->delivery, *c.delivery);
            EXPECT_EQ(n->channelId, "reminder_channel1");
            EXPECT_EQ(n->title, "<txt_Noti_EnergyFull_title>");
            // Only the title goes through the text source; the body is a fixed string.
            EXPECT_EQ(n->body, "Let's bake! \xF0\x9F\xA5\x90\xF0\x9F\xA5\x90\xF0\x9F\xA5\x90");
        }
    }
}

TEST_F(NotificationFixture, GeneratorNoticeForTheFirstEmptyTimedGenerator) {
    now = D(28, 12, 0);
    AddGenerator("10_1_4", 2, 5000);    // still has charges
    AddGenerator("11_1_2", 0, 0);       // no recharge stamp
    AddGenerator("12_1_1", 0, 5000, 1); // not a generator
    AddGenerator("13_1_5", 0, 5000);
    AddGenerator("14_1_5", 0, 5000);
    auto push = Make();
    // The first three items are each passed over for a different reason, and the search ends at
    // 13_1_5. The equally empty 14_1_5 gets no notice, because there is a single one under id 9.
    push->ReSetNoti_ItemRecharged();
    auto n = manager.PendingById(9);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->delivery, D(28, 12, 30));  // 3 x 600 s
    EXPECT_EQ(n->title, "<name_13_1_5> is ready!");
    EXPECT_EQ(n->channelId, "news_channel2");
    EXPECT_EQ(n->body,
              "Ready to go back? \xF0\x9F\x99\x8B\xE2\x80\x8D\xE2\x80\x8D\xE2\x99\x82\xEF\xB8\x8F"
              "\xF0\x9F\x99\x8B\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F");

    // A stamp of -1 at the first candidate stops the search: the old notice is gone.
    board.insert(board.begin() + 2, board[3]);
    // The copy of 13_1_5 now stands at index 2, ahead of the original at index 4. A stamp of 0 is
    // merely skipped, but -1 ends the search, so the valid generators behind it are not reached.
    board[2].DropItemTimeStamp = -1;
    push->ReSetNoti_ItemRecharged();
    EXPECT_FALSE(manager.PendingById(9));
}

TEST_F(NotificationFixture, LoadingCompletedOnlyInTheRoom) {
    now = D(28, 12, 0);
    energy = 50;
    AddGenerator("13_1_5", 0, 5000);
    auto push = Make();
    // Energy and board would both justify a notice, so the empty list can only come from the
    // scene.
    scene = "Merge";
    push->Handle(game::Message(game::QelMessageType::OnLoadingCompleted));
    EXPECT_TRUE(manager.Pending().empty());
    scene = "Decoration";
    push->Handle(game::Message(game::QelMessageType::OnLoadingCompleted));
    // 50 missing points take 100 minutes, so 13:40, and the generator takes 30. The daily and
    // comeback reminders are absent because this message does not schedule them.
    EXPECT_EQ(Times(), (std::map<int, DateTime>{{1, D(28, 13, 40)}, {9, D(28, 12, 30)}}));
}

TEST_F(NotificationFixture, NothingWithoutAManager) {
    // With 90 points missing at noon the energy notice would be due at 15:00, so an empty list
    // shows that the missing manager stopped it.
    energy = 10;
    auto push = Make(false);
    push->InitLocalPush();
    push->SetFullEnergyNoti();
    push->RescheduleRecharged();
    EXPECT_FALSE(push->HasManager());
    EXPECT_TRUE(manager.Pending().empty());
    EXPECT_FALSE(manager.CreateNotification());  // the service gives none before it is set up
}

TEST_F(NotificationFixture, StartRoutineTakesTheManagerAfterOneSecondAndSchedulesAfterEight) {
    // The shared instance outlives the test, so it is reset both here and at the end.
    platform::LocalNotifications::Instance().Reset(true);
    PushNotificationController push;  // the engine's clock: 2026-12-28 12:00 local
    push.Start();
    // The steps add up to 0.9 s, then 1.2 s, then 8.4 s, which puts the checks on either side of
    // the one-second and eight-second marks.
    eng->StepFor(0.9, 0.05);
    EXPECT_FALSE(push.HasManager());
    eng->StepFor(0.3, 0.05);
    ASSERT_TRUE(push.HasManager());
    EXPECT_EQ(platform::LocalNotifications::Instance().Channels(), PushNotificationController::GameChannels());
    EXPECT_EQ(platform::LocalNotifications::Instance().DismissedCount(), 1);
    EXPECT_TRUE(platform::LocalNotifications::Instance().Pending().empty());
    eng->StepFor(7.2, 0.05);
    std::vector<int> ids;
    for (const auto& n : platform::LocalNotifications::Instance().Pending()) ids.push_back(n.id);
    // The six daily and comeback reminders for a start at noon. The energy and generator notices,
    // ids 1 and 9, are not among them.
    EXPECT_EQ(ids, (std::vector<int>{3, 7, 8, 12, 15, 20}));
    platform::LocalNotifications::Instance().Reset(true);
}

TEST_F(NotificationFixture, PendingListOutlivesTheRunAndAnUnreadableFileIsDropped) {
    auto push = Make();
    push->InitLocalPush();
    const auto before = manager.Pending();
    ASSERT_FALSE(before.empty());
    {
        platform::LocalNotifications next;  // the next run
        next.Initialize(PushNotificationController::GameChannels());
        // Compares the complete notices as read back from the file, not just their ids.
        EXPECT_EQ(next.Pending(), before);
    }
    // Three kinds of damage: text that is not JSON, a list whose entry has the wrong type of id,
    // and an object where a list belongs.
    for (const std::string bad : {"not json", R"([{"id":"x"}])", R"({"id":1})"}) {
        // The temporary stream replaces the file's content and closes at the end of this
        // statement, so the text is on disk before Initialize reads it.
        std::ofstream(dir / platform::LocalNotifications::kPendingFile) << bad;
        platform::LocalNotifications next;
        next.Initialize(PushNotificationController::GameChannels());
        EXPECT_TRUE(next.Pending().empty()) << bad;
    }
    // A channel nobody registered is refused.
    EXPECT_FALSE(manager.Schedule({5, "t", "b", now, 5, false, "other", "", "", ""}));
}

}  // namespace
