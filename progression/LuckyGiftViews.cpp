/*
 * Runs the two lucky gifts on screen and the board gift's tutorial tap. The main screen's bubble
 * is polled by a routine and popped while an offer is possible; the board gift hands the clock to
 * its BoardLuckyGiftCycle once a second and is shown or hidden by the answer. A tap pays through a
 * rewarded video, or without one in the tutorial, and both ways meet in GrantAndShow. The tutorial
 * is started from outside through the ILuckyGift host installed at registration, and it is marked
 * done at the tap that takes the gift.
 */
#include "progression/LuckyGiftViews.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "progression/RewardPanelController.h"
#include "progression/Tutorials.h"
#include "records/ContentIds.h"
#include "records/Pack.h"

#include <memory>

namespace game {

using engine::GameObject;
using engine::Tweens::Scale;

namespace {
constexpr const char* kTutorialId = content::kTutInGameLuckyGift;

// The board cycle is given its time from here for starting, ticking and tapping, because it
// compares that time with stored stamps. Without a GlobalTimer instance the device's stamp stands
// in.
double ClockNow() {
    if (auto* clock = GlobalTimer::Instance()) return clock->GetUnixTimeStampNow();
    return GlobalTimer::DeviceStampNow();
}

// The shop (above the board) reaches the board's gift through this when it closes.
struct LuckyGiftHost final : ILuckyGift {
    void StartLuckyGiftTutorial() override {
        if (auto* gift = IngameLuckyGift::Instance()) gift->IngameLuckyGiftTUT();
        else engine::Log().info("the board has no lucky gift to introduce");
    }
};
}  // namespace

// ---- Main screen bubble ----

bool CharacterGift::OfferPossible(const std::string& placement) {
    auto* dc = DataController::Instance();
    if (!dc || dc->Level() < kFirstLevel) return false;
    auto& ads = Service<IAds>::Get();
    return ads.CanShowAds(placement) && ads.IsRewardVideoAdsReady();
}

// Static and free of view state, so WatchForGift's callback can call it after the component has
// gone. Without a player record nothing is credited, no popup opens and an empty KeyValue comes
// back.
KeyValue CharacterGift::GrantAndShow(const std::string& placement, const std::string& popupTemplate, bool byAd) {
    auto* dc = DataController::Instance();
    if (!dc) {
        engine::Log().error("lucky gift of {}: no player record to credit", placement);
        return {};
    }
    // The gift is credited before the popup is spawned, so it does not depend on the popup
    // opening.
    const KeyValue reward = GrantLuckyGift(*dc, placement, byAd, DefaultLuckyDraw());
    Pack pack;
    pack.Items = {reward};
    RewardPanelController::Spawn(popupTemplate, pack);
    return reward;
}

GameObject* CharacterGift::Gift() const {
    GameObject* bubble = giftPopUp.Get();
    if (!bubble || bubble->children().empty()) return nullptr;
    return bubble->children().front().get();
}

void CharacterGift::OnEnable() { StartGift(); }

void CharacterGift::StartGift() {
    // Read before MainScreenChecks can reach Pop, which puts the gift back to this scale before
    // animating it.
    if (GameObject* gift = Gift()) originGiftScale = gift->transform.localScale;
    offersLogged = 0;
    StartRoutine(MainScreenChecks());
}

// `logged` lives in the routine, so an offer is logged once per run even if it goes away and
// returns; enabling the component again starts a new run and a new log.
engine::Routine CharacterGift::MainScreenChecks() {
    bool logged = false;
    while (true) {
        const bool show = OfferPossible(adsName);
        if (GameObject* bubble = giftPopUp.Get()) bubble->SetActive(show);
        if (show) {
            if (!logged) {
                logged = true;
                ++offersLogged;
                FirebaseServiceController::LogAdsShow(adsName);
            }
            // Runs on every passing check, so the bubble bounces again every 10 s while the offer
            // stands.
            Pop();
        }
        co_await engine::WaitSeconds(kCheckEvery);
    }
}

void CharacterGift::Pop() {
    GameObject* bubble = giftPopUp.Get();
    if (!bubble) return;
    // A pop may follow an unfinished one, so the old tweens are ended and the scale reset before
    // new ones start.
    engine::Tweens::Kill(bubble);
    bubble->transform.localScale = engine::Vec3::One();
    auto grow = Scale(bubble, 1.15f, 0.25);
    grow->SetEase(engine::Ease::OutBack);
    auto settle = Scale(bubble, 1.0f, 0.2);
    settle->SetEase(engine::Ease::OutQuad);
    auto pop = engine::Tweens::NewSequence();
    pop->Append(grow).AppendInterval(0.2).Append(settle);
    // Ties the sequence to the bubble, the object that the next Pop passes to Kill.
    pop->SetTarget(bubble);
    engine::Tweens::Play(pop);
    if (GameObject* gift = Gift()) {
        engine::Tweens::Kill(gift);
        gift->transform.localScale = originGiftScale;
        // The gift's own bounce starts 5 s later: it grows until 5.3 s, exactly when the shrink
        // begins, and rests at 5.55 s, well before the next check at 10 s.
        Scale(gift, originGiftScale * 1.15f, 0.3)->SetEase(engine::Ease::OutBack).SetDelay(5);
        Scale(gift, originGiftScale, 0.25)->SetEase(engine::Ease::OutBack).SetDelay(5.3);
    }
}

void CharacterGift::WatchForGift() {
    // The facade may report a reward more than once; the gift is paid for the first report only.
    auto paid = std::make_shared<bool>(false);
    // Copied by value so that the callback holds no pointer to this component, which may be
    // destroyed while the video plays. The paid flag sits behind a shared pointer so that copies
    // of the callback see the same flag.
    const std::string placement = adsName, popup = rewardPanelTemplate;
    Service<IAds>::Get().ShowVideoReward(
        [paid, placement, popup] {
            if (*paid) return;
            *paid = true;
            GrantAndShow(placement, popup, true);
        },
        {});
}

void CharacterGift::OnClickFreeGift() {
    if (GameObject* bubble = giftPopUp.Get()) bubble->SetActive(false);
    WatchForGift();
}

void CharacterGift::OnRewardGift() { GrantAndShow(adsName, rewardPanelTemplate, true); }

// ---- Board gift ----

IngameLuckyGift* IngameLuckyGift::Instance() {
    // A gift already being destroyed counts as absent, so callers do not start routines or the
    // tutorial on it.
    auto* gift = engine::FindObjectOfType<IngameLuckyGift>();
    return gift && !gift->IsDestroying() ? gift : nullptr;
}

// Replaces the base start-up, so the 10 s checks never run for the board gift. It begins hidden,
// and the first tick of the cycle decides whether it appears.
void IngameLuckyGift::StartGift() {
    ShowGift(false);
    auto* dc = DataController::Instance();
    // Before its tutorial the board gift waits: the tutorial starts the cycle.
    if (!dc || !dc->IsDoneTutorial(kTutorialId)) return;
    StartCycle();
}

void IngameLuckyGift::OnDisable() {
    // Must be cleared here: StartCycle returns at once while it is set, and a gift enabled again
    // would never tick.
    cycleRunning_ = false;  // its routine stopped with the component
    tutorialPending_ = false;
}

void IngameLuckyGift::StartCycle() {
    if (cycleRunning_) return;
    cycleRunning_ = true;
    if (GameObject* gift = goGift.Get()) originGiftScale = gift->transform.localScale;
    const int cooldown = Service<IAds>::Get().GetAdsCooldownSetting(adsName);
    // The cooldown is handed over once per start, so a changed setting takes effect at the next
    // start. The cycle picks up a window or cooldown still running from its stamps.
    cycle_.Start(ClockNow(), cooldown);
    StartRoutine(CycleRoutine());
}

engine::Routine IngameLuckyGift::CycleRoutine() {
    while (true) {
        Tick();
        co_await engine::WaitSeconds(1);
    }
}

void IngameLuckyGift::Tick() {
    const bool visible = cycle_.Tick(ClockNow(), OfferPossible(adsName), isInTUT);
    // Has to follow the cycle's tick, which raises the flag that this call reads and clears.
    if (cycle_.TakeOfferLog()) {
        ++offersLogged;
        FirebaseServiceController::LogAdsShow(adsName);
    }
    if (visible) {
        remain = cycle_.remain();
        // The mask fills as the window runs out: 20 s left gives 0, 15 s left gives 1 - 15/20 =
        // 0.25.
        if (auto* clock = MaskClock.Get()) clock->fillAmount = 1.0f - static_cast<float>(remain) / BoardLuckyGiftCycle::kWindow;
        if (auto* text = txtCoolDown.Get()) text->text = std::to_string(remain);
    }
    // The tutorial's gift is free: it stays up for its tap whatever the adverts do meanwhile.
    ShowGift(visible || isInTUT);
}

// Returning when nothing changes keeps the once-a-second tick from replaying the sound; it plays
// on the step from hidden to shown.
void IngameLuckyGift::ShowGift(bool on) {
    GameObject* gift = goGift.Get();
    if (!gift || gift->activeSelf() == on) return;
    gift->SetActive(on);
    if (!on) return;
    // PlaySoundGamePlay stays silent while effects are muted.
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(giftSound);
}

void IngameLuckyGift::IngameLuckyGiftTUT() {
    if (isInTUT || tutorialPending_) return;
    auto* dc = DataController::Instance();
    if (!dc || dc->IsDoneTutorial(kTutorialId)) return;
    auto& ads = Service<IAds>::Get();
    const bool allowed = ads.CanShowAds(adsName), ready = ads.IsRewardVideoAdsReady();
    // Comes before the advert test, so the ordinary cycle begins on this visit even if the
    // tutorial is put off. A cycle already running is left alone.
    StartCycle();
    if (!allowed || !ready) {
        // Not spent: the next close of the shop on the board offers it again.
        engine::Log().info("lucky gift tutorial waits for a later visit: {}", allowed ? "no video ready" : "placement not allowed now");
        return;
    }
    // Set before the delay: a second call is turned away meanwhile, and ticks already hold the
    // gift up.
    isInTUT = true;
    tutorialPending_ = true;
    StartRoutine(OpenTutorial());
}

engine::Routine IngameLuckyGift::OpenTutorial() {
    co_await engine::WaitSeconds(kTutorialDelay);
    tutorialPending_ = false;
    if (!Tutorials::Show(kTutorialId)) {
        isInTUT = false;  // no overlay to tap: the gift goes back to its cycle
        co_return;
    }
    ShowGift(true);
    // Written here because Tick refreshes the text only when the cycle itself reports the gift
    // visible, which it does not during a cooldown.
    remain = static_cast<int>(BoardLuckyGiftCycle::kWindow);
    if (auto* text = txtCoolDown.Get()) text->text = std::to_string(remain);
}

// Reached from the overlay's tap and from a tap on the gift itself; the first clears isInTUT, so a
// second call pays nothing.
void IngameLuckyGift::OnFirstClick() {
    if (!isInTUT) return;
    isInTUT = false;
    ShowGift(false);
    cycle_.Tapped(ClockNow());
    // Recorded with the gift, not when the overlay opened: a player who leaves before the tap
    // gets the overlay again instead of losing the gift.
    if (auto* dc = DataController::Instance()) dc->AddDoneTutorial(kTutorialId);
    GrantAndShow(adsName, rewardPanelTemplate, false);
}

void IngameLuckyGift::OnClickFreeGift() {
    if (isInTUT) {
        OnFirstClick();
        return;
    }
    ShowGift(false);
    // Stamped at the tap, before the video is asked for, so the stamp does not depend on the
    // reward arriving.
    cycle_.Tapped(ClockNow());
    WatchForGift();
}

// ---- Tutorial overlay ----

void InGameLuckyGiftTUT::OnIngameTUTClick() {
    // The overlay outlives its tap by kCloseDelay, so further taps in that time must not send the
    // funnel step again.
    if (clicked_) return;
    clicked_ = true;
    if (auto* gift = IngameLuckyGift::Instance()) gift->OnFirstClick();
    SendFunnelStep(kFunnelStep);
    GameObject* overlay = thisTUT.Get() ? thisTUT.Get() : &gameObject();
    engine::Engine::Get().Destroy(overlay, kCloseDelay);
}

void RegisterLuckyGiftViews() {
    using engine::Templates;
    Templates::Register<CharacterGift>("CharacterGift")
        .Field("rewardPanelTemplate", &CharacterGift::rewardPanelTemplate)
        .Field("giftPopUp", &CharacterGift::giftPopUp)
        .Field("adsName", &CharacterGift::adsName)
        .Method("OnClickFreeGift", &CharacterGift::OnClickFreeGift);
    Templates::Register<IngameLuckyGift>("IngameLuckyGift")
        .Field("rewardPanelTemplate", &IngameLuckyGift::rewardPanelTemplate)
        .Field("adsName", &IngameLuckyGift::adsName)
        .Field("GiftTUTTemplate", &IngameLuckyGift::GiftTUTTemplate)
        .Field("goGift", &IngameLuckyGift::goGift)
        .Field("txtCoolDown", &IngameLuckyGift::txtCoolDown)
        .Field("MaskClock", &IngameLuckyGift::MaskClock)
        .Field("giftSound", &IngameLuckyGift::giftSound)
        .Method("OnClickFreeGift", &IngameLuckyGift::OnClickFreeGift);
    Templates::Register<InGameLuckyGiftTUT>("InGameLuckyGiftTUT")
        .Field("thisTUT", &InGameLuckyGiftTUT::thisTUT)
        .Method("OnIngameTUTClick", &InGameLuckyGiftTUT::OnIngameTUTClick);
    Tutorials::Register(kTutorialId, IngameLuckyGift::kTutorialTemplate);
    // The host keeps no gift pointer and looks the board's gift up at each call, so one
    // installation serves whichever board is loaded.
    Service<ILuckyGift>::Install(std::make_unique<LuckyGiftHost>());
}

}  // namespace game
