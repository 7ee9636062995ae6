// The content validators over the shipped pack with one text replaced by the input: the first
// byte picks the text. Whatever the text, the validators report; they never crash or throw.
#include "FuzzSupport.h"
#include "merge/SourcePaths.h"

#include "foundation/ContentValidator.h"

#include <map>

namespace {
const char* const kTexts[] = {"Item_Data",        "task_data",         "DailyTask",        "Level_Data",
                              "Milestones_Data",  "Info_Max_Level",    "Item_Type_8_Data", "First_Board_Data",
                              "First_Board_Data1", "First_Drops_Data", "Shop_Item_Config", "Double_Bubble_Config",
                              "DiscoveryList",    "DiscoveryRewards",  "free_gift_data",   "Player_Classify_Data",
                              "collectible_data", "decoration_data",   "test_ids",         "Liveops/liveops_config"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto dir = fuzzing::ScratchFolder("content");
    fuzzing::QuietEngine(dir);
    static const game::ContentSource shipped = game::FolderContent(std::string(MERGE_DATA_DIR) + "/config");
    if (size == 0) return 0;
    const std::string replaced = kTexts[data[0] % std::size(kTexts)];
    const std::string text = fuzzing::Text(data + 1, size - 1);
    const game::ContentSource source = [&](const std::string& name) -> std::optional<std::string> {
        if (name == replaced) return text;
        return shipped(name);
    };
    try {
        const game::ValidationReport report = game::CheckContent(source);
        (void)report.Text();
    } catch (...) {
        fuzzing::Broken("a validator threw");
    }
    return 0;
}
