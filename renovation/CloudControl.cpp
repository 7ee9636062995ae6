/*
 * Keeps the clouds' lifted state and plays their reveals. The lifted state lives in the player's
 * done tutorials: OnEnable reads it to show or hide the clouds, and HideCloud adds to it. A reveal
 * claims its cloud's slot in g_running, hides the star, removes the cloud through CloudControl,
 * lights the star and releases the slot. Each wait can outlive the room, so the controller and the
 * camera mover are looked up again when needed.
 */
#include "renovation/CloudControl.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "renovation/CameraFurnitureFocus.h"

#include <array>

namespace game {

namespace {
engine::Handle<CloudControl> g_instance;
// One slot per cloud, holding the reveal that runs for it; Claim fills a slot and Release empties
// it.
std::array<engine::Handle<engine::Component>, CloudControl::kClouds> g_running;

bool ValidCloud(int x) { return x >= 0 && x < CloudControl::kClouds; }
}  // namespace

// ---- CloudControl ----

int CloudControl::LiftedFromLevel(int x) {
    static constexpr std::array<int, kClouds> kLevels{2, 3, 6, 8};
    // Cloud 2 counts as lifted from level 6. An unknown cloud gives 0, so callers check the index
    // first when that matters.
    return ValidCloud(x) ? kLevels[static_cast<size_t>(x)] : 0;
}

CloudControl* CloudControl::Instance() {
    CloudControl* c = g_instance.Get();
    // A controller on its way out is reported as absent, so a new one waking in the meantime can
    // take the slot.
    return c && !c->IsDestroying() ? c : nullptr;
}

void CloudControl::Awake() {
    // The first controller keeps the slot; a later one does not replace it while it lives.
    if (!Instance()) g_instance = engine::Handle<CloudControl>(this);
}

void CloudControl::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

engine::GameObject* CloudControl::Star(int x) const {
    switch (x) {
        case 0: return Star1.Get();
        case 1: return Star2.Get();
        case 2: return Star3.Get();
        case 3: return Star4.Get();
        default: return nullptr;
    }
}

void CloudControl::OnEnable() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    // Recording comes first because the loop below shows clouds by the record alone. At level 6,
    // clouds 0, 1 and 2 are recorded and hidden, and cloud 3 stays unless it was recorded earlier.
    for (int x = 0; x < kClouds; ++x)
        if (dc->Level() >= LiftedFromLevel(x) && !dc->IsDoneTutorial(CloudKey(x))) dc->AddDoneTutorial(CloudKey(x));
    for (int x = 0; x < kClouds && x < static_cast<int>(CloudAnim.size()); ++x)
        if (engine::Animator* anim = CloudAnim[static_cast<size_t>(x)].Get())
            anim->gameObject().SetActive(!dc->IsDoneTutorial(CloudKey(x)));
}

void CloudControl::HideCloud(int x) {
    if (!ValidCloud(x)) {
        engine::Log().error("CloudControl: no cloud {}", x);
        return;
    }
    if (x < static_cast<int>(CloudAnim.size()))
        if (engine::Animator* anim = CloudAnim[static_cast<size_t>(x)].Get()) anim->SetTrigger(kRemoveTrigger);
    // The record is made even when the cloud has no animator, so the next OnEnable keeps it
    // hidden.
    if (DataController* dc = DataController::Instance()) dc->AddDoneTutorial(CloudKey(x));
}

// ---- CloudReveal ----

bool CloudReveal::IsRunning(int cloud) {
    if (!ValidCloud(cloud)) return false;
    engine::Component* c = g_running[static_cast<size_t>(cloud)].Get();
    return c && !c->IsDestroying();
}

// Takes the cloud's slot for this reveal. Asking again while holding it succeeds, and a slot whose
// holder is gone or being destroyed counts as free. A caller that gets false must not start its
// routine.
bool CloudReveal::Claim() {
    if (!ValidCloud(cloud_)) return false;
    auto& slot = g_running[static_cast<size_t>(cloud_)];
    if (slot.Get() == this) return true;
    if (IsRunning(cloud_)) {
        engine::Log().info("cloud {} is already being revealed", cloud_);
        engine::Engine::Get().Destroy(&gameObject());
        return false;
    }
    slot = engine::Handle<engine::Component>(this);
    return true;
}

void CloudReveal::Release() {
    if (!ValidCloud(cloud_)) return;
    auto& slot = g_running[static_cast<size_t>(cloud_)];
    // Release can run twice, from the routine and again from OnDestroy, and also for a reveal that
    // was refused. The comparison keeps it from freeing a slot that another reveal holds.
    if (slot.GetUnchecked() == this) slot.Reset();
}

void CloudReveal::SetStar(bool on) const {
    if (CloudControl* control = CloudControl::Instance())
        if (engine::GameObject* star = control->Star(cloud_)) star->SetActive(on);
}

// ---- SetAnimCloud1 ----

void SetAnimCloud1::OnEnable() {
    if (Claim()) StartRoutine(Run());
}

// Lasts 1.5 s: the cloud is removed after 1 s and the star comes on half a second later. The
// object stays, so enabling it again plays the reveal again.
engine::Routine SetAnimCloud1::Run() {
    SetStar(false);
    co_await engine::WaitSeconds(1);
    if (CloudControl* control = CloudControl::Instance()) control->HideCloud(cloud());
    co_await engine::WaitSeconds(0.5);
    SetStar(true);
    Release();
}

// ---- CameraCloudReveal ----

void CameraCloudReveal::Awake() { claimed_ = Claim(); }

void CameraCloudReveal::Start() {
    // Destruction of a refused reveal may not have taken effect yet, so the result of Awake is
    // checked here.
    if (claimed_) StartRoutine(Run());
}

// The glide starts after 2.2 s, the cloud goes at 3.2 s and the star lights at 3.7 s; CloudTUT4
// then holds its slot for another 0.5 s.
engine::Routine CameraCloudReveal::Run() {
    CameraFurnitureFocus* mover = CameraFurnitureFocus::Instance();
    // The mover keeps the slower speed until the room is loaded again.
    if (mover) mover->speed = kCameraSpeed;
    SetStar(false);
    co_await engine::WaitSeconds(0.1);
    // Hides the star once more in case it was switched on during the short wait.
    SetStar(false);
    co_await engine::WaitSeconds(2.1);
    if (CameraFurnitureFocus* m = CameraFurnitureFocus::Instance()) m->FocusPosition(target);
    // One second covers the longest glide the mover makes, so the cloud is removed with the camera
    // in place. At kCameraSpeed a distance of 0.5 or more takes that full second.
    co_await engine::WaitSeconds(1);
    if (CloudControl* control = CloudControl::Instance()) control->HideCloud(cloud());
    co_await engine::WaitSeconds(0.5);
    SetStar(true);
    if (endWait_ > 0) co_await engine::WaitSeconds(endWait_);
    Release();
    engine::Engine::Get().Destroy(&gameObject());
}

namespace {
template <class T>
T* SpawnReveal(const char* name, int cloud) {
    // Checking first avoids creating an object that Claim would destroy again. The number passed
    // here must match the one in the type's constructor, since Claim goes by that one.
    if (CloudReveal::IsRunning(cloud)) return nullptr;
    return engine::GameObject::Create(name)->AddComponent<T>();
}
}  // namespace

// Cloud numbers start at 0, so CloudTUT3 works on cloud 2 and CloudTUT4 on cloud 3.
CloudTUT3* CloudTUT3::Spawn() { return SpawnReveal<CloudTUT3>("CloudTUT3", 2); }
CloudTUT4* CloudTUT4::Spawn() { return SpawnReveal<CloudTUT4>("CloudTUT4", 3); }

}  // namespace game
