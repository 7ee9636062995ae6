#pragma once
// A Yes/No confirmation prompt: No closes it; Yes has no action.
#include "engine/GameObject.h"

namespace game {

class ClearAllDataController : public engine::Component {
public:
    void Start() override;  // plays "Appear"
    void OnClickNo();       // plays "Disappear" and goes 0.4 s (game time) later
    void OnClickYes() {}
};

void RegisterClearAllDataController();

}  // namespace game
