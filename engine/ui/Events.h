#pragma once
// Pointer and key input. The mouse is one finger: nothing happens until it is pressed; while it is
// down, enter and exit follow the object under it (also during a drag, when the dragged object
// usually stops blocking hits); on release the order is up, click, drop, end drag, exit.
// Escape is the back key. Input arrives from the app (or a script) between frames and is routed at once.
#include "engine/Handle.h"
#include "engine/ui/Frame.h"

#include <string>
#include <vector>

namespace engine::ui {

struct PointerEventData {
    Vec2 position;       // world point (pixels, y up)
    Vec2 delta;          // since the last event
    Vec2 pressPosition;  // where the finger went down
    float scrollDelta = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    Handle<GameObject> pointerCurrentRaycast;  // the object hit by this event
    Handle<GameObject> pointerEnter;
    Handle<GameObject> pointerPress;  // the object that took the down event (or would take the click)
    Handle<GameObject> pointerDrag;   // the object being dragged
    bool used = false;
    void Use() { used = true; }
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// The focused object (an input field) gets typed text and editing keys.
enum class Key { Escape, Backspace, Return };
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
    virtual void OnTextInput(const std::string&) {}
    virtual void OnKey(Key) {}
};

// Sends `f` to every active component of `go` that implements H. True when one did.
template <class H, class F>
bool Execute(GameObject* go, F&& f) {
    if (!go || !go->activeInHierarchy()) return false;
    bool any = false;
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            f(*h);
            any = true;
        }
    }
    return any;
}

// The first object from `go` upwards with an active component implementing H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* o = go; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    return nullptr;
}

class EventSystem {
public:
    static EventSystem& Current();

    // Screen points: pixels of the game area from its top-left corner, y down.
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    void Scroll(Vec2 screen, float delta);
    void KeyDown(Key key);
    void TextInput(const std::string& utf8);

    // The object hit at a screen point, as the pointer would see it now.
    GameObject* RaycastScreen(Vec2 screen) const;
    bool pointerDown() const { return pressed_; }
    GameObject* selected() const { return selected_.Get(); }
    void SetSelected(GameObject* go);

    float dragThreshold = 10;  // pixels
    // Forgets the pointer and the selection (a new engine, a scene change in tests).
    void Reset();

    // Something outside the game covers the screen (a full-screen advert): pointer, key and text
    // input reach nothing under it. Blocks nest; a press under way when the first begins ends there.
    // The push returns a ticket for its pop; a Reset voids the tickets handed out before it.
    int PushInputBlock();
    void PopInputBlock(int ticket);
    bool inputBlocked() const { return inputBlocks_ > 0; }

private:
    void EnterExit(GameObject* target);
    GameObject* Hit(Vec2 world) const;
    PointerEventData data_;
    std::vector<Handle<GameObject>> hovered_;
    Handle<GameObject> selected_;
    bool pressed_ = false;
    int inputBlocks_ = 0;
    int blockEpoch_ = 0;
};

// Keys of the current frame, for code that polls in its Update (the back key).
class Input {
public:
    // Marks the key as pressed during the next frame.
    static void PressKey(Key key);
    static bool GetKeyDown(Key key);
    static void Reset();  // frame numbers start again with a new engine
};

}  // namespace engine::ui
