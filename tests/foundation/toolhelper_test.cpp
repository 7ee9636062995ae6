/*
 * Checks the static helpers of ToolHelper and Utils, and the hand-over of jobs from a worker
 * thread to MainThreadQueue. The text, scramble, nonce and web helpers are called directly and
 * their results compared with literals. The cases on dates, objects and queued jobs run on
 * EngineFixture, where the test sets the device time through clock and moves frames forward with
 * eng, so a date result depends on the SetLocal call before it and delayed work happens only
 * inside Step.
 */
#include "../engine/TestEngine.h"

#include "engine/Log.h"
#include "foundation/MainThreadQueue.h"
#include "foundation/ToolHelper.h"
#include "foundation/Utils.h"
#include "platform/AnalyticsService.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

using namespace game;

using engine::DateTime;
using enginetest::EngineFixture;

TEST(ToolHelperFormats, CountdownTexts) {
    struct Case {
        double seconds;
        bool flag;
        std::string textTime, textTimeLarge;
    };
    // GetTextTime keeps the two largest units: 90061 s is 86400 + 3600 + 60 + 1, so "1d 1h" drops
    // the last minute and second. GetTextTimeLarge keeps counting hours past a day, hence 25. The
    // two treat fractions differently: 59.9996 rounds up to "01:00" in the first and is cut to 59
    // in the second. Negative input shows as zero. In the 125 s pair the flag removes the hour
    // field from the large text only.
    const Case cases[] = {
        {90061, false, "1d 1h", "25:01:01"},  {3720, false, "1h 2m", "01:02:00"},
        {65, false, "01:05", "00:01:05"},     {0, false, "00:00", "00:00:00"},
        {59.9996, false, "01:00", "00:00:59"}, {86399, false, "23h 59m", "23:59:59"},
        {3725, false, "1h 2m", "01:02:05"},   {125, false, "02:05", "00:02:05"},
        {125, true, "02:05", "02:05"},        {-5, false, "00:00", "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolHelper::GetTextTime(c.seconds, c.flag), c.textTime) << c.seconds;
        EXPECT_EQ(ToolHelper::GetTextTimeLarge(c.seconds, c.flag), c.textTimeLarge) << c.seconds;
    }
    // FormatTime counts its argument in minutes, so 125 is 2 h 5 min, while FormatTimeSecond
    // counts in seconds and gives "02:05" for the same number.
    EXPECT_EQ(Utils::FormatTime(125), "2:05:00");
    EXPECT_EQ(Utils::FormatTime(5), "05:00");
    EXPECT_EQ(Utils::FormatTimeSecond(3725), "1:02:05");
    EXPECT_EQ(Utils::FormatTimeSecond(125), "02:05");
    // Each getter returns its own field of the split, not a total: 3725 = 1 * 3600 + 2 * 60 + 5,
    // so the minutes are 2 and not 62.
    EXPECT_EQ(ToolHelper::GetHours(3725.f), 1);
    EXPECT_EQ(ToolHelper::GetMinutes(3725.f), 2);
    EXPECT_EQ(ToolHelper::GetSeconds(3725.f), 5);
}

TEST(ToolHelperFormats, NumberTexts) {
    // The unit is picked before rounding, so 999999 stays in thousands and 999.999 rounds to "1000
    // K" instead of moving on to "1 M". Below 1000 the fraction is cut, not rounded: 999.9 gives
    // "999". A value as large as 1e200 gives an empty text.
    const std::pair<double, std::string> doubles[] = {
        {999, "999"},          {1000, "1 K"},   {1500, "1.50 K"},       {12345678, "12.35 M"},
        {1e15, "1 a"},         {1e85, "10.00x"}, {999999, "1000 K"},    {2.5e9, "2.50 B"},
        {1e200, ""},           {999.9, "999"},
    };
    for (const auto& [x, text] : doubles) EXPECT_EQ(ToolHelper::FormatDouble(x), text) << x;
    EXPECT_EQ(ToolHelper::FormatDouble2(0), "0");
    EXPECT_EQ(ToolHelper::FormatDouble2(1000), "1 K");
    EXPECT_EQ(ToolHelper::FormatFloat(1.5), "1.5");
    EXPECT_EQ(ToolHelper::FormatFloat(2), "2");
    EXPECT_EQ(ToolHelper::FormatFloat(1.256), "1.26");
    // Unlike FormatDouble, FormatLong keeps two decimals on whole values ("1.00 K"), and at 1e15
    // it changes to exponent form instead of a letter.
    const std::pair<long long, std::string> longs[] = {
        {999, "999"}, {1000, "1.00 K"}, {1500, "1.50 K"}, {2000000, "2.00 M"}, {3000000000LL, "3.00 B"},
        {4000000000000LL, "4.00 T"}, {1000000000000000LL, "1.00e15"}};
    for (const auto& [x, text] : longs) EXPECT_EQ(ToolHelper::FormatLong(x), text) << x;
    EXPECT_EQ(ToolHelper::FormatMultiplier(1.5), "1.50");
    EXPECT_EQ(ToolHelper::FormatMultiplier(1000), "1.00 K");
    EXPECT_EQ(ToolHelper::FormatMultiplier(1e15), "1.00e15");
    // The index is the number of divisions by 1000: 1e15 is step 5, " a". Single letters fill 5 to
    // 30 and double letters begin at 31, so " az" is 31 + 25 = 56. Entry 28 has no leading space,
    // which is why 1e85 prints as "10.00x" above.
    EXPECT_EQ(ToolHelper::TextFormat[5], " a");
    EXPECT_EQ(ToolHelper::TextFormat[28], "x");
    EXPECT_EQ(ToolHelper::TextFormat[30], " z");
    EXPECT_EQ(ToolHelper::TextFormat[31], " aa");
    EXPECT_EQ(ToolHelper::TextFormat[56], " az");
}

TEST_F(EngineFixture, TimeBaseAndDayChange) {
    clock->SetLocal(DateTime::Make(2026, 1, 20, 10, 0, 0));
    // ConvertToUnixTime counts seconds from 1 January 2000, so one day later is 86400.
    // UnixTimeStampSeverToDateTime below counts milliseconds from 1970; stamps of the two kinds
    // can't be mixed.
    EXPECT_EQ(ToolHelper::ConvertToUnixTime(DateTime::Make(2000, 1, 2)), 86400.0);
    EXPECT_NEAR(ToolHelper::ConvertToUnixTimeNow(), ToolHelper::ConvertToUnixTime(DateTime::Make(2026, 1, 20, 10)), 1e-6);
    EXPECT_EQ(ToolHelper::UnixTimeStampSeverToDateTime(86400000), DateTime::Make(1970, 1, 2));
    // All dates are compared with 20 January 2026, 10:00. The 31 December row has a larger day
    // number than 20, so the earlier year or month has to decide before the days are compared.
    const std::pair<DateTime, bool> dayCases[] = {
        {DateTime::Make(2026, 1, 20, 1, 0, 0), false},  // earlier the same day
        {DateTime::Make(2026, 1, 19, 23, 59, 59), true},
        {DateTime::Make(2025, 12, 31, 12), true},
        {DateTime::Make(2026, 2, 5), true},  // later month, smaller day: the day comparison is reached
        {DateTime::Make(2026, 2, 25), false},
    };
    for (const auto& [d, expected] : dayCases) EXPECT_EQ(ToolHelper::IsPassNextDay(d), expected) << d.ToIso();
    clock->SetLocal(DateTime::Make(2027, 1, 1, 0, 0, 1));
    // Two seconds apart but across a year's end. This overload takes a stamp on the 2000 base, not
    // a DateTime.
    EXPECT_TRUE(ToolHelper::IsPassNextDay(ToolHelper::ConvertToUnixTime(DateTime::Make(2026, 12, 31, 23, 59, 59))));
    clock->SetLocal(DateTime::Make(2027, 1, 1, 10, 0, 0));
    // From 10:00 to 12:00 is 7200 s. 9:00 is already an hour past, so the target moves to
    // tomorrow: 86400 - 3600 = 82800.
    EXPECT_EQ(ToolHelper::GetSecondsLeft(12, 0, 0), 7200);
    EXPECT_EQ(ToolHelper::GetSecondsLeft(9, 0, 0), 86400 - 3600);
}

TEST_F(EngineFixture, EnormousStampLogsOnceAndGives2000) {
    auto& analytics = platform::AnalyticsService::Instance();
    analytics.Clear();
    // ToolHelper turns an out-of-range stamp into the base date and one analytics event, while the
    // Utils function of the same name throws. Callers can't swap one for the other without
    // handling the exception.
    EXPECT_EQ(ToolHelper::ConvertFromUnixTime(1e300), DateTime::Make(2000, 1, 1));
    const auto names = analytics.EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ErrorConvertFromUnixTime"), 1);
    EXPECT_THROW(Utils::ConvertFromUnixTime(1e300), std::out_of_range);
    EXPECT_EQ(Utils::ConvertFromUnixTime(3600.5).hour, 1);
}

TEST(UtilsScramble, XorTwiceGivesTheTextBack) {
    const std::string key = "QWERTYUIO";
    // The explicit length of 10 keeps the zero byte and the text after it; without it the string
    // would end at "nul".
    const std::string texts[] = {"", "plain ascii", "{\"PlayerName\":\"Chloé 🍰\"}", std::string("nul\0inside", 10)};
    for (const auto& t : texts) {
        const std::string once = Utils::XOROperator(t, key);
        EXPECT_EQ(Utils::XOROperator(once, key), t);
        // Length is kept in UTF-16 units, not in bytes: the UTF-8 form may grow or shrink when a
        // unit changes its value.
        EXPECT_EQ(Utils::ToUtf16(once).size(), Utils::ToUtf16(t).size());
    }
    // A key unit that turns a surrogate into a lone one still comes back.
    const std::u16string odd = u"\U0001F370x";
    const std::u16string k = u"\x0100";
    EXPECT_EQ(Utils::XOROperator(Utils::XOROperator(Utils::ToUtf8(odd), Utils::ToUtf8(k)), Utils::ToUtf8(k)),
              Utils::ToUtf8(odd));
    EXPECT_THROW(Utils::XOROperator("x", ""), std::invalid_argument);
}

TEST(UtilsNonce, RandomStringAndSha) {
    // The inner catch checks the message and throws again, because EXPECT_THROW has to see the
    // exception to check its type.
    EXPECT_THROW(
        {
            try {
                Utils::GenerateRandomString(0);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
                throw;
            }
        },
        std::invalid_argument);
    const std::string s = Utils::GenerateRandomString(32);
    ASSERT_EQ(s.size(), 32u);
    const std::string charset = Utils::kNonceCharset;
    EXPECT_EQ(charset.size(), 64u);
    EXPECT_EQ(charset.find('W'), std::string::npos);
    for (char c : s) EXPECT_NE(charset.find(c), std::string::npos);
    // The well-known SHA-256 test vector for "abc", which fixes the output as lowercase hex.
    EXPECT_EQ(Utils::GenerateSHA256NonceFromRawNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(EngineFixture, HelpersOnObjectsAndLists) {
    auto* go = engine::GameObject::Create("icon");
    go->transform.localScale = {2, 2, 2};
    go->transform.localPosition = {5, 5, 0};
    go->SetActive(false);
    ToolHelper::SetDefaultTransform(*go);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform.localScale, engine::Vec3::One());
    EXPECT_EQ(go->transform.localPosition, engine::Vec3{});

    engine::RectTransform target;
    target.anchorMin = {0, 0};
    target.anchorMax = {1, 1};
    target.sizeDelta = {-20, -40};
    target.anchoredPosition = {3, 4};
    engine::RectTransform copy;
    ToolHelper::SetRectTransform(copy, target);
    EXPECT_EQ(copy.OffsetMin(), target.OffsetMin());
    EXPECT_EQ(copy.OffsetMax(), target.OffsetMax());
    EXPECT_EQ(copy.pivot, target.pivot);

    // The delay is 0.5 s: after 0.25 s the object is still active, after 0.25 + 0.3 = 0.55 s it is
    // off.
    eng->SetTimeScale(0);  // real time: runs even with the game paused
    ToolHelper::DelaySetActive(go, false, 0.5f);
    eng->Step(0.25);
    EXPECT_TRUE(go->activeSelf());
    eng->Step(0.3);
    EXPECT_FALSE(go->activeSelf());

    // Ties are all returned, as indexes in ascending order: the smallest value 1 sits at 1 and 3.
    EXPECT_EQ(ToolHelper::GetIndexOfSmallestNumber({3, 1, 2, 1}), (std::vector<int>{1, 3}));
    EXPECT_THROW(ToolHelper::GetIndexOfSmallestNumber({}), std::invalid_argument);
    // Every element can be picked, the first and the last included, and nothing else.
    const std::vector<int> list{7, 8, 9};
    std::map<int, int> picks;
    for (int i = 0; i < 300; ++i) ++picks[ToolHelper::GetRandomInList(list)];
    // Has to come before the loop below, since picks[v] would insert a missing key. With 300 draws
    // over three values about 100 each are expected, so the bound of 50 leaves wide room for
    // chance.
    EXPECT_EQ(picks.size(), 3u);
    for (const int v : list) EXPECT_GT(picks[v], 50) << v;
    EXPECT_EQ(ToolHelper::GetRandomInList(std::vector<int>{5}), 5);
    EXPECT_THROW(ToolHelper::GetRandomInList(std::vector<int>{}), std::invalid_argument);
    // A clone is a copy of its own: changing it leaves the source alone.
    const std::vector<std::string> source{"a", "b"};
    auto cloned = ToolHelper::Clone(&source);
    ASSERT_TRUE(cloned);
    EXPECT_NE(cloned.get(), &source);
    cloned->push_back("c");
    (*cloned)[0] = "z";
    EXPECT_EQ(source, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ToolHelper::Clone<int>(nullptr), nullptr);
}

TEST_F(EngineFixture, MainThreadQueueRunsWorkerJobsOnTheFrame) {
    auto* queue = engine::GameObject::Create("queue")->AddComponent<MainThreadQueue>();
    EXPECT_EQ(MainThreadQueue::Instance.Get(), queue);
    std::vector<int> ran;
    std::thread worker([&] {
        // Each job copies i but refers to ran. The worker only queues the jobs, and join comes
        // before the first read of ran, so the vector is touched by the main thread alone.
        for (int i = 0; i < 3; ++i) MainThreadQueue::Instance->AddJob([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs off the main thread
    eng->Step(0.016);
    // One step drains the whole queue in the order the jobs were added.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    eng->Step(0.016);  // an empty queue does nothing
    EXPECT_EQ(ran.size(), 3u);
}

TEST(ToolHelperWeb, FailuresGiveAnEmptyTextAndAnswersAreCutTo80Characters) {
    // A failed connection and a malformed address both come back as an empty text, not as an
    // exception.
    EXPECT_EQ(ToolHelper::GetHtmlFromUri("http://127.0.0.1:1/"), "");
    EXPECT_EQ(ToolHelper::GetHtmlFromUri("not a url"), "");
    // Short input is filled up with zero characters: 6 from the text and 74 of padding. The size
    // is therefore 80 whatever the length of the answer.
    const std::string shortBody = ToolHelper::First80Characters("<html>");
    EXPECT_EQ(Utils::ToUtf16(shortBody).size(), 80u);
    EXPECT_EQ(shortBody.substr(0, 6), "<html>");
    EXPECT_EQ(shortBody[6], '\0');
    EXPECT_EQ(ToolHelper::First80Characters(std::string(100, 'a')), std::string(80, 'a'));
}
