// Configuration texts as the remote service may hand them out: the first byte picks the key, the
// rest is its text. A remote text that does not parse falls back to the built-in one; one that
// parses writes itself back exactly as the JSON tree would and reads back to the same text; and the
// direct reader agrees with the tree on every text.
#include "FuzzSupport.h"

#include "foundation/ConfigLoader.h"
#include "records/DailyMissionsData.h"
#include "records/DoubleBubbleConfig.h"
#include "records/FreeGift.h"
#include "records/GameTask.h"
#include "records/IngameItemData.h"
#include "records/InitItemIDs.h"
#include "records/ItemDataBase.h"
#include "records/ItemType8Config.h"
#include "records/KeyValue.h"
#include "records/LiveopsConfig.h"
#include "records/Pack.h"
#include "records/PlayerClassifyData.h"
#include "records/PlayerLevelData.h"
#include "records/TestIdCollection.h"

namespace {

// Puts one text through a full cycle: the two readers are compared, the text is loaded as a remote
// one, the result is written and the written form is read again. A text that does not parse is no
// failure, because the built-in one takes its place and the later steps then run on that value.
template <class T>
void Check(const std::string& key, const std::string& builtIn, const std::string& text) {
    // Works on the raw text before any fallback can replace it. It returns quietly when the direct
    // reader declines the text, so only texts that reader accepts are compared.
    fuzzing::CheckDirectReader<T>(key, text);
    T value;
    try {
        value = game::ParseConfig<T>(game::ConfigText{key, text, true, builtIn});
    } catch (const game::ConfigLoadError&) {
        // Bad remote text has to end in the fallback, so a load error that gets out of ParseConfig
        // is a broken promise and not a refused input.
        fuzzing::Broken("a remote text stopped the load");
    }
    std::string written;
    try {
        written = engine::json::ToJsonText(value);
    } catch (const engine::json::JsonFormatError&) {
        // Whatever a reader let in must also be writable; a value that loads but cannot be written
        // is reported here.
        fuzzing::Broken("a parsed text cannot be written");
    }
    // Compared byte for byte, so member order and number format have to match the tree's output as
    // well as the values.
    if (written != engine::json::ToJson(value).dump()) fuzzing::Broken("the direct writer differs from the tree");
    // The written text is compared and not the input, since the input may differ in spacing,
    // member order or unknown members and still be valid.
    if (engine::json::ToJsonText(engine::json::FromJsonText<T>(written, key)) != written) fuzzing::Broken("no stable round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the folder is emptied and made once per process and not for every input.
    static const auto dir = fuzzing::ScratchFolder("config");
    fuzzing::QuietEngine(dir);
    // Without a first byte there is no key to pick. A single byte is still a valid input and tests
    // the empty text.
    if (size == 0) return 0;
    const std::string text = fuzzing::Text(data + 1, size - 1);
    using namespace game;
    // The divisor equals the number of cases and must grow with them, or a new case is never
    // reached. Byte 20 gives 20 % 19 = 1, the Double_Bubble_Config text. Changing the divisor also
    // changes which key the larger bytes of stored inputs pick.
    switch (data[0] % 19) {
        case 0: Check<std::vector<GameTask>>("task_data", "task_data", text); break;
        case 1: Check<DoubleBubbleConfig>("Double_Bubble_Config", "Double_Bubble_Config", text); break;
        case 2: Check<std::vector<MilestonesData>>("Milestones_Data", "Milestones_Data", text); break;
        case 3: Check<std::vector<std::string>>("DiscoveryList", "DiscoveryList", text); break;
        case 4: Check<std::vector<DiscoveryReward>>("DiscoveryRewards", "DiscoveryRewards", text); break;
        case 5: Check<FreeGiftConfig>("free_gift_data", "free_gift_data", text); break;
        case 6: Check<std::vector<DailyGameTask>>("DailyTask", "DailyTask", text); break;
        case 7: Check<std::vector<ItemDataBase>>("Item_Data", "Item_Data", text); break;
        case 8: Check<std::vector<PlayerLevelData>>("Level_Data", "Level_Data", text); break;
        case 9: Check<std::vector<KeyValueMaxLevel>>("Info_Max_Level", "Info_Max_Level", text); break;
        case 10: Check<std::vector<ItemType8Config>>("Item_Type_8_Data", "Item_Type_8_Data", text); break;
        case 11: Check<std::vector<IngameItemData>>("First_Board_Data", "First_Board_Data", text); break;
        case 12: Check<std::vector<InitItemIDs>>("First_Drops_Data", "First_Drops_Data", text); break;
        case 13: Check<std::vector<ShopItemConfig>>("Shop_Item_Config", "Shop_Item_Config", text); break;
        case 14: Check<PlayerClassifyData>("Player_Classify_Data", "Player_Classify_Data", text); break;
        // For the live event texts the key and the built-in name differ: the built-in one lies
        // under Liveops/.
        case 15: Check<LiveopsConfig>("liveops_config", "Liveops/liveops_config", text); break;
        case 16: Check<EventCollectConfig>("event_collect_config", "Liveops/event_collect_config", text); break;
        case 17: Check<EventAchievementConfig>("event_achievement_config", "Liveops/event_achievement_config", text); break;
        case 18: Check<TestIdCollection>("test_ids", "test_ids", text); break;
    }
    return 0;
}
