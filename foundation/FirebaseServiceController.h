#pragma once
// The facade over the remote configuration: one getter per configuration text. Each takes the
// service's active value of its key, or the built-in text of the same name when that is missing
// or empty; in test mode most getters skip the service and always give the built-in text.
#include "engine/GameObject.h"

#include <optional>
#include <string>

namespace game {

// Where a configuration text came from; the loaders fall back to the built-in text when a remote
// one does not parse.
struct ConfigText {
    std::string key;
    std::string text;
    bool fromRemote = false;
    std::string builtInName;  // "" when the key has no built-in text
};

class FirebaseServiceController : public engine::Component {
public:
    FirebaseServiceController();
    ~FirebaseServiceController() override;

    // The registered instance, or null when none exists (the getters then act as with no remote values).
    static FirebaseServiceController* Instance();

    bool isTestMode = false;
    std::string Shop_tem_Data;  // the last text handed out by GetShopItemConfig

    std::string GetTaskData();
    std::string GetDoubleBubbleConfig();
    std::string GetMilestonesData();
    std::string GetDiscoveryList();
    std::string GetDiscoveryRewards();
    std::string GetFreeGiftData();
    std::string GetDailygameTask();
    std::string GetItemData();
    std::string GetLevelData();
    std::string GetInfoMaxLevel();
    std::string GetItemType8Config();
    std::string GetFirstBoardData();
    std::string GetFirstBoardData1();
    std::string GetFirstDropsData();
    std::string GetShopItemConfig();
    std::string GetPlayerClassifyData();
    std::string GetLiveopsConfig();
    std::string GetEventCollectConfig();
    std::string GetEventAchievementConfig();
    std::string GetPlayTestIds();
    bool GetEnableGiftCodeIOS();

    // The choice behind the getters, with its origin; `key` is one of the keys above.
    ConfigText GetConfigText(const std::string& key);

    // The choice rule without an instance: test mode as given.
    static ConfigText ChooseText(const std::string& key, bool testMode);
};

// The built-in text of a key's fallback name, read from the game's data; none when it is not there.
std::optional<std::string> LoadBuiltInText(const std::string& builtInName);

}  // namespace game
