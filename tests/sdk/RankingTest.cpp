// Ranking events, leaderboards, the mail box and gift codes against the local backend.
#include "SdkTestSupport.h"

#include "sdk/VornRanking.h"

#include <set>
#include <thread>

using namespace vorn;

namespace {

// Checks the ranking, leaderboard, gift code and mail calls of the SDK from both ends: what the
// callbacks receive and what requests reach the backend. The row parsers are tested first on plain
// text, without a backend. The other tests share a fixture that starts a seeded backend process
// and logs a core in. Calls there are asynchronous: a test resets its result variables, makes the
// call, pumps the engine until a callback changes one of them, and only then checks. Canned
// answers are set with Fault just before the call they are meant for.
TEST(RankingRows, PlayerRowsBandsAndBoardRows) {
    struct RowCase {
        const char* row;
        bool ok;
        int score;
        bool self;
    };
    // A fifth field marks the player's own row by being there at all, even when empty:
    // "u1|Ann|3|120|" is the player's own. A score that is not a number reads as 0 instead of
    // failing the row, while a missing score field throws.
    for (const auto& c : std::vector<RowCase>{{"u1|Ann|3|120", true, 120, false},
                                              {"u1|Ann|3|120|x", true, 120, true},
                                              {"u1|Ann|3|120|", true, 120, true},
                                              {"u1|Ann|3|many", true, 0, false},
                                              {"u1|Ann|3", false, 0, false}}) {
        SCOPED_TRACE(c.row);
        if (!c.ok) {
            EXPECT_THROW(UserData::FromRow(c.row), std::runtime_error);
            continue;
        }
        const auto u = UserData::FromRow(c.row);
        EXPECT_EQ(u.userId, "u1");
        EXPECT_EQ(u.userName, "Ann");
        EXPECT_EQ(u.avatar, "3");
        EXPECT_EQ(u.score, c.score);
        EXPECT_EQ(u.isSelf, c.self);
    }
    // A reward band is "from|to", so "1|3" covers places 1 to 3. An unreadable bound becomes 0 and
    // leaves the other intact, but a band with one field throws.
    EXPECT_EQ(RewardTopData::FromRaw({"1|3", "r"}).toTop, 3);
    EXPECT_EQ(RewardTopData::FromRaw({"4|x", "r"}).fromTop, 4);
    EXPECT_EQ(RewardTopData::FromRaw({"4|x", "r"}).toTop, 0);
    EXPECT_THROW(RewardTopData::FromRaw({"1", "r"}), std::runtime_error);
    struct BoardCase {
        const char* row;
        bool ok;
        int64_t score;
        bool self;
    };
    // Unlike in the player rows, the value of the optional last field decides here: "0" marks the
    // player's own row, while "1" or no field does not. Scores are 64 bits wide, and an unreadable
    // one again becomes 0.
    for (const auto& c : std::vector<BoardCase>{{"VN|Viet Nam|u7|player7|2|1500", true, 1500, false},
                                                {"VN|Viet Nam|u7|player7|2|1500|0", true, 1500, true},
                                                {"VN|Viet Nam|u7|player7|2|1500|1", true, 1500, false},
                                                {"VN|Viet Nam|u7|player7|2|lots", true, 0, false},
                                                {"VN|Viet Nam|u7|player7|2", false, 0, false}}) {
        SCOPED_TRACE(c.row);
        if (!c.ok) {
            EXPECT_THROW(LeaderboardItem::FromRow(c.row), std::runtime_error);
            continue;
        }
        const auto item = LeaderboardItem::FromRow(c.row);
        EXPECT_EQ(item.country, "Viet Nam");
        EXPECT_EQ(item.score, c.score);
        EXPECT_EQ(item.isSelf, c.self);
    }
    // A missing leaderboard member means an empty board, whereas an explicit null is an error. An
    // empty answer must throw too, but the type of that exception is left open.
    EXPECT_TRUE(LeaderboardInfo::FromAnswer(R"({"username":"Me","rank":3})").leaderboard.empty());
    EXPECT_THROW(LeaderboardInfo::FromAnswer(R"({"leaderboard":null})"), std::runtime_error);
    EXPECT_THROW(LeaderboardInfo::FromAnswer(""), std::exception);
    // The whole text has to read as the integer 1: surrounding spaces, leading zeros and a plus
    // sign are allowed, trailing characters and words are not.
    for (const char* yes : {"1", "01", " 1 ", "+1"}) EXPECT_TRUE(VornMailBox::IsConfirmed(yes)) << yes;
    for (const char* no : {"0", "true", "", "2", "1x", "-1"}) EXPECT_FALSE(VornMailBox::IsConfirmed(no)) << no;
}

class RankingTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        const auto seed = dir_->path() / "seed.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the backend below is given its path. Tests depend on the ids, and on
        // details such as the quota of 1 for WELCOME and the reward waiting in evt0.
        std::ofstream(seed) << R"({
          "rankingEvents": [{"id": "evt1", "scoreType": "TR01", "eventType": 1, "endTime": 639400000000000000,
             "endClaimTime": 639400864000000000, "milestones": "[1,2,3]",
             "rewards": [{"topRange": "1|1", "reward": "{\"Gem\":100}"}, {"topRange": "2|3", "reward": "{\"Gem\":50}"}]}],
          "rankingType2": [{"id": "p1", "scoreType": "RU01", "triggerPoint": "lv5", "eventName": "Rush"}],
          "rankingFinishes": [{"id": "evt0", "top": 0, "reward": "{\"Gem\":20}", "milestones": "[1]", "topPlayerRawDatas": []}],
          "seasonEvents": [{"id": "s1", "scoreType": "SE01", "eventType": 1, "rewards": []}],
          "mails": [{"id": "m1", "title": "Welcome", "type": 2, "metaData": "{}"}, {"id": "m2", "title": "Tell us", "type": 4}],
          "giftCodes": {"WELCOME": {"gift": "{\"Items\":[]}", "giftType": 1, "quota": 1}}
        })";
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path(), ":memory:", seed.string());
        core_ = MakeCore(backend_->origin());
        core_->Init();
        // A fatal failure in SetUp keeps the test body from running, so the tests can assume a
        // logged-in session.
        ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
    }
    // Each test gets its own fixture object and so its own process: claims, used mails and
    // recorded requests do not carry over to the next test.
    std::unique_ptr<sdktest::BackendProcess> backend_;
    VornCore* core_ = nullptr;
};

TEST_F(RankingTest, EventListsAndMalformedAnswers) {
    std::vector<VornEventTimeline::EventData> events;
    bool done = false;
    // With an empty error action a failure never sets done, and so shows up as the wait below
    // running out.
    VornEventTimeline::GetActiveEventsData(12, [&](const auto& e) { events = e, done = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rewards.at(1).fromTop, 2);
    EXPECT_EQ(events[0].rewards.at(1).toTop, 3);
    EXPECT_EQ(events[0].endTime, 639400000000000000);
    // The argument 12 travels as ratingPoint; the ranking type is added by the call itself.
    EXPECT_EQ(backend_->Requests("/api/sdk/ranking/events").back()["query"], "rankingType=1&ratingPoint=12");

    struct Case {
        const char* name;
        const char* body;
        int64_t code;
        size_t count;
    };
    // All these answers carry HTTP status 200. A body that cannot be decoded into a list still
    // reaches the error action as 500, and one bad band fails the whole list; "[]" is a valid,
    // empty result.
    for (const auto& c : std::vector<Case>{{"empty list", "[]", 0, 0},
                                           {"empty body", "", 500, 0},
                                           {"not an array", R"({"id":"x"})", 500, 0},
                                           {"band without a second field", R"([{"id":"x","rewards":[{"topRange":"1"}]}])", 500, 0}}) {
        SCOPED_TRACE(c.name);
        backend_->Fault("/api/sdk/ranking/events", 200, c.body, 1);
        int64_t code = 0;
        done = false;
        // Three dummy entries make the empty-list case meaningful: the size is 0 only if the
        // callback really delivered an empty list.
        events.assign(3, {});
        VornEventTimeline::GetActiveEventsData(1, [&](const auto& e) { events = e, done = true; },
                                               [&](int64_t k, const std::string&) { code = k, done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        EXPECT_EQ(code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(events.size(), c.count);
        }
    }
    // A finished event's row of three fields fails the whole list.
    backend_->Fault("/api/sdk/ranking/finishes", 200, R"([{"id":"e","topPlayerRawDatas":["u1|Ann|3"]}])", 1);
    int64_t code = 0;
    VornEventTimeline::GetFinishEvents({}, [&](int64_t k, const std::string&) { code = k; });
    ASSERT_TRUE(PumpUntil([&] { return code != 0; }));
    EXPECT_EQ(code, 500);
    // Ranking type 2: one object, or nothing at all for an empty or broken answer.
    std::string name;
    VornEventProgress::GetEventData("lv5", [&](const VornEventProgress::EventData& e) { name = e.eventName; }, {});
    ASSERT_TRUE(PumpUntil([&] { return !name.empty(); }));
    EXPECT_EQ(name, "Rush");
}

TEST_F(RankingTest, ThrottledScorePostsAndClaims) {
    // Counts the posts that reached the backend, not the calls made, so a dropped score is visible
    // as a missing request.
    auto posts = [&] { return backend_->Requests("/api/sdk/ranking/updatescore").size(); };
    VornEventTimeline::UpdateScore("evt1", 10);  // within the first 20 s: dropped
    // Gives a post that was wrongly let through time to arrive; checking for zero right after the
    // call would prove nothing.
    PumpFor(0.3, 0.05);
    EXPECT_EQ(posts(), 0u);
    // Together with the 0.3 s above this puts more than 20 s of engine time behind the first call,
    // so the next score may go out.
    PumpFor(21.0, 0.05);
    VornEventTimeline::UpdateScore("evt1", 20);
    PumpFor(5.0, 0.05);
    VornEventTimeline::UpdateScore("evt1", 30);  // 5 s later: dropped
    ASSERT_TRUE(PumpUntil([&] { return posts() == 1; }));
    PumpFor(0.3, 0.05);
    EXPECT_EQ(posts(), 1u);
    // The score 20 shows that dropped scores are gone for good: the earlier 10 is not sent late,
    // and the later 30 does not replace the one under way.
    EXPECT_EQ(backend_->Requests("/api/sdk/ranking/updatescore")[0]["body"], R"({"eventId":"evt1","score":20})");
    // Not throttled, and it leaves the counter alone.
    std::vector<UserData> rows;
    VornEventTimeline::UpdateScoreAndGetLeaderBoard("evt1", 40, [&](const auto& r) { rows = r; }, {});
    ASSERT_TRUE(PumpUntil([&] { return !rows.empty(); }));
    EXPECT_EQ(rows[0].score, 40);
    EXPECT_TRUE(rows[0].isSelf);

    struct Case {
        const char* answer;  // nullptr: the backend's own answer
        bool success;
    };
    // The order of the cases matters. The canned answers leave evt0 unclaimed, so the first
    // (backend) case is granted and the second refused. The comparison is exact: " 1" is refused
    // here, although IsConfirmed accepts it for mails.
    for (const auto& c : std::vector<Case>{{"1", true}, {"0", false}, {"", false}, {" 1", false}, {nullptr, true}, {nullptr, false}}) {
        SCOPED_TRACE(c.answer ? c.answer : "(backend)");
        if (c.answer) backend_->Fault("/api/sdk/ranking/claim", 200, c.answer, 1);
        int result = 0;
        // A refused claim is reported through the error action with code 200 and an empty text.
        // The value -2 stands for any other error, so a transport failure cannot pass as a
        // refusal.
        VornEventTimeline::ClaimReward("evt0", [&] { result = 1; }, [&](int64_t code, const std::string& e) {
            result = code == 200 && e.empty() ? -1 : -2;
        });
        ASSERT_TRUE(PumpUntil([&] { return result != 0; }));
        EXPECT_EQ(result, c.success ? 1 : -1) << "the backend grants a claim once";
    }
}

TEST_F(RankingTest, GiftCodesAreEscapedAndAnsweredOnce) {
    std::string error;
    // The error is checked without pumping: a blank code is turned down inside the call, and no
    // request is made.
    ValidatorGiftCode::RedeemGiftCode("  ", {}, [&](const std::string& e) { error = e; });
    EXPECT_EQ(error, "giftCode is blank!!");
    EXPECT_TRUE(backend_->Requests("/api/giftcode").empty());
    // Unescaped, these would split the path, start a query or be resolved as dot segments. "%2e"
    // needs its percent sign escaped, or the backend would decode it to "." instead of the text
    // typed. The error echoes the code as the backend received it.
    for (const char* code : {"a/b", "a?b", "..", ".", "%2e"}) {
        SCOPED_TRACE(code);
        error.clear();
        ValidatorGiftCode::RedeemGiftCode(code, {}, [&](const std::string& e) { error = e; });
        ASSERT_TRUE(PumpUntil([&] { return !error.empty(); }));
        EXPECT_EQ(error, std::string("unknown code: ") + code) << "the code arrived as one path segment";
    }
    EXPECT_EQ(MaskUrlForLog(backend_->origin() + "/api/giftcode/sdk/check/WELCOME"), backend_->origin() + "/api/giftcode/sdk/check/***");
    std::string gift;
    ValidatorGiftCode::RedeemGiftCode("WELCOME", [&](const std::string& g) { gift = g; }, {});
    ASSERT_TRUE(PumpUntil([&] { return !gift.empty(); }));
    EXPECT_EQ(gift, R"({"Items":[]})");
    struct Case {
        const char* body;
        const char* expect;
        bool success;
    };
    // A code other than 0 is not always a refusal: 1 means the quota is used up, while 2 with a
    // gift in the result succeeds. Answers that cannot be decoded share one general message.
    for (const auto& c : std::vector<Case>{{R"({"code":1})", "This giftcode out of quota", false},
                                           {R"({"code":2,"result":{"gift":"g2"}})", "g2", true},
                                           {"", "Server error!", false},
                                           {"nonsense", "Server error!", false}}) {
        SCOPED_TRACE(c.body);
        // The path is matched as a prefix, so this also covers the longer check address that ends
        // in the code.
        backend_->Fault("/api/giftcode", 200, c.body, 1);
        std::string got;
        bool success = false;
        ValidatorGiftCode::RedeemGiftCode("ANY", [&](const std::string& g) { got = g, success = true; },
                                          [&](const std::string& e) { got = e; });
        ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
        EXPECT_EQ(got, c.expect);
        EXPECT_EQ(success, c.success);
    }
}

TEST_F(RankingTest, MailBox) {
    // The optional keeps "no answer yet" apart from "an empty list", which the empty-answer case
    // further down depends on.
    std::optional<std::vector<MailBoxItem>> mails;
    VornMailBox::GetMails([&](const auto& m) { mails = m; }, "en", {});
    ASSERT_TRUE(PumpUntil([&] { return mails.has_value(); }));
    ASSERT_EQ(mails->size(), 2u);
    EXPECT_EQ((*mails)[1].type, MailContentType::Input);
    EXPECT_FALSE((*mails)[1].used);
    bool ok = false;
    VornMailBox::SubmitInput("m2", "me@example.com", [&] { ok = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return ok; }));
    // The address typed by the player is personal data, so the log form keeps the path and the
    // parameter name but hides the value.
    EXPECT_EQ(MaskUrlForLog("https://h/api/mail/processInput/m2?inputValue=me%40example.com"),
              "https://h/api/mail/processInput/m2?inputValue=***");
    mails.reset();
    VornMailBox::GetMails([&](const auto& m) { mails = m; }, "en", {});
    ASSERT_TRUE(PumpUntil([&] { return mails.has_value(); }));
    EXPECT_TRUE((*mails)[1].used);
    backend_->Fault("/api/mail/all", 200, "", 1);
    mails.reset();
    VornMailBox::GetMails([&](const auto& m) { mails = m; }, "en", {});
    ASSERT_TRUE(PumpUntil([&] { return mails.has_value(); }));
    EXPECT_TRUE(mails->empty()) << "an empty answer is an empty list";
    // Starts at -1 because 0 would be a valid count. The expected 2 includes m2, although its
    // input was submitted above.
    int64_t count = -1;
    VornMailBox::GetMailCount([&](int64_t n) { count = n; }, {});
    ASSERT_TRUE(PumpUntil([&] { return count >= 0; }));
    EXPECT_EQ(count, 2);
    std::optional<MailNumnberInfo> numbers;
    // A separate flag records that the callback ran, so an answer without numbers fails the
    // has_value check instead of running out the wait.
    bool got = false;
    VornMailBox::GetMailNumber([&](const auto& n) { numbers = n, got = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return got; }));
    ASSERT_TRUE(numbers.has_value());
    EXPECT_EQ(numbers->Input, 1);
    EXPECT_EQ(numbers->Total, 2);
    // Reading a mail follows the IsConfirmed rule, so "01" counts as success. Anything else is a
    // refusal, reported as an error with code 200.
    for (const char* answer : {"01", "0", "true", ""}) {
        SCOPED_TRACE(answer);
        backend_->Fault("/api/mail/read", 200, answer, 1);
        int result = 0;
        VornMailBox::ReadMail("m1", [&] { result = 1; }, [&](int64_t code, const std::string&) { result = code == 200 ? -1 : -2; });
        ASSERT_TRUE(PumpUntil([&] { return result != 0; }));
        EXPECT_EQ(result, std::string(answer) == "01" ? 1 : -1);
    }
}

// Fifty players post at once: every board lists each player once, best first.
TEST_F(RankingTest, FiftyPlayersPostConcurrentlyAndEachBoardListsThemOnce) {
    std::vector<std::string> tokens;
    // All tokens are fetched before the first thread starts. The threads then only read the
    // vector, each at its own index, and need no lock.
    for (int i = 0; i < 50; ++i) tokens.push_back(backend_->LoginToken("device-" + std::to_string(i)));
    std::vector<std::thread> players;
    for (int i = 0; i < 50; ++i)
        players.emplace_back([&, i] {
            // The scores run from 1000 to 1343 in steps of 7. No two are equal, so the order of
            // each board is fully determined.
            const std::string score = std::to_string(1000 + 7 * i);
            backend_->Post("/api/leaderboard/update", R"({"score":)" + score + "}", tokens[i]);
            backend_->Post("/api/sdk/ranking/leaderboard/evt1?score=" + score + "&rankingType=1", "", tokens[i]);
            backend_->Post("/api/leaderboardseason/update", R"({"eventId":"s1","score":)" + score + "}", tokens[i]);
        });
    // The boards are read only after every post has returned, otherwise a list could rightly be
    // shorter than 50. The threads also hold references to locals of this test.
    for (auto& t : players) t.join();
    // Both sizes are needed: the number of rows reveals duplicates, the set of ids reveals missing
    // players. Sorted when read backwards means highest score first.
    auto check = [](const std::vector<int64_t>& scores, const std::set<std::string>& ids) {
        EXPECT_EQ(scores.size(), 50u);
        EXPECT_EQ(ids.size(), 50u);
        EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend()));
    };
    std::optional<LeaderboardInfo> global, season;
    VornLeaderboard::GetLeaderBoardGlobal([&](const LeaderboardInfo& b) { global = b; }, {});
    VornLeaderboadSeason::GetLeaderBoard("s1", [&](const LeaderboardInfo& b) { season = b; }, {});
    std::vector<UserData> ranking;
    // This call posts a score for the core's own player as well, which adds a row to the evt1
    // board. The loop over the ranking leaves that row out to get back to the fifty.
    VornEventTimeline::UpdateScoreAndGetLeaderBoard("evt1", 5, [&](const auto& r) { ranking = r; }, {});
    ASSERT_TRUE(PumpUntil([&] { return global && season && !ranking.empty(); }));
    for (const auto* board : {&*global, &*season}) {
        std::vector<int64_t> scores;
        std::set<std::string> ids;
        for (const auto& row : board->leaderboard) scores.push_back(row.score), ids.insert(row.userId);
        check(scores, ids);
    }
    std::vector<int64_t> scores;
    std::set<std::string> ids;
    for (const auto& row : ranking)
        if (!row.isSelf) scores.push_back(row.score), ids.insert(row.userId);
    check(scores, ids);
    bool posted = false;
    // Posted only after the global board was read, so the core's player does not appear among the
    // fifty checked above.
    VornLeaderboard::UpdateScore(99, [&] { posted = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return posted; }));
}

}  // namespace

namespace {

// The backend grants the claim but its answer comes too late: the repeated claim grants nothing.
TEST_F(RankingTest, AClaimRepeatedAfterALostAnswerGrantsOnce) {
    core_->SetRequestTimeOut(1);
    // The backend handles the claim itself, but holds its answer for longer than the request
    // time-out set above.
    backend_->Fault("/api/sdk/ranking/claim", 0, "", 1, 1800);
    int64_t code = 0;
    VornEventTimeline::ClaimReward("evt0", {}, [&](int64_t c, const std::string&) { code = c; });
    ASSERT_TRUE(PumpUntil([&] { return code != 0; }));
    EXPECT_EQ(code, 502) << "the answer was lost";
    int result = 0;
    VornEventTimeline::ClaimReward("evt0", [&] { result = 1; }, [&](int64_t c, const std::string&) { result = c == 200 ? -1 : -2; });
    ASSERT_TRUE(PumpUntil([&] { return result != 0; }));
    EXPECT_EQ(result, -1) << "granted once, by the first claim";
    const auto claims = backend_->Requests("/api/sdk/ranking/claim");
    // Two requests for two calls: the SDK does not repeat a timed-out claim on its own.
    ASSERT_EQ(claims.size(), 2u);
}

}  // namespace
