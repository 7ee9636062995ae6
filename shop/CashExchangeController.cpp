/*
 * Turns held gems into coins through a slider panel. SetUp reads the balance, sets the slider and
 * buttons and puts the choice back to one gem; slider moves then go through OnValueChange and
 * Selection into CurrentGem, which SetText shows. An exchange checks CurrentGem against the live
 * balance, moves both currencies, tells the listeners and runs SetUp again. Once closing has
 * begun, closing_ blocks further exchanges and a second close.
 */
#include "shop/CashExchangeController.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/MessageManager.h"
#include "renovation/DecorationSkinPanel.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
void Show(const engine::Handle<engine::GameObject>& h, bool on) {
    if (auto* go = h.Get()) go->SetActive(on);
}
int HeldGems() {
    auto* dc = DataController::Instance();
    return dc ? dc->Gem() : 0;
}
}  // namespace

// A missing template and a template without this component both end in null and a log line, so
// callers must check the result.
CashExchangeController* CashExchangeController::Open() {
    engine::GameObject* go = engine::Templates::Exists(kTemplate) ? engine::Templates::Instantiate(kTemplate) : nullptr;
    auto* panel = go ? go->GetComponentInChildren<CashExchangeController>() : nullptr;
    if (!panel) engine::Log().error("the exchange panel has no template");
    return panel;
}

// The clamp keeps the result within 0..maxGem and floor rounds down: of 300 gems, 0.5 selects 150
// and 0.999 selects 299, so the maximum needs the full fraction.
int CashExchangeController::Selection(int maxGem, float t) {
    if (maxGem <= 0) return 0;
    const float f = t != 0 ? t : static_cast<float>(1 / maxGem);
    return static_cast<int>(std::floor(std::clamp(f, 0.0f, 1.0f) * static_cast<float>(maxGem)));
}

void CashExchangeController::Start() {
    SetUp();
    engine::Handle<CashExchangeController> self(this);
    // The callback holds a handle, not the bare pointer, so a back key press after the panel is
    // gone does nothing.
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnHide();
    });
}

void CashExchangeController::SetUp() {
    const int gems = HeldGems();
    // With 5000 gems held the slider spans 1000, with 300 it spans 300.
    MaxGem = std::min(gems, kMaxGemsPerExchange);
    MinGem = 1;
    if (auto* s = Slider.Get()) {
        if (gems > 0) {
            s->SetValueWithoutNotify(static_cast<float>(1 / MaxGem));
            s->interactable = true;
        } else {
            s->SetValueWithoutNotify(1);
            s->interactable = false;
        }
    }
    Show(BtnConvertGray, gems == 0);
    Show(BtnConvert, gems > 0);
    CurrentGem = 1;
    SetText();
}

void CashExchangeController::OnValueChange(float t) {
    if (HeldGems() <= 0) {
        if (auto* s = Slider.Get()) s->SetValueWithoutNotify(1);
        return;
    }
    CurrentGem = Selection(MaxGem, t);
    SetText();
}

bool CashExchangeController::OnBtnExchangeClick() {
    auto* dc = DataController::Instance();
    if (!dc || closing_) return false;
    // The slider's left end selects 0 and the gems may have been spent since it moved.
    if (!CanExchange(CurrentGem, dc->Gem())) {
        engine::Log().info("exchange of {} gems refused with {} held", CurrentGem, dc->Gem());
        return false;
    }
    // One amount serves both balances and both analytics lines: 40 gems take 40 away and add 1000
    // coins.
    const int gems = CurrentGem;
    dc->SetGem(dc->Gem() - gems);
    dc->SetGold(dc->Gold() + gems * kCoinsPerGem);
    // Sent after both balances are written, so no listener sees the gems gone without the coins.
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
    FirebaseServiceController::LogSpend("gem", gems, "gem_spend_coin_convert");
    FirebaseServiceController::LogEarn("coin", gems * kCoinsPerGem, "coin_earn_gem_convert");
    // The balance has dropped, so the slider's maximum and the buttons must be worked out again.
    SetUp();
    std::vector<SkinElement*> tiles;
    for (const auto& root : engine::Engine::Get().activeScene().roots()) root->GetComponentsInChildren(tiles);
    for (SkinElement* tile : tiles) tile->SetUpData();
    return true;
}

void CashExchangeController::SetText() {
    if (auto* t = txtGem.Get()) t->text = std::to_string(CurrentGem);
    if (auto* t = txtCash.Get()) t->text = std::to_string(CurrentGem * kCoinsPerGem);
}

void CashExchangeController::OnHide() {
    if (closing_) return;
    // The object lives on for kCloseSeconds while the animation plays, and its buttons can still
    // call in during that time.
    closing_ = true;
    if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>()) animator->Play("Disappear");
    engine::Engine::Get().Destroy(&gameObject(), kCloseSeconds);
}

void RegisterCashExchangeComponents() {
    using engine::Templates;
    using T = CashExchangeController;
    // The exchange handler returns a bool, so a lambda drops the result to fit the void signature
    // registered here.
    Templates::Register<T>("CashExchangeController")
        .Field("BtnConvert", &T::BtnConvert)
        .Field("BtnConvertGray", &T::BtnConvertGray)
        .Field("txtGem", &T::txtGem)
        .Field("txtCash", &T::txtCash)
        .Field("Slider", &T::Slider)
        .Method("OnValueChange", &T::OnValueChange)
        .Method("OnBtnExchangeClick", std::function<void(T&)>([](T& t) { t.OnBtnExchangeClick(); }))
        .Method("OnHide", &T::OnHide);
}

}  // namespace game
