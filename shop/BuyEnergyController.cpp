/*
 * Runs the energy panel from opening to the screen that follows it. Start fixes the gem price and
 * chooses between the free and the gem button, SetUpData switches between the video button and the
 * waiting one, and the purchase, free and video paths all grant energy, save and then end in
 * OnHide. OnHide closes the panel once and asks LeadOnAfterClose where to go next, so a path that
 * granted something clears actionAfterClose before calling it. The pricing, pack and lead-on rules
 * are static functions of their arguments alone.
 */
#include "shop/BuyEnergyController.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "foundation/TopBarController.h"
#include "foundation/services/ProgressionSeam.h"
#include "foundation/services/ShopSeam.h"
#include "progression/RelaxCorner.h"
#include "progression/RewardPanelController.h"
#include "records/ContentIds.h"
#include "shop/AdsController.h"
#include "shop/StarterPackIcon.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

namespace {

// An empty handle is skipped in these helpers, so a template may leave out a button or a label.
void Show(const engine::Handle<engine::GameObject>& h, bool on) {
    if (auto* go = h.Get()) go->SetActive(on);
}

void SetText(const engine::Handle<engine::ui::Text>& h, const std::string& text) {
    if (auto* t = h.Get()) t->text = text;
}

bool IsShown(const engine::Handle<engine::GameObject>& h) { return h.Get() && h.Get()->activeSelf(); }

}  // namespace

int BuyEnergyController::GemCost(int boughtToday) {
    // 10 doubled per purchase reaches 160 after four; counting doublings only that far keeps the
    // shift small whatever a stored count says.
    const int doublings = std::clamp(boughtToday, 0, 4);
    // Two purchases today give 10 << 2 = 40; seven are clamped to four doublings and give 160; a
    // negative count gives 10.
    return std::min(kFirstPrice << doublings, kLastPrice);
}

std::string BuyEnergyController::CountdownText(int seconds) {
    const int s = std::max(0, seconds);
    // 3725 s gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "01:02:05". A negative count
    // was raised to zero above.
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

int BuyEnergyController::PackToShow(const std::array<bool, 3>& boughtToday) {
    // With the first pack bought and the second not, the result is 1; with all three bought it is
    // 3, the index of the fourth pack.
    for (int i = 0; i < 3; ++i)
        if (!boughtToday[static_cast<size_t>(i)]) return i;
    return 3;
}

// The order of the tests is the priority. At level 7 with both isClickOpenShop and packActive set
// the answer is RelaxCorner, and at level 4 it is None whatever the other fields say.
BuyEnergyController::LeadOn BuyEnergyController::LeadOnAfterClose(const CloseState& s) {
    if (!s.actionAfterClose || s.level < kFirstLeadOnLevel || s.isTutorial) return LeadOn::None;
    if (s.isClickOpenShop) return LeadOn::RelaxCorner;
    if (s.packActive) return LeadOn::ActivePack;
    // Within a minute of a store purchase the shop is offered again.
    if (!s.shopCoolingDown) return LeadOn::Shop;
    return LeadOn::None;
}

BuyEnergyController* BuyEnergyController::Open() {
    // An open panel is reused, so a second request only arms its follow-up again instead of
    // stacking another panel on top.
    if (auto* open = Find()) {
        open->SetActionAfterClose();
        return open;
    }
    engine::GameObject* go = engine::Templates::Exists(kTemplate) ? engine::Templates::Instantiate(kTemplate) : nullptr;
    auto* panel = go ? go->GetComponentInChildren<BuyEnergyController>() : nullptr;
    if (!panel) {
        engine::Log().error("the energy panel has no template");
        return nullptr;
    }
    panel->SetActionAfterClose();
    return panel;
}

BuyEnergyController* BuyEnergyController::Find() {
    std::vector<BuyEnergyController*> all;
    for (engine::Scene* scene : engine::Engine::Get().scenes())
        for (const auto& root : scene->roots())
            if (!root->IsDestroying()) root->GetComponentsInChildren(all);
    // A panel stays in its scene for the 0.5 s of its closing animation. Skipping it here lets
    // Open create a fresh one in that time.
    for (auto* panel : all)
        if (!panel->closing_ && panel->gameObject().activeInHierarchy()) return panel;
    return nullptr;
}

void BuyEnergyController::Start() {
    auto* dc = DataController::Instance();
    // The price is worked out once per opening, and the label and the later charge both use this
    // value.
    cost = GemCost(dc ? dc->GetGameData().BuyEnergyByGem : 0);
    // Appended rather than prefixed: GCC 12 at -O3 warns falsely on a literal + std::string
    // (a -Werror release build stops there).
    std::string gem = "x";
    gem += std::to_string(cost);
    SetText(txtGem, gem);
    SetUpData();
    isTutorial = false;
    auto& ads = Service<IAds>::Get();
    // The countdown is needed only when no video can be offered now; it calls SetUpData again at
    // its end.
    if (!ads.CanShowAds(adsName) || !ads.IsRewardVideoAdsReady()) StartRoutine(CountDown());
    if (dc && dc->IsDoneTutorial(BuyEnergyController::kFirstBuyEnergyFlag)) {
        Show(FreeBtn, false);
        Show(GemBtn, true);
    } else {
        Show(FreeBtn, true);
        Show(GemBtn, false);
        // The flag is set by opening the panel, not by taking the energy, so the next panel shows
        // the gem button either way.
        if (dc) dc->AddDoneTutorial(BuyEnergyController::kFirstBuyEnergyFlag);
        if (!FirstBuyEnergyTutorialTemplate.empty() && engine::Templates::Exists(FirstBuyEnergyTutorialTemplate))
            engine::Templates::Instantiate(FirstBuyEnergyTutorialTemplate);
        isTutorial = true;
    }
    if (auto* hub = StarterPackIcon::Hub()) {
        bool placed = false;
        if (auto* place = miniPack.Get()) placed = hub->SpwanMiniPack(*place);
        Show(miniPack, placed);
    } else {
        Show(miniPack, false);
    }
    ShowPacks();
    // The back-key callback holds a handle rather than `this`, so it finds nothing once the panel
    // is gone.
    engine::Handle<BuyEnergyController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnHide();
    });
}

void BuyEnergyController::ShowPacks() {
    auto* dc = DataController::Instance();
    for (const auto& pack : energyPacks) Show(pack, false);
    // PackToShow can return 3, so fewer than four entries would be indexed out of range; in that
    // case all packs stay hidden.
    if (energyPacks.size() < 4 || !dc) return;
    std::array<bool, 3> bought{};
    // Only the first three packs are looked up, by object name, which must therefore match the
    // product id in the purchase record.
    for (size_t i = 0; i < 3; ++i)
        if (auto* go = energyPacks[i].Get()) bought[i] = dc->IsBuyIAPDailyPack(go->name);
    Show(energyPacks[static_cast<size_t>(PackToShow(bought))], true);
}

void BuyEnergyController::SetUpData() {
    auto& ads = Service<IAds>::Get();
    // One condition drives both buttons, so exactly one of the two is switched on.
    const bool ready = ads.CanShowAds(adsName) && ads.IsRewardVideoAdsReady();
    Show(watchAdsBtn, ready);
    Show(waitBtn, !ready);
    // The quota left is floored at zero: a quota of 5 with 6 videos counted reads "0 left today".
    SetText(freeQuotaLeft, std::to_string(std::max(0, AdsController::Instance().GetAdsSettingByName(adsName).adsQuota -
                                                          ads.GetAdsCount(adsName))) + " left today");
    if (ready) FirebaseServiceController::LogAdsShow(adsName);
}

engine::Routine BuyEnergyController::CountDown() {
    int d = Service<IAds>::Get().GetAdsCooldownSecond(adsName);
    while (d > 0) {
        // The second is taken off before the text is set, so a cooldown of 3 shows 2, 1 and 0 for
        // a second each. The label therefore ends on 00:00:00.
        --d;
        SetText(countDownText, CountdownText(d));
        co_await engine::WaitRealtime(1.0);
    }
    co_await engine::WaitSeconds(1.25);
    SetUpData();
}

void BuyEnergyController::GiveEnergy(bool paid) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    if (paid) {
        // OnBtngemClick has already checked that the balance covers the cost, so this cannot go
        // below zero.
        dc->SetGem(dc->Gem() - cost);
        FirebaseServiceController::LogSpend("gem", cost, "gem_spend_energy_buy");
    }
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    dc->AddEnergy(kEnergyPerBuy, false);
    // Only paid purchases raise the day's count; the free one leaves the next price at its current
    // step.
    if (paid) ++dc->GetGameData().BuyEnergyByGem;
    // Saved after the gems, the energy and the count have changed, so one save holds all three.
    dc->SaveData(false);
    if (!rewardPanelTemplate.empty()) {
        Pack shown;
        shown.Items = {{content::kEnergy5, "1"}};
        RewardPanelController::Spawn(rewardPanelTemplate, shown);
    }
    FirebaseServiceController::LogEarn("energy", kEnergyPerBuy, "energy_earn_gem");
    // OnHide reads this flag, so it has to be cleared first; otherwise a finished purchase would
    // still lead on to another screen.
    actionAfterClose = false;
    Service<IDailyMissionsController>::Get().OnAddDailyMissionsDataValue(kDailyMission, 1);
    OnHide();
}

void BuyEnergyController::OnBtnFree() {
    // One press: the panel closes with it, so a second tap in the same frame gives nothing.
    if (closing_ || !IsShown(FreeBtn)) return;
    Show(FreeBtn, false);
    GiveEnergy(false);
}

void BuyEnergyController::OnBtngemClick() {
    if (closing_) return;
    auto* dc = DataController::Instance();
    if (!dc) return;
    // A balance equal to the cost is enough. Below it the panel stays open behind the shop, and
    // isClickOpenShop makes a later close lead to the relax corner.
    if (dc->Gem() < cost) {
        if (auto* bar = TopBarController::Find()) bar->OnClickOpenShop("GemsShop");
        else Service<IShopPanels>::Get().OpenShop("GemsShop");
        isClickOpenShop = true;
        return;
    }
    Show(FreeBtn, false);
    GiveEnergy(true);
}

void BuyEnergyController::ClickWatchAd() {
    if (closing_ || rewarding_) return;
    // A video can outlast the panel, so both callbacks go through a handle and check it first.
    engine::Handle<BuyEnergyController> self(this);
    Service<IAds>::Get().ShowVideoReward(
        [self] {
            if (auto* p = self.Get()) p->OnEarnReward();
        },
        [self] {
            if (auto* p = self.Get()) p->OnUserClosedAds();
        });
}

void BuyEnergyController::OnEarnReward() {
    if (closing_ || rewarding_) return;
    // Set before the routine starts and never cleared, so a repeated reward event cannot grant
    // twice and one panel rewards a single video.
    rewarding_ = true;
    StartRoutine(AdReward());
}

engine::Routine BuyEnergyController::AdReward() {
    co_await engine::WaitSeconds(0.15);
    Show(watchAdsBtn, false);
    Show(waitBtn, true);
    // The view is counted before the energy is granted and saved.
    Service<IAds>::Get().OnWatchAdsCompleted(adsName);
    if (auto* dc = DataController::Instance()) {
        dc->AddEnergy(kEnergyPerVideo, false);
        dc->SaveData(false);
    }
    if (!rewardPanelTemplate.empty()) {
        Pack shown;
        shown.Items = {{"Energy", std::to_string(kEnergyPerVideo)}};
        RewardPanelController::Spawn(rewardPanelTemplate, shown);
    }
    FirebaseServiceController::LogEarn("energy", kEnergyPerVideo, "energy_earn_ads");
    actionAfterClose = false;
    OnHide();
}

void BuyEnergyController::OnBuyIapComplete() {
    actionAfterClose = false;
    OnHide();
}

void BuyEnergyController::OnHide() {
    if (closing_) return;
    // Set before anything else, so a second call, from the back key for instance, neither restarts
    // the animation nor leads on twice.
    closing_ = true;
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>()) animator->Play("Disappear");
    // The delay keeps the object alive for the animation, and for the rest of this method, which
    // still reads its fields.
    engine::Engine::Get().Destroy(&gameObject(), kCloseSeconds);
    auto* dc = DataController::Instance();
    if (!dc) return;
    CloseState s;
    s.actionAfterClose = actionAfterClose;
    s.level = dc->Level();
    s.isTutorial = isTutorial;
    s.isClickOpenShop = isClickOpenShop;
    auto* hub = StarterPackIcon::Hub();
    // packActive requires a hub, which is why the ActivePack case below can use the pointer
    // without a check.
    s.packActive = hub && StarterPackIcon::IsPackActive();
    s.shopCoolingDown = dc->isShopPopUpCoolDown();
    switch (LeadOnAfterClose(s)) {
        case LeadOn::None:
            break;
        case LeadOn::RelaxCorner:
            RelaxCornerIcon::OpenRelaxCornerIfSteps();
            break;
        case LeadOn::ActivePack:
            hub->OnClick({});
            break;
        case LeadOn::Shop: {
            auto& shop = Service<IShopPanels>::Get();
            shop.OpenShop("GemsShop");
            shop.ClearShopActionAfterClose();
            break;
        }
    }
}

// The tap is passed on to the open panel's own free button handler, with its guards. The tutorial
// then removes itself even when no panel is found.
void FirstBuyEnergyTutorial::OnClickFree() {
    if (auto* panel = BuyEnergyController::Find()) panel->OnBtnFree();
    engine::Engine::Get().Destroy(&gameObject());
}

void RegisterBuyEnergyComponents() {
    using engine::Templates;
    using T = BuyEnergyController;
    // The strings are the names the members are registered under; renaming a C++ member does not
    // require changing its string.
    Templates::Register<T>("BuyEnergyController")
        .Field("FreeBtn", &T::FreeBtn)
        .Field("GemBtn", &T::GemBtn)
        .Field("txtGem", &T::txtGem)
        .Field("countDownText", &T::countDownText)
        .Field("freeQuotaLeft", &T::freeQuotaLeft)
        .Field("watchAdsBtn", &T::watchAdsBtn)
        .Field("waitBtn", &T::waitBtn)
        .Field("adsName", &T::adsName)
        .Field("rewardPanelTemplate", &T::rewardPanelTemplate)
        .Field("FirstBuyEnergyTutorialTemplate", &T::FirstBuyEnergyTutorialTemplate)
        .Field("energyPacks", &T::energyPacks)
        .Field("miniPack", &T::miniPack)
        .Method("OnBtnFree", &T::OnBtnFree)
        .Method("OnBtngemClick", &T::OnBtngemClick)
        .Method("ClickWatchAd", &T::ClickWatchAd)
        .Method("OnHide", &T::OnHide);
    Templates::Register<FirstBuyEnergyTutorial>("FirstBuyEnergyTutorial")
        .Method("OnClickFree", &FirstBuyEnergyTutorial::OnClickFree);
}

}  // namespace game
