// What keeps a frame's cost to what is running: look-ups by type kept per object, per-frame lists
// of the running components in their order, routines stopped per component, and the engine
// telling a window when the next frame has work.
#include "TestEngine.h"

#include "engine/Log.h"
#include "engine/Tween.h"

#include <cmath>
#include <string>
#include <vector>

using enginetest::EngineFixture;
using engine::Component;
using engine::GameObject;

namespace {

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
struct Iface {
    virtual ~Iface() = default;
};
struct WithIface : Component, Iface {};

struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    bool throwOnUpdate = false;
    void Update() override {
        log->push_back(tag);
        if (throwOnUpdate) throw std::runtime_error("update broke");
    }
    void LateUpdate() override { log->push_back(tag + "+late"); }
};

engine::Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await engine::NextFrame();
    }
}

engine::Routine Sleep(double seconds, bool real) {
    if (real) co_await engine::WaitRealtime(seconds);
    else co_await engine::WaitSeconds(seconds);
}

// Destroys another object at once from its Start.
struct Destroyer : Component {
    GameObject* victim = nullptr;
    int* starts = nullptr;
    void Start() override {
        ++*starts;
        if (victim) engine::Engine::Get().DestroyImmediate(victim);
    }
};

using FrameCost = EngineFixture;

TEST_F(FrameCost, AStartThatDestroysAComponentWaitingForItsOwnStartSkipsIt) {
    int starts = 0;
    auto* first = GameObject::Create("first")->AddComponent<Destroyer>();
    auto* second = GameObject::Create("second")->AddComponent<Destroyer>();
    first->starts = second->starts = &starts;
    first->victim = &second->gameObject();
    eng->Step(0.016);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(eng->activeScene().FindRoot("second"), nullptr);
}

TEST_F(FrameCost, LookUpsByTypeFollowAddsDestroysAndBaseClasses) {
    GameObject* go = GameObject::Create("a");
    EXPECT_EQ(go->GetComponent<Base>(), nullptr);  // a miss is kept too, and dropped by the add
    auto* d = go->AddComponent<Derived>();
    EXPECT_EQ(go->GetComponent<Base>(), d);
    EXPECT_EQ(go->GetComponent<Derived>(), d);
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);
    auto* w = go->AddComponent<WithIface>();
    EXPECT_EQ(go->GetComponent<Iface>(), static_cast<Iface*>(w));  // a cross cast, adjusted once
    auto* second = go->AddComponent<Base>();
    EXPECT_TRUE(go->HasSeveral<Base>());
    eng->Destroy(d);
    EXPECT_EQ(go->GetComponent<Base>(), d);  // still there until the end of the frame
    eng->Step(0.016);
    EXPECT_EQ(go->GetComponent<Base>(), second);
    EXPECT_FALSE(go->HasSeveral<Base>());
    std::vector<Base*> all;
    go->GetComponentsInChildren(all);
    EXPECT_EQ(all, std::vector<Base*>{second});
}

TEST_F(FrameCost, OnlyRunningComponentsAreCalledInTheOrderTheyWereAdded) {
    std::vector<std::string> log;
    std::vector<Recorder*> r;
    for (const char* tag : {"a", "b", "c"}) {
        r.push_back(GameObject::Create(tag)->AddComponent<Recorder>());
        r.back()->log = &log;
        r.back()->tag = tag;
    }
    eng->Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a+late", "b+late", "c+late"}));

    // Off and on again keeps its place; a hidden object's component is skipped.
    r[0]->SetEnabled(false);
    r[1]->gameObject().SetActive(false);
    log.clear();
    eng->Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "c+late"}));
    r[0]->SetEnabled(true);
    r[1]->gameObject().SetActive(true);
    log.clear();
    eng->Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a+late", "b+late", "c+late"}));

    // A throw ends only the call that threw; the rest of the phase still runs.
    r[0]->throwOnUpdate = true;
    log.clear();
    engine::LogCapture capture;
    eng->Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a+late", "b+late", "c+late"}));
    EXPECT_TRUE(capture.Contains("Update failed: update broke"));

    // Destroyed during a frame: never called again, and the lists stay sound.
    r[0]->throwOnUpdate = false;
    eng->DestroyImmediate(&r[1]->gameObject());
    log.clear();
    eng->Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a+late", "c+late"}));
}

TEST_F(FrameCost, RoutinesStopWithTheirOwnComponentOnly) {
    int a = 0, b = 0;
    auto* ca = GameObject::Create("a")->AddComponent<Base>();
    auto* cb = GameObject::Create("b")->AddComponent<Base>();
    ca->StartRoutine(Forever(&a));
    ca->StartRoutine(Forever(&a));
    cb->StartRoutine(Forever(&b));
    EXPECT_EQ(eng->RunningRoutines(), 3u);
    ca->StopAllRoutines();
    EXPECT_EQ(eng->RunningRoutines(), 1u);
    eng->Step(0.016);
    EXPECT_EQ(a, 2);  // only their first steps
    EXPECT_EQ(b, 2);
    // A whole tree of routine owners goes at once, its routines with it.
    GameObject* root = GameObject::Create("root");
    int t = 0;
    for (int i = 0; i < 50; ++i) GameObject::Create("c", root)->AddComponent<Base>()->StartRoutine(Forever(&t));
    EXPECT_EQ(eng->RunningRoutines(), 51u);
    eng->DestroyImmediate(root);
    EXPECT_EQ(eng->RunningRoutines(), 1u);
    eng->Step(0.016);
    EXPECT_EQ(b, 3);
}

TEST_F(FrameCost, TheEngineTellsWhenTheNextFrameHasWork) {
    constexpr double kNever = INFINITY;
    EXPECT_EQ(eng->SecondsUntilWork(), kNever);
    auto* c = GameObject::Create("a")->AddComponent<Base>();
    EXPECT_EQ(eng->SecondsUntilWork(), 0);  // its start is due
    eng->Step(0.016);
    EXPECT_EQ(eng->SecondsUntilWork(), kNever);

    c->StartRoutine(Sleep(2, false));
    EXPECT_NEAR(eng->SecondsUntilWork(), 2, 1e-9);
    eng->SetTimeScale(0.5);
    EXPECT_NEAR(eng->SecondsUntilWork(), 4, 1e-9);  // game time runs at half speed
    eng->SetTimeScale(0);
    EXPECT_EQ(eng->SecondsUntilWork(), kNever);  // frozen: only real-time waits count
    c->StartRoutine(Sleep(1.5, true));
    EXPECT_NEAR(eng->SecondsUntilWork(), 1.5, 1e-9);
    eng->SetTimeScale(1);
    c->StopAllRoutines();

    eng->RequestFrame(0.25);
    EXPECT_NEAR(eng->SecondsUntilWork(), 0.25, 1e-9);
    eng->StepFor(0.3, 0.1);
    EXPECT_EQ(eng->SecondsUntilWork(), kNever);  // the request was served

    int ticks = 0;
    c->StartRoutine(Forever(&ticks));
    EXPECT_EQ(eng->SecondsUntilWork(), 0);  // every frame
    c->StopAllRoutines();
    engine::Tweens::Scale(&c->gameObject(), 2.0f, 1.0);
    EXPECT_EQ(eng->SecondsUntilWork(), 0);
    eng->StepFor(1.2, 0.1);
    EXPECT_EQ(eng->SecondsUntilWork(), kNever);
    eng->jobs().Add([] {});
    EXPECT_EQ(eng->SecondsUntilWork(), 0);
}

}  // namespace
