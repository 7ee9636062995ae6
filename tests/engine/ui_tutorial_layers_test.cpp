// What tutorials do with layers: a dimming layer over the screen, targets raised above it with a
// layer and hit-tester of their own, drags between raised targets, all while game time is frozen.
#include "engine/Tween.h"
#include "engine/ui/Widgets.h"
#include "ui_test_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class DropTarget : public Component, public IDropHandler {
public:
    int drops = 0;
    void OnDrop(PointerEventData&) override { ++drops; }
};

class Draggable : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // The dragged item lies right under the pointer, so it must let raycasts through for the drop
    // to reach the target beneath. OnEndDrag turns this back on, or the item could not be picked
    // up again.
    void OnBeginDrag(PointerEventData&) override { gameObject().GetComponent<CanvasGroup>()->blocksRaycasts = false; }
    void OnDrag(PointerEventData& e) override { SetWorldPosition(gameObject(), e.position); }
    void OnEndDrag(PointerEventData&) override { gameObject().GetComponent<CanvasGroup>()->blocksRaycasts = true; }
};

// A nested canvas normally sorts with its parent; overrideSorting makes its own order count. The
// raycaster lets the raised object be hit on that new layer.
void Raise(GameObject* go, int order) {
    auto* c = go->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
    go->AddComponent<GraphicRaycaster>();
}

// Takes off the two components Raise added. The test steps a frame before it relies on the result.
void Lower(GameObject* go) {
    Engine::Get().Destroy(go->GetComponent<GraphicRaycaster>());
    Engine::Get().Destroy(go->GetComponent<Canvas>());
}

}  // namespace

TEST_F(UiTest, RaisedTargetsTakeInputAboveTheDimmingLayerWhileTimeIsFrozen) {
    auto* button = Box("Inventory", canvas, 300, -700);
    int clicks = 0;
    button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    auto* drop = button->AddComponent<DropTarget>();
    auto* item = Box("Item", canvas, -300, 0);
    item->AddComponent<CanvasGroup>();
    item->AddComponent<Draggable>();
    auto* other = Box("Other", canvas, 0, 300);
    int otherClicks = 0;
    other->AddComponent<Button>()->onClick.AddListener([&] { ++otherClicks; });

    auto* tutorial = MakeCanvas("Tutorial", 200);
    // With a size of zero and anchors at opposite corners, the box stretches over its whole
    // canvas.
    auto* dim = Box("Dim", tutorial, 0, 0, 0, 0);
    dim->transform.anchorMin = {0, 0};
    dim->transform.anchorMax = {1, 1};
    dim->GetComponent<Image>()->color = {0, 0, 0, 0.7f};
    Raise(button, 219);
    Raise(item, 220);
    engine_->SetTimeScale(0);
    auto hand = Tweens::Scale(item, 1.2f, 0.5);
    hand->SetRealTime().SetLoops(-1, LoopType::Yoyo);
    // Ten frames are about 0.17 s, still inside the first 0.5 s growth towards 1.2.
    Step(10);
    EXPECT_GT(item->transform.localScale.x, 1.0f) << "the hint pulses on real time";

    auto& es = EventSystem::Current();
    es.PointerDown(At(0, 300));
    es.PointerUp(At(0, 300));
    EXPECT_EQ(otherClicks, 0) << "the dimming layer swallows taps elsewhere";

    es.PointerDown(At(-300, 0));
    // Step i = 10 lands on (300, -700), the centre of the button.
    for (int i = 1; i <= 10; ++i) es.PointerMove(At(-300 + 60.0f * i, -70.0f * i));
    es.PointerUp(At(300, -700));
    EXPECT_EQ(drop->drops, 1) << "a drag from one raised layer onto another";
    // Left visible, the item would lie over the button at order 220 against 219 and take the next
    // tap.
    item->SetActive(false);  // it went into the inventory

    es.PointerDown(At(300, -700));
    es.PointerUp(At(300, -700));
    EXPECT_EQ(clicks, 1);

    Lower(button);
    Step();
    es.PointerDown(At(300, -700));
    es.PointerUp(At(300, -700));
    EXPECT_EQ(clicks, 1) << "lowered again, it is under the dimming layer";
    // Without the dimming layer, the same tap that was swallowed earlier reaches Other.
    tutorial->SetActive(false);
    es.PointerDown(At(0, 300));
    es.PointerUp(At(0, 300));
    EXPECT_EQ(otherClicks, 1);
}
