// The save text is written straight from the record and scrambled in one pass: both must give
// exactly the bytes the tree-and-UTF-16 way always gave, or stored saves would change.
#include "records/GameData.h"
#include "foundation/SaveFiles.h"
#include "foundation/Utils.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace game {
namespace {

GameData LateGame() {
    GameData g({{Collectible::kGold, 5000}, {Collectible::kGem, 300}});
    for (auto* board : {&g.IIDOnBoard, &g.IIDOnBoard1}) {
        for (int i = 0; i < 63; ++i) {
            IngameItemData item("2_1_" + std::to_string(1 + i % 8), Point(i / 7, i % 7));
            item.InstanceID = "inst-" + std::to_string(i);
            item.DropItemPoint = std::vector<KeyValue>{{"2_1_1", "4"}, {"2_1_2", "2"}};
            item.DropItemTimeStamp = 851234567.25 + i / 3.0;
            board->push_back(std::move(item));
        }
    }
    for (int i = 0; i < 300; ++i) g.DoneTasks.push_back("0_" + std::to_string(i / 5) + "_" + std::to_string(i % 5));
    g.Total_IAP = 5.99f;
    g.user_iap_value = 1e-7f;
    g.SaveTime = -0.0;
    g.PlayerName = "Zo\xC3\xAB \"the\" \\ merger\t\x01\x1F\x7F \xF0\x9F\x8D\xB0";
    g.LiveopsData.LBEndTime = 1e300;
    g.decorationStates.push_back({});
    g.decorationStates.back().skins = {0, 1, -1};
    return g;
}

TEST(SaveText, WrittenStraightFromTheRecordAsTheTreeWouldBe) {
    const GameData g = LateGame();
    EXPECT_EQ(g.ToJsonText(), ToJson(g).dump());
    const GameData fresh;
    EXPECT_EQ(fresh.ToJsonText(), ToJson(fresh).dump());
}

// A save as the game writes it is read straight into the record, with no tree, and reads back to
// the same text the tree would give.
TEST(SaveText, ASavedTextIsReadWithoutATreeToTheSameRecord) {
    const std::string text = LateGame().ToJsonText();
    GameData direct;
    ASSERT_TRUE(engine::json::detail::ReadJsonTextDirect(text, direct));
    EXPECT_EQ(direct.ToJsonText(), text);
    GameData tree;
    ReadJson(ParseJsonText(text, "GameData"), tree, "GameData");
    EXPECT_EQ(tree.ToJsonText(), text);
}

TEST(SaveText, ATextThatIsNotUtf8CannotBeWritten) {
    GameData g;
    g.PlayerName = "\xC3";
    EXPECT_THROW(g.ToJsonText(), JsonFormatError);
}

// The one-pass scramble against the way through 16-bit units, on texts of every kind: ASCII,
// every UTF-8 length, NUL, broken sequences, surrogate halves alone and in pairs.
TEST(SaveText, OnePassScrambleMatchesTheUnitWay) {
    auto reference = [](const std::string& text, const std::string& key) {
        return Utils::ToUtf8(Utils::XOROperator(Utils::ToUtf16(text), Utils::ToUtf16(key)));
    };
    std::vector<std::string> texts = {"",
                                      LateGame().ToJsonText(),
                                      std::string("a\0b", 3),
                                      "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\xB0",
                                      "\xED\xA0\x80x",
                                      "\xED\xA0\x80\xED\xB0\x80",
                                      "\xFF\xFE\xC3",
                                      "\xE2\x82",
                                      "\xF4\x90\x80\x80"};
    std::mt19937 rng(7);
    const std::string alphabet[] = {"a", "{", "\"", std::string(1, '\0'), "\x7F", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8D\xB0",
                                    "\xED\xA0\x80", "\xED\xB0\x80", "\xFF", "\x80", "\xC3"};
    for (int n = 0; n < 300; ++n) {
        std::string t;
        const int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i) t += alphabet[rng() % std::size(alphabet)];
        texts.push_back(t);
    }
    for (const std::string& key : {std::string(SaveFiles::kDefaultKey), std::string("Ab"), std::string("\xC3\xA9\xE2\x82\xAC")}) {
        for (const auto& t : texts) EXPECT_EQ(Utils::XOROperator(t, key), reference(t, key)) << testing::PrintToString(t);
    }
    // Scrambling twice gives the text back.
    const std::string save = LateGame().ToJsonText();
    EXPECT_EQ(SaveFiles::Scramble(SaveFiles::Scramble(save)), save);
}

}  // namespace
}  // namespace game
