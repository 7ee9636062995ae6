/*
 * Shows the daily missions and turns clicks into calls on DailyMissionsController, which holds the
 * configuration and pays the rewards. The panel's Start builds the rows if it has none; each row
 * then reads its own progress, and the panel sorts the rows and redraws the bar and chests. A
 * claim runs from the row to the model, then to the reward display, and back to a redraw of that
 * row and the chest ladder. Clock ticks move the countdown and ask for the reset in the day's last
 * second. Mission buttons sit in one shared list, through which the model switches their badges.
 */
#include "progression/DailyMissionPanel.h"
#include "progression/Tutorials.h"

#include "board/GamePlayState.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Templates.h"
#include "foundation/ui/Parts.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/TopBarController.h"
#include "foundation/services/RenovationSeam.h"
#include "foundation/services/ShopSeam.h"
#include "progression/DailyMissionsController.h"
#include "progression/UIController.h"
#include "records/ContentIds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

using engine::GameObject;

namespace {
// Without the data controller the level is 0, so coin rewards, which are multiplied by it, show as
// 0.
int PlayerLevel() {
    auto* dc = DataController::Instance();
    return dc ? dc->Level() : 0;
}
// The list is created on first use and shared by all the mission buttons. It holds handles, so a
// destroyed button leaves a dead entry rather than a dangling pointer.
std::vector<engine::Handle<DailyMissionBtn>>& Buttons() {
    static std::vector<engine::Handle<DailyMissionBtn>> buttons;
    return buttons;
}
}  // namespace

// ---- Row ----

void DailyMissionUIItem::SetUpData() {
    // Both the configuration and the saved progress are needed to draw a row; if either is
    // missing, or there is no model, the row is switched off.
    auto* model = DailyMissionsController::Instance();
    const DailyMissionsData* mission = model ? model->GetDailyMissionsData(ID) : nullptr;
    const auto p = model ? model->Progress(ID) : std::nullopt;
    if (!mission || !p) {
        gameObject().SetActive(false);  // a row the configuration does not know stays hidden
        return;
    }
    // Kept in the row because the panel's sort ranks by it afterwards.
    progress = *p;
    const bool claimed = progress == DailyMissionsController::kClaimed;
    // The claimed marker shares the field with real counts, so it is ruled out before the number
    // is compared with the target.
    const bool done = !claimed && progress >= mission->Count;
    const std::string key = mission->Rewards.empty() ? std::string() : mission->Rewards.front().Key;
    Show(iconEnergy, key == "Energy");
    Show(iconGem, key == "Gem");
    Show(iconCash, key == "Coin");
    Show(goInfo, !claimed);
    Show(goClaimed, claimed);
    Show(btnClaim, done);
    Show(btnFind, !claimed && !done);
    SetText(txtReward, std::to_string(DailyMissionsController::RewardAmount(*mission, PlayerLevel())));
    const std::string nameKey = "txt_Mission_Name_" + std::to_string(ID);
    SetText(txtName, engine::Localization::GetText(nameKey, nameKey));
    // A claimed mission's saved value is the marker and no longer a count, so the target is shown
    // twice: a claimed mission with Count 3 reads "3/3".
    SetText(txtCount, std::to_string(claimed ? mission->Count : progress) + "/" + std::to_string(mission->Count));
    if (auto* icon = imgIcon.Get()) icon->grey = claimed;
    // After a claim only this row is set up again, so it moves itself: claimed to the end,
    // claimable to the front. When the whole panel is set up, its sort then overrides these
    // positions.
    if (claimed)
        gameObject().SetSiblingIndex(static_cast<int>(gameObject().parent() ? gameObject().parent()->children().size() : 0) - 1);
    else if (done)
        gameObject().SetSiblingIndex(0);
}

// The model decides whether the claim pays and returns a report only if it did. The row then reads
// its state back instead of assuming it, and the panel is told because one more claimed mission
// can move the bar or open a chest.
void DailyMissionUIItem::OnBtnClaimClick() {
    auto* model = DailyMissionsController::Instance();
    const auto report = model ? model->ClaimMission(ID) : std::nullopt;
    if (!report) return;  // claimed already, or not finished: nothing to pay
    if (auto* ui = UIController::Instance()) ui->ShowGranted(*report, &gameObject());
    SetUpData();
    if (auto* panel = engine::FindObjectOfType<DailyMissionPanelController>()) panel->CheckDailyMissionMileStone();
}

// Closes the panel and leads the player to where the mission is worked on, chosen by mission ID.
// An ID without a case just closes the panel.
void DailyMissionUIItem::OnBtnFindClick() {
    // Hiding destroys the panel only after a delay, so this row and its ID can still be read in
    // the switch below.
    if (auto* panel = engine::FindObjectOfType<DailyMissionPanelController>()) panel->OnHide();
    switch (ID) {
        case 2:
        case 10: Service<IShopPanels>::Get().OpenShop("ItemsShop"); break;
        case 6:
            if (auto* bar = TopBarController::Find()) bar->OnClickEnergyBtn();
            break;
        case 9:
            if (auto* board = GamePlayState::Instance()) board->OnClickMenuBtn();
            break;
        case 3:
        case 4:
        case 5:
        case 7:
        case 8:
            // The start button is pressed only from the main screen; elsewhere these missions only
            // close the panel.
            if (auto& room = Service<IRoomScreen>::Get(); room.IsMainScreenOpen()) room.OnClickStartBtn();
            break;
        default: break;
    }
}

// ---- Panel ----

DailyMissionPanelController* DailyMissionPanelController::Open(const std::string& templateName) {
    // Null comes back when nothing was instantiated or the new object holds no panel component, so
    // callers have to check.
    GameObject* go = engine::Templates::Instantiate(templateName);
    return go ? go->GetComponentInChildren<DailyMissionPanelController>() : nullptr;
}

// The stamp is split into whole days and the seconds into the current one. For 90000, one day is
// taken off, 3600 seconds remain and the result is 82800. Exactly at midnight the result is a full
// 86400, not 0.
double DailyMissionPanelController::SecondsToMidnight(double stamp) {
    constexpr double kDay = 86400;
    const double intoDay = stamp - std::floor(stamp / kDay) * kDay;
    return kDay - intoDay;
}

// Fractions are cut off and negative times become zero. For example, 3661.9 gives 3661, which is
// shown as "01:01:01".
std::string DailyMissionPanelController::CountDownText(double seconds) {
    const long long s = std::max(0LL, static_cast<long long>(seconds));
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, s % 3600 / 60, s % 60);
}

// Rows must exist before SetUpData fills and sorts them, so they are built first. Rows already set
// in the template are kept, and none are added to them.
void DailyMissionPanelController::Start() {
    if (auto* clock = GlobalTimer::Instance()) clock_ = clock->Subscribe(this);
    if (auto* model = DailyMissionsController::Instance(); model && DailyMissionUIItems.empty() && rowContent)
        for (const auto& mission : model->Missions()) {
            GameObject* go = engine::Templates::Instantiate(rowTemplate, rowContent.Get());
            auto* row = go ? go->GetComponent<DailyMissionUIItem>() : nullptr;
            if (!row) continue;
            // The ID has to be set before the SetUpData call below, since the row uses it to find
            // its mission and its saved progress.
            row->ID = mission.ID;
            go->name = "Mission" + std::to_string(mission.ID);
            DailyMissionUIItems.emplace_back(go);
        }
    SetUpData();
    CheckDailyMissionMileStone();
    // The starter pack's small offer view is the shop's; with no starter-pack icon the slot hides.
    // The small offer view is placed once; the slot stays hidden without one.
    if (GameObject* slot = miniPack.Get(); slot && slot->children().empty()) {
        auto& offers = Service<IOffers>::Get();
        Show(miniPack, offers.HasStarterPackHub() && offers.SpwanMiniPack(*slot));
    }
    // Draws the countdown at once, without waiting for the first tick.
    ShowTime(GlobalTimer::Now());
    // The back key callback holds a handle instead of this, so it does nothing if the panel is
    // gone when it runs.
    engine::Handle<DailyMissionPanelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnHide();
    });
}

// The flag makes IsNull report true and OnTick return early, so a clock that still knows this
// panel leaves it alone.
void DailyMissionPanelController::OnDestroy() {
    destroyed_ = true;
    clock_.Reset();
}

void DailyMissionPanelController::SetUpData() {
    // Every row is refreshed first, because the sort below relies on the progress and the
    // visibility that this pass sets.
    for (const auto& h : DailyMissionUIItems)
        if (GameObject* go = h.Get())
            if (auto* row = go->GetComponent<DailyMissionUIItem>()) row->SetUpData();
    // The claimable rows first and the claimed ones last, each group in mission order.
    std::vector<DailyMissionUIItem*> rows;
    for (const auto& h : DailyMissionUIItems)
        if (GameObject* go = h.Get())
            if (auto* row = go->GetComponent<DailyMissionUIItem>(); row && go->activeSelf()) rows.push_back(row);
    auto* model = DailyMissionsController::Instance();
    // Rank 0 is claimable, 1 is unfinished and 2 is claimed. The claimed marker is tested first so
    // that it is never compared with the target as a count.
    auto rank = [model](const DailyMissionUIItem* r) {
        const DailyMissionsData* m = model ? model->GetDailyMissionsData(r->ID) : nullptr;
        if (r->progress == DailyMissionsController::kClaimed) return 2;
        return m && r->progress >= m->Count ? 0 : 1;
    };
    // With mission 1 claimed, mission 2 at 1/3 and mission 3 at 5/5, the ranks are 2, 1 and 0, so
    // the order becomes 3, 2, 1.
    std::stable_sort(rows.begin(), rows.end(), [&](auto* a, auto* b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a->ID < b->ID;
    });
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->gameObject().SetSiblingIndex(static_cast<int>(i));
}

// Redraws the bar and every chest from the model. It changes nothing in the record, so it can be
// called after any claim or reset.
void DailyMissionPanelController::CheckDailyMissionMileStone() {
    auto* model = DailyMissionsController::Instance();
    if (!model) return;
    const int c = model->ClaimedCount();
    const int m = model->Milestone();
    // Four claimed missions fill 0.4 of the bar. The clamp keeps it full if more than
    // kMissionsShown are claimed.
    if (auto* bar = imgBar.Get()) bar->fillAmount = std::clamp(static_cast<float>(c) / kMissionsShown, 0.0f, 1.0f);
    const int claimable = model->ClaimableChest();
    for (int j = 0; j < DailyMissionsController::kChestCount; ++j) {
        const auto at = static_cast<size_t>(j);
        // The three lists come from the template and may be shorter than the chest count; a
        // missing entry gives an empty handle instead of a read past the end.
        const auto pick = [at](const std::vector<engine::Handle<GameObject>>& list) {
            return at < list.size() ? list[at] : engine::Handle<GameObject>();
        };
        // Chests are numbered from 1 in the model and from 0 here. At most one is claimable at a
        // time, and it swaps its normal picture for the claimable one.
        if (claimable == j + 1) {
            Show(pick(List1), false);
            Show(pick(ListCanClaim), true);
            Show(pick(ListTick), false);
        } else {
            Show(pick(ListCanClaim), false);
            Show(pick(List1), true);
            // Chests open in order, so the opened count is enough to place the ticks: with m at 2,
            // chests 1 and 2 have one.
            Show(pick(ListTick), j < m);
        }
    }
}

void DailyMissionPanelController::OnMilestoneRewardClick(int id) {
    auto* model = DailyMissionsController::Instance();
    if (!model || closing) return;
    // An id below 1 would wrap to a huge index here, which is why the next line tests id before
    // using it.
    const auto at = static_cast<size_t>(id - 1);
    GameObject* from = id >= 1 && at < List1.size() ? List1[at].Get() : nullptr;
    // The model refuses any chest but the claimable one. The reward display starts from the
    // chest's picture, or from the panel if there is none.
    if (!model->ClaimMilestone(id, from ? from : &gameObject())) return;
    CheckDailyMissionMileStone();
}

void DailyMissionPanelController::ShowTime(double now) { SetText(txtTimeCOuntDown, CountDownText(SecondsToMidnight(now))); }

void DailyMissionPanelController::OnTick() {
    if (destroyed_ || closing) return;
    const double now = GlobalTimer::Now();
    ShowTime(now);
    // The time left is above 0 and at most 1 only in the day's last second, so the reset below
    // runs then. A second tick inside that second is harmless, as the model treats close repeats
    // as one reset.
    if (SecondsToMidnight(now) > 1) return;
    if (auto* model = DailyMissionsController::Instance()) model->ReSetDailyMissions();
    SetUpData();
    CheckDailyMissionMileStone();
}

void DailyMissionPanelController::OnHide() {
    // A second call, from the back key or another click, must not restart the animation or
    // schedule the destruction again.
    if (closing) return;
    closing = true;
    for (const auto& b : ListCanClaim) Show(b, false);
    clock_.Reset();
    if (auto* a = animator.Get(); a && a->HasClip("Disappear")) a->Play("Disappear");
    // The panel component may sit below the top of its template, so the climb finds the outermost
    // parent and the whole screen goes, not just this part.
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    // The delay leaves the panel on screen for half a second while the closing animation plays.
    engine::Engine::Get().Destroy(root, 0.5);
}

// ---- Button ----

void DailyMissionBtn::SetActiveNotificationAll(bool active) {
    auto& buttons = Buttons();
    // Buttons add themselves but do not take themselves out, so entries whose button is gone are
    // dropped here before the badge is set.
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(), [](const auto& h) { return !h.Get(); }), buttons.end());
    for (const auto& h : buttons)
        if (auto* b = h.Get()) b->SetActiveNotification(active);
}

// Below the first mission level the badge stays off whatever the model asks for.
void DailyMissionBtn::SetActiveNotification(bool active) {
    Show(goNotification, active && PlayerLevel() >= DailyMissionsController::kFirstLevel);
}

// Registering in Awake puts the button in the list before its Start asks the model to refresh the
// badges through that list.
void DailyMissionBtn::Awake() { Buttons().emplace_back(this); }

void DailyMissionBtn::Start() {
    // A top bar button hides while the main screen is open.
    const bool onMainScreen = IsOnTopBar && Service<IRoomScreen>::Get().IsMainScreenOpen();
    if (onMainScreen || PlayerLevel() < DailyMissionsController::kFirstLevel) {
        gameObject().SetActive(false);
        return;
    }
    // A button that has just appeared has no badge state yet, so the model works it out again for
    // all of them.
    if (auto* model = DailyMissionsController::Instance()) model->CheckNotification();
    StartRoutine(IntroduceLater());
}

engine::Routine DailyMissionBtn::IntroduceLater() {
    // The button's first appearance introduces the missions, once the screen has settled and no
    // other tutorial is on it (a later appearance tries again).
    co_await engine::WaitRealtime(kIntroDelay);
    // Looked up after the wait, not before it, because the tutorial may have been done or the
    // button hidden meanwhile.
    auto* dc = DataController::Instance();
    if (!dc || dc->IsDoneTutorial(content::kTutDailyMission) || !gameObject().activeInHierarchy()) co_return;
    // Not over another tutorial, nor over the shop the day's first visit may open.
    while (Tutorials::IsOpen() || Service<IShopPanels>::Get().IsShopPanelOpen()) co_await engine::WaitRealtime(0.5);
    // The wait above has no time limit, so the button may have been hidden since the last check.
    if (!gameObject().activeInHierarchy()) co_return;
    Tutorials::OpenGuided(content::kTutDailyMission);
}

void DailyMissionBtn::OnBtnClick() {
    if (PlayerLevel() < DailyMissionsController::kFirstLevel) return;
    if (engine::FindObjectOfType<DailyMissionPanelController>()) return;  // one panel at a time
    DailyMissionPanelController::Open(DailyMissionPanel);
}

// Connects the names used by the templates to the members of the three views. A renamed member
// keeps working as long as its string here stays the same.
void RegisterDailyMissionViews() {
    using engine::Templates;
    using R = DailyMissionUIItem;
    Templates::Register<R>("DailyMissionUIItem")
        .Field("goInfo", &R::goInfo)
        .Field("goClaimed", &R::goClaimed)
        .Field("btnClaim", &R::btnClaim)
        .Field("btnFind", &R::btnFind)
        .Field("imgIcon", &R::imgIcon)
        .Field("txtName", &R::txtName)
        .Field("txtReward", &R::txtReward)
        .Field("txtCount", &R::txtCount)
        .Field("iconEnergy", &R::iconEnergy)
        .Field("iconGem", &R::iconGem)
        .Field("iconCash", &R::iconCash)
        .Field("ID", &R::ID)
        .Method("OnBtnClaimClick", &R::OnBtnClaimClick)
        .Method("OnBtnFindClick", &R::OnBtnFindClick);
    using P = DailyMissionPanelController;
    // The registration is kept in a variable so the loop below can add the numbered chest methods,
    // from "OnMilestoneRewardClick1" up to the chest count.
    auto panel = Templates::Register<P>("DailyMissionPanelController");
    panel.Field("txtTimeCOuntDown", &P::txtTimeCOuntDown)
        .Field("DailyMissionUIItems", &P::DailyMissionUIItems)
        .Field("imgBar", &P::imgBar)
        .Field("List1", &P::List1)
        .Field("ListTick", &P::ListTick)
        .Field("ListCanClaim", &P::ListCanClaim)
        .Field("miniPack", &P::miniPack)
        .Field("animator", &P::animator)
        .Field("rowTemplate", &P::rowTemplate)
        .Field("rowContent", &P::rowContent)
        .Method("OnHide", &P::OnHide);
    // One binding per chest: a click names its chest, and the model decides whether it pays.
    for (int id = 1; id <= DailyMissionsController::kChestCount; ++id)
        panel.Method("OnMilestoneRewardClick" + std::to_string(id), std::function<void(P&)>([id](P& p) { p.OnMilestoneRewardClick(id); }));
    using B = DailyMissionBtn;
    Templates::Register<B>("DailyMissionBtn")
        .Field("goNotification", &B::goNotification)
        .Field("DailyMissionPanel", &B::DailyMissionPanel)
        .Field("IsOnTopBar", &B::IsOnTopBar)
        .Method("OnBtnClick", &B::OnBtnClick);
}

}  // namespace game
