#include "engine/JsonCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace codectest {

enum class Mode { A = 0, B = 1 };

struct Inner {
    int n = 7;
    friend constexpr auto JsonFieldList(const Inner*) { return std::make_tuple(engine::json::Field("n", &Inner::n)); }
};

struct Peer {
    std::string text = "keep";
    int small = 1;
    long long big = 2;
    bool flag = true;
    double ratio = 0.5;
    Mode mode = Mode::A;
    std::vector<Inner> list;
    std::optional<Inner> maybe;
    friend constexpr auto JsonFieldList(const Peer*) {
        using engine::json::Field;
        using T = Peer;
        return std::make_tuple(Field("text", &T::text), Field("small", &T::small), Field("big", &T::big),
                               Field("flag", &T::flag), Field("ratio", &T::ratio), Field("mode", &T::mode),
                               Field("list", &T::list), Field("maybe", &T::maybe));
    }
};

}  // namespace codectest

using codectest::Peer;
using engine::json::Json;

TEST(JsonCodecTest, KeepingReaderTakesOnlyEachMembersOwnKind) {
    Peer p;
    engine::json::ReadJsonKeeping(Json::parse(R"({"text":5,"small":3000000000,"big":1.5,"flag":"yes","ratio":"x",
                                                  "mode":1,"list":{"n":1},"maybe":{"n":"two"}})"),
                                  p);
    EXPECT_EQ(p.text, "keep");  // a number is not a text here
    EXPECT_EQ(p.small, 1);      // beyond an int: another kind
    EXPECT_EQ(p.big, 2);        // a fraction is not an integer
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.ratio, 0.5);
    EXPECT_EQ(p.mode, codectest::Mode::B);
    EXPECT_TRUE(p.list.empty());
    ASSERT_TRUE(p.maybe);
    EXPECT_EQ(p.maybe->n, 7);

    engine::json::ReadJsonKeeping(nlohmann::json::parse(R"({"text":null,"small":-4,"big":9000000000,"list":[{"n":3},{}],"maybe":null})"), p);
    EXPECT_EQ(p.text, "");
    EXPECT_EQ(p.small, -4);
    EXPECT_EQ(p.big, 9000000000LL);
    ASSERT_EQ(p.list.size(), 2u);
    EXPECT_EQ(p.list[0].n, 3);
    EXPECT_EQ(p.list[1].n, 7);
    EXPECT_FALSE(p.maybe);
}

TEST(JsonCodecTest, StrictReaderNamesThePathOfAWrongKind) {
    try {
        engine::json::FromJsonText<Peer>(R"({"list":[{"n":1},{"n":"x"}]})", "Peer");
        FAIL() << "a text where a number belongs was accepted";
    } catch (const engine::json::JsonFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Peer.list[1].n"), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine::json::ToJsonText(Peer{}),
              R"({"text":"keep","small":1,"big":2,"flag":true,"ratio":0.5,"mode":0,"list":[],"maybe":null})");
}

// Texts are read straight into the record when they are plain, and through the tree otherwise; the
// record (or the error) must be the tree's in every case.
namespace {

struct Outcome {
    bool ok = false;
    std::string text;  // the record written back, or the error
};

template <class T>
Outcome ByTree(const std::string& text) {
    try {
        T out{};
        engine::json::ReadJson(engine::json::ParseJsonText(text, "Peer"), out, "Peer");
        return {true, engine::json::ToJsonText(out)};
    } catch (const engine::json::JsonFormatError& e) {
        return {false, e.what()};
    }
}

template <class T>
Outcome ByCodec(const std::string& text) {
    try {
        return {true, engine::json::ToJsonText(engine::json::FromJsonText<T>(text, "Peer"))};
    } catch (const engine::json::JsonFormatError& e) {
        return {false, e.what()};
    }
}

template <class T>
bool Direct(const std::string& text) {
    T out{};
    return engine::json::detail::ReadJsonTextDirect(text, out);
}

}  // namespace

TEST(JsonCodecTest, DirectReaderGivesTheTreesRecordOrLeavesTheTextToTheTree) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const struct {
        std::string text;
        bool direct;
    } cases[] = {
        {R"({"text":"a","small":-3,"big":9000000000,"flag":false,"ratio":-1.25e-3,"mode":1,"list":[{"n":1},{}],"maybe":{"n":2}})", true},
        {R"( {"maybe":null , "list" : null,"text":null,"flag":true} )", true},
        {R"({"ratio":3,"text":"x","small":2})", true},                       // any order, an integer for a double
        {R"({"small":3.9,"big":-2.5,"mode":1e0})", true},                     // the whole part of a fraction
        {R"({"extra":{"a":[1,2.5e3,{"b":null}],"c":"\u00e9"},"small":4})", true},  // unknown members skipped
        {"\xEF\xBB\xBF{\"text\":\"caf\\u00e9 \\ud83c\\udf70 \\\"q\\\" \\\\ \\/ \\b\\f\\n\\r\\t \xC3\xA9\"}", true},
        {R"({"text":"\u0000"})", true},
        {"null", true},
        {"{}", true},
        {R"({"small":1,"small":2})", false},        // duplicates: the tree keeps the last
        {R"({"maybe":{"n":1},"maybe":{}})", false},
        {R"({"text":5})", false},                   // a number for a text: lenient, the tree's
        {R"({"text":1.5e2})", false},
        {R"({"ratio":1e999})", false},              // beyond a double: clamped by the tree
        {R"({"ratio":1e-400})", false},
        {R"({"small":3000000000})", false},         // out of range: the tree's error
        {R"({"big":18446744073709551616})", false},
        {R"({"list":{"n":1}})", false},
        {R"({"flag":1})", false},
        {R"({"small":1,})", false},
        {R"({"small":01})", false},
        {R"({"small":-})", false},
        {R"({"small":1.})", false},
        {R"({"small":+1})", false},
        {R"({"text":"\udc00"})", false},
        {R"({"text":"\ud800x"})", false},
        {R"({"text":"\x"})", false},
        {"{\"text\":\"a\tb\"}", false},
        {"{\"text\":\"\xED\xA0\x80\"}", false},
        {"{\"text\":\"\xC3\"}", false},
        {"\xEF\xBB{}", false},
        {R"({"flag":tru})", false},
        {R"({"small":1} x)", false},
        {"", false},
        {"{\"extra\":" + deep + "}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Direct<Peer>(c.text), c.direct);
        const Outcome tree = ByTree<Peer>(c.text);
        const Outcome codec = ByCodec<Peer>(c.text);
        EXPECT_EQ(codec.ok, tree.ok);
        EXPECT_EQ(codec.text, tree.text);
    }
}

// Random damage to a text of every kind: whenever the direct reader takes a text, the tree must take
// it too and give the same record.
TEST(JsonCodecTest, DirectReaderNeverTakesWhatTheTreeWouldReadOtherwise) {
    const std::string seed =
        R"({"text":"a\u00e9\"b","small":-3,"big":90,"flag":false,"ratio":-1.25e-3,"mode":1,"list":[{"n":1},{"n":22}],"maybe":{"n":2},"x":[true,null]})";
    const std::string alphabet = "{}[]\",:\\u0123456789.eE+-tfnrl \t\x80\xC3\xED\xA0\xFF";
    std::mt19937 rng(11);
    int taken = 0;
    for (int n = 0; n < 4000; ++n) {
        std::string text = seed;
        for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
            const size_t at = rng() % (text.size() + 1);
            const char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 3) {
                case 0: if (at < text.size()) text[at] = c; break;
                case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                default: if (at < text.size()) text.erase(at, 1); break;
            }
        }
        if (!Direct<Peer>(text)) continue;
        ++taken;
        const Outcome tree = ByTree<Peer>(text);
        ASSERT_TRUE(tree.ok) << text;
        ASSERT_EQ(ByCodec<Peer>(text).text, tree.text) << text;
    }
    EXPECT_GT(taken, 100);  // the damage must leave plenty of texts the direct reader takes
}
