/*
 * Checks the text helpers on small inputs, many of them at the edges: empty texts, separators at
 * the end, stray signs and numbers too large for the type.
 */
#include "engine/Text.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine::text;

TEST(TextTest, SplitKeepsEmptyPartsAndAnEmptyTextHasNone) {
    using Parts = std::vector<std::string>;
    const std::vector<std::pair<std::string, Parts>> cases{
        {"", {}}, {"a", {"a"}}, {"a,b", {"a", "b"}}, {"a,,b,", {"a", "", "b", ""}}, {",", {"", ""}}};
    for (const auto& [text, parts] : cases) EXPECT_EQ(Split(text, ','), parts) << text;
}

TEST(TextTest, TrimNumbersHexAndTypeNames) {
    EXPECT_EQ(Trim(" \t a b \r\n\f\v"), "a b");
    EXPECT_EQ(Trim(" \t\n"), "");
    EXPECT_EQ(ToInt("-12"), -12);
    // The whole text must be a number: blanks, a leading plus and trailing letters are refused,
    // and 99999999999 does not fit an int.
    for (const char* bad : {"", " 1", "1 ", "+1", "1x", "99999999999"}) EXPECT_FALSE(ToInt(bad)) << bad;
    EXPECT_EQ(ToNumber<long long>("9000000000"), 9000000000LL);
    EXPECT_EQ(ToNumber<double>("0.5"), 0.5);
    EXPECT_EQ(Hex(std::string("\x00\x0a\xff", 3)), "000aff");
    // Only the start is compared, since the remaining template arguments may be spelled
    // differently between standard libraries.
    EXPECT_EQ(Demangle(typeid(std::map<int, int>).name()).rfind("std::map<int, int", 0), 0u);
    EXPECT_EQ(Demangle("not a mangled name"), "not a mangled name");
}
