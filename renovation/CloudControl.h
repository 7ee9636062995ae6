#pragma once
// The four clouds over the first restaurant and their reveals. A lifted cloud is recorded as the
// tutorial key "CompleteCloudTUT" + its index; the clouds lifted by level are recorded when the
// controller is enabled. A reveal glides the camera to its cloud, removes it and lights its star;
// only one reveal of a cloud runs at a time.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>
#include <vector>

namespace game {

class CloudControl : public engine::Component {
public:
    static constexpr int kClouds = 4;
    static constexpr const char* kRemoveTrigger = "Remove";
    static std::string CloudKey(int x) { return "CompleteCloudTUT" + std::to_string(x); }
    // The level from which cloud x counts as lifted when the room opens.
    static int LiftedFromLevel(int x);

    engine::Handle<engine::GameObject> Star1, Star2, Star3, Star4;
    std::vector<engine::Handle<engine::Animator>> CloudAnim;  // index = cloud number

    static CloudControl* Instance();
    engine::GameObject* Star(int x) const;  // Star1 .. Star4 for clouds 0 .. 3

    // Fires "Remove" on cloud x and records it lifted.
    void HideCloud(int x);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

// One running reveal per cloud: a second one of the same cloud removes itself without acting.
class CloudReveal : public engine::Component {
public:
    static bool IsRunning(int cloud);
    int cloud() const { return cloud_; }

protected:
    explicit CloudReveal(int cloud) : cloud_(cloud) {}
    bool Claim();    // false (and the object destroyed) when another reveal of the cloud runs
    void Release();  // the reveal is over
    void OnDestroy() override { Release(); }
    // Shows or hides the star of this reveal's cloud.
    void SetStar(bool on) const;

private:
    int cloud_;
};

// The first cloud's reveal, started by enabling its object.
class SetAnimCloud1 : public CloudReveal {
public:
    SetAnimCloud1() : CloudReveal(0) {}
    void OnEnable() override;
    void OnDisable() override { Release(); }

private:
    engine::Routine Run();
};

// The reveals of the third and fourth clouds, started when created: the camera glides to the cloud.
class CameraCloudReveal : public CloudReveal {
public:
    static constexpr float kCameraSpeed = 0.5f;
    engine::Vec3 target;
    void Awake() override;  // claims the cloud at creation, so a copy made in the same frame yields
    void Start() override;

protected:
    CameraCloudReveal(int cloud, engine::Vec3 t, double endWait) : CloudReveal(cloud), target(t), endWait_(endWait) {}

private:
    engine::Routine Run();
    double endWait_;
    bool claimed_ = false;
};

class CloudTUT3 : public CameraCloudReveal {
public:
    CloudTUT3() : CameraCloudReveal(2, {3.5f, -3.5f, 0}, 0) {}
    // Creates the reveal in the open scene unless one is running; returns it, or null.
    static CloudTUT3* Spawn();
};

class CloudTUT4 : public CameraCloudReveal {
public:
    CloudTUT4() : CameraCloudReveal(3, {-3.2f, 2.4f, 0}, 0.5) {}
    static CloudTUT4* Spawn();
};

}  // namespace game
