// The tools library: maths helpers, the event registry and the swipe zone.
#include "engine/HmEvents.h"
#include "engine/HmMaths.h"
#include "engine/TzSwipeZone.h"
#include "ui_test_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>

using namespace engine;
using namespace engine::tools;
using Dir = HmPossibleSwipeDirections;

namespace {

void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// A fixed seed makes the shared generator repeat its draws, so the counts checked below come out
// the same on each run.
struct Seeded : ::testing::Test {
    void SetUp() override { Random::Instance().Seed(12345); }
};

}  // namespace

TEST(HmMaths, RoundingRemappingAndNearest) {
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and -2.5 gives -2. Rounding halves
    // away from zero would fail here.
    ExpectNear(HmMaths::RoundVector3({0.5f, 1.5f, -2.5f}), {0, 2, -2}, 0);
    ExpectNear(HmMaths::RoundVector3({0.49f, 2.51f, -0.6f}), {0, 3, -1}, 0);
    EXPECT_FLOAT_EQ(HmMaths::Remap(5, 0, 10, 100, 200), 150);
    // The input is not clamped: -1 lies one range length before the start, so the result is 10 +
    // (-1) * (0 - 10) = 20.
    EXPECT_FLOAT_EQ(HmMaths::Remap(-1, 0, 1, 10, 0), 20);  // beyond the range, reversed target
    EXPECT_EQ(HmMaths::Approach(1, 5, 3), 4);
    EXPECT_EQ(HmMaths::Approach(1, 5, 10), 5);  // never beyond
    EXPECT_EQ(HmMaths::Approach(5, 1, 10), 1);
    const float ties[] = {4, 6};
    EXPECT_EQ(HmMaths::RoundToClosest(5, ties), 4);  // the earliest on a tie
    const float list[] = {10, -3, 2.5f};
    EXPECT_EQ(HmMaths::RoundToClosest(1, list), 2.5f);
    EXPECT_EQ(HmMaths::RoundToClosest(7, std::span<const float>{}), 0);
    const int ints[] = {3, -1, 8};
    EXPECT_EQ(HmMaths::Sum(ints), 10);
}

TEST(HmMaths, RotationsAboutAPivot) {
    // A quarter turn of (2, 1) about (1, 1) gives (1, 2); the plane form drops z.
    ExpectNear(HmMaths::RotatePointAroundPivot(Vec3{2, 1, 5}, Vec3{1, 1, 0}, 90.0f), {1, 2, 0});
    // The same turn by Euler angles keeps the depth.
    ExpectNear(HmMaths::RotatePointAroundPivot(Vec3{2, 1, 5}, Vec3{1, 1, 0}, Vec3{0, 0, 90}), {1, 2, 5});
    // About y: x goes to -z.
    ExpectNear(HmMaths::RotatePointAroundPivot(Vec3{1, 0, 0}, Vec3{}, Vec3{0, 90, 0}), {0, 0, -1});
    // Euler order: z first, then x. (1,0,0) -> z 90 -> (0,1,0) -> x 90 -> (0,0,1).
    ExpectNear(HmMaths::RotatePointAroundPivot(Vec3{1, 0, 0}, Vec3{}, Vec3{90, 0, 90}), {0, 0, 1});
    ExpectNear(HmMaths::RotatePointAroundPivot(Vec3{3, 4, 5}, Vec3{1, 1, 1}, Quaternion::Identity()), {3, 4, 5});
}

// AngleBetween runs counterclockwise from the second vector to the first and is not negative here,
// so (0, -1) against (1, 0) is 270 and not -90. A zero vector gives 0.
TEST(HmMaths, AnglesAndHeadings) {
    EXPECT_FLOAT_EQ(HmMaths::AngleBetween({0, -1}, {1, 0}), 270);
    EXPECT_FLOAT_EQ(HmMaths::AngleBetween({0, 1}, {1, 0}), 90);
    EXPECT_FLOAT_EQ(HmMaths::AngleBetween({-3, 0}, {1, 0}), 180);
    EXPECT_FLOAT_EQ(HmMaths::AngleBetween({0, 0}, {1, 0}), 0);
    struct Case {
        Vec2 v;
        float degrees;
    };
    // Here 0 is straight up and angles grow to the left, so (-1, 0) is 90 and (1, 1) is -45.
    // Straight right is the exception to the sign rule: it is expected as 270, the same heading as
    // -90.
    const Case headings[] = {
        {{0, 1}, 0},     {{1, 1}, -45},    {{-1, 1}, 45},   {{-1, 0}, 90},  {{-1, -1}, 135},
        {{0, -1}, 180},  {{1, -1}, -135},  {{1, 0}, 270},   {{0, 0}, 0},
    };
    for (const auto& c : headings) EXPECT_NEAR(HmMaths::CalculateAngle(c.v), c.degrees, 1e-4) << c.v.x << "," << c.v.y;
}

TEST(HmMaths, CubicRootsInEveryBranch) {
    struct Case {
        const char* what;
        float a, b, c, d;
        std::vector<float> roots;
    };
    // The D in the labels follows the sign of b * b - 3 * a * c, not the number of roots: x^3 - 3x
    // + 5 gives 0 + 9 = 9 and still has one real root. A double root is listed twice and a triple
    // root once, and for a true cubic the order of the roots is part of what is checked.
    const Case cases[] = {
        {"D > 0, three roots (x-1)(x-2)(x-3)", 1, -6, 11, -6, {3, 2, 1}},
        {"D > 0, three roots, negative a", -2, 0, 8, 0, {-2, 0, 2}},
        {"D > 0, a double root (x-1)^2(x+2)", 1, 0, -3, 2, {1, 1, -2}},
        {"D > 0, one root x^3 - 3x + 5", 1, 0, -3, 5, {-2.2790188f}},
        {"D = 0, triple root (x-1)^3", 1, -3, 3, -1, {1}},
        {"D = 0, one root x^3 - 8", 1, 0, 0, -8, {2}},
        {"D < 0, one root x^3 + x - 2", 1, 0, 1, -2, {1}},
        {"D < 0, one root 2x^3 + 2x^2 + 3x + 3", 2, 2, 3, 3, {-1}},
        {"a = 0, quadratic x^2 - 1", 0, 1, 0, -1, {-1, 1}},
        {"a = 0, linear 2x - 4", 0, 0, 2, -4, {2}},
        {"no equation", 0, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> got = HmMaths::SolveCubicFunction(c.a, c.b, c.c, c.d);
        ASSERT_EQ(got.size(), c.roots.size());
        std::vector<float> want = c.roots;
        if (c.a == 0) {  // the lower-degree roots come in no particular order
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
        }
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-3) << "root " << i;
            // Each value really is a root.
            const double x = got[i];
            EXPECT_NEAR(((c.a * x + c.b) * x + c.c) * x + c.d, 0.0, 1e-3) << "root " << i;
        }
    }
}

TEST_F(Seeded, DiceAndChanceCoverTheirWholeRange) {
    std::map<int, int> counts;
    for (int i = 0; i < 10000; ++i) ++counts[HmMaths::RollADice(6)];
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 6);  // a six does come up
    for (const auto& [face, n] : counts) EXPECT_GT(n, 1400) << face;  // about 1667 each
    EXPECT_EQ(HmMaths::RollADice(1), 1);
    EXPECT_EQ(HmMaths::RollADice(0), 1);

    int zero = 0, full = 0;
    for (int i = 0; i < 10000; ++i) {
        zero += HmMaths::Chance(0);
        // Chance succeeds for one more draw in a hundred than its argument: 0 is still 1%, and 99
        // is certain, which is why all 10000 must succeed.
        full += HmMaths::Chance(99);
    }
    EXPECT_EQ(full, 10000);
    EXPECT_GT(zero, 50);  // about 100: Chance(0) is one draw in a hundred
    EXPECT_LT(zero, 160);
    const Vec3 v = HmMaths::RandomVector3({-1, 2, 5}, {1, 3, 5});
    EXPECT_TRUE(v.x >= -1 && v.x <= 1 && v.y >= 2 && v.y <= 3 && v.z == 5);
}

TEST_F(Seeded, ShuffleReachesEveryOrderAndKeepsTheElements) {
    std::set<std::vector<int>> orders;
    // Three elements have 6 orders, about 100 shuffles for each, so an order that never turns up
    // points to a biased shuffle rather than bad luck.
    for (int i = 0; i < 600; ++i) {
        std::stack<int> s;
        for (int v : {1, 2, 3}) s.push(v);
        HmMaths::Shuffle(s);
        std::vector<int> order;
        for (; !s.empty(); s.pop()) order.push_back(s.top());
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 6u);
    std::stack<int> empty;
    HmMaths::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(Seeded, RandomPicksFromACopy) {
    const std::vector<int> list{7, 7, 8, 9};
    // Fifty picks from four elements can only work if an element may be drawn again.
    const auto picks = HmMaths::GetRandom(list, 50);
    ASSERT_EQ(picks.size(), 50u);
    for (int p : picks) EXPECT_TRUE(p == 7 || p == 8 || p == 9);
    EXPECT_TRUE(HmMaths::GetRandom(list, 0).empty());
    EXPECT_THROW(HmMaths::GetRandom(std::vector<int>{}, 1), std::invalid_argument);

    for (int i = 0; i < 50; ++i) {
        // The 7 occurs twice, so the list holds three different values, and three distinct picks
        // must return each of them once.
        auto distinct = HmMaths::GetRandomNoDuplicate(list, 3);
        std::sort(distinct.begin(), distinct.end());
        ASSERT_EQ(distinct, (std::vector<int>{7, 8, 9}));
    }
    // Asking for more distinct elements than there are fails instead of drawing forever.
    EXPECT_THROW(HmMaths::GetRandomNoDuplicate(list, 4), std::invalid_argument);
    EXPECT_EQ(list, (std::vector<int>{7, 7, 8, 9}));
}

namespace {
struct SwipeCatcher : HmEventListener<HmSwipeEvent> {
    std::vector<HmSwipeEvent> got;
    void OnTzEvent(HmSwipeEvent e) override { got.push_back(e); }
};
struct NameCatcher : HmEventListener<HmGameEvent> {
    std::vector<std::string> got;
    void OnTzEvent(HmGameEvent e) override { got.push_back(e.EventName); }
};
}  // namespace

// The registry is static and is given plain pointers to listeners on this test's stack, so it is
// cleared before the first use and again before they go away.
TEST(HmEventManager, DeliversByTypeInOrderAndOnlyToListenersStillThere) {
    HmEventManager::Clear();
    NameCatcher a, b;
    SwipeCatcher swipes;
    HmEventManager::TriggerEvent(HmGameEvent("nobody"));  // no list: nothing happens
    HmEventManager::AddListener<HmGameEvent>(&a);
    HmEventManager::AddListener<HmGameEvent>(&b);
    HmEventManager::AddListener<HmGameEvent>(&a);  // once only
    HmEventManager::AddListener<HmSwipeEvent>(&swipes);
    EXPECT_TRUE(HmEventManager::SubscriptionExists(typeid(HmGameEvent), &b));
    EXPECT_FALSE(HmEventManager::SubscriptionExists(typeid(HmSfxEvent), &b));
    HmEventManager::TriggerEvent(HmGameEvent("start"));
    EXPECT_EQ(a.got, (std::vector<std::string>{"start"}));
    EXPECT_EQ(b.got, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(swipes.got.empty());
    // One removal is enough although a was added twice, because the second AddListener had no
    // effect.
    HmEventManager::RemoveListener<HmGameEvent>(&a);
    HmEventManager::TriggerEvent(HmGameEvent("again"));
    EXPECT_EQ(a.got.size(), 1u);
    EXPECT_EQ(b.got.size(), 2u);
    HmEventManager::Clear();
}

namespace {
struct SwipeZoneTest : UiTest {
    TzSwipeZone* zone = nullptr;
    std::vector<Dir> swipes;
    int presses = 0;
    void SetUp() override {
        UiTest::SetUp();
        HmEventManager::Clear();
        zone = Box("Zone", canvas, 0, 0, 600, 600)->AddComponent<TzSwipeZone>();
        zone->ZoneSwiped.AddListener([this](const HmSwipeEvent& e) { swipes.push_back(e.SwipeDirection); });
        zone->ZonePressed.AddListener([this] { ++presses; });
    }
    void TearDown() override {
        // Listeners a test leaves registered, such as the catcher in the last test, are dropped so
        // that none is called from the next one.
        HmEventManager::Clear();
        UiTest::TearDown();
    }
    // Presses at the origin, passes through the halfway point and releases at the offset, so dx
    // and dy are the full distance from press to release.
    void Gesture(float dx, float dy) {
        auto& es = ui::EventSystem::Current();
        es.PointerDown(At(0, 0));
        es.PointerMove(At(dx / 2, dy / 2));
        es.PointerUp(At(dx, dy));
    }
};
}  // namespace

// In touch mode 60 units make a swipe, 5 make a press and 30 make neither. Mouse mode treats 50 as
// neither as well, since a swipe has to exceed its limit. The larger component picks the
// direction: (20, -200) is Down.
TEST_F(SwipeZoneTest, ReleaseDistanceDecidesSwipePressOrNeither) {
    struct Case {
        bool mouseMode;
        float dx, dy;
        std::vector<Dir> swipes;
        int presses;
    };
    const Case cases[] = {
        {false, 60, 0, {Dir::Right}, 0}, {false, 5, 0, {}, 1},   {false, 30, 0, {}, 0},
        {false, 0, 80, {Dir::Up}, 0},    {false, -80, 10, {Dir::Left}, 0}, {false, 20, -200, {Dir::Down}, 0},
        {true, 60, 0, {Dir::Right}, 0},  {true, 0, 3, {}, 1},    {true, 50, 0, {}, 0},  // 50 is not more than 50
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + (c.mouseMode ? " mouse" : " touch"));
        swipes.clear();
        presses = 0;
        zone->MouseMode = c.mouseMode;
        Gesture(c.dx, c.dy);
        EXPECT_EQ(swipes, c.swipes);
        EXPECT_EQ(presses, c.presses);
    }
}

// Angles run counterclockwise from the right with y upwards, so a drag straight down is 270
// degrees over a length of 120. Each direction covers a quarter turn centred on its axis and owns
// its lower boundary: 45 is already Up, and from 315 on it is Right again.
TEST_F(SwipeZoneTest, ASwipeReachesTheRegistryWithTheGesture) {
    SwipeCatcher catcher;
    HmEventManager::AddListener<HmSwipeEvent>(&catcher);
    Gesture(0, -120);
    ASSERT_EQ(catcher.got.size(), 1u);
    const HmSwipeEvent& e = catcher.got[0];
    EXPECT_EQ(e.SwipeDirection, Dir::Down);
    EXPECT_FLOAT_EQ(e.SwipeAngle, 270);
    EXPECT_FLOAT_EQ(e.SwipeLength, 120);
    EXPECT_FLOAT_EQ(e.SwipeDestination.y - e.SwipeOrigin.y, -120);
    // The direction boundaries.
    for (auto [angle, dir] : std::vector<std::pair<float, Dir>>{
             {0, Dir::Right}, {44.9f, Dir::Right}, {45, Dir::Up}, {134.9f, Dir::Up}, {135, Dir::Left},
             {224.9f, Dir::Left}, {225, Dir::Down}, {314.9f, Dir::Down}, {315, Dir::Right}})
        EXPECT_EQ(zone->AngleToSwipeDirection(angle), dir) << angle;
}
