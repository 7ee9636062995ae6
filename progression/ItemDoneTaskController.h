#pragma once
// The one flying icon of every reward, item and token flight: created from its template, placed by
// the caller, set up for a reward flight or an item flight, and gone on arrival.
#include "engine/GameObject.h"

#include <functional>
#include <string>

namespace game {

class ItemDoneTaskController : public engine::Component {
public:
    engine::Handle<engine::GameObject> iconItem;

    static constexpr double kPopUpSeconds = 0.3;
    static constexpr double kPopDownSeconds = 0.2;
    static constexpr double kRewardFlightSeconds = 1.5;
    static constexpr double kNudgeSeconds = 0.01;
    static constexpr double kItemFlightSeconds = 0.5;

    // The icon of a reward key: "Coin", "Gem", "Energy", "Exp" or an item id.
    static std::string IconName(const std::string& itemId);

    // Grows in, then flies to the target with a short pull back before it.
    void SetUpData(const std::string& ItemID, engine::GameObject* FunitureTarget, std::function<void()> callback,
                   bool ajustSpawnPos);
    // Flies an item from the board into an order card.
    void SetUpDataCustome(const std::string& ItemID, engine::GameObject* FunitureTarget, std::function<void()> callback,
                          bool ajustSpawnPos);
    // The same towards a fixed world point (targets that are not objects, as a screen corner).
    void SetUpData(const std::string& ItemID, engine::Vec2 target, std::function<void()> callback);
    void SetUpDataCustome(const std::string& ItemID, engine::Vec2 target, std::function<void()> callback,
                          bool ajustSpawnPos);

    // Creates the flying icon from its template under `parent` at a world position.
    static ItemDoneTaskController* Spawn(engine::GameObject* parent, engine::Vec2 world);
    static constexpr const char* kTemplate = "ItemDoneTask";

private:
    void ShowIcon(const std::string& itemId);
    void Arrive(std::function<void()> callback);
};

void RegisterItemDoneTask();

}  // namespace game
