/*
 * Flies an item icon to a target, then runs the caller's callback and destroys the icon. Spawn
 * creates the icon at a world position, and one of the SetUpData or SetUpDataCustome overloads
 * then starts its movement. SetUpData pops the icon in while it flies, whereas SetUpDataCustome
 * makes a short nudge first and reads the target's position only when the second leg begins. Both
 * end in Arrive, and their tween callbacks hold handles because objects may be destroyed during
 * the flight.
 */
#include "progression/ItemDoneTaskController.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "foundation/ui/ItemWidgets.h"

namespace game {

using engine::GameObject;
using engine::Vec2;

namespace {
Vec2 PositionOf(GameObject* target, Vec2 fallback) {
    return target ? engine::ui::WorldPosition(*target) : fallback;
}
// The parent's world scale is included so that an offset keeps its proportion to a scaled canvas;
// an object without a parent uses a scale of 1.
float WorldUnitPixels(const GameObject& go) {
    const GameObject* parent = go.parent();
    return kReferenceUnitsPerWorldUnit * (parent ? engine::ui::WorldMatrix(*parent).ScaleX() : 1.0f);
}
}  // namespace

// Four keys have fixed sprite names, which are case-sensitive; another id simply gets the prefix,
// so "Wood" gives "icon_Wood". The discovery popup and the free-gift rows use this mapping too.
std::string ItemDoneTaskController::IconName(const std::string& itemId) {
    if (itemId == "Coin") return "icon_gold";
    if (itemId == "Gem") return "icon_Gem";
    if (itemId == "Energy") return "icon_Energy";
    if (itemId == "Exp") return "icon_Exp";
    return "icon_" + itemId;
}

ItemDoneTaskController* ItemDoneTaskController::Spawn(GameObject* parent, Vec2 world) {
    GameObject* go = engine::Templates::Instantiate(kTemplate, parent);
    if (!go) return nullptr;
    engine::ui::SetWorldPosition(*go, world);
    return go->GetComponent<ItemDoneTaskController>();
}

void ItemDoneTaskController::ShowIcon(const std::string& itemId) {
    // Our drawn icons are larger than the art the native size was meant for: the template sizes them.
    if (auto* display = gameObject().GetComponent<DisplayItem>()) display->SetUpData(IconName(itemId), "", false);
    if (itemId == "Exp")
        if (GameObject* icon = iconItem.Get()) icon->transform.localScale = {2.5f, 2.5f, 0};
}

void ItemDoneTaskController::Arrive(std::function<void()> callback) {
    // The callback runs before the icon is destroyed, so the caller's result is in place when the
    // icon goes.
    if (callback) callback();
    engine::Engine::Get().Destroy(&gameObject());
}

void ItemDoneTaskController::SetUpData(const std::string& ItemID, GameObject* FunitureTarget,
                                       std::function<void()> callback, bool /*ajustSpawnPos*/) {
    // With no target the icon flies to where it already is, so the callback still runs at the end
    // of the usual flight time.
    SetUpData(ItemID, PositionOf(FunitureTarget, engine::ui::WorldPosition(gameObject())), std::move(callback));
}

void ItemDoneTaskController::SetUpData(const std::string& ItemID, Vec2 target, std::function<void()> callback) {
    GameObject& go = gameObject();
    go.transform.localPosition.z = 0;
    ShowIcon(ItemID);
    // The template's scale has to be read before it is set to zero, since both tweens are built
    // from it. A scale of 0.5 grows to 0.6 and then settles back to 0.5.
    const engine::Vec3 s = go.transform.localScale;
    go.transform.localScale = {0, 0, 0};
    engine::Tweens::Scale(&go, engine::Vec3{s.x * 1.2f, s.y * 1.2f, s.z * 1.2f}, kPopUpSeconds)->SetEase(engine::Ease::OutQuad);
    // The delay makes the shrink start when the growth ends. The move below runs alongside both
    // and alone decides when the icon arrives.
    engine::Tweens::Scale(&go, s, kPopDownSeconds)->SetDelay(kPopUpSeconds).SetEase(engine::Ease::OutQuad);
    engine::Handle<ItemDoneTaskController> self(this);
    engine::Tweens::Move(&go, target, kRewardFlightSeconds)->SetEase(engine::Ease::InBack).OnComplete([self, callback] {
        if (auto* s2 = self.Get()) s2->Arrive(callback);
    });
}

void ItemDoneTaskController::SetUpDataCustome(const std::string& ItemID, GameObject* FunitureTarget,
                                              std::function<void()> callback, bool ajustSpawnPos) {
    // The target is read when the leg towards it begins.
    engine::Handle<GameObject> target(FunitureTarget);
    engine::Handle<ItemDoneTaskController> self(this);
    ShowIcon(ItemID);
    GameObject& go = gameObject();
    Vec2 start = engine::ui::WorldPosition(go);
    if (ajustSpawnPos) {
        auto& random = engine::Random::Instance();
        const float unit = WorldUnitPixels(go);
        // The random shift goes up to a tenth of a unit towards negative x and positive y: with a
        // unit of 100, x changes by -10 to 0 and y by 0 to 10. Icons spawned at one point
        // therefore spread out a little.
        start = {start.x + random.Range(-0.1f, 0.0f) * unit, start.y + random.Range(0.0f, 0.1f) * unit};
    }
    // Without the shift, this leg ends where it began but still takes its time, so it acts as a
    // pause before the flight.
    engine::Tweens::Move(&go, start, kNudgeSeconds)->SetEase(engine::Ease::InOutQuad).OnComplete([self, target, callback] {
        auto* s = self.Get();
        if (!s) return;
        // If the target was destroyed during the nudge, the icon stays in place for the second leg
        // and the callback still runs.
        const Vec2 to = PositionOf(target.Get(), engine::ui::WorldPosition(s->gameObject()));
        engine::Tweens::Move(&s->gameObject(), to, kItemFlightSeconds)->SetEase(engine::Ease::InOutQuad).OnComplete([self, callback] {
            if (auto* s2 = self.Get()) s2->Arrive(callback);
        });
    });
}

void ItemDoneTaskController::SetUpDataCustome(const std::string& ItemID, Vec2 target, std::function<void()> callback,
                                              bool ajustSpawnPos) {
    // A fixed point: a marker object would be the same; fly straight there after the nudge.
    GameObject* marker = GameObject::Create("FlyTarget", gameObject().parent());
    marker->transform.sizeDelta = {0, 0};
    engine::ui::SetWorldPosition(*marker, target);
    engine::Handle<GameObject> m(marker);
    // The marker has to last until the second leg reads its position, so it is removed only on
    // arrival, after the caller's callback.
    SetUpDataCustome(ItemID, marker, [m, callback] {
        if (callback) callback();
        if (GameObject* g = m.Get()) engine::Engine::Get().Destroy(g);
    }, ajustSpawnPos);
}

// Only iconItem is bound here. The DisplayItem that ShowIcon fills is a separate component, looked
// up on the same object.
void RegisterItemDoneTask() {
    engine::Templates::Register<ItemDoneTaskController>("ItemDoneTaskController")
        .Field("iconItem", &ItemDoneTaskController::iconItem);
}

}  // namespace game
