#pragma once
// The marker on a recipe container: the first ingredient it takes, highlighted while a plain copy of
// that ingredient stands on a board. It follows the board through OnItemOnBoardChange.
#include "records/ItemType8Config.h"
#include "engine/GameObject.h"
#include "foundation/MessageManager.h"

#include <string>

namespace game {

class ItemTy8EffectController : public engine::Component, public IMessageHandle {
public:
    const ItemType8Config* it8c = nullptr;
    std::string Type8_9EffectCanPutin = "ItemType8MarkerLit";
    std::string Type8_9Effect = "ItemType8Marker";
    engine::Handle<engine::GameObject> go1;  // the plain marker shown
    engine::Handle<engine::GameObject> go2;  // the highlighted marker shown

    void SetUpData(const ItemType8Config* config);
    void SetEffect();
    // Both markers back to their pools.
    void Release();
    void Handle(const Message& message) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::GameObject* Show(const std::string& templateName, const std::string& ingredient);
    MessageSubscription sub_;
};

}  // namespace game
