/*
 * Pins down how MessageManager hands messages to handlers, along with the stored numbers of the
 * message types and the typed payload. SendMessage calls the handlers of one type at once, newest
 * first, on the sender's own stack, and a handler may meanwhile change the list, send again or
 * throw. The handlers here write to a shared trace or a counter, so both the order and the number
 * of calls can be compared. Component handlers and delayed sends depend on the engine, so those
 * tests step eng between subscribing, sending and checking.
 */
#include "bus_fixture.h"

#include "engine/Log.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;
struct BusTest : bustest::Fixture {};

namespace {

// A named handler that writes its name into a shared trace and may run a reaction when called.
struct Named : IMessageHandle {
    std::string name;
    std::vector<std::string>* trace;
    // Set after construction, because a reaction usually needs the bus and the other handlers;
    // while it is empty, Handle only records the name.
    std::function<void()> react;
    Named(std::string n, std::vector<std::string>* t) : name(std::move(n)), trace(t) {}
    void Handle(const Message&) override {
        // The name goes in before the reaction runs, so whatever a nested send records comes after
        // it.
        trace->push_back(name);
        if (react) {
            auto r = std::move(react);  // react once
            r();
        }
    }
};

// A component that pairs its subscription with being enabled.
struct Listener : Component, IMessageHandle {
    int* calls;
    // Holds the subscription for as long as the component is enabled; Reset in OnDisable gives it
    // up.
    MessageSubscription sub;
    explicit Listener(int* c) : calls(c) {}
    // Instance() is used without a null check, so the bus has to be started before a Listener is
    // enabled. The fixture's SetUp sees to that with Step(0).
    void OnEnable() override { sub = MessageManager::Instance()->Subscribe(QelMessageType::OnDataChange, this); }
    void OnDisable() override { sub.Reset(); }
    void Handle(const Message&) override { ++*calls; }
};

// Subscribes without ever unsubscribing: the bus must still never call it once it is gone.
struct Careless : Component, IMessageHandle {
    int* calls;
    explicit Careless(int* c) : calls(c) {}
    // Start runs in an engine step, so a message sent before the first step would not reach this
    // handler.
    void Start() override { MessageManager::Instance()->AddSubcriber(QelMessageType::OnDataChange, this); }
    void Handle(const Message&) override { ++*calls; }
};

// Subscribes at start and leaves from its destroy call.
struct StartPaired : Component, IMessageHandle {
    void Start() override { MessageManager::Instance()->AddSubcriber(QelMessageType::OnDataChange, this); }
    void OnDestroy() override { MessageManager::Instance()->RemoveSubcriber(QelMessageType::OnDataChange, this); }
    void Handle(const Message&) override {}
};

const Message kData{QelMessageType::OnDataChange};

}  // namespace

TEST(QelMessageTypeTest, ThirtySixMembersWithTheirStoredNumbers) {
    const auto& all = AllQelMessageTypes();
    ASSERT_EQ(all.size(), 36u);
    std::vector<int> numbers;
    for (auto t : all) numbers.push_back(static_cast<int>(t));
    // The numbers have gaps at 5, 6 and 9 to 11: seven low values plus the 29 from 12 to 40 make
    // 36. Scene data stores these numbers, so renumbering a member would turn a stored value into
    // another message.
    std::vector<int> expected{0, 1, 2, 3, 4, 7, 8};
    for (int v = 12; v <= 40; ++v) expected.push_back(v);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(QelMessageTypeName(QelMessageType::OnLoadingCompleted), "OnLoadingCompleted");
    EXPECT_EQ(static_cast<int>(QelMessageType::OnBackToMergeScene), 33);
    EXPECT_EQ(static_cast<int>(QelMessageType::OnFreeGiftClaim), 40);
    EXPECT_FALSE(IsQelMessageType(5));
    EXPECT_FALSE(IsQelMessageType(41));
    EXPECT_TRUE(IsQelMessageType(12));
}

TEST(MessageTest, PayloadKeepsExactTypes) {
    enum class Status { NONE, DOUBLE_BUBBLE };
    // Values come back only as the exact type they went in as. The string is built explicitly
    // because a bare literal would be stored as a const char* and Get<std::string> would throw;
    // likewise the enum can't be read as an int.
    Message m(QelMessageType::OnItemSpawned, {std::string("204_4_3"), Status::DOUBLE_BUBBLE});
    EXPECT_EQ(m.Count(), 2u);
    EXPECT_EQ(m.Get<std::string>(0), "204_4_3");
    EXPECT_EQ(m.Get<Status>(1), Status::DOUBLE_BUBBLE);
    EXPECT_TRUE(m.Is<Status>(1));
    EXPECT_FALSE(m.Is<int>(1));
    EXPECT_THROW(m.Get<int>(1), std::bad_any_cast);
    // An index past the payload is a different failure from a wrong type, and a message built
    // without values carries no data at all.
    EXPECT_THROW(m.Get<int>(2), std::out_of_range);
    EXPECT_FALSE(Message(QelMessageType::OnDataChange).data.has_value());
}

TEST_F(BusTest, BusDeliversNewestFirstAndOncePerHandler) {
    std::vector<std::string> trace;
    Named a("A", &trace), b("B", &trace), c("C", &trace);
    bus->AddSubcriber(QelMessageType::OnDataChange, &a);
    bus->AddSubcriber(QelMessageType::OnDataChange, &b);
    bus->AddSubcriber(QelMessageType::OnDataChange, &c);
    bus->AddSubcriber(QelMessageType::OnDataChange, &b);  // a second subscribe is ignored
    EXPECT_EQ(bus->SubscriberCount(QelMessageType::OnDataChange), 3u);
    bus->SendMessage(kData);
    // Subscribing B again neither doubles it nor moves it to the front.
    EXPECT_EQ(trace, (std::vector<std::string>{"C", "B", "A"}));

    bus->RemoveSubcriber(QelMessageType::OnDataChange, &b);
    bus->SendMessage(Message(QelMessageType::OnGainExp));  // a type nobody took: nothing happens
    trace.clear();
    bus->SendMessage(kData);
    EXPECT_EQ(trace, (std::vector<std::string>{"C", "A"}));
}

// What a handler does to the subscriber list during its own call, and who is called.
TEST_F(BusTest, BusChangesDuringDispatch) {
    struct Case {
        const char* what;
        std::function<void(MessageManager&, Named& a, Named& b, Named& c, Named& d)> reaction;
        // The names called by the send during which C reacts, then those called by the following
        // send.
        std::vector<std::string> first, second;
    };
    const auto T = QelMessageType::OnDataChange;
    // C subscribes last and so runs first, with A and B still waiting when it changes the list. A
    // removal counts at once, so a removed handler is skipped in the running send; an addition
    // waits for the next send.
    const std::vector<Case> cases = {
        {"C removes itself", [T](MessageManager& m, Named&, Named&, Named& c, Named&) { m.RemoveSubcriber(T, &c); },
         {"C", "B", "A"}, {"B", "A"}},
        {"C adds D", [T](MessageManager& m, Named&, Named&, Named&, Named& d) { m.AddSubcriber(T, &d); },
         {"C", "B", "A"}, {"D", "C", "B", "A"}},
        {"C removes A", [T](MessageManager& m, Named& a, Named&, Named&, Named&) { m.RemoveSubcriber(T, &a); },
         {"C", "B"}, {"C", "B"}},
        {"C removes A and B",
         [T](MessageManager& m, Named& a, Named& b, Named&, Named&) {
             m.RemoveSubcriber(T, &a);
             m.RemoveSubcriber(T, &b);
         },
         {"C"}, {"C"}},
        {"C removes and re-adds A",
         [T](MessageManager& m, Named& a, Named&, Named&, Named&) {
             m.RemoveSubcriber(T, &a);
             // Coming back counts as a new subscription: A misses the running send although it was
             // on the list when that send began, and is then the newest, giving A, C, B.
             m.AddSubcriber(T, &a);
         },
         {"C", "B"}, {"A", "C", "B"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        std::vector<std::string> trace;
        Named a("A", &trace), b("B", &trace), c("C", &trace), d("D", &trace);
        for (Named* h : {&a, &b, &c}) bus->AddSubcriber(T, h);
        c.react = [&] { tc.reaction(*bus, a, b, c, d); };
        bus->SendMessage(kData);
        EXPECT_EQ(trace, tc.first);
        trace.clear();
        bus->SendMessage(kData);
        EXPECT_EQ(trace, tc.second);
        // The bus lives through all rows while the handlers last for one, so the list is emptied
        // here. D is removed too, though only one row adds it.
        for (Named* h : {&a, &b, &c, &d}) bus->RemoveSubcriber(T, h);
    }
}

TEST_F(BusTest, BusNestedSendRunsToTheEndFirst) {
    std::vector<std::string> trace;
    Named outerA("outerA", &trace), outerB("outerB", &trace), inner("inner", &trace);
    bus->AddSubcriber(QelMessageType::OnDataChange, &outerA);
    bus->AddSubcriber(QelMessageType::OnDataChange, &outerB);
    bus->AddSubcriber(QelMessageType::OnItemOnBoardChange, &inner);
    // The inner send finishes before SendMessage returns, so outerA has to wait until inner has
    // been called.
    outerB.react = [&] { bus->SendMessage(Message(QelMessageType::OnItemOnBoardChange)); };
    bus->SendMessage(kData);
    EXPECT_EQ(trace, (std::vector<std::string>{"outerB", "inner", "outerA"}));
}

TEST_F(BusTest, BusNullAndThrowingHandlers) {
    std::vector<std::string> trace;
    Named a("A", &trace), b("B", &trace);
    bus->AddSubcriber(QelMessageType::OnDataChange, &a);
    bus->AddSubcriber(QelMessageType::OnDataChange, nullptr);
    bus->AddSubcriber(QelMessageType::OnDataChange, nullptr);
    // A null handler is accepted, but like any other only once: A and one null make 2. It stays on
    // the list until a send comes across it.
    EXPECT_EQ(bus->SubscriberCount(QelMessageType::OnDataChange), 2u);
    bus->SendMessage(kData);  // the null entry is pruned, A still called
    EXPECT_EQ(trace, (std::vector<std::string>{"A"}));
    EXPECT_EQ(bus->SubscriberCount(QelMessageType::OnDataChange), 1u);

    // A handler's exception reaches the sender; handlers after it are not called for that message.
    FunctionMessageHandle thrower([](const Message&) { throw std::runtime_error("bad payload"); });
    bus->AddSubcriber(QelMessageType::OnDataChange, &b);
    // The thrower subscribes last and so runs first, which leaves both B and A uncalled and the
    // trace empty.
    bus->AddSubcriber(QelMessageType::OnDataChange, &thrower);
    trace.clear();
    EXPECT_THROW(bus->SendMessage(kData), std::runtime_error);
    EXPECT_TRUE(trace.empty());
}

TEST_F(BusTest, BusNeverCallsADestroyedSubscriber) {
    int paired = 0, careless = 0;
    GameObject* screen = GameObject::Create("Screen");
    screen->AddComponent<Listener>(&paired);
    screen->AddComponent<Careless>(&careless);
    eng->Step(0.1);
    bus->SendMessage(kData);
    EXPECT_EQ(paired, 1);
    EXPECT_EQ(careless, 1);

    // Being inactive silences only the component that unsubscribes in OnDisable; the other is
    // still on the list and counts a second call.
    screen->SetActive(false);  // the paired one leaves with its enable
    bus->SendMessage(kData);
    EXPECT_EQ(paired, 1);
    EXPECT_EQ(careless, 2);

    eng->Destroy(screen);
    eng->Step(0.1);
    bus->SendMessage(kData);  // the careless one is gone: dropped, not called
    EXPECT_EQ(careless, 2);
    EXPECT_EQ(bus->SubscriberCount(QelMessageType::OnDataChange), 0u);

    // One that leaves from its own destroy call really leaves.
    GameObject* panel = GameObject::Create("Panel");
    panel->AddComponent<StartPaired>();
    eng->Step(0.1);
    EXPECT_EQ(bus->SubscriberCount(QelMessageType::OnDataChange), 1u);
    // No message is sent between this destroy and the count, so the zero can't come from a send
    // pruning dead entries; OnDestroy has to have removed it.
    eng->Destroy(panel);
    eng->Step(0.1);
    EXPECT_EQ(bus->SubscriberCount(QelMessageType::OnDataChange), 0u);

    // A plain handler object that dies while subscribed is dropped too.
    {
        std::vector<std::string> trace;
        auto temp = std::make_unique<Named>("T", &trace);
        bus->AddSubcriber(QelMessageType::OnDataChange, temp.get());
        // The bus still has this handler on its list when the memory is freed, so it must notice
        // the death without calling into the object.
        temp.reset();
        bus->SendMessage(kData);
        EXPECT_TRUE(trace.empty());
    }
}

TEST_F(BusTest, BusDelayedSendsWaitGameTime) {
    std::vector<double> at;
    FunctionMessageHandle h([&](const Message&) { at.push_back(eng->time()); });
    bus->AddSubcriber(QelMessageType::OnLoadingCompleted, &h);
    bus->SendMessageWithDelay(Message(QelMessageType::OnLoadingCompleted), 1.0f);

    auto* sender = GameObject::Create("Sender")->AddComponent<DelaySendMessage>();
    sender->delay = 2.0f;
    sender->qelMessageType = static_cast<QelMessageType>(24);  // stored by number in scene data

    eng->StepFor(0.5, 0.1);
    // Half a second of the delays has run by now. The three seconds of stepping at scale 0 must
    // not count towards either of them.
    eng->SetTimeScale(0);  // game time stands still: nothing is sent
    eng->StepFor(3.0, 0.1);
    EXPECT_TRUE(at.empty());
    eng->SetTimeScale(1);
    // This brings game time to about 3.5 s, well past both due times, so a message sent twice
    // would show as a third entry.
    eng->StepFor(3.0, 0.1);
    ASSERT_EQ(at.size(), 2u);  // each sent once
    // A send can only happen on a step, so the tolerance is one step of 0.1 s plus a little for
    // rounding.
    EXPECT_NEAR(at[0], 1.0, 0.101);
    EXPECT_NEAR(at[1], 2.1, 0.101);  // the sender started one frame after it was made
}

TEST_F(BusTest, SecondBusDestroysItselfAndTheFirstKeepsWorking) {
    int calls = 0;
    FunctionMessageHandle h([&](const Message&) { ++calls; });
    MessageManager::Instance()->AddSubcriber(QelMessageType::OnDataChange, &h);
    GameObject* later = GameObject::Create("LaterBus");
    later->AddComponent<MessageManager>();
    // The handle turns empty when the object is destroyed, whereas the raw pointer would dangle
    // and could not be tested.
    Handle<GameObject> laterHandle(later);
    eng->Step(0.1);
    EXPECT_FALSE(laterHandle);
    EXPECT_EQ(MessageManager::Instance(), bus);
    MessageManager::Instance()->SendMessage(kData);
    EXPECT_EQ(calls, 1);
}
