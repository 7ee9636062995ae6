/*
 * Gives board code one shared resource object and flies dropped items to their target.
 * ResourceHelper registers itself in Awake, fills in defaults there and in Start, and gives up its
 * place in OnDestroy. Figure lookups wrap any id into the list. DropItemFly runs separately as a
 * coroutine that moves its object frame by frame, reports arrival and then destroys the object.
 */
#include "board/ResourceHelper.h"
#include "records/ContentIds.h"

#include "board/BoardController.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
engine::Handle<ResourceHelper>& Slot() {
    static engine::Handle<ResourceHelper> h;
    return h;
}
}  // namespace

ResourceHelper* ResourceHelper::Instance() { return Slot().Get(); }

void ResourceHelper::Awake() {
    // The first live instance keeps the slot; a later one does not replace it.
    if (!Instance()) Slot() = engine::Handle<ResourceHelper>(this);
    // A list that was already filled is kept. Position is what ties a name to its effect, so
    // inserting one in the middle would shift those after it.
    if (ItemsEffect.empty()) {
        static const char* names[] = {"EffChestCanDrop", "EffCanMerge", "EffSpawn",   "EffCanDropSub", "EffCanDrop",
                                      "EffUseTimeSkip",  "EffItemType4", "GoTapMe",   "GoOpenMe",      "GoFull",
                                      "GoRecharging",    "GoSelected",  "GoCanOpen",  "GoTask",        "GoMax",
                                      "GoDailyTask",     "GoImgEffect"};
        ItemsEffect.assign(std::begin(names), std::end(names));
    }
}

void ResourceHelper::Start() {
    // Read once here; without a DataController the flag keeps its default of false.
    if (auto* dc = DataController::Instance()) IsDoneTask0_1_12 = dc->IsDoneTask(content::kOrder0_1_12);
    amounts.GemItem = {1, 3, 7, 16};
}

void ResourceHelper::OnDestroy() {
    // A second instance being destroyed must not clear the slot of the registered one.
    if (Instance() == this) Slot().Reset();
}

BoardController* ResourceHelper::Board() const {
    // The cast gives null when the reference is empty or holds another component type.
    return dynamic_cast<BoardController*>(BoardControllerRef.Get());
}

bool ResourceHelper::CanEffectItemHightLightBlue(const std::string& id) const {
    return std::find(EffectItemHightLightBlue.begin(), EffectItemHightLightBlue.end(), id) !=
           EffectItemHightLightBlue.end();
}

std::optional<std::string> ResourceHelper::GetCustomerFigureAsset(int id) const {
    if (CustomerFigures.empty()) return std::nullopt;
    const int n = static_cast<int>(CustomerFigures.size());
    // Adding n before the second modulo keeps negative ids in range: with 5 figures, id -1 gives
    // -1 + 5 = 4.
    return CustomerFigures[static_cast<size_t>(((id % n) + n) % n)];
}

std::optional<std::string> ResourceHelper::GetDailyCustomerFigureAsset(int id) const {
    if (DailyCustomerFigures.empty()) return std::nullopt;
    const int n = static_cast<int>(DailyCustomerFigures.size());
    return DailyCustomerFigures[static_cast<size_t>(((id % n) + n) % n)];
}

// ---- DropItemFly ----

engine::Vec2 DropItemFly::CalculateQuadraticBezierPoint(float t, engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2) {
    const float u = 1 - t;
    // The curve starts at p0 and ends at p2, while p1 only pulls it: at t = 0.5 the weights are
    // 0.25, 0.5 and 0.25.
    return {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
}

void DropItemFly::FlyTo(float x, float y, float speed, std::function<void()> callback) {
    StartRoutine(Fly({x, y}, speed, std::move(callback)));
}

// Parameters are taken by value because the coroutine goes on after FlyTo has returned.
engine::Routine DropItemFly::Fly(engine::Vec2 target, float speed, std::function<void()> callback) {
    engine::GameObject& go = gameObject();
    const engine::Vec2 start = engine::ui::WorldPosition(go);
    const float r = engine::Random::Instance().Range(-6.0f, 0.0f);
    const engine::Vec2 control{(start.x + target.x) / 2 + r, (start.y + target.y) / 3};
    float t = 0;
    auto far = [&] {
        const engine::Vec2 p = engine::ui::WorldPosition(go);
        return std::fabs(p.x - target.x) > 1 || std::fabs(p.y - target.y) > 1;
    };
    // The progress stops at the target, so a step that would carry the object past it still ends.
    while (far() && t < 1) {
        engine::ui::SetWorldPosition(go, CalculateQuadraticBezierPoint(t, start, control, target));
        // At speed 1 the progress reaches 1 in half a second. The loop may end sooner, once both
        // axes are within 1 unit, and the placement after it closes the remaining gap.
        t = std::min(1.0f, t + static_cast<float>(engine::Time::deltaTime()) * speed * 2);
        co_await engine::NextFrame();
    }
    engine::ui::SetWorldPosition(go, target);
    co_await engine::WaitSeconds(0.05);
    // Runs before the destroy, so the callback still finds the object in place.
    if (callback) callback();
    engine::Engine::Get().Destroy(&go);
}

}  // namespace game
