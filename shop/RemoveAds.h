#pragma once
// The remove-ads offer: a player who has bought nothing and sat through three interstitials in
// this run may watch one rewarded video for 1800 seconds without interstitials or the banner. It
// is reached from an icon on the main screen and, once a day, from a prompt after an order claim.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/MessageManager.h"

#include <string>
#include <vector>

namespace game {

class RemoveAdsIcon : public engine::Component, public IMessageHandle {
public:
    static constexpr int kInterstitialsBeforeOffer = 3;
    std::string removeAdsPanelTemplate = "RemoveAdsPanel";
    engine::Handle<engine::GameObject> view;  // what shows and hides (the icon's own object when empty)

    static bool IsRemoveAdsActive();
    void Handle(const Message& message) override;
    void OnClick();
    void Start() override;
    void OnDestroy() override;

private:
    void ShowIcon(bool on);
    std::vector<MessageSubscription> subscriptions_;
};

class RemoveAdsPopup : public engine::Component {
public:
    static constexpr const char* REMOVE_ADS_POPUP_TIMESTAMP = "remove_ads_popup_timestamp";
    std::string removeAdsPanelTemplate = "RemoveAdsPanel";

    // Today's mark: the year and the day of the year (a year later the same day is another day).
    static int TodayMark();
    static bool ShouldShowRemovePopUp();
    void OnClickContinue();
    void OnClickClose();
    void Start() override;

private:
    void Close();
    bool closing_ = false;
};

class RemoveAdsPanel : public engine::Component {
public:
    static constexpr const char* REMOVE_ADS_TIMESTAMP = "removeads_timestamp";
    std::string adsName = "remove_interstitial";
    engine::Handle<engine::GameObject> watchAdsBtn, watchAdsDisableBtn;

    void OnClickWatchAds();
    void OnUserClosedAds() {}
    void OnEarnReward();
    void OnClickClose();
    void Start() override;

private:
    engine::Routine Reward();
    bool rewarded_ = false;
    bool closing_ = false;
};

void RegisterRemoveAdsComponents();

}  // namespace game
