#pragma once
// The relax corner: a daily ladder of packs ("relax_corner"), one step per rewarded video of the
// placement "Ad_Relax". The step reached is that placement's count of today's views, kept by the
// advertising facade; the panel keeps nothing of its own between openings.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "records/Pack.h"

#include <string>
#include <vector>

namespace game {

class RelaxRewardElement : public engine::Component {
public:
    engine::Handle<engine::GameObject> tickIcon;
    engine::Handle<engine::ui::Text> rewardAmount, indexText;
    engine::Handle<engine::ui::Image> rewardIcon, indexBackground;
    std::vector<std::string> indexSprites;  // [0] not taken, [1] taken
    int step = 0;                           // 1-based, set by the panel

    // Shows the pack of this step; taken when the step is at most `current`.
    void Init(const Pack& pack, int current);
    bool taken = false;
};

class RelaxCornerController : public engine::Component {
public:
    static constexpr const char* kTemplate = "RelaxCornerPanel";
    static constexpr const char* kConfigName = "relax_corner";
    static constexpr const char* kPlacement = "Ad_Relax";
    static constexpr float kStepWidth = 250;
    static constexpr int kLastScrolledStep = 18;
    static constexpr int kDayCountdownChecksEvery = 8;  // ticks between two looks at the watch button

    std::string adsName = kPlacement;
    std::string rewardPanelTemplate = "RewardPanel";
    engine::Handle<engine::GameObject> watchAdsBtn, waitBtn, comebackLateMessage;
    std::vector<engine::Handle<engine::GameObject>> activeElements;
    engine::Handle<engine::ui::Text> countDownText, rewardCountDownText;
    engine::Handle<engine::GameObject> progressBar, contentRec, miniPack;
    engine::Handle<engine::Animator> animator;
    Packs rewardsData;
    float originWidth = -1;

    static RelaxCornerController* Open(const std::string& templateName = kTemplate);
    // The ladder of the built-in text; empty (logged) when it is missing or broken.
    static Packs LoadLadder();
    // The bar's width at step i of n: within [0, full], and 0 for a ladder of one step.
    static float BarWidth(float full, int i, int n);
    // Where ScrollToIndex puts the ladder's content at step i (it never goes past step 18's).
    static float ScrollX(int i);
    // Today's step count of the placement, with a new day noticed first.
    static int TodaysCount(const std::string& placement);

    // The ladder length offered: the step elements, no more than the ladder's packs.
    int Steps() const;
    int CurrentRewardIndex() const;
    void Init();
    void InitAdsBtn();
    void ScrollToIndex();
    void ClickWatchAd();
    void OnClickClose();

    void Start() override;

    // What the last Init showed (tests).
    int shownIndex = 0;
    float targetBarWidth = 0;

private:
    void InitElements();
    engine::Routine DayCountDown();
    engine::Routine AdCountDown();
    engine::Routine AnimateBar(float to);
    engine::Routine AfterVideo();
    engine::RoutineId dayCountDown_ = 0, adCountDown_ = 0, bar_ = 0;
    bool waiting_ = false;   // a video of the corner is showing, or its step is being shown
    bool rewarded_ = false;  // that video paid its step
    bool closing_ = false;
};

// The main screen's relax-corner button.
class RelaxCornerIcon : public engine::Component {
public:
    static constexpr int kFirstLevel = 5;  // the button shows from this level on
    static constexpr int kDailyCap = 20;
    static constexpr const char* kGateTask = "0_1_9";

    engine::Handle<engine::GameObject> notification;
    std::string relaxCornerTemplate = RelaxCornerController::kTemplate;

    // The shop may lead to the corner when it closes: an advert may show now and the gate order is done.
    static bool CanShowRelaxCornerAds();
    // The badge: an advert may show now and fewer than the daily cap were watched.
    static bool CanShowAds();
    // Opens the corner (the shop and the energy panel call these when they close).
    static void OpenRelaxCorner(const std::string& templateName = RelaxCornerController::kTemplate);
    static void OpenRelaxCornerIfSteps(const std::string& templateName = RelaxCornerController::kTemplate);

    void OnClick();
    void OnLinkClick();

    void Start() override;

private:
    engine::Routine Badge();
};

void RegisterRelaxCornerViews();

}  // namespace game
