#pragma once
// The level panel: the level's progress with its rewards and the level-up (performed by the room
// when it loads), or the claimable day milestone with its row of level dots.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "records/KeyValue.h"

#include <string>
#include <vector>

namespace game {

class MileStoneItemController : public engine::Component {
public:
    engine::Handle<engine::GameObject> GoTick, GoLock, GoCurrent;
    static constexpr int kPassed = 1, kCurrent = 2, kLocked = 3;
    int status = 0;
    void SetUpData(int value);
};

class PanelLevelController : public engine::Component {
public:
    engine::Handle<engine::GameObject> imgProgressBar;
    engine::Handle<engine::ui::Image> imgLevelIcon;
    engine::Handle<engine::ui::Text> txtLevel, txtEXP, txtLevelName, txtDay, txtMilestoneTitle, txtLevelTitle;
    engine::Handle<engine::Animator> animator;
    std::string itemRewardTemplate = "LevelRewardItem";
    std::string milestoneDotTemplate = "MilestoneDot";
    engine::Handle<engine::GameObject> Contain, mlContain;
    engine::Handle<engine::GameObject> GoLevel, GoLevelUp, GOLevelUpNoAds, GoMileStone, GoMilestoneReward;
    engine::Handle<engine::GameObject> GoMoreLevels;  // a level past the configured ones
    engine::Handle<engine::GameObject> BtnLevelUp, GrayBtnLeveUp, BtnMilestonReward, GrayBtnMilestonReward;

    static constexpr const char* kTemplate = "LevelPanel";
    static constexpr int kFirstLevelWithAds = 5;
    static constexpr size_t kDotsBeforeStretch = 5;

    // The level panel over the active screen.
    static PanelLevelController* Open();

    void SetUp();
    void OnBtnClaimMilestoneClick();
    void OnBtnClaimMilestoneX2Click();
    void OnBtnLevelUpClick();
    void DoLevelUp();
    void OnBtnLevelUpx2Click();
    void OnBtnPlayMergeClick();
    void OnHide();

    // What the set-up found (for screens and tests).
    bool milestoneClaimable = false;
    float fraction = 0;
    std::vector<int> dotStates;
    std::string iconName;

    // The dot state of a milestone level at the player's level.
    static int DotState(int levelRequire, int level);
    // The level's finished share; an empty list counts as complete.
    static float LevelFraction(const std::vector<std::string>& required, int done);
    // A configured icon id as a picture key; empty when it is not a plain key.
    static std::string IconKey(const std::string& iconId);

    void Start() override;

private:
    void ClaimMilestone(int multiplier);
    void AddRewards(const std::vector<KeyValue>& rewards);
    void ShowIcon(const std::string& iconId);
    // Sets the doubled-reward choice and loads the room; a refused load resets the choice to 1.
    static bool LoadRoom(int multiplier);
    float fullWidth_ = -1;
    bool closing_ = false;
    bool levelledUp_ = false;  // the level-up went to the room: no later tap or ad answer repeats it
    int videoRequest_ = 0;     // the doubled level-up's video request whose answer still counts
};

void RegisterLevelPanel();

}  // namespace game
