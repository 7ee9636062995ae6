// Reading JSON from outside within limits, and writing it exactly as the JSON library does.
#include "engine/JsonText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

using engine::JsonLimits;
using engine::ParseJson;

// Each text runs against limits small enough to sit at their edge: four nested brackets pass and a
// fifth is refused, and 65 spaces are one byte over the 64 allowed. A case passes either by
// returning when no message is expected or by throwing an error that contains the expected one.
TEST(JsonText, RefusedTexts) {
    JsonLimits small;
    small.maxBytes = 64;
    small.maxDepth = 4;
    const struct {
        std::string text;
        const char* message;  // empty: accepted
    } cases[] = {
        {"[[[[1]]]]", ""},
        {"[[[[[1]]]]]", "nested deeper than 4 levels"},
        {R"({"a":{"b":{"c":{"d":{}}}}})", "nested deeper than 4 levels"},
        {R"(["[[[[[[[[", "{{{{{{{", "\"[[[["])", ""},  // brackets inside texts do not count
        {std::string(65, ' '), "65 bytes, more than the limit of 64"},
        {"[1,", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseJson(c.text, "t", small);
            EXPECT_STREQ(c.message, "");
        } catch (const engine::JsonTextError& e) {
            // Searching for an empty message succeeds in any string, so the next check is what
            // fails a case that should have been accepted but threw.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(c.message), "");
            EXPECT_EQ(std::string(e.what()).rfind("t: ", 0), 0u);
        }
    }
    // The default depth refuses a hundred thousand levels without touching the stack.
    EXPECT_THROW(ParseJson(std::string(100000, '[') + std::string(100000, ']'), "deep"), engine::JsonTextError);
}

TEST(JsonText, NumbersBeyondADoubleAreHeldAtTheLargest) {
    // The last member is a 1 followed by 400 zeros, so it passes the largest double by its digits
    // alone, with no exponent involved. A value too small for a double, 1e-999, becomes zero
    // instead.
    const auto j = ParseJson(R"({"a":1e999,"b":-1E+999,"c":1e-999,"d":"1e999","e":12.5e3,"f":1)" + std::string(400, '0') + "}",
                             "n");
    EXPECT_EQ(j["a"].get<double>(), DBL_MAX);
    EXPECT_EQ(j["b"].get<double>(), -DBL_MAX);
    EXPECT_EQ(j["c"].get<double>(), 0.0);
    EXPECT_EQ(j["d"], "1e999");  // a text stays as it is
    EXPECT_EQ(j["e"].get<double>(), 12500.0);
    EXPECT_EQ(j["f"].get<double>(), DBL_MAX);
}

TEST(JsonText, ErrorsQuoteOnlyAnExcerpt) {
    const std::string huge = "[\"" + std::string(1 << 20, 'x');  // an unterminated text of a megabyte
    try {
        ParseJson(huge, "remote");
        FAIL();
    } catch (const engine::JsonTextError& e) {
        EXPECT_LT(std::string(e.what()).size(), 400u) << e.what();
    }
    EXPECT_EQ(engine::Excerpt("short"), "short");
    EXPECT_EQ(engine::Excerpt(std::string(150, 'a'), 100), std::string(100, 'a') + "... (150 bytes)");
    // The limit counts characters while the number in brackets counts bytes: two of three two-byte
    // characters are kept, and the whole is 6 bytes.
    EXPECT_EQ(engine::Excerpt("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9... (6 bytes)");  // whole characters
    // Here each offending byte becomes its own U+FFFD, so FF gives one and ED A0 80 gives three.
    // The literal is split after FF because b is a hex digit and would be read into the escape.
    EXPECT_EQ(engine::Excerpt("a\xFF" "b\xED\xA0\x80"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(JsonText, Utf8Check) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", true},          {"\xC3\xA9", true},          {"\xF0\x9F\x8D\xB0", true}, {"\xE2\x82", false},
        {"\xED\xA0\x80", false},  // a surrogate half on its own
        {"\xC0\xAF", false},      // overlong
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::IsValidUtf8(c.text), c.valid) << c.text;
}

// The direct writer gives what the library's compact dump gives, byte for byte.
TEST(JsonText, WriterMatchesTheLibrary) {
    std::string all;
    for (int c = 1; c < 0x80; ++c) all += static_cast<char>(c);
    // The explicit length of 10 keeps the text going past its zero byte, the one ASCII value the
    // loop above leaves out.
    const std::string texts[] = {"", "plain", all, std::string("nul\0inside", 10), "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8D\xB0 \xE2\x82\xAC",
                                 "\"quoted\" \\ back/slash"};
    for (const auto& t : texts) {
        std::string out;
        ASSERT_TRUE(engine::AppendJsonString(out, t));
        EXPECT_EQ(out, nlohmann::json(t).dump());
    }
    std::string out;
    EXPECT_FALSE(engine::AppendJsonString(out, "a\xFF"));
    const double numbers[] = {0.0, -0.0, 1.0, 5.99, 851234567.25, 1e300, -2.5e-300, 123456789012345678.0, 0.1 + 0.2};
    for (double d : numbers) {
        std::string n;
        engine::AppendJsonNumber(n, d);
        EXPECT_EQ(n, nlohmann::json(d).dump());
    }
}

}  // namespace
