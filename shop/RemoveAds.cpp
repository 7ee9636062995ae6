/*
 * Offers players a break from interstitials in return for a rewarded video, passing control from
 * an icon or a daily prompt to the panel that runs the video. Icon and prompt share one
 * eligibility test and open the panel by template name, so they hold no pointer to it. The panel's
 * reward stores a start time in the settings, zeroes the interstitial count and sends a
 * data-change message, which makes the icon test eligibility again and hide. Prompt and panel
 * outlive their closing by half a second, so their flags must stop late presses.
 */
#include "shop/RemoveAds.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Templates.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "shop/AdsController.h"
#include "shop/ShopOfferElements.h"

namespace game {

namespace {

void Show(const engine::Handle<engine::GameObject>& h, bool on) {
    if (auto* go = h.Get()) go->SetActive(on);
}

// A missing template is only logged: the press then opens nothing, and the caller is not told.
void Open(const std::string& name) {
    if (engine::Templates::Exists(name)) engine::Templates::Instantiate(name);
    else engine::Log().error("remove-ads: the panel template \"{}\" is missing", name);
}

// The object stays alive for 0.5 seconds so that the animation can play, and goes even without an
// animator. Presses can still arrive in that time, which is why callers set closing_ first.
void Disappear(engine::Component& c) {
    if (auto* animator = c.gameObject().GetComponentInChildren<engine::Animator>()) animator->Play("Disappear");
    engine::Engine::Get().Destroy(&c.gameObject(), 0.5);
}

}  // namespace

// ---- Icon ----

bool RemoveAdsIcon::IsRemoveAdsActive() {
    auto* dc = DataController::Instance();
    // Any recorded purchase ends the offer for good, while the interstitial count can rise again
    // after a reward. Without a data controller the answer is no, so the offer stays hidden until
    // purchases can be checked.
    return AdsController::Instance().interstitialCount >= kInterstitialsBeforeOffer && dc && dc->Total_IAP() == 0;
}

void RemoveAdsIcon::ShowIcon(bool on) {
    if (view) Show(view, on);
    else gameObject().SetActive(on);
}

void RemoveAdsIcon::Start() {
    ShowIcon(IsRemoveAdsActive());
    // The subscriptions are kept until OnDestroy, not dropped when the icon hides, so a later
    // message can show it again.
    if (auto* bus = MessageManager::Instance())
        for (auto type : {QelMessageType::OnDataChange, QelMessageType::OnRemoveAds})
            subscriptions_.push_back(bus->Subscribe(type, this));
}

void RemoveAdsIcon::OnDestroy() { subscriptions_.clear(); }

void RemoveAdsIcon::Handle(const Message& message) {
    ShowIcon(IsRemoveAdsActive());
    // This message hides the icon whatever the test above said.
    if (message.type == QelMessageType::OnRemoveAds) ShowIcon(false);
}

void RemoveAdsIcon::OnClick() { Open(removeAdsPanelTemplate); }

// ---- Prompt ----

int RemoveAdsPopup::TodayMark() {
    const double now = ToolHelper::ConvertToUnixTimeNow();
    // The factor 1000 leaves room for day numbers up to 366, so marks never collide: 1 February
    // 2024 gives 2024 * 1000 + 32 = 2024032.
    return ToolHelper::ConvertFromUnixTime(now).year * 1000 + offers::DayOfYear(now);
}

bool RemoveAdsPopup::ShouldShowRemovePopUp() {
    return engine::Settings::Instance().GetInt(REMOVE_ADS_POPUP_TIMESTAMP, -1) != TodayMark();
}

void RemoveAdsPopup::Start() {
    // The order panel opens its prompt after every claim; the prompt itself holds to once a day
    // and to players the offer is for.
    if (!RemoveAdsIcon::IsRemoveAdsActive() || !ShouldShowRemovePopUp()) {
        // Set before the destroy so that a press reaching the dying prompt does nothing. It was
        // never meant to be seen, so it goes without the closing animation.
        closing_ = true;
        engine::Engine::Get().Destroy(&gameObject());
        return;
    }
    auto& settings = engine::Settings::Instance();
    // The day is used up when the prompt appears, not when it is answered, and saved at once so
    // that a restart on the same day does not show it again.
    settings.SetInt(REMOVE_ADS_POPUP_TIMESTAMP, TodayMark());
    settings.Save();
    engine::Handle<RemoveAdsPopup> self(this);
    // The callback holds a handle, not a raw pointer, and looks it up on each press, so it does
    // nothing once the prompt is gone.
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
}

void RemoveAdsPopup::Close() {
    if (closing_) return;
    closing_ = true;
    Disappear(*this);
}

void RemoveAdsPopup::OnClickContinue() {
    // Tested here as well as in Close(), which returns nothing: without it a second press during
    // the fade would open a second panel.
    if (closing_) return;
    Close();
    Open(removeAdsPanelTemplate);
}

void RemoveAdsPopup::OnClickClose() { Close(); }

// ---- Panel ----

void RemoveAdsPanel::Start() {
    auto& ads = AdsController::Instance();
    // Readiness is read once, here. Exactly one of the two buttons is shown, and a video that
    // loads later does not swap them.
    const bool ready = ads.IsRewardVideoAdsReady() && ads.CanShowAds(adsName);
    Show(watchAdsBtn, ready);
    Show(watchAdsDisableBtn, !ready);
    engine::Handle<RemoveAdsPanel> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
}

void RemoveAdsPanel::OnClickWatchAds() {
    // Blocks a new video once the reward is earned or the panel is closing. Closing a video early
    // sets neither flag, so the player may try again.
    if (closing_ || rewarded_) return;
    engine::Handle<RemoveAdsPanel> self(this);
    AdsController::Instance().ShowVideoReward(
        [self] {
            if (auto* p = self.Get()) p->OnEarnReward();
        },
        [self] {
            if (auto* p = self.Get()) p->OnUserClosedAds();
        });
}

void RemoveAdsPanel::OnEarnReward() {
    // A reward callback that comes twice starts the routine once.
    if (rewarded_) return;
    rewarded_ = true;
    StartRoutine(Reward());
}

engine::Routine RemoveAdsPanel::Reward() {
    // Moves the reward work out of the advert's callback and into the next frame.
    co_await engine::NextFrame();
    auto& settings = engine::Settings::Instance();
    settings.SetFloat(REMOVE_ADS_TIMESTAMP, ToolHelper::ConvertToUnixTimeNow());
    settings.Save();
    auto& ads = AdsController::Instance();
    // Zeroed before the message below, because the icon tests the count while handling it: 0 is
    // under the threshold of 3, so it hides.
    ads.interstitialCount = 0;
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    // The destroy is delayed, so the routine's object still exists for the banner call that
    // follows.
    OnClickClose();
    ads.HideBannerAds();
}

void RemoveAdsPanel::OnClickClose() {
    if (closing_) return;
    closing_ = true;
    Disappear(*this);
}

void RegisterRemoveAdsComponents() {
    using engine::Templates;
    using I = RemoveAdsIcon;
    // The strings are the names that templates use for these members; renaming one here means
    // changing the templates too.
    Templates::Register<I>("RemoveAdsIcon")
        .Field("removeAdsPanelTemplate", &I::removeAdsPanelTemplate)
        .Field("view", &I::view)
        .Method("OnClick", &I::OnClick);
    using P = RemoveAdsPopup;
    Templates::Register<P>("RemoveAdsPopup")
        .Field("removeAdsPanelTemplate", &P::removeAdsPanelTemplate)
        .Method("OnClickContinue", &P::OnClickContinue)
        .Method("OnClickClose", &P::OnClickClose);
    using R = RemoveAdsPanel;
    Templates::Register<R>("RemoveAdsPanel")
        .Field("adsName", &R::adsName)
        .Field("watchAdsBtn", &R::watchAdsBtn)
        .Field("watchAdsDisableBtn", &R::watchAdsDisableBtn)
        .Method("OnClickWatchAds", &R::OnClickWatchAds)
        .Method("OnClickClose", &R::OnClickClose);
}

}  // namespace game
