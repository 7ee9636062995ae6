/*
 * Test components driven by engine calls, each independent of the others. The gesture one compares
 * the fingers present in a frame with those of the frame before: a new index begins a gesture, a
 * vanished one ends it, and the finished stroke is classified by angle and length and then acted
 * on. The others write a file at start, tie a separate child to their own enabled state, or fly
 * away and vanish.
 */
#include "foundation/ui/DevTestComponents.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Touch.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"

#include <cmath>
#include <numbers>

namespace game {

using engine::GameObject;
using engine::Vec2;

// ---- HmEasyController ----

HmEasyController::Swipe HmEasyController::Classify(Vec2 from, Vec2 to, float* angleOut) {
    // The angle is measured clockwise from straight up, hence atan2 with dx first. A stroke from
    // (100, 100) to (200, 100) has dx 100 and up 0, which gives 90 degrees and Right.
    const float dx = to.x - from.x, up = from.y - to.y;  // screen y grows downward
    const float a = static_cast<float>(std::atan2(dx, up) * 180.0 / std::numbers::pi);
    if (angleOut) *angleOut = a;
    const float distX = std::fabs(dx), distY = std::fabs(up);
    // The sectors are 60 degrees wide with 30-degree gaps between them, so a diagonal at 45
    // degrees is None. Down is tested on the absolute angle because it straddles the jump from 180
    // to -180. A stroke without movement has angle 0, inside the Up sector, and is rejected by its
    // length alone.
    if (a > 60 && a < 120 && distX > kMinSwipe) return Swipe::Right;
    if (std::fabs(a) > 150 && distY > kMinSwipe) return Swipe::Down;
    if (a > -120 && a < -60 && distX > kMinSwipe) return Swipe::Left;
    if (a > -30 && a < 30 && distY > kMinSwipe) return Swipe::Up;
    return Swipe::None;
}

void HmEasyController::Began(Vec2 at) {
    const double now = engine::Time::realtimeSinceStartup();
    // The pause is timed from the last lift to this touch. lastEnd_ is negative until a finger has
    // been lifted, so the first touch cannot count as double.
    const bool second = lastEnd_ >= 0 && now - lastEnd_ <= kDoubleTapSeconds;
    engine::Log().info(second ? "Double tap.." : "Single tap..");
    // Both points start equal, so a tap that never moves ends as a stroke of length 0 and triggers
    // no swipe.
    fp = lp = at;
}

void HmEasyController::Ended() {
    lastEnd_ = engine::Time::realtimeSinceStartup();
    GameObject* p = player.Get();
    // Also stores the stroke's angle in `angle`, even when the result is None. Sideways swipes add
    // to playerYaw in steps of 45 degrees; the vertical ones shift the player by 2 and need it to
    // exist.
    switch (Classify(fp, lp, &angle)) {
        case Swipe::Right:
            engine::Log().info("right swipe...");
            playerYaw += 45;
            break;
        case Swipe::Down:
            engine::Log().info("down  swipe...");
            if (p) p->transform.localPosition.y -= 2;
            break;
        case Swipe::Left:
            engine::Log().info("left  swipe...");
            playerYaw -= 45;
            break;
        case Swipe::Up:
            engine::Log().info("up  swipe...");
            if (p) p->transform.localPosition.y += 2;
            break;
        case Swipe::None: break;
    }
}

void HmEasyController::Update() {
    std::map<int, Vec2> now;
    for (const auto& f : engine::Touch::Current().Fingers()) {
        if (f.simulated) continue;
        now[f.index] = f.screen;
        // Has to come before the comparison with lp, because it resets both points to where the
        // finger first touched; movement within that first frame is then still picked up.
        if (!down_.contains(f.index)) Began(f.startScreen);
        if (f.screen.x != lp.x || f.screen.y != lp.y) {
            lp = f.screen;
            swipeDistanceX = std::fabs(lp.x - fp.x);
            swipeDistanceY = std::fabs(lp.y - fp.y);
        }
    }
    for (const auto& [index, last] : down_)
        if (!now.contains(index)) {
            // The finger is no longer reported, so its last known point comes from the previous
            // frame's map. Ended reads lp, which another finger may have changed since.
            lp = last;
            Ended();
        }
    // Replaced only after the loop, which still needs the previous frame's fingers.
    down_ = std::move(now);
}

// ---- TestFile ----

void TestFile::Start() {
    const auto path = engine::Files::PersistentDataPath() / kFile;
    // Asked before writing, since the write creates the file. The third and later starts write the
    // second-time text as well.
    const bool again = std::filesystem::exists(path);
    if (!engine::Files::WriteAtomic(path, again ? "This is second time" : "Hello and Welcome"))
        engine::Log().warn("{} could not be written", kFile);
}

// ---- testEnable ----

void testEnable::OnEnable() {
    GameObject* c = child.Get();
    if (!c) return;
    c->SetActive(true);
    // The child is moved out from under this object to become its sibling, so it no longer goes on
    // and off or gets destroyed along with it; OnDisable and OnDestroy do that by hand. The
    // positions are cleared after the move so that they apply under the new parent.
    c->SetParent(gameObject().parent());
    c->SetSiblingIndex(0);
    c->transform.localPosition = {0, 0, 0};
    c->transform.anchoredPosition = {0, 0};
}

void testEnable::OnDisable() {
    if (GameObject* c = child.Get()) c->SetActive(false);
}

void testEnable::OnDestroy() {
    if (GameObject* c = child.Get()) engine::Engine::Get().Destroy(c);
}

// ---- TestObjFly ----

void TestObjFly::Start() {
    GameObject* self = &gameObject();
    const Vec2 from = engine::ui::WorldPosition(*self);
    // The goal is relative to the starting point: from (5, 20) it flies to (2, 8). InBack first
    // pulls slightly the other way before it sets off.
    engine::Tweens::Move(self, {from.x - 3, from.y - 12}, 0.5)
        ->SetEase(engine::Ease::InBack)
        .SetTarget(self)
        .OnComplete([self] { engine::Engine::Get().Destroy(self); });
}

void RegisterDevTestComponents() {
    using engine::Templates;
    Templates::Register<HmEasyController>("HmEasyController").Field("player", &HmEasyController::player);
    Templates::Register<TestFile>("TestFile");
    Templates::Register<testEnable>("testEnable").Field("child", &testEnable::child);
    Templates::Register<TestObjFly>("TestObjFly");
}

}  // namespace game
