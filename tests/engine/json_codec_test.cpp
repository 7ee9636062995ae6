#include "engine/JsonCodec.h"

#include <gtest/gtest.h>

#include <optional>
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
