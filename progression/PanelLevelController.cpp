/*
 * Fills the level panel from the player record and handles its buttons. SetUp picks one of three
 * views: a claimable milestone, the notice past the last configured level, or progress on the
 * current level. A milestone is paid and the day advanced right here, whereas a level-up only
 * stores the reward multiplier and loads the room scene. Taps, video answers and the back key can
 * overlap, so closing_, levelledUp_ and videoRequest_ decide which of them still counts.
 */
#include "progression/PanelLevelController.h"
#include "foundation/ui/Parts.h"
#include "foundation/BackKey.h"

#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/ui/Layout.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/SceneController.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"
#include "foundation/ui/ItemWidgets.h"
#include "progression/RewardGranter.h"
#include "progression/UIController.h"

#include <algorithm>

namespace game {

using engine::GameObject;

namespace {
// Only the first "{0}" is replaced, so "Level {0}" with 7 gives "Level 7"; a pattern without the
// mark comes back unchanged.
std::string Format(std::string pattern, const std::string& value) {
    const size_t at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}
}  // namespace

// The three marks exclude each other, and a value outside the three states hides them all.
void MileStoneItemController::SetUpData(int value) {
    status = value;
    Show(GoTick, value == kPassed);
    Show(GoCurrent, value == kCurrent);
    Show(GoLock, value == kLocked);
}

// At player level 5, a requirement of 3 is passed, 5 is current and 8 is locked. A level counts as
// passed only once the player is above it, which is why a milestone requiring 5 becomes claimable
// at 6.
int PanelLevelController::DotState(int levelRequire, int level) {
    if (levelRequire < level) return MileStoneItemController::kPassed;
    return levelRequire == level ? MileStoneItemController::kCurrent : MileStoneItemController::kLocked;
}

float PanelLevelController::LevelFraction(const std::vector<std::string>& required, int done) {
    // This also keeps the division below from running as 0/0.
    if (required.empty()) return 1;
    return static_cast<float>(done) / static_cast<float>(required.size());
}

std::string PanelLevelController::IconKey(const std::string& iconId) {
    // A configured id names a picture; it never becomes part of a file path.
    if (iconId.empty() || !engine::Sprites::IsValidName(iconId)) return {};
    return iconId;
}

// Gives null both when the template cannot be instantiated and when the new object holds no panel,
// so callers must check.
PanelLevelController* PanelLevelController::Open() {
    GameObject* go = engine::Templates::Instantiate(kTemplate);
    return go ? go->GetComponentInChildren<PanelLevelController>() : nullptr;
}

void PanelLevelController::Start() {
    SetUp();
    // The back key callback holds a handle rather than this, so a press after the panel is gone
    // finds nothing to hide.
    engine::Handle<PanelLevelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnHide();
    });
}

// Adds to whatever Contain already holds and clears nothing itself. Only the picture is filled in;
// the amount text is left empty.
void PanelLevelController::AddRewards(const std::vector<KeyValue>& rewards) {
    GameObject* parent = Contain.Get();
    if (!parent) return;
    for (const auto& reward : rewards) {
        GameObject* item = engine::Templates::Instantiate(itemRewardTemplate, parent);
        if (!item) continue;
        if (auto* display = item->GetComponentInChildren<DisplayItem>()) display->SetUpData("icon_" + reward.Key, "", true);
    }
}

void PanelLevelController::ShowIcon(const std::string& iconId) {
    iconName = IconKey(iconId);
    // An empty id simply means no icon, so only an id that IconKey turned down is logged.
    if (iconName.empty() && !iconId.empty()) engine::Log().error("level icon '{}' is not a picture key; not shown", iconId);
    auto* img = imgLevelIcon.Get();
    if (!img) return;
    const bool has = !iconName.empty() && engine::Sprites::Exists(iconName);
    img->sprite = has ? iconName : std::string();
    img->SetEnabled(has);  // no picture: the level number shows through
}

void PanelLevelController::SetUp() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    const int level = dc->Level();
    const int day = dc->GetGameData().Day;
    const PlayerLevelData* record = dc->GetPlayerLevelData(level);
    const auto milestone = dc->GetCurrentMilestonesData();
    // The full width is measured once, while -1 marks it as unknown. The level view later
    // overwrites this same width, so measuring again on a second set-up would take the shortened
    // bar for the full one.
    if (GameObject* bar = imgProgressBar.Get(); bar && fullWidth_ < 0) fullWidth_ = bar->transform.sizeDelta.x;

    dotStates.clear();
    milestoneClaimable = false;
    if (milestone) {
        SetText(txtDay, std::to_string(day));
        Show(GoMilestoneReward, true);
        // Starts true and is cleared by any dot that is not passed: at level 6, requirements 4, 5
        // and 6 give passed, passed, current, so no claim yet. A milestone with no required levels
        // is claimable at once.
        milestoneClaimable = true;
        for (int v : milestone->LevelRequire) {
            const int state = DotState(v, level);
            dotStates.push_back(state);
            if (state != MileStoneItemController::kPassed) milestoneClaimable = false;
            if (GameObject* row = mlContain.Get())
                if (GameObject* dot = engine::Templates::Instantiate(milestoneDotTemplate, row))
                    if (auto* d = dot->GetComponent<MileStoneItemController>()) d->SetUpData(state);
        }
        if (GameObject* row = mlContain.Get())
            if (auto* layout = row->GetComponent<engine::ui::HorizontalLayoutGroup>()) {
                // Up to five dots keep their own width; from the sixth on the row sets their
                // widths to share the space.
                const bool stretch = milestone->LevelRequire.size() > kDotsBeforeStretch;
                layout->childControlWidth = stretch;
                layout->childForceExpandWidth = stretch;
            }
        Show(BtnMilestonReward, milestoneClaimable);
        Show(GrayBtnMilestonReward, !milestoneClaimable);
    } else {
        Show(GoMilestoneReward, false);
    }
    Show(GoLevel, false);
    Show(GoLevelUp, false);
    Show(GOLevelUpNoAds, false);
    Show(GoMoreLevels, false);
    GameObject* titleParent = txtMilestoneTitle ? txtMilestoneTitle->gameObject().parent() : nullptr;
    // The day's title and the level's title share one place: only one of them shows.
    const auto showLevelTitle = [this](bool on) {
        if (auto* t = txtLevelTitle.Get()) t->gameObject().SetActive(on);
    };

    // This view returns before the level part runs, so fraction and the level-up buttons keep
    // whatever they had before.
    if (milestone && milestoneClaimable) {
        Show(GoMileStone, true);
        AddRewards(milestone->Rewards);
        if (titleParent) titleParent->SetActive(true);
        showLevelTitle(false);
        SetText(txtMilestoneTitle, Format(engine::Localization::GetText("txt_milestone_title", "Day {0}"), std::to_string(day)));
        SetText(txtLevelName, engine::Localization::GetText("name_day_" + std::to_string(day), "name_day_" + std::to_string(day)));
        engine::Log().info("md.IconID {}", milestone->IconID);
        ShowIcon(milestone->IconID);
        return;
    }

    SetText(txtLevelTitle, Format(engine::Localization::GetText("txt_player_level", "Level {0}"), std::to_string(level)));
    if (titleParent) titleParent->SetActive(false);
    showLevelTitle(true);
    Show(GoMileStone, false);
    SetText(txtLevel, std::to_string(level));
    if (!record) {
        // Past the last configured level: no bar and no level-up, only the promise of more.
        Show(GoMoreLevels, true);
        SetText(txtLevelName, engine::Localization::GetText("txt_more_levels_coming", "More levels coming soon"));
        Show(BtnLevelUp, false);
        Show(GrayBtnLeveUp, false);
        fraction = 0;
        return;
    }
    SetText(txtLevelName, engine::Localization::GetText("name_level_" + std::to_string(level), "name_level_" + std::to_string(level)));
    static const std::vector<std::string> kNone;
    // A level without a task list uses the empty one, which LevelFraction counts as complete, so
    // the level-up is offered with the text "0/0". kNone is static so that the reference stays
    // valid.
    const auto& required = record->TaskRequire ? *record->TaskRequire : kNone;
    const int done = static_cast<int>(std::count_if(required.begin(), required.end(), [&](const std::string& id) { return dc->IsDoneTask(id); }));
    fraction = LevelFraction(required, done);
    const bool complete = fraction >= 1;
    Show(GoLevel, !complete);
    // Both variants were hidden above, so exactly one shows: level 4 gets GOLevelUpNoAds, level 5
    // gets GoLevelUp.
    if (complete) Show(level >= kFirstLevelWithAds ? GoLevelUp : GOLevelUpNoAds, true);
    // With 3 of 4 tasks done and a full width of 400 the bar becomes 300 wide. The max keeps a
    // negative measured width from giving a negative bar.
    if (GameObject* bar = imgProgressBar.Get()) bar->transform.sizeDelta.x = fraction * std::max(0.0f, fullWidth_);
    SetText(txtEXP, std::to_string(done) + "/" + std::to_string(required.size()));
    if (auto* t = txtLevel.Get()) {
        // The scale returns to 1 first, so the pulse to 1.1 starts from the normal size even on a
        // repeated set-up.
        t->gameObject().transform.localScale = {1, 1, 1};
        if (complete)
            engine::Tweens::Scale(&t->gameObject(), 1.1f, 0.25)->SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    }
    Show(BtnLevelUp, complete);
    Show(GrayBtnLeveUp, !complete);
    // Rewards from an earlier set-up are removed here, since AddRewards would otherwise add a
    // second row of them.
    if (GameObject* parent = Contain.Get())
        for (const auto& child : parent->children()) engine::Engine::Get().Destroy(child.get());
    AddRewards(record->Rewards ? *record->Rewards : std::vector<KeyValue>{});
    ShowIcon(record->IconID);
}

// Pays each reward unit by unit: a value of 3 with multiplier 2 gives 6 units, spawned from this
// panel when a UIController exists and credited straight to the record when not. It does not check
// that the milestone is claimable; the button handlers must do that.
void PanelLevelController::ClaimMilestone(int multiplier) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    const auto milestone = dc->GetCurrentMilestonesData();
    if (!milestone) return;
    auto* ui = UIController::Instance();
    for (const auto& reward : milestone->Rewards) {
        const int units = DataController::SafeInt(reward.Value, "milestone reward " + reward.Key) * multiplier;
        for (int u = 0; u < units; ++u) {
            if (ui)
                ui->SpawnReward(reward.Key, &gameObject(), true);
            else
                RewardGranter(*dc).CreditRewardUnit(reward.Key);
        }
    }
    dc->GetGameData().Day += 1;
    dc->SaveData(false);  // the step and its rewards survive a kill right after the claim
}

void PanelLevelController::OnBtnClaimMilestoneClick() {
    if (!milestoneClaimable || closing_) return;
    // Hiding first sets closing_, which turns away a second tap. The object is destroyed only
    // after a delay, so ClaimMilestone can still spawn rewards from it.
    OnHide();
    ClaimMilestone(1);
}

void PanelLevelController::OnBtnClaimMilestoneX2Click() {
    if (!milestoneClaimable || closing_) return;
    engine::Handle<PanelLevelController> self(this);
    Service<IAds>::Get().ShowVideoReward(
        [self] {
            auto* panel = self.Get();
            // The panel may have closed or been claimed the plain way while the video ran, so the
            // earlier check is repeated. OnHide after the claim sets closing_, which stops a
            // second video's answer from paying again.
            if (!panel || panel->closing_) return;
            panel->ClaimMilestone(2);
            Service<IAds>::Get().OnWatchAdsCompleted("MilestoneX2");
            panel->OnHide();
        },
        nullptr);
}

bool PanelLevelController::LoadRoom(int multiplier) {
    auto* dc = DataController::Instance();
    auto* scenes = SceneController::Instance();
    // The multiplier goes into the shared data before the load starts, so it is in place for the
    // room however soon that reads it.
    if (dc) dc->x2Rewards = multiplier;
    if (!scenes || scenes->isLoading) {
        // The change would be ignored: the choice must not wait for a later level-up.
        if (dc) dc->x2Rewards = 1;
        engine::Log().warn("level-up: the room cannot be loaded now");
        return false;
    }
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnBackToMergeScene));
    scenes->LoadScene("Decoration", true, true);
    return true;
}

void PanelLevelController::OnBtnLevelUpClick() {
    if (levelledUp_) return;
    auto& ads = Service<IAds>::Get();
    ads.AddDoneLevelCount();
    if (!ads.IsInterstitialReady()) {
        DoLevelUp();
        return;
    }
    engine::Handle<PanelLevelController> self(this);
    ads.ShowInterstitialLeadIn([self] {
        // A second tap during the lead-in can bring a second call, which DoLevelUp turns away
        // through levelledUp_.
        if (auto* panel = self.Get()) panel->DoLevelUp();
    });
}

void PanelLevelController::DoLevelUp() {
    auto* dc = DataController::Instance();
    if (!dc || levelledUp_) return;
    // levelledUp_ is set only after the load was accepted, so a refused one leaves the button
    // usable for another try.
    if (!LoadRoom(1)) return;
    levelledUp_ = true;
    ++videoRequest_;  // a doubled level-up's video still running no longer counts
    // Only levels 1 to 3 log a guide step, named after the level being claimed: at level 2 it is
    // "11_claim_level2".
    switch (dc->Level()) {
        case 1: FirebaseServiceController::LogUserGuideByStep("6_claim_level1"); break;
        case 2: FirebaseServiceController::LogUserGuideByStep("11_claim_level2"); break;
        case 3: FirebaseServiceController::LogUserGuideByStep("18_claim_level3"); break;
        default: break;
    }
}

void PanelLevelController::OnBtnLevelUpx2Click() {
    if (levelledUp_) return;
    // The answer applies to this request only: not after the panel is gone, the level-up went ahead
    // without it, or a later request replaced it.
    const int request = ++videoRequest_;
    engine::Handle<PanelLevelController> self(this);
    Service<IAds>::Get().ShowVideoReward(
        [self, request] {
            auto* panel = self.Get();
            // Two taps make requests 1 and 2; when the answer to 1 arrives, videoRequest_ is
            // already 2 and the answer is dropped. DoLevelUp raises the counter to the same
            // effect.
            if (!panel || panel->levelledUp_ || panel->videoRequest_ != request) return;
            if (!LoadRoom(2)) return;
            panel->levelledUp_ = true;
            Service<IAds>::Get().OnWatchAdsCompleted("LevelUpx2");
        },
        nullptr);
}

// On the room's main screen this acts as its start button and leaves the panel to that screen;
// anywhere else it just closes the panel.
void PanelLevelController::OnBtnPlayMergeClick() {
    auto& room = Service<IRoomScreen>::Get();
    if (room.IsMainScreenOpen()) {
        room.OnClickStartBtn();
        return;
    }
    OnHide();
}

void PanelLevelController::OnHide() {
    // The back key, the close button and the claims all end here, so the flag makes the animation
    // and the destroy happen once.
    if (closing_) return;
    closing_ = true;
    if (auto* a = animator.Get()) a->Play("Disappear");
    // The panel component may sit below the template's root, as Open searches the children for it.
    // Climbing to the topmost parent removes the whole tree, and the 0.5 delay leaves time for
    // "Disappear".
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    engine::Engine::Get().Destroy(root, 0.5);
}

void RegisterLevelPanel() {
    using engine::Templates;
    using P = PanelLevelController;
    Templates::Register<MileStoneItemController>("MileStoneItemController")
        .Field("GoTick", &MileStoneItemController::GoTick)
        .Field("GoLock", &MileStoneItemController::GoLock)
        .Field("GoCurrent", &MileStoneItemController::GoCurrent);
    // Templates reach members through these quoted names, so a spelling such as "GrayBtnLeveUp"
    // must stay the same in code and template. DoLevelUp is not listed, so a button gets to it
    // only through OnBtnLevelUpClick.
    Templates::Register<P>("PanelLevelController")
        .Field("imgProgressBar", &P::imgProgressBar)
        .Field("imgLevelIcon", &P::imgLevelIcon)
        .Field("txtLevel", &P::txtLevel)
        .Field("txtEXP", &P::txtEXP)
        .Field("txtLevelName", &P::txtLevelName)
        .Field("txtDay", &P::txtDay)
        .Field("txtMilestoneTitle", &P::txtMilestoneTitle)
        .Field("txtLevelTitle", &P::txtLevelTitle)
        .Field("animator", &P::animator)
        .Field("itemRewardTemplate", &P::itemRewardTemplate)
        .Field("milestoneDotTemplate", &P::milestoneDotTemplate)
        .Field("Contain", &P::Contain)
        .Field("mlContain", &P::mlContain)
        .Field("GoLevel", &P::GoLevel)
        .Field("GoLevelUp", &P::GoLevelUp)
        .Field("GOLevelUpNoAds", &P::GOLevelUpNoAds)
        .Field("GoMileStone", &P::GoMileStone)
        .Field("GoMilestoneReward", &P::GoMilestoneReward)
        .Field("GoMoreLevels", &P::GoMoreLevels)
        .Field("BtnLevelUp", &P::BtnLevelUp)
        .Field("GrayBtnLeveUp", &P::GrayBtnLeveUp)
        .Field("BtnMilestonReward", &P::BtnMilestonReward)
        .Field("GrayBtnMilestonReward", &P::GrayBtnMilestonReward)
        .Method("OnBtnClaimMilestoneClick", &P::OnBtnClaimMilestoneClick)
        .Method("OnBtnClaimMilestoneX2Click", &P::OnBtnClaimMilestoneX2Click)
        .Method("OnBtnLevelUpClick", &P::OnBtnLevelUpClick)
        .Method("OnBtnLevelUpx2Click", &P::OnBtnLevelUpx2Click)
        .Method("OnBtnPlayMergeClick", &P::OnBtnPlayMergeClick)
        .Method("OnHide", &P::OnHide);
}

}  // namespace game
