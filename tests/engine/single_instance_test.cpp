/*
 * Checks the rule that one copy of a component holds a shared slot: the first to wake claims it, a
 * later one destroys itself or its whole object, and destroying the holder frees the slot.
 * Claiming happens in Awake and releasing in OnDestroy, so the moments when an object is activated
 * and when the engine is stepped decide what each check sees.
 */
#include "TestEngine.h"

#include "engine/Log.h"
#include "engine/SingleInstance.h"

namespace {

struct Manager : engine::Component, engine::SingleInstance<Manager> {
    bool wholeObject = false;
    void Awake() override {
        // A refused claim means another copy holds the slot; wholeObject is read here, so it has
        // to be set before the object wakes.
        if (!ClaimInstance()) DestroyDuplicate("manager", wholeObject);
    }
    void OnDestroy() override { ReleaseInstance(); }
    using SingleInstance::IsInstance;
    using SingleInstance::TakeOverInstance;
};

using SingleInstanceTest = enginetest::EngineFixture;

TEST_F(SingleInstanceTest, TheFirstCopyStaysAndALaterOneGoes) {
    auto* first = engine::GameObject::Create("First")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);

    engine::LogCapture log;
    auto* secondObject = engine::GameObject::Create("Second");
    auto* second = secondObject->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_FALSE(second->IsInstance());
    EXPECT_TRUE(log.Contains("a second manager on 'Second' destroys itself"));
    eng->Step(0.01);
    EXPECT_EQ(secondObject->GetComponent<Manager>(), nullptr) << "the component went";

    auto* third = engine::GameObject::Create("Third");
    third->AddComponent<Manager>();  // goes
    eng->Destroy(&first->gameObject());
    eng->Step(0.01);
    EXPECT_EQ(Manager::Instance(), nullptr) << "a destroyed instance leaves the slot empty";

    auto* fourth = engine::GameObject::Create("Fourth")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), fourth) << "the next copy may claim it";
    auto* standIn = engine::GameObject::Create("StandIn");
    standIn->SetActive(false);  // not awake yet: it has not tried to claim
    auto* taker = standIn->AddComponent<Manager>();
    taker->TakeOverInstance();
    EXPECT_EQ(Manager::Instance(), taker);
    EXPECT_FALSE(fourth->IsInstance());
}

TEST_F(SingleInstanceTest, ADuplicateMayTakeItsWholeObjectAlong) {
    auto* first = engine::GameObject::Create("First")->AddComponent<Manager>();
    auto* object = engine::GameObject::Create("Second");
    engine::Handle<engine::GameObject> watch(object);
    // An inactive object does not wake its new component, which leaves time to set wholeObject
    // before Awake reads it.
    object->SetActive(false);
    object->AddComponent<Manager>()->wholeObject = true;
    object->SetActive(true);
    eng->Step(0.01);
    EXPECT_FALSE(watch);
    // The duplicate's OnDestroy also called ReleaseInstance, which must leave the slot alone when
    // another copy holds it.
    EXPECT_EQ(Manager::Instance(), first);
}

}  // namespace
