#pragma once
// The reward popup: rows of what the player has just received, and on close the icons flying to
// the counters and to the waiting queue. The caller credits everything first (see RewardGranter);
// the popup only shows it, except the special item "901_10_1", which it queues on close.
#include "engine/Animator.h"
#include "records/ContentIds.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "records/Pack.h"

#include <string>
#include <vector>

namespace game {

class RewardElement : public engine::Component {
public:
    KeyValue reward;
    engine::Handle<engine::ui::Image> rewardIcon;
    engine::Handle<engine::ui::Text> rewardAmount;
    engine::Handle<engine::GameObject> effect;

    static engine::GameObject* Spawn(const std::string& templateName, const KeyValue& reward, engine::GameObject* parent);
    void DissableEffect();
    std::string GetSprite() const;
    void Start() override;
};

class ItemProp : public engine::Component {
public:
    engine::Handle<engine::ui::Image> icon;
    std::string itemId;
    static engine::GameObject* Spawn(const std::string& templateName, engine::Vec2 position, const std::string& itemId,
                                     engine::GameObject* parent);
};

class RewardPanelController : public engine::Component {
public:
    std::string rewardElementTemplate = "RewardElement";
    std::vector<engine::Handle<engine::GameObject>> rewardParents;
    std::string itemPropTemplate = "ItemProp";
    std::vector<engine::Handle<engine::GameObject>> activeRewardElements;
    Pack pack;
    bool hasClaimReward = false;
    bool Is1Row = false;
    bool isClose = false;
    engine::Handle<engine::Animator> animator;

    static constexpr const char* kTemplate = "RewardPanel";
    static constexpr double kElementGap = 0.2;
    static constexpr double kEndWait = 0.5;
    static constexpr const char* kSpecialItem = content::kSwitchToBoard1;

    // Opens a popup of the pack (its layout follows when it starts).
    static RewardPanelController* Spawn(const std::string& templateName, const Pack& pack);
    // The discovery popup's form: credits the list by the discovery rule, then lays it out at once.
    void SetUpData(const std::vector<KeyValue>& items);
    void OnClickClose();
    // Which row container an item goes to.
    static size_t RowOf(size_t index, size_t rows, bool oneRow);

    void Start() override;

private:
    void Layout(const std::vector<KeyValue>& items);
    engine::Routine CloseRoutine(engine::Vec2 coinTo, engine::Vec2 gemTo, engine::Vec2 energyTo);
    void FlyItem(const std::string& itemId, int type, engine::Vec2 p);
    bool laidOut_ = false;
};

void RegisterRewardPopup();

}  // namespace game
