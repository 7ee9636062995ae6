// The world camera, 2D shapes, fingers, grid paths and component state machines.
#include "TestEngine.h"

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/NavGrid.h"
#include "engine/StateMachine.h"
#include "engine/Touch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"
#include "engine/ui/Graphic.h"

#include <cmath>

using namespace engine;

namespace {

// A world root with one camera looking at it, on a 1080 x 1920 screen. The base SetUp must run
// first, because objects are created in its engine. Touch and interface events live in shared
// objects, so they are reset to keep one test's fingers out of the next.
struct WorldFixture : enginetest::EngineFixture {
    GameObject* root = nullptr;
    Camera* camera = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        ui::Screen::SetSize(1080, 1920);
        Touch::Current().Reset();
        ui::EventSystem::Current().Reset();
        root = GameObject::Create("World");
        root->AddComponent<WorldSpace>();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->orthographicSize = 5;  // 192 pixels per unit on 1920
        camera->world = Handle<WorldSpace>(root->GetComponent<WorldSpace>());
        eng->Step(0.016);
    }
    void TearDown() override {
        Touch::Current().Reset();
        EngineFixture::TearDown();
    }
    // Without a parent the object goes under the world root, so p is then a world position; under
    // another parent it is relative to that one.
    GameObject* At(const char* name, Vec3 p, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : root);
        go->transform.localPosition = p;
        return go;
    }
};

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(WorldFixture, CameraProjectsWorldUnitsAndDrawsTheRootThroughIt) {
    GameObject* sofa = At("Sofa", {2, 3, 5});
    camera->SetPosition({1, 1, -10});
    // The point is 1 right of and 2 above the camera: 192 and 384 pixels from the screen centre,
    // with y subtracted because screen y grows downwards. The z is the distance from the camera, 5
    // - (-10) = 15.
    const Vec3 s = camera->WorldToScreenPoint({2, 3, 5});
    ExpectNear({s.x, s.y}, {540 + 192, 960 - 384});
    EXPECT_FLOAT_EQ(s.z, 15);
    // The z of the screen point is read as that same distance, so the trip back restores z = 5.
    const Vec3 back = camera->ScreenToWorldPoint(s);
    ExpectNear({back.x, back.y}, {2, 3});
    EXPECT_FLOAT_EQ(back.z, 5);
    // Places the world for the camera's current settings at once, without stepping a frame.
    camera->Apply();
    // The interface's pixels (y up) agree with the camera's screen point (y down).
    ExpectNear(ui::WorldPosition(*sofa), ui::ScreenToWorld({s.x, s.y}), 0.01f);
    // Zooming out halves the pixels per unit; world positions do not change.
    camera->orthographicSize = 10;
    camera->Apply();
    // The size is half the view's height, so 1920 / (2 * 10) = 96.
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96);
    const Vec3 p = WorldSpace::Position(*sofa);
    ExpectNear({p.x, p.y}, {2, 3});
    EXPECT_FLOAT_EQ(p.z, 5);
}

TEST_F(WorldFixture, PositionsThroughNestedObjectsAndTheFollowedRig) {
    GameObject* room = At("Room", {-4, 1, 0});
    room->transform.localScale = {2, 2, 1};
    GameObject* lamp = At("Lamp", {1, 1, 2}, room);
    const Vec3 p = WorldSpace::Position(*lamp);
    // The room's scale applies before its offset: -4 + 2 * 1 = -2 and 1 + 2 * 1 = 3.
    ExpectNear({p.x, p.y}, {-2, 3});
    WorldSpace::SetPosition(*lamp, {0, 0, 1});
    const Vec3 q = WorldSpace::Position(*lamp);
    ExpectNear({q.x, q.y}, {0, 0});
    EXPECT_FLOAT_EQ(q.z, 1);
    // Setting a world position undoes the parent: (0 + 4) / 2 = 2 and (0 - 1) / 2 = -0.5.
    ExpectNear({lamp->transform.localPosition.x, lamp->transform.localPosition.y}, {2, -0.5f});

    GameObject* rig = At("Rig", {3, -2, 0});
    camera->follow = Handle<GameObject>(rig);
    // The follow target is read during the frame, so the camera has moved onto the rig only after
    // this step.
    eng->Step(0.016);
    ExpectNear({camera->position().x, camera->position().y}, {3, -2});
    ExpectNear(ui::WorldPosition(*rig), {540, 960}, 0.01f);  // the rig sits in the middle
    EXPECT_EQ(Camera::main(), camera);
}

// A confined camera keeps its whole view inside the area (x -5.4..5.4, y -9.6..48) on a 540x960
// screen: the followed point is held back from the edges, a view too big is zoomed in to fit.
TEST_F(WorldFixture, AConfinedViewStaysInsideItsArea) {
    ui::Screen::SetSize(540, 960);
    camera->confine = Camera::Area{{-5.4f, -9.6f}, {5.4f, 48}};
    // Each case asks for a size and a followed point, and gives the size and camera position that
    // must come out.
    struct Case {
        const char* what;
        float size;
        Vec2 asked;
        float wantSize;
        Vec2 want;
    };
    // Half the view is size high and size * 540 / 960 wide. At 4.8 that is 4.8 by 2.7, so x may
    // run from -2.7 to 2.7 and y from -4.8 to 43.2. At 14 the half width would be 7.875, more than
    // the area's 5.4, so the size drops to 5.4 / 0.5625 = 9.6 and x has only 0 left.
    const Case cases[] = {
        {"a view exactly as wide as the area is centred", 9.6f, {-3.6f, 0}, 9.6f, {0, 0}},
        {"zoomed in, a point inside stays", 4.8f, {1, 20}, 4.8f, {1, 20}},
        {"zoomed in, the left edge holds the view", 4.8f, {-5, 20}, 4.8f, {-5.4f + 2.7f, 20}},
        {"zoomed in, the bottom edge holds the view", 4.8f, {2, -9}, 4.8f, {2, -4.8f}},
        {"zoomed in, the top edge holds the view", 4.8f, {-1, 60}, 4.8f, {-1, 43.2f}},
        {"zoomed out past the area's width, the view shrinks to fit", 14, {4, 30}, 9.6f, {0, 30}},
    };
    GameObject* rig = At("Rig", {0, 0, 0});
    camera->follow = Handle<GameObject>(rig);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because confining the view can lower the size.
        camera->orthographicSize = c.size;
        rig->transform.localPosition = {c.asked.x, c.asked.y, 0};
        camera->Apply();
        EXPECT_NEAR(camera->orthographicSize, c.wantSize, 1e-3f);
        ExpectNear({camera->position().x, camera->position().y}, c.want, 1e-3f);
        // Nothing outside the area shows: the screen's corners map inside it.
        for (Vec3 corner : {Vec3{0, 0, 0}, Vec3{540, 960, 0}}) {
            // The view is an upright rectangle, so two opposite corners are enough to bound it.
            const Vec3 w = camera->ScreenToWorldPoint(corner);
            EXPECT_GE(w.x, -5.4f - 1e-3f);
            EXPECT_LE(w.x, 5.4f + 1e-3f);
            EXPECT_GE(w.y, -9.6f - 1e-3f);
            EXPECT_LE(w.y, 48 + 1e-3f);
        }
    }
}

TEST_F(WorldFixture, AWorldInsideAScaledCanvasCountsItsOwnUnits) {
    ui::Screen::SetSize(540, 960);
    GameObject* room = GameObject::Create("Room");
    room->AddComponent<ui::Canvas>();
    room->AddComponent<ui::CanvasScaler>()->matchWidthOrHeight = 0.5f;  // half size on this screen
    GameObject* inner = GameObject::Create("World", room);
    inner->transform.sizeDelta = {};
    auto* space = inner->AddComponent<WorldSpace>();
    // The canvas shows at half size, so 100 reference units cover 50 pixels, which matches the 50
    // pixels per unit the camera asks for below.
    space->unitsPerWorldUnit = 100;  // reference units
    GameObject* chair = GameObject::Create("Chair", inner);
    chair->transform.anchoredPosition = {150, -200};
    camera->world = Handle<WorldSpace>(space);
    camera->orthographicSize = 9.6f;  // 50 pixels per unit on 960
    camera->SetPosition({0, 0, -10});
    camera->Apply();
    const Vec3 p = WorldSpace::Position(*chair);
    ExpectNear({p.x, p.y}, {1.5f, -2});
    // The chair stands at (1.5, -2) in world units. At 50 pixels each that is 75 right of and 100
    // below the centre of the 540 x 960 screen.
    ExpectNear(ui::WorldPosition(*chair), {270 + 75, 480 - 100}, 0.01f);
    // With the camera moved onto the chair, the chair must appear at the screen centre.
    camera->SetPosition({1.5f, -2, -10});
    camera->Apply();
    ExpectNear(ui::WorldPosition(*chair), {270, 480}, 0.01f);
    WorldSpace::SetPosition(*chair, {0, 1, 0});
    // The local position adds to the anchored one, which stays at (150, -200). World (0, 1) is (0,
    // 100) in reference units, so the local part is (-150, 300).
    ExpectNear({chair->transform.localPosition.x, chair->transform.localPosition.y}, {-150, 300});
    const Vec3 s = camera->WorldToScreenPoint({0, 1, 0});
    ExpectNear(ui::WorldPosition(*chair), ui::ScreenToWorld({s.x, s.y}), 0.01f);
}

TEST(Shapes2D, ContainsAndClosestPoint) {
    const Box2D box{{1, 1}, {4, 2}};  // x -1..3, y 0..2
    struct Case {
        Vec2 p;
        bool inside;
        Vec2 closest;
    };
    // Edges and corners count as inside, as (3, 2) shows, and a point inside is its own closest
    // point.
    for (const Case& c : {Case{{0, 1}, true, {0, 1}}, Case{{3, 2}, true, {3, 2}}, Case{{5, 1}, false, {3, 1}},
                          Case{{-3, -3}, false, {-1, 0}}, Case{{2, 9}, false, {2, 2}}}) {
        EXPECT_EQ(box.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
        ExpectNear(box.ClosestPoint(c.p), c.closest);
    }
    // An L: the notch at the top right is outside.
    const Polygon2D l{{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}};
    // (3, 3) is 1 away from both edges of the notch; the expected answer lies on the edge that
    // comes first in the point list.
    for (const Case& c : {Case{{1, 3}, true, {1, 3}}, Case{{3, 1}, true, {3, 1}}, Case{{4, 1}, true, {4, 1}},
                          Case{{3, 3}, false, {3, 2}}, Case{{2.5f, 3.5f}, false, {2, 3.5f}}, Case{{-1, 5}, false, {0, 4}},
                          Case{{6, -1}, false, {4, 0}}}) {
        EXPECT_EQ(l.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
        ExpectNear(l.ClosestPoint(c.p), c.closest);
    }
    // A polygon without points contains nothing, and asking must not fail.
    EXPECT_FALSE(Polygon2D{}.Contains({0, 0}));
}

TEST_F(WorldFixture, CollidersSitAroundTheirObject) {
    GameObject* area = At("Area", {10, 0, 0});
    auto* box = area->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    box->offset = {0, 1};
    // The offset moves the box up from its object: it covers x 9..11 and y 0..2.
    EXPECT_TRUE(box->OverlapPoint({10.5f, 1.5f}));
    EXPECT_FALSE(box->OverlapPoint({10.5f, -0.5f}));
    ExpectNear(box->ClosestPoint({0, 0}), {9, 0});
    auto* poly = area->AddComponent<PolygonCollider2D>();
    poly->points = {{-1, -1}, {1, -1}, {0, 1}};
    EXPECT_TRUE(poly->OverlapPoint({10, 0}));
    // The points are relative to the object as well, so the triangle's lower edge runs from (9,
    // -1) to (11, -1).
    ExpectNear(poly->ClosestPoint({10, -3}), {10, -1});
}

TEST_F(WorldFixture, FingersMoveOncePerFrameForEveryReader) {
    auto& touch = Touch::Current();
    touch.Down(0, {100, 100});
    eng->Step(0.016);
    // A finger that has just come down has no earlier position to compare with, so it has not
    // moved.
    EXPECT_EQ(Touch::ScreenDelta(touch.Fingers()), (Vec2{0, 0}));
    touch.Move(0, {110, 100});
    // Moves within one frame add up: from (100, 100) to (130, 90), whatever lay between.
    touch.Move(0, {130, 90});
    eng->Step(0.016);
    // Two readers in one frame see the same movement; the next frame without input sees none.
    EXPECT_EQ(Touch::ScreenDelta(touch.Fingers()), (Vec2{30, -10}));
    EXPECT_EQ(Touch::ScreenDelta(touch.Fingers()), (Vec2{30, -10}));
    eng->Step(0.016);
    EXPECT_EQ(Touch::ScreenDelta(touch.Fingers()), (Vec2{0, 0}));
    // Two fingers spreading from 100 to 150 apart.
    touch.Down(1, {230, 90});
    // Gives the second finger a frame at its starting place, so that the next moves are measured
    // from there.
    eng->Step(0.016);
    touch.Move(0, {105, 90});
    touch.Move(1, {255, 90});
    eng->Step(0.016);
    EXPECT_FLOAT_EQ(Touch::PinchScale(touch.Fingers()), 1.5f);
    // One finger went 25 left and the other 25 right. The delta is their average, so a pure pinch
    // does not pan.
    EXPECT_EQ(Touch::ScreenDelta(touch.Fingers()), (Vec2{0, 0}));
    touch.Up(0, {105, 90});
    touch.Up(1, {255, 90});
    // Lifted fingers leave the list at once, without waiting for a frame.
    EXPECT_TRUE(touch.Fingers().empty());
}

TEST_F(WorldFixture, WheelIsABriefPinchAndTapsAreQuickStillReleases) {
    auto& touch = Touch::Current();
    touch.Wheel({500, 500}, 1);
    eng->Step(0.016);
    auto fingers = touch.Fingers();
    ASSERT_EQ(fingers.size(), 2u);
    // A notch appears as two fingers whose distance changes by one wheel step, so code that reads
    // pinches handles the wheel as well.
    EXPECT_NEAR(Touch::PinchScale(fingers), 1 / Touch::kWheelStep, 1e-5);
    eng->Step(0.016);
    EXPECT_TRUE(touch.Fingers().empty());  // lifted a frame after the last notch

    std::vector<Vec2> taps;
    // Records where each tap was released, not where it began.
    touch.onFingerTap.AddListener([&](const Finger& f) { taps.push_back(f.screen); });
    touch.Down(0, {300, 300});
    eng->Step(0.016);
    // One short frame and a shift of (5, 2) still count as a tap. The two touches that follow
    // break the time limit and the distance limit in turn.
    touch.Up(0, {305, 302});
    touch.Down(0, {300, 300});
    eng->StepFor(0.5, 0.016);  // held too long
    touch.Up(0, {300, 300});
    touch.Down(0, {300, 300});
    touch.Move(0, {400, 300});  // moved too far
    touch.Up(0, {400, 300});
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], (Vec2{305, 302}));
}

TEST_F(WorldFixture, FingersOnTheInterfaceAreMarkedAndFiltered) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    canvas->AddComponent<ui::GraphicRaycaster>();
    GameObject* button = GameObject::Create("Button", canvas);
    button->transform.sizeDelta = {200, 200};
    button->AddComponent<ui::Image>();
    auto& touch = Touch::Current();
    touch.Down(0, {540, 960});  // on the button
    touch.Down(1, {50, 50});    // on the room
    FingerFilter filter;
    const auto fingers = filter.GetFingers();
    // By default the filter leaves out fingers that came down on the interface, so only finger 1
    // remains.
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0].index, 1);
    filter.ignoreStartedOverGui = false;
    EXPECT_EQ(filter.GetFingers().size(), 2u);
    // From here the filter returns only fingers handed to it, whatever is touching the screen.
    filter.manualOnly = true;
    filter.AddFinger(fingers[0]);
    EXPECT_EQ(filter.GetFingers().size(), 1u);
    filter.RemoveAllFingers();
    EXPECT_TRUE(filter.GetFingers().empty());
}

TEST(NavGridTest, PathsGoRoundWallsWithoutCuttingCorners) {
    // y grows upwards: the first row is the top one.
    const NavGrid grid = NavGrid::FromRows({
        "......",
        ".####.",
        ".#....",
        ".#.##.",
        "S#..#G",
    });
    // The bottom row is y = 0, so S is cell (0, 0) and G is (5, 0). The way round takes five cells
    // up the left side, five more along the top and four down the right: 14 in all.
    const auto cells = grid.FindPath(GridCell{0, 0}, GridCell{5, 0});
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), (GridCell{0, 0}));
    EXPECT_EQ(cells.back(), (GridCell{5, 0}));
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(grid.Walkable(cells[i]));
        // The first cell has no step leading to it.
        if (i == 0) continue;
        const int dx = cells[i].x - cells[i - 1].x, dy = cells[i].y - cells[i - 1].y;
        EXPECT_LE(std::abs(dx), 1);
        EXPECT_LE(std::abs(dy), 1);
        if (dx != 0 && dy != 0) {  // a diagonal step has both sides open
            EXPECT_TRUE(grid.Walkable({cells[i - 1].x + dx, cells[i - 1].y}));
            EXPECT_TRUE(grid.Walkable({cells[i - 1].x, cells[i - 1].y + dy}));
        }
    }
    // Up the left side, along the top, down the right: the walls' corners leave no diagonal short cut.
    EXPECT_EQ(cells.size(), 14u);
    // With the corner at (1, 3) open, the path cuts it diagonally and is one cell shorter.
    NavGrid opened = grid;
    // The diagonal from (0, 3) to (1, 4) needs (1, 3) and (0, 4) both walkable. Now they are, and
    // the path skips (0, 4).
    opened.SetWalkable({1, 3}, true);
    EXPECT_EQ(opened.FindPath(GridCell{0, 0}, GridCell{5, 0}).size(), 13u);

    NavGrid walled = grid;
    walled.SetWalkable({0, 4}, false);  // shuts the top-left corner: no way round
    walled.SetWalkable({1, 4}, false);
    EXPECT_TRUE(walled.FindPath(GridCell{0, 0}, GridCell{5, 0}).empty());
    EXPECT_TRUE(grid.FindPath(GridCell{1, 0}, GridCell{5, 0}).empty());  // a blocked start

    // Way points end on the exact goal; an off-grid or blocked goal ends on its nearest walkable cell.
    const auto points = grid.FindPath(Vec2{0.5f, 0.5f}, Vec2{5.2f, 0.3f});
    ASSERT_FALSE(points.empty());
    // Cells are one unit wide with their centres at .5, yet the last way point is the goal as
    // given, not the centre of its cell.
    ExpectNear(points.back(), {5.2f, 0.3f});
    // The point lies in blocked cell (1, 0). The centre of (0, 0) is 0.9 away and that of (2, 0)
    // is 1.1, so the left one wins.
    ExpectNear(*grid.NearestWalkable({1.4f, 0.5f}), {0.5f, 0.5f});
    ExpectNear(*grid.NearestWalkable({9, -3}), {5.5f, 0.5f});
    // A goal cell outside the grid gives an empty path.
    EXPECT_FALSE(NavGrid(2, 2).FindPath(GridCell{0, 0}, GridCell{5, 5}).size());
}

TEST_F(WorldFixture, WalkerFollowsItsTargetAndStopsWhenPaused) {
    auto grid = std::make_shared<NavGrid>(NavGrid::FromRows({"....", ".##.", "...."}));
    GameObject* body = At("Body", {0.5f, 0.5f, 0});
    auto* walker = body->AddComponent<PathWalker>();
    walker->grid = grid;
    walker->maxSpeed = 2;
    GameObject* goal = At("Goal", {3.5f, 2.5f, 0});
    // The setter passes the goal's position to the walker on the same object, so the test never
    // sets a destination itself.
    body->AddComponent<DestinationSetter>()->target = Handle<GameObject>(goal);
    eng->Step(0.1);
    eng->Step(0.1);
    EXPECT_NEAR(walker->velocity().Length(), 2, 1e-3);
    walker->canMove = false;
    const Vec3 held = WorldSpace::Position(*body);
    eng->Step(0.1);
    EXPECT_EQ(walker->velocity(), (Vec2{0, 0}));
    // Compared exactly: a paused walker must not creep even slightly.
    EXPECT_EQ(WorldSpace::Position(*body), held);
    walker->canMove = true;
    // The blocked middle forces a way of about 5 units round the outside. Four seconds at speed 2
    // cover 8, so the walker has time to arrive and stop.
    eng->StepFor(4, 0.05);
    const Vec3 p = WorldSpace::Position(*body);
    ExpectNear({p.x, p.y}, {3.5f, 2.5f});
    EXPECT_TRUE(walker->reachedEndOfPath());
    EXPECT_EQ(walker->velocity(), (Vec2{0, 0}));
}

// A state that writes "+name" when enabled and "-name" when disabled. The log belongs to the test
// and must outlive the component.
struct Marker : Component {
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool skipOnEnable = false;
    void OnEnable() override {
        if (!log) return;  // not yet set up
        log->push_back("+" + name);
        // Calls back into the machine while it is still entering this state. The entry is logged
        // first, so the order in the log stays true.
        if (skipOnEnable) ComponentStateMachine::Of(*this)->Next();
    }
    void OnDisable() override {
        if (log) log->push_back("-" + name);
    }
};

TEST_F(WorldFixture, ComponentStatesEnableOneAtATimeInTheirOrder) {
    std::vector<std::string> log;
    GameObject* go = GameObject::Create("Brain");
    auto* machine = go->AddComponent<ComponentStateMachine>();
    // Adding the component can enable it before its log is set; such early calls find a null log
    // and are skipped.
    auto make = [&](const char* n, bool skip) {
        auto* m = go->AddComponent<Marker>();
        m->log = &log;
        m->name = n;
        m->skipOnEnable = skip;
        return m;
    };
    auto* idle = make("idle", false);
    auto* pick = make("pick", true);  // goes on at once, from inside its own enabling
    auto* walk = make("walk", false);
    // Each state gives its name, its component and the name of the state that Next goes to;
    // together they form a ring.
    machine->AddState("idle", idle, "pick");
    machine->AddState("pick", pick, "walk");
    machine->AddState("walk", walk, "idle");
    machine->initial = "idle";
    // Drops whatever was logged during setup, so the next check sees only the first frame.
    log.clear();
    eng->Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"+idle"}));
    // One call moves two states on: idle gives way to pick, which calls Next from its own OnEnable
    // and lands on walk.
    machine->Next();
    EXPECT_EQ(machine->current(), "walk");
    EXPECT_TRUE(walk->enabled());
    EXPECT_FALSE(pick->enabled());
    EXPECT_FALSE(idle->enabled());
    log.clear();
    machine->Enter(walk);  // again: restarts it
    EXPECT_EQ(log, (std::vector<std::string>{"-walk", "+walk"}));
    EXPECT_EQ(ComponentStateMachine::Of(*walk), machine);
    // The markers point at a log that is local to this test. Destroyed later, in TearDown, they
    // would write their "-name" to a vector that no longer exists.
    eng->DestroyImmediate(go);  // before the log goes
}

}  // namespace
