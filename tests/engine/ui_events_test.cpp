/*
 * Drives the UI event system with hand-made pointer and key input and checks which objects react
 * and in what order. The tests place boxes on the fixture's canvas, then either send a press,
 * moves and a release through EventSystem::Current(), or ask RaycastScreen what lies under a
 * point. Recorder and DragItem append to one log owned by the test, so a single comparison covers
 * the events of several objects and their order. The scaler test changes the screen size instead,
 * and the key test steps frames because a key press is seen per frame.
 */
#include "engine/ui/Widgets.h"
#include "ui_test_fixture.h"

#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// Records every pointer event it gets as "<event> <name>".
class Recorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                 public IPointerEnterHandler, public IPointerExitHandler, public IDropHandler {
public:
    // Keeps a reference, not a copy: the test's vector must outlive the events sent to this
    // component.
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }

protected:
    void Add(const std::string& what) { log_.push_back(what + " " + gameObject().name); }
    std::vector<std::string>& log_;
};

// A dragged item that stops blocking hits once its drag begins, as board items do.
class DragItem : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    explicit DragItem(std::vector<std::string>& log) : log_(log) {}
    void OnBeginDrag(PointerEventData&) override {
        // The item follows the pointer, so if it went on blocking hits it would cover the target
        // below, which would then get no enter or drop. The object must already have a
        // CanvasGroup, as the result is used unchecked.
        gameObject().GetComponent<CanvasGroup>()->blocksRaycasts = false;
        ++drags;
    }
    void OnDrag(PointerEventData& e) override {
        ui::SetWorldPosition(gameObject(), e.position);
        ++drags;
    }
    void OnEndDrag(PointerEventData&) override { log_.push_back("end drag"); }
    // Counts the begin call as well as the drag calls, so a value above 1 shows that OnDrag ran
    // too.
    int drags = 0;

private:
    std::vector<std::string>& log_;
};

}  // namespace

// The press lands on the item, so neither target logs a down, up or click. They see only the
// pointer passing over them and, for B, the drop.
TEST_F(UiTest, DragAcrossTwoTargetsSendsEnterExitDropThenEndDrag) {
    std::vector<std::string> log;
    auto* a = Box("A", canvas, -300, 0);
    auto* b = Box("B", canvas, 300, 0);
    a->AddComponent<Recorder>(log);
    b->AddComponent<Recorder>(log);
    auto* item = Box("Item", canvas, 0, -600, 120, 120);
    item->AddComponent<CanvasGroup>();
    auto* drag = item->AddComponent<DragItem>(log);

    auto& es = EventSystem::Current();
    es.PointerDown(At(0, -600));
    // A long first move over neither target gets the drag under way, so the item has stopped
    // blocking hits by the time the pointer reaches A.
    es.PointerMove(At(-100, -300));
    es.PointerMove(At(-300, 0));   // over A
    es.PointerMove(At(0, 0));      // between: A left
    es.PointerMove(At(300, 0));    // over B
    es.PointerUp(At(300, 0));

    const std::vector<std::string> expected{"enter A", "exit A", "enter B", "drop B", "end drag", "exit B"};
    EXPECT_EQ(log, expected);  // the last exit is the finger leaving the screen
    EXPECT_GT(drag->drags, 1);
    EXPECT_FALSE(es.pointerDown());
}

TEST_F(UiTest, ClickNeedsReleaseOverThePressedObjectAndNoDrag) {
    std::vector<std::string> log;
    auto* a = Box("A", canvas, 0, 0);
    a->AddComponent<Recorder>(log);
    auto& es = EventSystem::Current();
    es.PointerDown(At(0, 0));
    // Five units off the press point on each axis, but still over A, so the release counts as a
    // click.
    es.PointerUp(At(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "down A", "up A", "click A", "exit A"}));

    log.clear();
    es.PointerDown(At(0, 0));
    es.PointerMove(At(500, 500));  // off A
    es.PointerUp(At(500, 500));
    // The up still goes to A, which took the press, although the pointer has left it. There is no
    // click, and no second exit after the release because A was already left.
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "down A", "exit A", "up A"}));
}

TEST_F(UiTest, HitsFollowSortOrderThenDrawOrderAndRespectGroupsAndRaycasters) {
    auto* low = Box("Low", canvas, 0, 0);
    auto* later = Box("Later", canvas, 0, 0);
    // Both boxes cover the same spot in one canvas, so the one created later is drawn on top and
    // takes the hit.
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 0)), later);

    // A target raised into its own layer above a full-screen dimming layer, as tutorials do.
    auto* dimLayer = MakeCanvas("Dim", 200);
    auto* dim = GameObject::Create("Dim", dimLayer);
    // Anchors at opposite corners with no extra size stretch the layer over its whole parent.
    dim->transform.anchorMin = {0, 0};
    dim->transform.anchorMax = {1, 1};
    dim->transform.sizeDelta = {0, 0};
    dim->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 0)), dim);
    auto* raised = low->AddComponent<Canvas>();
    // Without this flag a nested canvas keeps its parent's place in the order, and the 219 below
    // would not lift it above the layer at 200.
    raised->overrideSorting = true;
    raised->sortingOrder = 219;
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 0)), dim) << "a layer without a hit-tester takes no hits";
    low->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 0)), low);

    // From here each step takes the current winner out by a different switch, and the hit falls to
    // the next one down: Low by its group, Dim by its image, Later by being inactive. Nothing is
    // left at the end, since Low is still switched off.
    low->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 0)), dim);
    dim->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 0)), later);
    later->SetActive(false);
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 0)), nullptr);
}

TEST_F(UiTest, RotatedAndScaledRectanglesHitInTheirOwnSpace) {
    // Turned by 90 degrees, the 400 x 40 box reaches 200 up and down but only 20 to each side, so
    // (0, 150) hits and (150, 0) misses.
    auto* box = Box("Box", canvas, 0, 0, 400, 40);
    box->transform.localRotation = 90;  // now tall and thin
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 150)), box);
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(150, 0)), nullptr);
    // The scale applies along the box's own x axis, which now points up the screen: 400 becomes
    // 200, so it reaches 100 up. That puts 150 outside and 90 inside.
    box->transform.localScale = {0.5f, 1, 1};
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 150)), nullptr);
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(0, 90)), box);
}

TEST_F(UiTest, MaskClipsHitsOfItsChildren) {
    auto* view = Box("View", canvas, 0, 0, 200, 200);
    // The view's own image must not take hits, or a point inside it could be answered by the view
    // itself.
    view->GetComponent<Image>()->raycastTarget = false;
    view->AddComponent<RectMask2D>();
    auto* inner = Box("Inner", view, 0, 0, 600, 100);
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(50, 0)), inner);
    // 250 lies within Inner, which reaches 300 to the side, but outside the view, which ends at
    // 100.
    EXPECT_EQ(EventSystem::Current().RaycastScreen(At(250, 0)), nullptr);
}

TEST_F(UiTest, ScalerMatchesWidthOrHeight) {
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    Screen::SetSize(540, 960);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    Screen::SetSize(1080, 960);  // wider than the reference
    // At 0 only the width counts, which equals the reference width and gives 1. At 1 only the
    // height counts, 960 against 1920, which gives 0.5.
    scaler->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.0f);
    scaler->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    scaler->matchWidthOrHeight = 7;  // clamped
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    // Anchored to the top-right corner at half scale.
    scaler->matchWidthOrHeight = 0;
    Screen::SetSize(540, 960);
    auto* corner = Box("Corner", canvas, -100, -100);
    corner->transform.anchorMin = corner->transform.anchorMax = {1, 1};
    const Vec2 p = WorldPosition(*corner);
    // The offset of -100 is in canvas units. At a scale of 0.5 it becomes 50 pixels in from the
    // right and top edges.
    EXPECT_FLOAT_EQ(p.x, 540 - 50);
    EXPECT_FLOAT_EQ(p.y, 960 - 50);
}

TEST_F(UiTest, ButtonRunsItsCallbackOnlyWhenInteractable) {
    auto* go = Box("Button", canvas, 0, 0);
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto tap = [&] {
        EventSystem::Current().PointerDown(At(0, 0));
        EventSystem::Current().PointerUp(At(0, 0));
    };
    tap();
    EXPECT_EQ(clicks, 1);
    // Two taps follow that must not count, one with the button itself switched off and one with
    // only the group above its click switched off. The button is switched on again between them,
    // so the second tap tests the group alone.
    button->interactable = false;
    tap();
    button->interactable = true;
    auto* group = go->AddComponent<CanvasGroup>();
    group->interactable = false;
    tap();
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    tap();
    EXPECT_EQ(clicks, 2);
}

// A click that blocks input (an advert starting) ends the press it came from once: the release is
// not dispatched again from inside itself.
TEST_F(UiTest, AClickThatBlocksInputIsDispatchedOnce) {
    auto* go = Box("Button", canvas, 0, 0);
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    int ticket = 0;
    button->onClick.AddListener([&] {
        ++clicks;
        // The ticket names this block and is needed to lift it again with PopInputBlock.
        ticket = EventSystem::Current().PushInputBlock();
    });
    EventSystem::Current().PointerDown(At(0, 0));
    EventSystem::Current().PointerUp(At(0, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::Current().inputBlocked());
    EventSystem::Current().PopInputBlock(ticket);
    EXPECT_FALSE(EventSystem::Current().inputBlocked());
}

TEST_F(UiTest, BackKeyIsSeenDuringTheNextFrameOnly) {
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EventSystem::Current().KeyDown(Key::Escape);
    // The key is sent between frames, so a step is needed before code running in a frame can see
    // it. The second step ends that frame's view of it.
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}
