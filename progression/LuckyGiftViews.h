#pragma once
// The lucky gifts on screen: the main screen's bubble (`CharacterGift`, looked at every 10 s) and
// the board's gift character (`IngameLuckyGift`, 20 s on, then hidden for its placement's
// cooldown), with the board gift's one-tap tutorial. Both grant through GrantLuckyGift and end in
// the reward popup.
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "progression/LuckyGift.h"

#include <string>

namespace game {

class CharacterGift : public engine::Component {
public:
    static constexpr double kCheckEvery = 10;
    static constexpr int kFirstLevel = 5;  // the gift is offered past level 4

    std::string rewardPanelTemplate = "RewardPanel";
    engine::Handle<engine::GameObject> giftPopUp;  // the bubble; its first child is the animated gift
    std::string adsName = kLuckyGiftMapPlacement;
    engine::Vec3 originGiftScale = engine::Vec3::One();

    // An advert of the placement may show now, a rewarded video is ready and the level is past 4.
    static bool OfferPossible(const std::string& placement);
    // Rolls, credits and saves one gift and opens the reward popup over it. It needs no view:
    // a reward earned while the screen went away is still paid.
    static KeyValue GrantAndShow(const std::string& placement, const std::string& popupTemplate, bool byAd);

    // The bubble's button: a rewarded video, the gift on its reward (closing early gives nothing).
    virtual void OnClickFreeGift();
    void OnRewardGift();
    void OnAdsClose() {}

    void OnEnable() override;

    // What the checks did (tests): the bubble's offers logged in this run of the routine.
    int offersLogged = 0;

protected:
    // The start-up routine, run each time the component is enabled.
    virtual void StartGift();
    engine::GameObject* Gift() const;  // the bubble's first child
    // Shows a rewarded video whose reward pays one gift, exactly once.
    void WatchForGift();

private:
    engine::Routine MainScreenChecks();
    void Pop();
};

class IngameLuckyGift : public CharacterGift {
public:
    static constexpr double kTutorialDelay = 0.5;
    static constexpr const char* kTutorialTemplate = "InGameLuckyGiftTUT";
    static constexpr const char* kTemplate = "IngameLuckyGift";

    std::string GiftTUTTemplate = kTutorialTemplate;
    engine::Handle<engine::GameObject> goGift;
    engine::Handle<engine::ui::Text> txtCoolDown;
    engine::Handle<engine::ui::Image> MaskClock;
    std::string giftSound = "sfx_bubble_spawn";  // the gift's own sound as it appears
    bool isInTUT = false;
    int remain = 0;

    // The board's gift, or null.
    static IngameLuckyGift* Instance();

    // The shop closed on the board before the tutorial was done: the first gift comes free.
    void IngameLuckyGiftTUT();
    // The tutorial's tap: the gift without an advert.
    void OnFirstClick();
    void OnClickFreeGift() override;
    void OnDisable() override;

    const BoardLuckyGiftCycle& cycle() const { return cycle_; }
    bool cycleRunning() const { return cycleRunning_; }

protected:
    void StartGift() override;

private:
    void StartCycle();
    void Tick();
    void ShowGift(bool on);
    engine::Routine CycleRoutine();
    engine::Routine OpenTutorial();
    BoardLuckyGiftCycle cycle_;
    bool cycleRunning_ = false;
    bool tutorialPending_ = false;
};

// The board gift tutorial's overlay: its one tap takes the free gift.
class InGameLuckyGiftTUT : public engine::Component {
public:
    static constexpr int kFunnelStep = 25;
    static constexpr double kCloseDelay = 0.1;
    engine::Handle<engine::GameObject> thisTUT;
    void OnIngameTUTClick();

private:
    bool clicked_ = false;
};

void RegisterLuckyGiftViews();

}  // namespace game
