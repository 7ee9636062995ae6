/*
 * Exercises object pooling: SmartPool::Spawn hands out a waiting instance of a template or has the
 * template's factory build one, and Despawn switches it off and stores it under a shared
 * container. Pools belong to template ids, and a marker on the instance names its pool. Companion
 * components end an instance's run by themselves, after a delay, a particle effect or an
 * animation. The fixture counts factory calls, which tells reuse from a new build, and the tests
 * step the engine to move time.
 */
#include "bus_fixture.h"

#include "foundation/SmartPool.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

struct FakeParticles : ParticleLifetime {
    bool alive = true;
    bool IsAlive() const override { return alive; }
};

struct FakeAnimator : AnimationPlayer {
    std::vector<std::string> played;
    double length = 0.75;
    void Play(const std::string& state) override { played.push_back(state); }
    double CurrentStateLength() const override { return length; }
};

struct PoolTest : bustest::Fixture {
    SmartPool* pool = nullptr;
    std::shared_ptr<PoolTemplate> coin;
    int built = 0;

    void SetUp() override {
        bustest::Fixture::SetUp();
        pool = GameObject::Create("SmartPool")->AddComponent<SmartPool>();
        coin = Template("Coin");
    }
    void TearDown() override {
        // Templates made by the fixture capture it, and the registry is shared beyond one test, so
        // entries left in it would hold a pointer to a fixture that is gone.
        PoolTemplate::ClearRegistry();
        bustest::Fixture::TearDown();
    }
    std::shared_ptr<PoolTemplate> Template(const std::string& name) {
        // The name is captured by value because the factory runs later, when the caller's string
        // may no longer exist.
        return PoolTemplate::Make(name, [this, name](GameObject* parent) {
            ++built;
            return GameObject::Create(name + " (template)", parent);
        });
    }
    size_t Waiting(const std::shared_ptr<PoolTemplate>& tpl) {
        Pool* p = pool->FindPool(tpl->id());
        return p ? p->inactive.size() : 0;
    }
};

}  // namespace

TEST_F(PoolTest, NamesCopiesAndReusesReturnedOnes) {
    GameObject* first = SmartPool::Spawn(coin, Vec3{1, 2, 0}, 90.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Coin_00");
    EXPECT_EQ(first->transform.localPosition, (Vec3{1, 2, 0}));
    EXPECT_EQ(first->transform.localRotation, 90.0f);
    ASSERT_NE(first->GetComponent<PoolIdentify>(), nullptr);
    EXPECT_EQ(first->GetComponent<PoolIdentify>()->pool, coin->id());

    SmartPool::Despawn(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->parent(), SmartPool::Container());
    EXPECT_EQ(SmartPool::Spawn(coin, Vec3{}, 0.0f), first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->parent(), SmartPool::Container());  // a reused instance keeps its place
    EXPECT_EQ(built, 1);

    // The first copy is still out, so all ten are new builds: numbers 01 to 10, padded to two
    // digits.
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back(SmartPool::Spawn(coin, Vec3{}, 0.0f)->name);
    EXPECT_EQ(names.front(), "Coin_01");
    EXPECT_EQ(names[8], "Coin_09");
    EXPECT_EQ(names.back(), "Coin_10");
}

TEST_F(PoolTest, PreloadOfThreeThenTheFourthSpawnMakesCoin03) {
    SmartPool::Preload(coin, 3);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(Waiting(coin), 3u);
    for (GameObject* w : {SmartPool::Container()->Find("Coin_00"), SmartPool::Container()->Find("Coin_02")}) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->activeSelf());
    }
    std::vector<std::string> names;
    // Preloading stored 00, 01 and 02 in that order, and spawns take from the end; the fourth
    // spawn finds nothing waiting and builds number 03.
    for (int i = 0; i < 3; ++i) names.push_back(SmartPool::Spawn(coin, Vec3{}, 0.0f)->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Coin_02", "Coin_01", "Coin_00"}));  // last returned first
    EXPECT_EQ(built, 3);
    EXPECT_EQ(SmartPool::Spawn(coin, Vec3{}, 0.0f)->name, "Coin_03");
}

TEST_F(PoolTest, SpawnUnderAParentResetsTheLocalTransform) {
    GameObject* cell = GameObject::Create("Cell");
    GameObject* item = SmartPool::Spawn(coin, cell);
    EXPECT_EQ(item->parent(), cell);
    // Changed on purpose, so that the second spawn shows which parts of the transform it resets.
    item->transform.localPosition = {5, 5, 0};
    item->transform.localScale = {2, 2, 2};
    item->transform.localRotation = 30;
    SmartPool::Despawn(item);
    GameObject* again = SmartPool::Spawn(coin, cell);
    ASSERT_EQ(again, item);
    EXPECT_EQ(again->parent(), cell);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform.localPosition, (Vec3{}));
    EXPECT_EQ(again->transform.localScale, Vec3::One());
    EXPECT_EQ(again->transform.localRotation, 30);  // rotation is left as it was
}

TEST_F(PoolTest, DestroyedInstanceIsSkippedAndDoubleDespawnKeptOnce) {
    GameObject* a = SmartPool::Spawn(coin, Vec3{}, 0.0f);
    GameObject* b = SmartPool::Spawn(coin, Vec3{}, 0.0f);
    SmartPool::Despawn(a);
    // Stored twice, the same object would be handed to two later callers.
    SmartPool::Despawn(a);
    EXPECT_EQ(Waiting(coin), 1u);
    // Returned last, b is the first one the next spawn would take, which is what makes the skip
    // visible.
    SmartPool::Despawn(b);
    eng->Destroy(b);  // gone while waiting, as a scene change would take it
    eng->Step(0.1);
    EXPECT_EQ(SmartPool::Spawn(coin, Vec3{}, 0.0f), a);  // b was dropped on the way
    GameObject* fresh = SmartPool::Spawn(coin, Vec3{}, 0.0f);
    EXPECT_NE(fresh, a);
    // Names 00 and 01 went to a and b; the number of a destroyed instance is not given out again.
    EXPECT_EQ(fresh->name, "Coin_02");

    // An instance out in a scene that is unloaded is simply never seen again.
    Scene& merge = eng->CreateScene("Merge");
    eng->SetActiveScene(merge);
    GameObject* board = GameObject::Create("Board");
    // This one is Coin_03 and goes with its scene, so the next build is Coin_04.
    SmartPool::Spawn(coin, board);
    eng->UnloadScene("Merge");
    EXPECT_EQ(SmartPool::Spawn(coin, Vec3{}, 0.0f)->name, "Coin_04");
}

TEST_F(PoolTest, UnmarkedObjectsAndTemplatesOfTheSameNameStayApart) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* loose = GameObject::Create("Loose", holder);
    SmartPool::Despawn(loose);
    EXPECT_FALSE(loose->activeSelf());
    EXPECT_EQ(loose->parent(), holder);  // switched off, not stored

    auto otherCoin = Template("Coin");  // same name, another template
    EXPECT_NE(otherCoin->id(), coin->id());
    GameObject* mine = SmartPool::Spawn(coin, Vec3{}, 0.0f);
    SmartPool::Despawn(mine);
    // Pools are keyed by template id, so this one builds its own object and numbers it from 00,
    // although a Coin is waiting in the other pool.
    GameObject* theirs = SmartPool::Spawn(otherCoin, Vec3{}, 0.0f);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirs->name, "Coin_00");
    EXPECT_EQ(SmartPool::Spawn(nullptr, Vec3{}, 0.0f), nullptr);
}

TEST_F(PoolTest, CompanionsReturnTheirObjects) {
    auto fx = PoolTemplate::Make("MergeFx", [](GameObject* parent) {
        GameObject* o = GameObject::Create("fx", parent);
        o->SetActive(false);  // built switched off, so fields are set before it wakes
        o->AddComponent<AutoDeActiveAfterDelay>()->delay = 0.5f;
        return o;
    });
    GameObject* a = SmartPool::Spawn(fx, Vec3{}, 0.0f);
    eng->SetTimeScale(0);
    // A full second of steps is twice the delay, yet nothing counts down at time scale 0.
    eng->StepFor(1, 0.1);
    EXPECT_TRUE(a->activeSelf());  // game time: the wait stands still
    eng->SetTimeScale(1);
    eng->StepFor(0.6, 0.1);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(SmartPool::Spawn(fx, Vec3{}, 0.0f), a);
    eng->StepFor(0.6, 0.1);  // the wait starts again each time it is enabled
    EXPECT_FALSE(a->activeSelf());

    auto sparks = PoolTemplate::Make("Sparks", [](GameObject* parent) {
        GameObject* holder = GameObject::Create("holder", parent);
        GameObject* o = GameObject::Create("ps", holder);
        o->AddComponent<FakeParticles>();
        // The effect sits one level below the object that the pool handed out, so its parent is
        // what must go back.
        o->AddComponent<AutoDespawnParticle>()->isGotParrent = true;
        return holder;
    });
    GameObject* holder = SmartPool::Spawn(sparks, Vec3{}, 0.0f);
    auto* particles = holder->Find("ps")->GetComponent<FakeParticles>();
    eng->StepFor(0.3, 0.1);
    EXPECT_TRUE(holder->activeSelf());
    particles->alive = false;
    eng->Step(0.1);
    EXPECT_FALSE(holder->activeSelf());  // the parent went back to its pool
    EXPECT_EQ(Waiting(sparks), 1u);

    GameObject* smoke = GameObject::Create("Smoke");
    auto* smokePs = smoke->AddComponent<FakeParticles>();
    smoke->AddComponent<AutoDeactiveParticle>();
    eng->Step(0.1);
    smokePs->alive = false;
    eng->Step(0.1);
    EXPECT_FALSE(smoke->activeSelf());
}

// The factory hands its inner components out through captured references. They still serve for the
// second run because the same object is reused and the factory is not called again.
TEST_F(PoolTest, AnimationDespawnLearnsTheClipLength) {
    AutoDespawnAfterFinishAnimation* comp = nullptr;
    FakeAnimator* anim = nullptr;
    auto icon = PoolTemplate::Make("FlyIcon", [&](GameObject* parent) {
        GameObject* o = GameObject::Create("icon", parent);
        o->SetActive(false);
        GameObject* art = GameObject::Create("art", o);
        anim = art->AddComponent<FakeAnimator>();
        comp = o->AddComponent<AutoDespawnAfterFinishAnimation>();
        comp->animationName = "Appear";
        return o;
    });
    // The object is built, then named and marked; the first run starts when it is enabled.
    GameObject* o = SmartPool::Spawn(icon, Vec3{}, 0.0f);
    EXPECT_EQ(anim->played, (std::vector<std::string>{"Appear"}));
    EXPECT_FLOAT_EQ(comp->delay, 0.75f);
    anim->length = 5;  // later runs keep the learnt length
    eng->StepFor(0.8, 0.1);
    EXPECT_FALSE(o->activeSelf());
    // 0.8 seconds is past the learnt 0.75 but far short of 5, so reading the length again would
    // leave the object active.
    SmartPool::Spawn(icon, Vec3{}, 0.0f);
    eng->StepFor(0.8, 0.1);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(anim->played.size(), 2u);
}

TEST_F(PoolTest, PreloadersWarmPoolsFromBuiltInTemplates) {
    auto bubble = Template("Bubble");
    auto web = Template("Web");
    PoolTemplate::Register("Effects/Bubble", bubble);
    PoolTemplate::Register("Effects/Web", web);
    PoolTemplate::Register("Items/Coin", coin);
    // The folder part of the registered path selects the templates: both entries under Effects get
    // two copies, the one under Items gets none.
    SmartPool::PreloadResource("Effects", 2);
    EXPECT_EQ(Waiting(bubble), 2u);
    EXPECT_EQ(Waiting(web), 2u);
    EXPECT_EQ(Waiting(coin), 0u);

    // The path is set after the component is added, so it is read on a later step and not during
    // AddComponent.
    GameObject::Create("Preloader")->AddComponent<AssetPoolPreloader>()->item = "Items/Coin";
    eng->StepFor(0.3, 0.1);
    EXPECT_EQ(Waiting(coin), 1u);
}
