/*
 * Keeps a pooled marker on a container that shows its first ingredient, in a plain or a
 * highlighted form. SetEffect chooses the form from the item count, and runs on set-up and again
 * on each OnItemOnBoardChange message received while the component is enabled. Changing form
 * returns the old marker to its pool before the new one is spawned.
 */
#include "board/ItemTy8EffectController.h"

#include "board/BoardPools.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"

namespace game {

void ItemTy8EffectController::SetUpData(const ItemType8Config* config) {
    it8c = config;
    SetEffect();
}

void ItemTy8EffectController::Release() {
    if (engine::GameObject* g = go1.Get()) SmartPool::Despawn(g);
    if (engine::GameObject* g = go2.Get()) SmartPool::Despawn(g);
    // A cleared handle is what lets SetEffect spawn that marker again later.
    go1.Reset();
    go2.Reset();
}

engine::GameObject* ItemTy8EffectController::Show(const std::string& templateName, const std::string& ingredient) {
    engine::GameObject* marker = SpawnFromBoardPool(templateName, &gameObject());
    if (!marker) return nullptr;
    if (engine::GameObject* icon = marker->FindDeep("Icon"))
        if (auto* img = icon->GetComponent<engine::ui::Image>()) img->sprite = "icon_" + ingredient;
    return marker;
}

void ItemTy8EffectController::SetEffect() {
    // A container whose configuration names no ingredient shows no marker.
    if (!it8c || !it8c->Slot1 || it8c->Slot1->empty()) {
        Release();
        return;
    }
    const std::string& first = it8c->Slot1->front();
    const DataController* dc = DataController::Instance();
    const bool onBoard = dc && dc->CountItem(first) > 0;
    // The references let one piece of code serve both directions: with the ingredient on board,
    // go1 is hidden and go2 shown, otherwise the reverse.
    engine::Handle<engine::GameObject>& hide = onBoard ? go1 : go2;
    engine::Handle<engine::GameObject>& show = onBoard ? go2 : go1;
    if (engine::GameObject* g = hide.Get()) SmartPool::Despawn(g);
    hide.Reset();
    // A marker already showing is kept, so repeated messages do not stack up copies.
    if (!show) show = engine::Handle<engine::GameObject>(Show(onBoard ? Type8_9EffectCanPutin : Type8_9Effect, first));
}

void ItemTy8EffectController::Handle(const Message& message) {
    if (message.type == QelMessageType::OnItemOnBoardChange) SetEffect();
}

void ItemTy8EffectController::OnEnable() {
    if (auto* bus = MessageManager::Instance()) sub_ = bus->Subscribe(QelMessageType::OnItemOnBoardChange, this);
}

void ItemTy8EffectController::OnDisable() { sub_.Reset(); }

}  // namespace game
