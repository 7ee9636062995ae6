/*
 * Runs a list of gifts that are earned by watching rewarded videos. The panel finds the list for
 * the player's gift type and creates one row per gift, giving it its list position as ID; the row
 * loads and stores its saved counters under that ID. A finished video raises tmpProgress, and the
 * one that completes a cycle also raises tmpQuota and makes the gift claimable. Claiming stores
 * the new counters first, then grants the reward, shows the popup and announces the claim.
 * UpdateDisplay derives the buttons, texts and bar from the counters, so it has to follow a change
 * to them.
 */
#include "progression/FreeGiftPanel.h"

#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "foundation/ui/Parts.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/services/ShopSeam.h"
#include "progression/DailyMissionPanel.h"
#include "progression/ItemDoneTaskController.h"
#include "progression/RewardGranter.h"
#include "progression/RewardPanelController.h"
#include "records/Pack.h"

#include <algorithm>

namespace game {

using engine::GameObject;

// ---- Row ----

float FreeGiftElementController::BarWidth(int watched, int needed) {
    // Returning early here avoids a division by zero. One video of two gives 283 * 1 / 2 = 141.5,
    // and a count beyond the need stays at the full 283.
    if (needed <= 0) return 0;
    return std::clamp(static_cast<float>(watched) * kBarWidth / static_cast<float>(needed), 0.0f, kBarWidth);
}

void FreeGiftElementController::Init(int id, const KeyValue& giftReward, const std::string& description, int giftProgress,
                                     int giftQuota) {
    ID = id;
    reward = giftReward;
    progress = std::max(1, giftProgress);  // a gift needs at least one video
    quota = std::max(0, giftQuota);
    if (auto* icon = imgIcon.Get()) {
        const std::string name = ItemDoneTaskController::IconName(reward.Key);
        icon->sprite = engine::Sprites::IsValidName(name) ? name : std::string();
    }
    SetText(txtAmount, "x" + reward.Value);
    SetText(txtDescription, engine::Localization::GetText(description, description));
    // A gift that needs a single video has no partial progress to draw, so the bar is hidden and
    // the description moves to a fixed position.
    if (progress == 1) {
        Show(progressBar, false);
        if (auto* t = txtDescription.Get()) t->gameObject().transform.anchoredPosition = {-33, -15};
    }
    if (auto* dc = DataController::Instance()) {
        const FreeGiftData& saved = dc->GetFreeGiftData(id);
        tmpProgress = std::clamp(saved.Progress, 0, progress);
        // One more than quota is a valid saved value: it marks the last cycle as claimed. Clamping
        // to quota itself would turn a finished gift back into a claimable one after a reload.
        tmpQuota = std::clamp(saved.Quota, 0, quota + 1);
    }
    UpdateDisplay();
}

void FreeGiftElementController::UpdateDisplay() {
    if (GameObject* mask = progressMask.Get()) mask->transform.sizeDelta.x = BarWidth(tmpProgress, progress);
    // tmpQuota goes past quota only when the last cycle has been claimed, so the gift is finished:
    // both buttons go and the progress text reads full.
    if (quota < tmpQuota) {
        Show(watchAdsBtn, false);
        Show(claimBtn, false);
        SetText(txtQuota, "0/" + std::to_string(quota));
        SetText(txtProgress, std::to_string(progress) + "/" + std::to_string(progress));
        return;
    }
    SetText(txtProgress, std::to_string(tmpProgress) + "/" + std::to_string(progress));
    // A cycle is counted when its last video ends, not at the claim. With quota 3 the text already
    // reads 2/3 while the first reward is still waiting to be claimed.
    SetText(txtQuota, std::to_string(quota - tmpQuota) + "/" + std::to_string(quota));
    const bool claimable = tmpProgress >= progress;
    Show(watchAdsBtn, !claimable);
    Show(claimBtn, claimable);
}

void FreeGiftElementController::Store() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    dc->SetFreeGift(ID, tmpProgress, tmpQuota);
}

void FreeGiftElementController::OnClickWatch() {
    // waiting_ keeps a second tap from starting another video until this one's callbacks have run,
    // and CanWatch refuses when a reward is waiting or the cycles are used up.
    if (waiting_ || !CanWatch()) return;
    auto& ads = Service<IAds>::Get();
    if (!ads.IsRewardVideoAdsReady()) {
        engine::Log().info("free gift {}: no rewarded video is ready", ID);
        return;
    }
    waiting_ = true;
    // The row can be destroyed while the video plays, so the callbacks hold a handle and do
    // nothing when it no longer resolves.
    engine::Handle<FreeGiftElementController> self(this);
    ads.ShowVideoReward(
        [self] {
            if (auto* row = self.Get()) row->StartRoutine(row->AfterVideo());
        },
        [self] {
            if (auto* row = self.Get()) row->waiting_ = false;
        });
}

engine::Routine FreeGiftElementController::AfterVideo() {
    co_await engine::WaitSeconds(0.1);
    // Cleared only after the short wait, so taps during the delay are still ignored.
    waiting_ = false;
    Service<IAds>::Get().OnWatchAdsCompleted(adsName);
    if (!CanWatch()) co_return;  // the day's cycles were used meanwhile
    // With progress 2 and quota 3, the first video gives tmpProgress 1, and the second gives
    // tmpProgress 2 and tmpQuota 1, which makes the row claimable.
    tmpProgress += 1;
    if (tmpProgress >= progress) tmpQuota += 1;  // the cycle is complete and claimable
    UpdateDisplay();
    Store();
    if (auto* dc = DataController::Instance()) dc->SaveData(false);
}

void FreeGiftElementController::OnClickClaim() {
    auto* dc = DataController::Instance();
    if (!dc || !CanClaim()) return;
    Show(claimBtn, false);
    // With quota 3, claims at tmpQuota 1 and 2 reset tmpProgress so that the next cycle can start.
    // The claim at 3 moves tmpQuota to 4 and leaves tmpProgress full; CanWatch and CanClaim are
    // then both false.
    if (tmpQuota == quota)
        tmpQuota += 1;  // the day's last cycle
    else
        tmpProgress = 0;
    // The state goes in before the credit, whose save carries both: a kill cannot pay twice.
    Store();
    // One list feeds both the grant and the popup, so what the player sees is what was credited.
    const std::vector<KeyValue> rewards{reward};
    RewardGranter(*dc).Grant(GrantFeature::FreeGift, rewards);
    Pack pack;
    pack.Items = rewards;
    RewardPanelController::Spawn(RewardPanelController::kTemplate, pack);
    UpdateDisplay();
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnFreeGiftClaim));
}

// ---- Panel ----

FreeGiftPanelController* FreeGiftPanelController::Open(const std::string& templateName) {
    GameObject* go = engine::Templates::Instantiate(templateName);
    return go ? go->GetComponentInChildren<FreeGiftPanelController>() : nullptr;
}

std::vector<FreeGift> FreeGiftPanelController::TodaysGifts() {
    auto* dc = DataController::Instance();
    if (!dc) return {};
    GameData& record = dc->GetGameData();
    // A negative FreeType means that no type is chosen yet. The saved gift counters are cleared
    // with the new choice, because they are kept by list position and would otherwise be applied
    // to the new type's gifts.
    if (record.FreeType < 0) {
        record.FreeType = dc->GetFreeGiftType();
        record.ListFreeGift.clear();
    }
    for (const auto& type : dc->FreeGiftConfig.FreeGifts)
        if (type.Type == record.FreeType) return type.Items;
    // A type that has no entry in the configuration gives an empty list, and the panel opens
    // without rows.
    return {};
}

void FreeGiftPanelController::Start() {
    Init();
    engine::Handle<FreeGiftPanelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
}

void FreeGiftPanelController::Init() {
    freeGifts = TodaysGifts();
    for (size_t i = 0; i < freeGifts.size(); ++i) {
        const FreeGift& gift = freeGifts[i];
        GameObject* go = engine::Templates::Instantiate(freeGiftElementTemplate, content.Get());
        auto* row = go ? go->GetComponent<FreeGiftElementController>() : nullptr;
        if (!row) continue;
        go->name = "Gift" + std::to_string(i);
        // The position is the row's ID even if an earlier row could not be created, so saved
        // counters stay with their own gift. Reordering the configured list would move them to
        // other gifts.
        row->Init(static_cast<int>(i), gift.Reward, gift.Description, gift.Progress, gift.Quota);
    }
    FirebaseServiceController::LogAdsShow(kShowLogName);
    StartRoutine(CountDown());
}

engine::Routine FreeGiftPanelController::CountDown() {
    // The text is set before the first wait, so the timer is right as soon as the panel opens. The
    // time left is worked out from the clock each pass, so small delays in the waits do not add
    // up.
    for (;;) {
        SetText(timeTxt, DailyMissionPanelController::CountDownText(DailyMissionPanelController::SecondsToMidnight(GlobalTimer::Now())));
        co_await engine::WaitSeconds(1.0);
    }
}

void FreeGiftPanelController::OnClickClose() {
    if (closing_) return;
    closing_ = true;
    if (auto* a = animator.Get(); a && a->HasClip("Disappear")) a->Play("Disappear");
    // The controller may sit on a child of the template, so the topmost parent is destroyed to
    // take the whole popup away. The 0.3 delay leaves time for the closing clip, and closing_
    // keeps a second tap from repeating this.
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine::Engine::Get().Destroy(root, 0.3);
}

void RegisterFreeGiftViews() {
    using engine::Templates;
    using R = FreeGiftElementController;
    Templates::Register<R>("FreeGiftElementController")
        .Field("adsName", &R::adsName)
        .Field("watchAdsBtn", &R::watchAdsBtn)
        .Field("claimBtn", &R::claimBtn)
        .Field("txtDescription", &R::txtDescription)
        .Field("txtProgress", &R::txtProgress)
        .Field("txtAmount", &R::txtAmount)
        .Field("txtQuota", &R::txtQuota)
        .Field("imgIcon", &R::imgIcon)
        .Field("progressMask", &R::progressMask)
        .Field("progressBar", &R::progressBar)
        .Method("OnClickWatch", &R::OnClickWatch)
        .Method("OnClickClaim", &R::OnClickClaim);
    using P = FreeGiftPanelController;
    Templates::Register<P>("FreeGiftPanelController")
        .Field("content", &P::content)
        .Field("freeGiftElementTemplate", &P::freeGiftElementTemplate)
        .Field("timeTxt", &P::timeTxt)
        .Field("animator", &P::animator)
        .Method("OnClickClose", &P::OnClickClose);
}

}  // namespace game
