/*
 * Keeps one table of literal ids and expands it twice: first into a constant for each row, then
 * into an array entry holding that constant's name, kind and value. Each pass defines its own pair
 * of row macros, one for text ids and one for numbers, hands them to the table macro and undefines
 * them, so that the next pass can give the same names another meaning. Since the results are
 * inline constexpr, the header can be included by many source files without duplicate definitions.
 */
#pragma once
// Every id the code names literally, declared once. Content ids (items, item families, furniture,
// orders, levels) must exist in the configuration texts: contentcheck walks kAll below, which the
// same list that declares the constants fills, so a new constant is checked without a second edit.
// Keys (tutorial and save flags, tutorial names) live only in the player's record and are not
// looked up in the content.
#include <string_view>

namespace game::content {

// Says which set of ids an entry of kAll belongs to, and with it which member of NamedId holds the
// id. In the table, ItemFamily, Furniture and Level go with NUMBER rows and the other kinds with
// TEXT rows; keep a new row to that pairing, because the compiler does not enforce it. Rows write
// the enumerator without its scope, as the array pass adds it.
enum class Kind {
    Item,           // an "ID" of Item_Data
    // A family is a number while an item is a whole text: 209 is declared as a family and
    // "209_4_1" as an item, in separate rows with separate kinds.
    ItemFamily,     // an "ItemTypeID" some item of Item_Data has
    FurnitureSpot,  // "restaurant_furniture" of decoration_data
    // Skin ids have one more part than spot ids in the table: "1_112_1" is a skin, "1_114" a spot.
    // Giving a row the wrong one of these two kinds still compiles.
    FurnitureSkin,  // "restaurant_furniture_skin" of decoration_data
    // Numeric, unlike the two furniture kinds above: a row holds 112, not a text such as
    // "1_112_1".
    Furniture,      // a furniture id of decoration_data
    Order,          // a "TaskID" of task_data
    Level,          // a "Level" of Level_Data
    // Some keys are shaped like content ids, for example "1_4_1" and "901_10_1_2". The kind alone
    // sets them apart, so a key entered under a content kind would be looked up as content.
    Key,            // a tutorial or save flag, or a tutorial's name: not content
};

// TEXT(name, kind, "id") declares a text id, NUMBER(name, kind, n) a numeric one.
#define MERGE_CONTENT_IDS(TEXT, NUMBER)                                                    \
    /* Items */                                                                            \
    TEXT(kUnknownReplacement, Item, "204_4_1")                                             \
    TEXT(kBurstBubble, Item, "204_4_3")                                                    \
    TEXT(kLuckyBubble, Item, "300_1_1")                                                    \
    TEXT(kSwitchToBoard1, Item, "901_10_1")                                                \
    TEXT(kSwitchToBoard0, Item, "902_10_1")                                                \
    TEXT(kTimeSkip, Item, "209_4_1")                                                       \
    TEXT(kTimeSkip2, Item, "209_4_2")                                                      \
    TEXT(kTimeSkip3, Item, "209_4_3")                                                      \
    TEXT(kTimeSkip4, Item, "209_4_4")                                                      \
    TEXT(kTimeSkip5, Item, "209_4_5")                                                      \
    TEXT(kEnergy5, Item, "202_4_5")                                                        \
    TEXT(kWoodenChest, Item, "23_6_1")                                                     \
    TEXT(kGoldenChest, Item, "107_6_1")                                                    \
    TEXT(kScissors, Item, "27_4_1")                                                        \
    TEXT(kBreadRoll, Item, "3_1_3")                                                        \
    TEXT(kTrophyToken, Item, "5001_4_1")                                                   \
    TEXT(kCoffeeMachine4, Item, "1_2_4")                                                   \
    TEXT(kCoffeeMachine5, Item, "1_2_5")                                                   \
    TEXT(kCoffeeMachine6, Item, "1_2_6")                                                   \
    TEXT(kBreadOven4, Item, "4_2_4")                                                       \
    TEXT(kBreadOven5, Item, "4_2_5")                                                       \
    TEXT(kBreadOven6, Item, "4_2_6")                                                       \
    TEXT(kBrickOven, Item, "37_9_1")                                                       \
    TEXT(kPiggyBank, Item, "205_7_1")                                                      \
    /* Item families */                                                                    \
    NUMBER(kEnergyFamily, ItemFamily, 202)                                                 \
    NUMBER(kCoinFamily, ItemFamily, 204)                                                   \
    NUMBER(kGemFamily, ItemFamily, 206)                                                    \
    NUMBER(kTimeSkipFamily, ItemFamily, 209)                                               \
    NUMBER(kUnlimitedEnergyFamily, ItemFamily, 210)                                        \
    NUMBER(kInventorySlotFamily, ItemFamily, 211)                                          \
    NUMBER(kNeverInBubbleFamily, ItemFamily, 36)                                           \
    NUMBER(kCollectTokenFamily1, ItemFamily, 2001)                                         \
    NUMBER(kCollectTokenFamily2, ItemFamily, 2002)                                         \
    NUMBER(kCollectTokenFamily3, ItemFamily, 2003)                                         \
    NUMBER(kCollectTokenFamily4, ItemFamily, 2004)                                         \
    NUMBER(kTrophyTokenFamily, ItemFamily, 5001)                                           \
    /* Furniture */                                                                        \
    TEXT(kCloud2Spot, FurnitureSpot, "1_114")                                              \
    TEXT(kCloud3Spot, FurnitureSpot, "1_106")                                              \
    TEXT(kStory2Furniture, FurnitureSkin, "1_112_1")                                       \
    TEXT(kLevelPanelFurniture, FurnitureSkin, "3_343_1")                                   \
    NUMBER(kFirstRunBubbleFurniture, Furniture, 112)                                       \
    NUMBER(kOpenRes2Furniture, Furniture, 109)                                             \
    NUMBER(kRateUsFurniture, Furniture, 113)                                               \
    /* Orders */                                                                           \
    TEXT(kOrder0_1_1, Order, "0_1_1")                                                      \
    TEXT(kOrder0_1_12, Order, "0_1_12")                                                    \
    TEXT(kOrder0_1_2, Order, "0_1_2")                                                      \
    TEXT(kOrder0_1_3, Order, "0_1_3")                                                      \
    TEXT(kOrder0_1_9, Order, "0_1_9")                                                      \
    TEXT(kOrder0_1_13, Order, "0_1_13")                                                    \
    TEXT(kOrder0_2_1, Order, "0_2_1")                                                      \
    TEXT(kOrder0_2_2, Order, "0_2_2")                                                      \
    TEXT(kOrder0_3_1, Order, "0_3_1")                                                      \
    TEXT(kOrder0_3_2, Order, "0_3_2")                                                      \
    TEXT(kOrder0_3_3, Order, "0_3_3")                                                      \
    TEXT(kOrder0_3_4, Order, "0_3_4")                                                      \
    /* Levels */                                                                           \
    NUMBER(kBoardSwitchLevel, Level, 92)                                                   \
    /* Tutorial and save flags, tutorial names */                                          \
    TEXT(kTutFirstRun, Key, "10000000")                                                    \
    TEXT(kTutInventoryQueue, Key, "11100000")                                              \
    TEXT(kTutPassiveInventory, Key, "20000000")                                            \
    TEXT(kTutGetItemFromInventory, Key, "GetItemFromInventoryTutorial")                    \
    TEXT(kTutShop, Key, "ShopTutorial")                                                    \
    TEXT(kTutDaily, Key, "DailyTutorial")                                                  \
    TEXT(kTutDailyInfo, Key, "tut_dailyTask_2")                                            \
    TEXT(kTutTaskList, Key, "12000000")                                                    \
    TEXT(kTutTaskListOrder, Key, "1_4_1")                                                  \
    TEXT(kTutTaskDetail, Key, "0_1_1_1")                                                   \
    TEXT(kTut13000000, Key, "13000000")                                                    \
    TEXT(kTut15000000, Key, "15000000")                                                    \
    TEXT(kTut17000000, Key, "17000000")                                                    \
    TEXT(kTutBoardSwitch, Key, "901_10_1_2")                                               \
    TEXT(kTutSecondBoard, Key, "901_10_1_3")                                               \
    TEXT(kTutSecondBoardName, Key, "board2")                                               \
    TEXT(kTutLv4ToMerge, Key, "lv4_tomerge")                                               \
    TEXT(kTutDoubleBubble, Key, "tutorialDoubBubble")                                      \
    TEXT(kTutRecharge, Key, "tutorialRecharge")                                            \
    TEXT(kTutShowOrderInfo, Key, "TutShowOrderInfo")                                       \
    TEXT(kTutTaskPanel, Key, "TaskPanel")                                                  \
    TEXT(kTutEventCollect, Key, "EventCollect")                                            \
    TEXT(kTutEventLeaderboard, Key, "EventLeaderboard")                                    \
    TEXT(kTutEventRush, Key, "EventRush")                                                  \
    TEXT(kTutKitchen, Key, "KitchenTUT")                                                   \
    TEXT(kTutCloud2, Key, "CompleteCloudTUT2")                                             \
    TEXT(kTutCloud3, Key, "CompleteCloudTUT3")                                             \
    TEXT(kTutLv4Decor, Key, "lv4_decor")                                                   \
    TEXT(kTutRateUs, Key, "ShowRateUsTemplate")                                            \
    TEXT(kStory2, Key, "Story_2")                                                          \
    TEXT(kStoryOpenRes2, Key, "Story_OpenRes2")                                            \
    TEXT(kFunnelSplash, Key, "funnel_splash")                                              \
    TEXT(kTutShowLoginPanel, Key, "ShowLoginPanelTemplate")                                \
    TEXT(kTutInGameLuckyGift, Key, "InGameLuckyGift")                                      \
    TEXT(kTutFinishFirstLevel, Key, "FinishLevel1TUT")                                     \
    TEXT(kTutFirstLevelUp, Key, "LevelUpTUT")                                              \
    TEXT(kTutDailyMission, Key, "DailyMissionTUT")

// First-pass form of a text row; the kind is not used here. TEXT(kBreadRoll, Item, "3_1_3")
// becomes a constant pointer kBreadRoll to the literal "3_1_3". Being a plain pointer, it must be
// compared through std::string or std::string_view: == between two const char* compares addresses,
// not characters.
#define MERGE_CONTENT_TEXT(name, kind, id) inline constexpr const char* name = id;
// NUMBER(kGemFamily, ItemFamily, 206) becomes an int constant kGemFamily equal to 206, which can
// also stand where the language asks for a constant expression, such as a case label.
#define MERGE_CONTENT_NUMBER(name, kind, n) inline constexpr int name = n;
// Declares the constants directly in this namespace, so two rows with the same name do not
// compile, while two names for the same id do and give two entries in kAll. No separator is needed
// here because each row macro ends with its own semicolon. When editing the table, end every row
// but the last with a backslash, and use block comments only: lines are joined before comments are
// removed, so a // would swallow all the rows after it.
MERGE_CONTENT_IDS(MERGE_CONTENT_TEXT, MERGE_CONTENT_NUMBER)
#undef MERGE_CONTENT_TEXT
#undef MERGE_CONTENT_NUMBER

struct NamedId {
    // Points at a string literal made from the row, so the view stays valid for the whole run and
    // nothing has to own it.
    std::string_view name;  // the constant's name, for the checker's report
    // Read this before choosing between the two members below, since only one of them carries the
    // id.
    Kind kind;
    // Left empty by a NUMBER row. Like the name, it views a literal with static lifetime.
    std::string_view text;  // text ids
    // Set to 0 by a TEXT row as a filler, so a 0 here is not an id when the kind is a text one.
    int number;             // numeric ids
};

// Second-pass form of a text row. The #name operator turns the constant's name into text, so
// TEXT(kScissors, Item, "27_4_1") gives NamedId{"kScissors", Kind::Item, "27_4_1", 0}. The values
// are matched to the members of NamedId by position, so a change in the order of its members has
// to be repeated in both row macros. The comma at the end separates the entries and is also
// allowed after the last one.
#define MERGE_CONTENT_TEXT(name, kind, id) NamedId{#name, Kind::kind, id, 0},
// The empty braces stand for the unused text: NUMBER(kBoardSwitchLevel, Level, 92) gives
// NamedId{"kBoardSwitchLevel", Kind::Level, {}, 92}.
#define MERGE_CONTENT_NUMBER(name, kind, n) NamedId{#name, Kind::kind, {}, n},
// The array takes its size from the number of rows, so there is no count to keep in step, and its
// entries follow the order of the table.
inline constexpr NamedId kAll[] = {MERGE_CONTENT_IDS(MERGE_CONTENT_TEXT, MERGE_CONTENT_NUMBER)};
#undef MERGE_CONTENT_TEXT
#undef MERGE_CONTENT_NUMBER

}  // namespace game::content
