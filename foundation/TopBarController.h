#pragma once
// The strip at the top of the room and the board: level with its progress gauge, coins, gems and
// energy, the next-energy or unlimited-energy countdown, the gem-advert dot, the buttons to the
// shop, energy, cash-exchange and level panels, three one-time tutorial steps, and the effect with
// which every part of the game shows coins, gems and energy flying to their counters.
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/MessageManager.h"

#include <functional>
#include <string>

namespace game {

// A flying sprite's curve: from -> to with the two incoming tangents, driven 0..1 by a tween.
class FlyPath : public engine::Component {
public:
    engine::Vec2 from, to;
    engine::Vec2 tangent0, tangent1;  // incoming tangents of the two points, world pixels
    double duration = 0;
    engine::Handle<engine::GameObject> sprite;
    engine::Vec2 PointAt(float t) const;
};

class TopBarController : public engine::Component, public IMessageHandle {
public:
    // Labels and displays.
    engine::Handle<engine::ui::Text> levelText, goldText, rubyText, energyText;
    engine::Handle<engine::ui::Text> energyCountDownText, unlimitedEnergyCountDownText;
    engine::Handle<engine::ui::Image> TaskLevelProgress;
    engine::Handle<engine::GameObject> effCanLevelUp, goEnergyNormal, goUnlimitedEnergy, goStarterPackIcon;
    engine::Handle<engine::GameObject> gemNotification;
    // Where flights land, and the layer that holds them.
    engine::Handle<engine::GameObject> tfGold, tfRuby, tfEnergy, tfUnlimitEnergy, flyLayer;
    // Templates by name: the flying sprites and the one-time steps.
    std::string goldPropTemplate, rubyPropTemplate, energyPropTemplate, unlimitEnergyPropTemplate;
    std::string KitchenTUT, Cloud3TUT, Cloud4TUT, ComIngSoonCanvas;
    std::string sfxCollectExperience = "sfx_collect_experience";
    std::string sfxLvUpAvailable = "sfx_lv_up_available";

    double timeStamp = 0;
    double notiTimeStamp = 0;
    engine::TweenPtr EnergyTweentext, CoinTweentext, GemTweentext;

    static constexpr int kCountersFlying = 5;
    static constexpr double kCounterDelay = 0.8;
    static constexpr double kCounterSeconds = 0.5;
    static constexpr double kEnergyCounterSeconds = 0.51;
    static constexpr double kDotPeriod = 30;
    static constexpr double kComingSoonCoolDown = 120;
    static constexpr const char* kNotificationKey = "should_show_top_notification";

    // The top bar of the active scene (else of any loaded scene), or null.
    static TopBarController* Find();
    // Creates the top bar over the active scene's screen (the room and the board call it).
    static TopBarController* Mount();

    void Handle(const Message& message) override;
    void UpdateStatus();
    void CheckNotification();
    void OnClickOpenShop(const std::string& focusRegion);
    void OnClickEnergyBtn();
    void OnClickCashExchange();
    void OnClickLevelBtn();
    void HideCloud3();
    void ActiveUnlimitedEnergyUI(bool on);

    void SpawnEarnGoldEffect(engine::Vec2 from, int amount);
    void SpawnEarnRubyEffect(engine::Vec2 from, int amount);
    void SpawnEarnEnergyEffect(engine::Vec2 from, int amount);
    void SpawnEarnUnlimitEnergyEffect(engine::Vec2 from);
    void SpawnEarnGoldEffect(engine::Vec2 from, engine::Vec2 to, int amount);
    void SpawnEarnRubyEffect(engine::Vec2 from, engine::Vec2 to, int amount);
    void SpawnEarnEnergyEffect(engine::Vec2 from, engine::Vec2 to, int amount);
    void SpawnEarnUnlimitEnergyEffect(engine::Vec2 from, engine::Vec2 to);

    // The landing points in world pixels.
    engine::Vec2 GoldTarget() const;
    engine::Vec2 RubyTarget() const;
    engine::Vec2 EnergyTarget() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Counter { Gold, Ruby, Energy };
    void RegenerateEnergy();
    void Fly(engine::Vec2 from, engine::Vec2 to, int amount, const std::string& propTemplate);
    FlyPath* SpawnPath(engine::Vec2 from, engine::Vec2 to, const std::string& propTemplate, double duration,
                       std::function<void()> onArrive = {});
    void AnimateCounter(Counter which);
    void SetGauge();
    engine::Routine ShowComingSoon();
    engine::Routine ShowKitchenTutorial();

    MessageSubscription dataChange_, gainExp_;
    bool kitchenPending_ = false;
    engine::Handle<engine::GameObject> cloud3_, cloud4_;
};

void RegisterTopBarComponents();

}  // namespace game
