#pragma once
// The exchange panel: gems into coins at 25 coins a gem, at most 1000 gems at a time, chosen with
// a slider. It always opens on 1 gem for 25 coins, whatever the slider shows.
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

class CashExchangeController : public engine::Component {
public:
    static constexpr const char* kTemplate = "CashExchangePanel";
    static constexpr int kCoinsPerGem = 25;
    static constexpr int kMaxGemsPerExchange = 1000;
    static constexpr double kCloseSeconds = 0.5;

    engine::Handle<engine::GameObject> BtnConvert, BtnConvertGray;
    engine::Handle<engine::ui::Text> txtGem, txtCash;
    engine::Handle<engine::ui::Slider> Slider;
    int MaxGem = 0;
    int MinGem = 1;
    int CurrentGem = 1;

    static CashExchangeController* Open();
    // The gems a slider fraction t selects of at most maxGem (the odd quotient 1 / maxGem at t = 0).
    static int Selection(int maxGem, float t);
    // Whether an exchange of `chosen` gems may run with `held` gems.
    static bool CanExchange(int chosen, int held) { return chosen >= 1 && chosen <= held; }

    void SetUp();
    void OnValueChange(float t);
    // False (nothing changes) unless 1 <= the gems chosen <= the gems held.
    bool OnBtnExchangeClick();
    void SetText();
    void OnHide();

    void Start() override;

private:
    bool closing_ = false;
};

void RegisterCashExchangeComponents();

}  // namespace game
