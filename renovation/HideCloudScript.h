#pragma once
// The cover of a restaurant that opens at a fixed level: gone when enabled at or above that level,
// or one second later if the level was reached by then. While it covers its restaurant, the
// restaurant's pieces ("Restaurant<ResID>" beside the clouds under the room's world) sleep: dozens
// of hidden pieces would otherwise be updated and laid out every frame.
#include "engine/GameObject.h"

namespace game {

class HideCloudScript : public engine::Component {
public:
    int ResID = 0;
    int level = 0;  // replaced by the fixed level of restaurants 2 and 3
    static int LevelFor(int resId, int level);

    void OnEnable() override;

private:
    bool HideIfReached();
    void Cover(bool covered);
    engine::Routine CheckLater();
};

}  // namespace game
