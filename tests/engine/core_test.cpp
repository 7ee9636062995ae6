/*
 * Checks what a frame of the engine does: the order of lifecycle calls, when a destroy takes
 * effect, how routines wait and stop, and how a failure is contained. Small components and
 * routines report into vectors and counters that belong to the test, which steps the fake clock by
 * hand and compares the result. The engine is freed in TearDown, after the locals of the test body
 * are gone, so whatever writes on its way out has to be destroyed within the test.
 */
#include "TestEngine.h"

#include "engine/Log.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// Writes each lifecycle call into a vector it does not own. OnDisable and OnDestroy write as well,
// so the vector must outlive the component.
struct Recorder : Component {
    std::vector<std::string>* calls;
    explicit Recorder(std::vector<std::string>* c) : calls(c) {}
    void Awake() override { calls->push_back("Awake"); }
    void OnEnable() override { calls->push_back("OnEnable"); }
    void Start() override { calls->push_back("Start"); }
    void Update() override { calls->push_back("Update"); }
    void LateUpdate() override { calls->push_back("LateUpdate"); }
    void OnDisable() override { calls->push_back("OnDisable"); }
    void OnDestroy() override { calls->push_back("OnDestroy"); }
};

// Counts before it throws, so the count shows whether the engine calls it again after a failure.
struct Thrower : Component {
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom in update");
    }
};

struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// Adds nothing to Component; it gives routines an owner to be started on.
struct Host : Component {};

// Adds a tick only after a full second of game time, so the first one comes at 1.0 and not at the
// start. The loop has no end: the routine goes on until its owner is disabled or destroyed.
Routine CountGameSeconds(int* ticks) {
    for (;;) {
        co_await WaitSeconds(1.0);
        ++*ticks;
    }
}

Routine CountRealSeconds(int* ticks) {
    for (;;) {
        co_await WaitRealtime(1.0);
        ++*ticks;
    }
}

// Goes through three kinds of wait in turn: the next frame, a condition, and the end of the frame.
// Both pointers are used after the first wait, so what they point to must outlive the routine.
Routine Steps(std::vector<std::string>* log, bool* flag) {
    log->push_back("begin");
    co_await NextFrame();
    log->push_back("next");
    auto raised = [flag] { return *flag; };
    co_await Until(raised);
    log->push_back("until");
    co_await EndOfFrame();
    log->push_back("end");
}

Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner-start");
    co_await NextFrame();
    log->push_back("inner-end");
}

// Awaits another routine: the inner one starts at once, and this one goes on in the same step in
// which the inner one ends.
Routine Outer(std::vector<std::string>* log) {
    co_await Inner(log);
    log->push_back("outer-after");
}

// The wait comes first so that the exception is raised while the engine resumes the routine in a
// frame, not inside StartRoutine.
Routine ThrowsLater() {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
}

}  // namespace

TEST_F(EngineFixture, LifecycleCallsComeInEngineOrder) {
    std::vector<std::string> calls;
    auto* go = GameObject::Create("obj");
    // Awake and OnEnable run inside this call, as the object is active; Start waits for the first
    // step and comes just before Update.
    go->AddComponent<Recorder>(&calls);
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable"}));
    eng->Step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    calls.clear();
    go->SetActive(false);
    eng->Step(0.1);
    // No step follows before the check, so OnEnable comes from this call itself. Start is not
    // repeated, and the step taken while inactive added no updates.
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnDisable", "OnEnable"}));
    calls.clear();
    eng->Destroy(go);
    eng->Step(0.1);  // still updates this frame, then goes at its end
    EXPECT_EQ(calls, (std::vector<std::string>{"Update", "LateUpdate", "OnDisable", "OnDestroy"}));
}

TEST_F(EngineFixture, InactiveParentHoldsBackAwakeAndUpdates) {
    std::vector<std::string> calls;
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent);
    // The child is active itself, but its parent is not, so even Awake is held back until the
    // parent is switched on.
    child->AddComponent<Recorder>(&calls);
    eng->Step(0.1);
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    eng->Step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    EXPECT_EQ(parent->Find("child"), child);
    eng->DestroyImmediate(parent);  // before `calls` goes out of scope
}

// A routine whose local clears a flag of its owner when the routine ends.
struct FlagHost : Component {
    bool running = false;
    Routine Run() {
        running = true;
        // Lives in the routine's frame. The loop below has no exit, so the destructor runs only
        // when the suspended routine is destroyed, and it then writes through a reference into
        // this component.
        struct Clear {
            bool& flag;
            ~Clear() { flag = false; }
        } clear{running};
        for (;;) co_await WaitSeconds(1.0);
    }
};

TEST_F(EngineFixture, RoutineLocalsDieBeforeTheirOwnerIsFreed) {
    // A whole tree destroyed at once, inside a frame and outside it: each routine's frame ends
    // while its owner exists (the sanitizer reports a write to a freed owner otherwise).
    for (bool inFrame : {false, true}) {
        auto* root = GameObject::Create("root");
        for (int i = 0; i < 3; ++i) {
            auto* child = GameObject::Create("child", root);
            auto* h = child->AddComponent<FlagHost>();
            h->StartRoutine(h->Run());
            EXPECT_TRUE(h->running);
        }
        // Half a second is short of the one-second wait, so the three routines are still suspended
        // when their tree is destroyed.
        eng->Step(0.5);
        if (inFrame) {
            auto* killer = GameObject::Create("killer");
            auto* k = killer->AddComponent<Host>();
            Handle<GameObject> target(root);
            // The handle is passed as an argument because a coroutine copies its parameters into
            // its own frame. A capture would stay in the lambda object, which is gone at the end
            // of this statement, before the wait is over.
            k->StartRoutine([](Handle<GameObject> t) -> Routine {
                co_await WaitSeconds(0.1);
                if (t) Engine::Get().DestroyImmediate(t.Get());
            }(target));
            // The wait of 0.1 ends within these steps, so the tree is destroyed from inside a
            // running routine.
            eng->StepFor(0.5, 0.1);
            EXPECT_FALSE(target);
            eng->DestroyImmediate(killer);
        } else {
            eng->DestroyImmediate(root);
        }
        eng->Step(0.1);
        EXPECT_EQ(eng->RunningRoutines(), 0u);
    }
}

TEST_F(EngineFixture, DestroyedObjectHandleReadsNullAndItsRoutinesStop) {
    auto* go = GameObject::Create("obj");
    auto* host = go->AddComponent<Host>();
    int ticks = 0;
    host->StartRoutine(CountGameSeconds(&ticks));
    Handle<GameObject> handle(go);
    Handle<Host> hostHandle(host);
    // Four steps of 0.5 make two full seconds, hence two ticks.
    eng->StepFor(2.0, 0.5);
    EXPECT_EQ(ticks, 2);
    eng->Destroy(go);
    EXPECT_TRUE(handle);  // gone only at the end of the frame
    eng->Step(0.5);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(hostHandle);
    EXPECT_EQ(eng->RunningRoutines(), 0u);
    // Three more seconds would bring the count to 5 if the routine were still running.
    eng->StepFor(3.0, 0.5);
    EXPECT_EQ(ticks, 2);
}

TEST_F(EngineFixture, DelayedDestroyWaitsGameTime) {
    auto* go = GameObject::Create("panel");
    Handle<GameObject> handle(go);
    eng->Destroy(go, 0.5);
    eng->Step(0.25);
    EXPECT_TRUE(handle);
    // Two steps of 0.25 add up to exactly 0.5: the delay is over when game time reaches it, not
    // only when it has passed it.
    eng->Step(0.25);
    EXPECT_FALSE(handle);
}

TEST_F(EngineFixture, GameTimeWaitFreezesAtTimeScaleZeroRealTimeDoesNot) {
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int game = 0, real = 0;
    host->StartRoutine(CountGameSeconds(&game));
    host->StartRoutine(CountRealSeconds(&real));
    eng->SetTimeScale(0);
    eng->StepFor(3.0, 0.1);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 3);
    eng->SetTimeScale(1);
    // Frozen time used up none of the first wait, so one second at normal speed gives exactly one
    // tick.
    eng->StepFor(1.0, 0.1);
    EXPECT_EQ(game, 1);
}

TEST_F(EngineFixture, RoutineWaitsAndNesting) {
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = false;
    host->StartRoutine(Steps(&log, &flag));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));  // runs at once up to its first wait
    eng->Step(0.1);
    EXPECT_EQ(log.back(), "next");
    // The flag is still false, so the condition holds the routine back for this frame.
    eng->Step(0.1);
    EXPECT_EQ(log.back(), "next");
    flag = true;
    eng->Step(0.1);
    // "until" and "end" come in the same step: the condition is checked before the end of the
    // frame, so the last wait is met in that frame too.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "next", "until", "end"}));

    std::vector<std::string> nested;
    host->StartRoutine(Outer(&nested));
    EXPECT_EQ(nested, (std::vector<std::string>{"inner-start"}));
    eng->Step(0.1);
    EXPECT_EQ(nested, (std::vector<std::string>{"inner-start", "inner-end", "outer-after"}));
}

TEST_F(EngineFixture, DisablingTheComponentStopsItsRoutines) {
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int ticks = 0;
    host->StartRoutine(CountGameSeconds(&ticks));
    eng->StepFor(1.0, 0.5);
    // One tick has been counted by now; if disabling only failed to stop the routine, the next two
    // seconds would make it 3.
    host->SetEnabled(false);
    eng->StepFor(2.0, 0.5);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(eng->RunningRoutines(), 0u);
}

TEST_F(EngineFixture, FailuresAreLoggedAndTheFrameGoesOn) {
    LogCapture capture;
    auto* thrower = GameObject::Create("t")->AddComponent<Thrower>();
    // Created after the thrower and so updated after it: its count shows that the phase goes on
    // past the exception.
    auto* counter = GameObject::Create("c")->AddComponent<Counter>();
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    host->StartRoutine(ThrowsLater());
    bool jobRan = false;
    eng->jobs().Add([] { throw std::runtime_error("job broke"); });
    eng->Step(0.1);
    // Added after the step in which a job threw, to show that the queue is still drained in later
    // frames.
    eng->jobs().Add([&] { jobRan = true; });
    eng->Step(0.1);
    EXPECT_EQ(thrower->updates, 2);
    EXPECT_EQ(counter->updates, 2);
    EXPECT_TRUE(jobRan);
    EXPECT_TRUE(capture.Contains("boom in update"));
    EXPECT_TRUE(capture.Contains("routine broke"));
    EXPECT_TRUE(capture.Contains("job broke"));
}

TEST_F(EngineFixture, PersistentRootSurvivesSceneUnload) {
    Scene& level = eng->CreateScene("Level");
    // New roots go into the active scene, so both objects below start in "Level". Only the one
    // moved to the persistent scene outlives the unload.
    eng->SetActiveScene(level);
    auto* keep = GameObject::Create("manager");
    eng->DontDestroyOnLoad(keep);
    auto* lose = GameObject::Create("board");
    Handle<GameObject> keepH(keep), loseH(lose);
    eng->UnloadScene("Level");
    EXPECT_TRUE(keepH);
    EXPECT_FALSE(loseH);
    EXPECT_EQ(keep->scene(), &eng->persistentScene());
}

TEST_F(EngineFixture, FakeClockRunsThreeDaysOfFrames) {
    auto* counter = GameObject::Create("c")->AddComponent<Counter>();
    const DateTime start = eng->clock().LocalDateTime();
    eng->StepFor(3 * 86400.0, 1.0);
    const DateTime end = eng->clock().LocalDateTime();
    // Adding 3 to the day works because the fixture starts on the 28th of December: 28 + 3 = 31 is
    // still in the same month. Another start date could run over the month's end.
    EXPECT_EQ(end.day, start.day + 3);
    EXPECT_EQ(end.hour, start.hour);
    EXPECT_EQ(counter->updates, 3 * 86400);
    EXPECT_NEAR(eng->time(), 3 * 86400.0, 1e-3);
}

namespace {
// Asks for its object and then for itself to be destroyed, from inside its own Update, so the
// component is due to go by two ways in one frame.
struct SelfDestroyer : Component {
    int updates = 0;
    void Update() override {
        ++updates;
        Engine::Get().Destroy(&gameObject());
        Engine::Get().Destroy(this);
    }
};
struct Spawner : Component {
    void Update() override { GameObject::Create("spawned")->AddComponent<Counter>(); }
};
}  // namespace

TEST_F(EngineFixture, OverlappingDestroysInOneFrameAreSafe) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    auto* c = child->AddComponent<Counter>();
    Handle<GameObject> p(parent), ch(child);
    // Goes from the component up to the parent, and names the parent twice, so a later request
    // covers what an earlier one already removes.
    eng->Destroy(c);
    eng->Destroy(child);
    eng->Destroy(parent);
    eng->Destroy(parent);
    auto* self = GameObject::Create("self")->AddComponent<SelfDestroyer>();
    Handle<SelfDestroyer> selfHandle(self);
    eng->Step(0.1);
    EXPECT_FALSE(p);
    EXPECT_FALSE(ch);
    EXPECT_FALSE(selfHandle);
    eng->Step(0.1);  // nothing dangling is touched on the next frame
}

TEST_F(EngineFixture, ComponentsAddedDuringUpdateStartNextFrame) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    eng->Step(0.1);
    eng->Step(0.1);
    int spawned = 0, counted = 0;
    for (const auto& root : eng->activeScene().roots())
        if (root->name == "spawned") {
            ++spawned;
            counted += root->GetComponent<Counter>()->updates;
        }
    EXPECT_EQ(spawned, 2);
    EXPECT_EQ(counted, 1);  // the first one updated once, the second not yet
}
