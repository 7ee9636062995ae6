#pragma once
// The free gifts: today's list of the player's gift type, each gift claimed after a number of
// rewarded videos, a number of times a day.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "records/FreeGift.h"
#include "records/KeyValue.h"

#include <string>
#include <vector>

namespace game {

class FreeGiftElementController : public engine::Component {
public:
    static constexpr float kBarWidth = 283;

    std::string adsName = "freeGift";
    int ID = 0;
    engine::Handle<engine::GameObject> watchAdsBtn, claimBtn;
    engine::Handle<engine::ui::Text> txtDescription, txtProgress, txtAmount, txtQuota;
    engine::Handle<engine::ui::Image> imgIcon;
    engine::Handle<engine::GameObject> progressMask, progressBar;
    int progress = 1, quota = 1;        // the gift's configured values
    int tmpProgress = 0, tmpQuota = 0;  // today's saved state
    KeyValue reward;

    void Init(int id, const KeyValue& giftReward, const std::string& description, int giftProgress, int giftQuota);
    void UpdateDisplay();
    void OnClickWatch();
    void OnClickClaim();

    // The bar's width for a state, within [0, full].
    static float BarWidth(int watched, int needed);
    bool CanWatch() const { return tmpQuota < quota && tmpProgress < progress; }
    bool CanClaim() const { return progress > 0 && tmpProgress >= progress && tmpQuota <= quota; }

private:
    engine::Routine AfterVideo();
    void Store();
    bool waiting_ = false;  // a video of this row is showing
};

class FreeGiftPanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "FreeGiftPanel";
    static constexpr const char* kShowLogName = "Ad_FreeGift";

    engine::Handle<engine::GameObject> content;
    std::string freeGiftElementTemplate = "FreeGiftElement";
    engine::Handle<engine::ui::Text> timeTxt;
    engine::Handle<engine::Animator> animator;
    std::vector<FreeGift> freeGifts;

    static FreeGiftPanelController* Open(const std::string& templateName = kTemplate);
    // The gifts of today's type, choosing the type first when it is not chosen yet today.
    static std::vector<FreeGift> TodaysGifts();

    void Init();
    void OnClickClose();

    void Start() override;

private:
    engine::Routine CountDown();
    bool closing_ = false;
};

void RegisterFreeGiftViews();

}  // namespace game
