/*
 * Routes pointer, wheel, key and text input to component handlers. A press hit-tests the
 * interface, then records in `data_` which object took the press, which one may be dragged and
 * which one is entered; later moves and the release act on those records. The recorded objects are
 * held as handles and checked for null before use. Moves and releases do nothing without a press
 * under way, and an input block stops pointer, wheel, key and text input alike. Escape, and keys
 * that arrive with nothing selected, go to a frame number per key that game code polls.
 */
#include "engine/ui/Events.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <array>

namespace engine::ui {

EventSystem& EventSystem::Current() {
    static EventSystem system;
    return system;
}

// Drops the state without calling exit, up or deselect handlers. Raising the epoch makes older
// tickets stale: one handed out at epoch 0 no longer matches epoch 1, so its late pop cannot
// cancel a block pushed after the reset.
void EventSystem::Reset() {
    data_ = PointerEventData{};
    hovered_.clear();
    selected_.Reset();
    pressed_ = false;
    inputBlocks_ = 0;
    ++blockEpoch_;
    Input::Reset();
}

// The frame last drawn while it still matches the objects (no rebuild per event); handlers of a
// press, a release or a wheel may change what is where, so the next event after them builds anew.
GameObject* EventSystem::Hit(Vec2 world) const { return UiFrame::ForHitTest().Raycast(world); }

GameObject* EventSystem::RaycastScreen(Vec2 screen) const { return Hit(ScreenToWorld(screen)); }

void EventSystem::SetSelected(GameObject* go) {
    GameObject* old = selected_.Get();
    if (old == go) return;
    // Stored before the handlers run, so one that reads or changes the selection already sees the
    // new object.
    selected_ = Handle<GameObject>(go);
    if (old) Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    if (go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

namespace {
bool IsAncestorOrSelf(const GameObject* a, const GameObject* of) {
    for (const GameObject* o = of; o; o = o->parent())
        if (o == a) return true;
    return false;
}
}  // namespace

void EventSystem::EnterExit(GameObject* target) {
    GameObject* current = data_.pointerEnter.Get();
    // With nothing on one side there is no common ancestor to keep: what was entered gets its
    // exit, latest entered first. A null `current` with a valid target then goes on below and
    // enters the target's whole parent chain.
    if (!target || !current) {
        for (auto it = hovered_.rbegin(); it != hovered_.rend(); ++it)
            if (GameObject* h = it->Get()) Execute<IPointerExitHandler>(h, [&](auto& x) { x.OnPointerExit(data_); });
        hovered_.clear();
        data_.pointerEnter.Reset();
        if (!target) return;
    }
    if (data_.pointerEnter.Get() == target) return;
    // The deepest common ancestor stays entered.
    GameObject* common = nullptr;
    // Moving from button A to button B inside one panel finds the panel: A exits, B enters and the
    // panel hears nothing.
    for (GameObject* o = current; o && !common; o = o->parent())
        if (IsAncestorOrSelf(o, target)) common = o;
    for (GameObject* o = current; o && o != common; o = o->parent()) {
        Execute<IPointerExitHandler>(o, [&](auto& x) { x.OnPointerExit(data_); });
        std::erase_if(hovered_, [o](const Handle<GameObject>& h) { return h.Get() == o || !h; });
    }
    data_.pointerEnter = Handle<GameObject>(target);
    for (GameObject* o = target; o && o != common; o = o->parent()) {
        Execute<IPointerEnterHandler>(o, [&](auto& x) { x.OnPointerEnter(data_); });
        hovered_.push_back(Handle<GameObject>(o));
    }
}

int EventSystem::PushInputBlock() {
    // Has to come before the count rises, because PointerUp returns at once while input is
    // blocked.
    if (inputBlocks_ == 0 && pressed_) PointerUp(WorldToScreen(data_.position));
    ++inputBlocks_;
    return blockEpoch_;
}

void EventSystem::PopInputBlock(int ticket) {
    if (ticket == blockEpoch_ && inputBlocks_ > 0) --inputBlocks_;
}

void EventSystem::PointerDown(Vec2 screen) {
    if (inputBlocked()) return;
    if (pressed_) PointerUp(screen);  // one finger: a second press ends the first
    const Vec2 world = ScreenToWorld(screen);
    data_.position = data_.pressPosition = world;
    data_.delta = {};
    data_.dragging = false;
    data_.used = false;
    pressed_ = true;
    GameObject* hit = Hit(world);
    data_.pointerCurrentRaycast = Handle<GameObject>(hit);
    EnterExit(hit);

    GameObject* down = nullptr;
    // The nearest object that handles the down event becomes the press object. If a child takes it
    // inside a clickable parent, the parent gets no click: the release finds the parent as click
    // handler, which is not the press object.
    for (GameObject* o = hit; o && !down; o = o->parent())
        if (Execute<IPointerDownHandler>(o, [&](auto& h) { h.OnPointerDown(data_); })) down = o;
    if (!down) down = GetEventHandler<IPointerClickHandler>(hit);
    data_.pointerPress = Handle<GameObject>(down);
    data_.eligibleForClick = true;

    // Looked up apart from the press object, so a press on a button inside a draggable list
    // records both. It stays a candidate until the pointer has moved far enough.
    GameObject* drag = GetEventHandler<IDragHandler>(hit);
    data_.pointerDrag = Handle<GameObject>(drag);
    if (drag) Execute<IInitializePotentialDragHandler>(drag, [&](auto& h) { h.OnInitializePotentialDrag(data_); });

    // Pressing elsewhere takes the focus away from an input field.
    SetSelected(GetEventHandler<ISelectHandler>(hit));
    UiFrame::InvalidateShared();
}

void EventSystem::PointerMove(Vec2 screen) {
    if (inputBlocked()) return;
    if (!pressed_) return;
    const Vec2 world = ScreenToWorld(screen);
    data_.delta = world - data_.position;
    data_.position = world;
    GameObject* hit = Hit(world);
    data_.pointerCurrentRaycast = Handle<GameObject>(hit);
    EnterExit(hit);

    GameObject* drag = data_.pointerDrag.Get();
    if (!drag) return;
    // With the default threshold, a press at (100, 100) starts dragging at (106, 108), exactly 10
    // pixels away.
    if (!data_.dragging && (world - data_.pressPosition).Length() >= dragThreshold) {
        Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(data_); });
        data_.dragging = true;
        // When another object takes over as the dragged one, the pressed object gets its up event
        // now and loses the click. An object that is both keeps its click.
        if (GameObject* press = data_.pointerPress.Get(); press != drag) {
            if (press) Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(data_); });
            data_.eligibleForClick = false;
            data_.pointerPress.Reset();
        }
    }
    // Read again because the handlers above may have destroyed the dragged object.
    if (data_.dragging && (drag = data_.pointerDrag.Get()))
        Execute<IDragHandler>(drag, [&](auto& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(Vec2 screen) {
    if (inputBlocked()) return;
    if (!pressed_) return;
    const Vec2 world = ScreenToWorld(screen);
    // Gives drag handlers the last step of the way. It needs `pressed_` still set, as PointerMove
    // ignores a pointer that is up.
    if (!(world == data_.position)) PointerMove(screen);
    // Released before the handlers run: one that re-enters the event system (an input block that
    // ends the press, a second release) finds no press left to release again.
    pressed_ = false;
    data_.position = world;
    GameObject* hit = Hit(world);
    data_.pointerCurrentRaycast = Handle<GameObject>(hit);

    if (GameObject* press = data_.pointerPress.Get()) {
        Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(data_); });
        // A click needs the press and the release to lead to the same click handler; sliding off a
        // button before letting go cancels it.
        if (data_.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit) == press)
            Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(data_); });
    }
    if (data_.dragging && data_.pointerDrag) {
        for (GameObject* o = hit; o; o = o->parent())
            if (Execute<IDropHandler>(o, [&](auto& h) { h.OnDrop(data_); })) break;
        if (GameObject* drag = data_.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(data_); });
    }
    data_.pointerPress.Reset();
    data_.pointerDrag.Reset();
    data_.dragging = false;
    data_.eligibleForClick = false;
    EnterExit(nullptr);  // the finger leaves the screen
    UiFrame::InvalidateShared();
}

void EventSystem::Scroll(Vec2 screen, float delta) {
    if (inputBlocked()) return;
    // A local event, so the wheel does not disturb the press or drag recorded in `data_`.
    PointerEventData e;
    e.position = ScreenToWorld(screen);
    e.scrollDelta = delta;
    GameObject* hit = Hit(e.position);
    e.pointerCurrentRaycast = Handle<GameObject>(hit);
    for (GameObject* o = hit; o; o = o->parent())
        if (Execute<IScrollHandler>(o, [&](auto& h) { h.OnScroll(e); })) break;
    UiFrame::InvalidateShared();
}

void EventSystem::KeyDown(Key key) {
    if (inputBlocked()) return;
    // The selected object swallows the key even if no component of it handles keys.
    if (GameObject* sel = selected_.Get(); sel && key != Key::Escape) {
        Execute<ISelectHandler>(sel, [key](ISelectHandler& h) { h.OnKey(key); });
        return;
    }
    Input::PressKey(key);
}

void EventSystem::TextInput(const std::string& utf8) {
    if (inputBlocked()) return;
    if (GameObject* sel = selected_.Get())
        Execute<ISelectHandler>(sel, [&](ISelectHandler& h) { h.OnTextInput(utf8); });
}

// ---- Input ----

namespace {
// The frame in which each key counts as pressed, indexed by Key, so the size must match that enum;
// -1 means not pressed.
std::array<long long, 3> g_keyFrame{-1, -1, -1};
}

void Input::PressKey(Key key) {
    if (!Engine::Exists()) return;
    // Pressed while the count is 41, the key is stored as 42 and reads as down just while the
    // count is 42, so nothing has to clear it.
    g_keyFrame[static_cast<size_t>(key)] = Engine::Get().frameCount() + 1;
}

void Input::Reset() { g_keyFrame.fill(-1); }

bool Input::GetKeyDown(Key key) {
    if (!Engine::Exists()) return false;
    return g_keyFrame[static_cast<size_t>(key)] == Engine::Get().frameCount();
}

}  // namespace engine::ui
