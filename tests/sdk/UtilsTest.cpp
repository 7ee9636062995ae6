/*
 * Checks the SDK's free helper functions for time, text, XOR, hashing and random strings against
 * fixed values. The tests share no state and need neither an engine nor a core, so they can run in
 * any order. Many of them pin behaviour at the edges, such as negative times, empty input and
 * refused arguments, so a change in rounding, padding or exception type shows up here.
 */
#include "sdk/VornUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vorn::utils;

TEST(VornUtils, TimesCountFrom2000) {
    EXPECT_EQ(ConvertFromUnixTime(0), engine::DateTime::Make(2000, 1, 1));
    EXPECT_DOUBLE_EQ(ConvertToUnixTime(engine::DateTime::Make(2000, 1, 2)), 86400);
    EXPECT_DOUBLE_EQ(ConvertToUnixTime(engine::DateTime::Make(1999, 12, 31, 23, 59, 59)), -1);
    // 90061 = 86400 + 3600 + 60 + 1, so one day, one hour, one minute and one second after the
    // start of 2000.
    EXPECT_EQ(ConvertFromUnixTime(90061.0), engine::DateTime::Make(2000, 1, 2, 1, 1, 1));
    EXPECT_THROW(ConvertFromUnixTime(1e15), std::out_of_range);
}

TEST(VornUtils, HoursMinutesSecondsTruncateTowardZero) {
    struct Case { float total; int h, m, s; };
    // 3725.9 is 3600 + 2 * 60 + 5.9, and the fraction is dropped. For a negative total each part
    // is negative, instead of being rounded down to the next lower hour.
    for (const Case c : {Case{3725.9f, 1, 2, 5}, Case{59.9f, 0, 0, 59}, Case{-3725.0f, -1, -2, -5}, Case{7200.0f, 2, 0, 0}}) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(GetHours(c.total), c.h);
        EXPECT_EQ(GetMinutes(c.total), c.m);
        EXPECT_EQ(GetSeconds(c.total), c.s);
    }
}

TEST(VornUtils, FormatsKeepTheirSignRules) {
    struct Case { int value; const char* minutes; const char* seconds; };
    // FormatTime takes minutes and FormatTimeSecond takes seconds: 125 is 2:05:00 in the first and
    // 02:05 in the second. The hour is left out when it is 0 and is not padded. Each part that is
    // not zero keeps its own minus sign, as in -1:-01:00.
    for (const Case c : {Case{125, "2:05:00", "02:05"}, Case{5, "05:00", "00:05"}, Case{-61, "-1:-01:00", "-01:-01"},
                         Case{59, "59:00", "00:59"}, Case{3725, "62:05:00", "1:02:05"}, Case{-3600, "-60:00:00", "-1:00:00"},
                         Case{0, "00:00", "00:00"}, Case{60, "1:00:00", "01:00"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatTime(c.value), c.minutes);
        EXPECT_EQ(FormatTimeSecond(c.value), c.seconds);
    }
}

TEST(VornUtils, XorIsItsOwnInverseAndRefusesAnEmptyKey) {
    const std::u16string input = u"gift-code \u00e9\u4e2d 123";
    const std::u16string key = u"k\u00ffy";
    const std::u16string once = XOROperator(input, key);
    EXPECT_NE(once, input);
    // The XOR works on whole 16-bit units, position by position: unit 1 of the input meets unit 1
    // of the key.
    EXPECT_EQ(once[1], static_cast<char16_t>(u'i' ^ u'\u00ff'));
    EXPECT_EQ(once[3], static_cast<char16_t>(u't' ^ u'k'));  // the key is reused cyclically
    EXPECT_EQ(XOROperator(once, key), input);
    EXPECT_EQ(XOROperator(u"", key), u"");
    EXPECT_THROW(XOROperator(input, u""), std::invalid_argument);
}

TEST(VornUtils, Sha256NonceIsLowerCaseHex) {
    EXPECT_EQ(GenerateSHA256NonceFromRawNonce(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // This digest contains bytes below 16, such as 01, so it also shows that each byte is written
    // with two digits.
    EXPECT_EQ(GenerateSHA256NonceFromRawNonce("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(VornUtils, RandomStringHasTheLengthAndAlphabet) {
    const std::string alphabet = kNonceAlphabet;
    // The alphabet has no 'W'; the size and the gap are both pinned, so adding the letter fails
    // here.
    ASSERT_EQ(alphabet.size(), 64u);
    EXPECT_EQ(alphabet.find('W'), std::string::npos);
    for (int length : {1, 43, 200}) {
        const std::string s = GenerateRandomString(length);
        ASSERT_EQ(s.size(), static_cast<size_t>(length));
        EXPECT_EQ(s.find_first_not_of(alphabet), std::string::npos) << s;
    }
    // Two equal draws of 43 characters are too unlikely to matter, so equality would mean that the
    // generator repeats itself.
    EXPECT_NE(GenerateRandomString(43), GenerateRandomString(43));
    for (int bad : {0, -1}) {
        // The message is part of the check, so the exception is caught by hand; the line after the
        // call is reached only if nothing was thrown.
        try {
            (void)GenerateRandomString(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
        }
    }
}

}  // namespace
