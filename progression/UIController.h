#pragma once
// The reward host of the open screen (one on the room, one on the board): credits single units and
// orders' rewards through the reward rules and shows them flying to the top bar's counters or to the
// waiting queue; opens a few panels; plays the side menus' show and hide states.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "progression/RewardGranter.h"

#include <functional>
#include <string>

namespace game {

class ItemDoneTaskController;

class UIController : public engine::Component {
public:
    engine::Handle<engine::Animator> AniRight, AniBotRight, AniBotLeft, AniTopRight, AniLeft;
    engine::Handle<engine::GameObject> tfInQueue;           // the board's waiting-queue button
    engine::Handle<engine::GameObject> QueueObject;
    engine::Handle<engine::GameObject> goBtnPlay;           // the room's play button
    engine::Handle<engine::GameObject> MainMenuItemTarget;  // where items fly on the room screen
    engine::Handle<engine::GameObject> flyLayer;            // holds the flying icons
    bool animating = false;

    // The controller of the active screen (else of any loaded one), or null.
    static UIController* Instance();
    static constexpr const char* kTemplate = "UIController";
    static constexpr int kMaxEventIcons = 10;

    void SpawnReward(const std::string& rewardID, engine::GameObject* from, bool jitter);
    void SpawnTaskReward(const GameTask& task, engine::GameObject* from);
    void SpawnRewardExp(engine::GameObject* from, bool jitter);
    void SpawnEventToken(const std::string& tokenId, engine::GameObject* from);
    void SpawnEventItemReward(const std::string& rewardId, int amount, engine::GameObject* from, engine::GameObject* to,
                              std::function<void()> callback);
    void SpawnItemFly(const std::string& itemId, engine::Vec2 start, engine::GameObject* target);
    void SpawnRewardCoin(int amount, engine::GameObject* from, bool jitter);
    void SpawnRewardGem(int amount, engine::GameObject* from, bool jitter);
    void SpawnRewardEnergy(int amount, engine::GameObject* from, bool jitter);
    void SpawnItemReward(const std::string& itemId, engine::GameObject* from, bool jitter);
    // Shows units already credited (a grant's report) flying from `from`.
    void ShowGranted(const GrantReport& report, engine::GameObject* from);

    // The fly target of an item type; null when the screen has none (icons then go to the corner).
    engine::GameObject* GetFlyAnimationTarget(int itemTypeId) const;
    // Where an item reward flies on the current screen: the board's queue or the room's Play button.
    engine::GameObject* ItemTarget() const;

    void ShowLisItemByItemTypeID(const std::string& itemId);
    void ShowBuyEnergy();
    void ShowAllMainMenuUI(bool ignoreTopMenu = false);
    void HideAllMainMenuUI(bool ignoreTopMenu = false);
    void SetUpUI() { ShowAllMainMenuUI(); }
    void ShowTopMenu() {}
    void HideTopMenu() {}
    void SetUpShopButton() {}

    void Start() override;

private:
    engine::Vec2 From(engine::GameObject* from) const;
    engine::Vec2 Jittered(engine::Vec2 p) const;
    ItemDoneTaskController* Icon(engine::Vec2 at);
    void FlyUnit(const GrantedUnit& unit, engine::Vec2 from, bool jitter);
    void FlyTo(ItemDoneTaskController* icon, const std::string& key, engine::GameObject* target,
               std::function<void()> callback);
};

// The fallback target of items on a screen without one: the lower-left area of the screen.
engine::Vec2 ItemCornerPoint();

}  // namespace game
