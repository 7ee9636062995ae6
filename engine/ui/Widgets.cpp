/*
 * Turns pointer, key and text events into widget state, and announces changes through UiEvent
 * lists. Selectable supplies the interactable check and the tint that buttons, toggles, sliders
 * and input fields build on; ScrollRect stands apart as a plain component. Value changes go
 * through one setter per widget, which drops changes that make no difference before raising an
 * event. Scrolling is split in two: the handlers set position, velocity or a snap target, and
 * LateUpdate carries the motion on from frame to frame.
 */
#include "engine/ui/Widgets.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    // The widget's own flag is tested first, which spares the walk up the parents.
    if (!interactable) return false;
    // The enabled canvas groups above change only with the trees, so they are found again only
    // then; their interactable flags are read each time.
    if (groupsVersion_ != Engine::structureVersion()) {
        // The cached pointers are raw, so they may be used only while the structure version
        // matches; after a change the list is rebuilt before it is read. With no group above, the
        // check below is true.
        groupsVersion_ = Engine::structureVersion();
        groups_.clear();
        for (const GameObject* o = &gameObject(); o; o = o->parent())
            if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) groups_.push_back(g);
    }
    return std::all_of(groups_.begin(), groups_.end(), [](const CanvasGroup* g) { return g->interactable; });
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = Handle<Graphic>(gameObject().GetComponent<Graphic>());
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // Disabled wins over pressed, and pressed shows only while the pointer is inside: sliding off
    // a held widget gives the normal colour, and sliding back on the pressed one.
    g->stateTint = !IsInteractable() ? disabledColor : (pressed_ && inside_) ? pressedColor : normalColor;
}

// Catches changes that come without a pointer event, such as a script or a canvas group switching
// interactable.
void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
    inside_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    inside_ = false;
    ApplyTint();
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle ----

void Toggle::Start() {
    if (ToggleGroup* g = group.Get()) g->Register(this);
    // Brings the graphic in line with the starting state, since Set returns early when the value
    // does not change.
    if (Graphic* gr = graphic.Get()) gr->SetEnabled(isOn_);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.Get()) g->Unregister(this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group.Get();
    // Clicking the toggle that is on in such a group therefore does nothing. The silent path is
    // let through, because NotifyOn uses it to switch the others off.
    if (!on && g && !g->allowSwitchOff && notify) return;  // the group keeps one on
    isOn_ = on;
    if (Graphic* gr = graphic.Get()) gr->SetEnabled(on);
    // The state is already set here, so the others go off and raise their events before this
    // toggle announces that it is on.
    if (on && g) g->NotifyOn(this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [t](const auto& h) { return h.Get() == t; }))
        toggles_.push_back(Handle<Toggle>(t));
}

void ToggleGroup::Unregister(Toggle* t) {
    // Handles whose toggle is gone are dropped in the same pass.
    std::erase_if(toggles_, [t](const auto& h) { return !h || h.Get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on) {
    // Works on a copy, because the listeners invoked below may register or unregister toggles and
    // so change the list under the loop.
    const auto copy = toggles_;
    for (const auto& h : copy)
        if (Toggle* t = h.Get(); t && t != on && t->isOn()) {
            t->SetIsOnWithoutNotify(false);
            t->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::AnyOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const auto& h) { return h && h->isOn(); });
}

// ---- Slider ----

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 down to 0, the value 2.5
    // gives -7.5 / -10 = 0.75.
    if (maxValue == minValue) return 0;
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // std::clamp needs its lower bound first, so the limits are sorted to allow minValue above
    // maxValue.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, as minValue or maxValue may have moved since the last
    // call.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::Start() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (GameObject* f = fillRect.Get()) {
        f->transform.anchorMin.x = 0;
        f->transform.anchorMax.x = n;
    }
    if (GameObject* h = handleRect.Get()) h->transform.anchorMin.x = h->transform.anchorMax.x = n;
}

// Measures along the parent of the handle, or else of the fill, because their anchors are
// fractions of that parent. On a track from -100 to 100, a pointer at local x 50 gives 150 / 200 =
// 0.75, which is 7.5 in a range of 0 to 10.
void Slider::FromPointer(Vec2 world) {
    GameObject* track = &gameObject();
    if (GameObject* h = handleRect.Get(); h && h->parent()) track = h->parent();
    else if (GameObject* f = fillRect.Get(); f && f->parent()) track = f->parent();
    Rect r;
    const auto inv = WorldMatrix(*track, r).Inverse();
    if (!inv || r.width() <= 0) return;
    const float n = Clamp01((inv->Apply(world).x - r.xMin) / r.width());
    SetValue(Lerp(minValue, maxValue, n));
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base call records the press and tints the graphic; this override would otherwise hide
    // it.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

// ---- ScrollRect ----

GameObject* ScrollRect::View() const {
    GameObject* v = viewport.Get();
    return v ? v : &gameObject();
}

// Brings the content rectangle into the viewport's local space, so both can be compared directly.
// Returns false, with b not filled in, when there is no content or the viewport's matrix has no
// inverse.
bool ScrollRect::GetBounds(Bounds& b) const {
    GameObject* c = content.Get();
    if (!c) return false;
    Rect viewLocal, contentLocal;
    const Affine vm = WorldMatrix(*View(), viewLocal);
    const Affine cm = WorldMatrix(*c, contentLocal);
    const auto inv = vm.Inverse();
    if (!inv) return false;
    const Affine rel = *inv * cm;
    const Vec2 p0 = rel.Apply({contentLocal.xMin, contentLocal.yMin}), p1 = rel.Apply({contentLocal.xMax, contentLocal.yMax});
    b.view = viewLocal;
    b.content = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
    return true;
}

// Returns the correction that brings the content back to its limits after a move by delta; zero
// means it fits. With a view of 0 to 100 and content of 0 to 300, a delta of 20 leaves a gap of 20
// at the left, so off.x is -20. Content no larger than the view is held to the left and top edges.
Vec2 ScrollRect::OutOfBounds(const Bounds& b, Vec2 delta) const {
    Vec2 off{};
    if (movementType == MovementType::Unrestricted) return off;
    if (horizontal) {
        const float mn = b.content.xMin + delta.x, mx = b.content.xMax + delta.x;
        if (b.content.width() <= b.view.width()) off.x = b.view.xMin - mn;
        else if (mn > b.view.xMin) off.x = b.view.xMin - mn;
        else if (mx < b.view.xMax) off.x = b.view.xMax - mx;
    }
    if (vertical) {
        const float mn = b.content.yMin + delta.y, mx = b.content.yMax + delta.y;
        if (b.content.height() <= b.view.height()) off.y = b.view.yMax - mx;
        else if (mx < b.view.yMax) off.y = b.view.yMax - mx;
        else if (mn > b.view.yMin) off.y = b.view.yMin - mn;
    }
    return off;
}

void ScrollRect::SetContentPosition(Vec2 p) {
    GameObject* c = content.Get();
    if (!c) return;
    Vec2& cur = c->transform.anchoredPosition;
    // An axis that is switched off keeps its current value, whatever the caller computed.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p == cur) return;
    cur = p;
    onValueChanged.Invoke(Vec2{horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

Vec2 ScrollRect::PointerLocal(Vec2 world) const {
    const auto inv = WorldMatrix(*View()).Inverse();
    return inv ? inv->Apply(world) : world;
}

// 0 shows the left or bottom end of the content, 1 the right or top. Content 300 long that starts
// at -50 under a view of 0 to 100 gives 50 / 200 = 0.25.
float ScrollRect::Normalized(int axis) const {
    Bounds b;
    if (!GetBounds(b)) return 0;
    const float cs = axis == 0 ? b.content.width() : b.content.height();
    const float vs = axis == 0 ? b.view.width() : b.view.height();
    const float cmin = axis == 0 ? b.content.xMin : b.content.yMin;
    const float vmin = axis == 0 ? b.view.xMin : b.view.yMin;
    // Content that fits has no scroll range to divide by, so the answer is only one end or the
    // other.
    if (cs <= vs) return vmin > cmin ? 1.0f : 0.0f;
    return (vmin - cmin) / (cs - vs);
}

void ScrollRect::SetNormalized(int axis, float v) {
    Bounds b;
    GameObject* c = content.Get();
    if (!c || !GetBounds(b)) return;
    const float cs = axis == 0 ? b.content.width() : b.content.height();
    const float vs = axis == 0 ? b.view.width() : b.view.height();
    const float cmin = axis == 0 ? b.content.xMin : b.content.yMin;
    const float vmin = axis == 0 ? b.view.xMin : b.view.yMin;
    // The inverse of Normalized: for v = 0.5 in that example the content should start at -100, so
    // it moves by -50. v is not clamped.
    const float delta = (vmin - v * (cs - vs)) - cmin;
    Vec2 p = c->transform.anchoredPosition;
    (axis == 0 ? p.x : p.y) += delta;
    const bool h = horizontal, vt = vertical;
    horizontal = vertical = true;  // a script may move an axis the player cannot drag
    SetContentPosition(p);
    horizontal = h;
    vertical = vt;
}

float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity = {};
    snapping_ = false;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content) return;
    dragging_ = true;
    snapping_ = false;
    velocity = {};
    // OnDrag works from these starting points rather than adding up small moves, so resistance at
    // an edge does not build up an offset between pointer and content.
    pointerStart_ = PointerLocal(e.position);
    contentStart_ = content->transform.anchoredPosition;
    prevPosition_ = contentStart_;
    onBeginDrag.Invoke();
}

namespace {
// Resistance past an edge: the result keeps the sign of the overshoot and stays below viewSize.
// Pulling 100 past the edge of a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    const Vec2 local = PointerLocal(e.position);
    Vec2 pos = contentStart_ + (local - pointerStart_);
    Bounds b;
    if (GetBounds(b)) {
        // The bounds describe the content where it is now, so the proposed position is passed as a
        // difference from it. Adding off puts the content at the edge; the elastic case then gives
        // back the damped part of the overshoot.
        const Vec2 off = OutOfBounds(b, pos - content->transform.anchoredPosition);
        pos = pos + off;
        if (movementType == MovementType::Elastic) {
            if (off.x != 0) pos.x -= RubberDelta(off.x, b.view.width());
            if (off.y != 0) pos.y -= RubberDelta(off.y, b.view.height());
        }
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    onEndDrag.Invoke();
    // Fetched after the event, since a listener may have replaced or destroyed the content.
    GameObject* c = content.Get();
    if (!snapToChildren || !c) return;
    const Vec2 centre = LocalRect(*View()).center();
    const auto inv = WorldMatrix(*View()).Inverse();
    if (!inv) return;
    GameObject* best = nullptr;
    float bestD = 1e30f;
    for (const auto& ch : c->children()) {
        if (!ch->activeSelf()) continue;
        const Vec2 p = inv->Apply(WorldRect(*ch).center()) - centre;
        // Squared distance is enough to compare, and only axes that can scroll count, so an offset
        // across the scroll direction does not affect the choice.
        const float d = (horizontal ? p.x * p.x : 0) + (vertical ? p.y * p.y : 0);
        if (d < bestD) {
            bestD = d;
            best = ch.get();
        }
    }
    if (best) SnapTo(*best);
}

void ScrollRect::SnapTo(GameObject& child) {
    GameObject* c = content.Get();
    Bounds b;
    if (!c || !GetBounds(b)) return;
    const auto inv = WorldMatrix(*View()).Inverse();
    if (!inv) return;
    Vec2 delta = b.view.center() - inv->Apply(WorldRect(child).center());
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Near an end the child cannot be centred. With a view of 0 to 100 and content starting at 0,
    // a child centred at 20 asks for a move of 30, and off takes all 30 back.
    const Vec2 off = movementType == MovementType::Unrestricted ? Vec2{} : OutOfBounds(b, delta);
    snapTarget_ = c->transform.anchoredPosition + delta + off;
    snapping_ = true;
    velocity = {};
}

void ScrollRect::OnScroll(PointerEventData& e) {
    GameObject* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    Vec2 pos = c->transform.anchoredPosition;
    // The wheel drives one axis, the vertical one when it is enabled. Unlike a drag, it stops at
    // the edge in elastic mode too.
    if (vertical) pos.y -= e.scrollDelta * scrollSensitivity;
    else pos.x += e.scrollDelta * scrollSensitivity;
    Bounds b;
    if (GetBounds(b) && movementType != MovementType::Unrestricted) pos = pos + OutOfBounds(b, pos - c->transform.anchoredPosition);
    SetContentPosition(pos);
}

void ScrollRect::LateUpdate() {
    GameObject* c = content.Get();
    if (!c) return;
    // Unscaled time keeps the list moving while game time is frozen.
    const float dt = static_cast<float>(Engine::Get().unscaledDeltaTime());
    if (dt <= 0) return;
    Vec2 pos = c->transform.anchoredPosition;
    if (dragging_) {
        const Vec2 v = (pos - prevPosition_) * (1 / dt);
        // Blends the measured speed in gradually, so one jerky frame does not decide the throw.
        // Moving 10 units in 0.02 seconds is 500 a second; with a blend of 0.2, a resting velocity
        // becomes 100.
        velocity = {Lerp(velocity.x, v.x, std::min(1.0f, dt * 10)), Lerp(velocity.y, v.y, std::min(1.0f, dt * 10))};
        prevPosition_ = pos;
        return;
    }
    if (snapping_) {
        // Covers a share of the remaining way, so the motion slows as it nears the target: at
        // speed 10 and 0.02 seconds, 100 units left become 80. The cap at 1 prevents overshoot on
        // a long frame, and the half-unit test ends an approach that would otherwise only creep
        // closer.
        const float f = std::min(1.0f, snapSpeed * dt);
        pos = pos + (snapTarget_ - pos) * f;
        if ((snapTarget_ - pos).Length() < 0.5f) {
            pos = snapTarget_;
            snapping_ = false;
        }
        SetContentPosition(pos);
        prevPosition_ = pos;
        return;
    }
    Bounds b;
    if (!GetBounds(b)) return;
    const Vec2 off = OutOfBounds(b);
    for (int axis = 0; axis < 2; ++axis) {
        float& p = axis == 0 ? pos.x : pos.y;
        float& v = axis == 0 ? velocity.x : velocity.y;
        const float o = axis == 0 ? off.x : off.y;
        if (movementType == MovementType::Elastic && o != 0) {
            // The exponential makes the pull back independent of frame rate. With elasticity 0.1
            // and 0.02 seconds, f is 1 - exp(-0.4), about a third of the overshoot.
            const float f = 1 - std::exp(-dt / std::max(0.01f, elasticity * 0.5f));
            p += std::fabs(o) < 0.5f ? o : o * f;
            v = 0;
        } else if (inertia && v != 0) {
            // decelerationRate is the share of speed left after one second, so 0.135 keeps 13.5
            // percent however many frames that takes.
            v *= std::pow(decelerationRate, dt);
            if (std::fabs(v) < 1) v = 0;
            p += v * dt;
        } else {
            v = 0;
        }
    }
    // b was measured before this frame's move, hence the difference passed as delta.
    if (movementType == MovementType::Clamped) pos = pos + OutOfBounds(b, pos - c->transform.anchoredPosition);
    SetContentPosition(pos);
    prevPosition_ = pos;
}

// ---- InputField ----

void InputField::SetText(const std::string& t) {
    std::u32string cps = DecodeUtf8(t);
    // The limit counts code points, not bytes, so cutting cannot split a UTF-8 sequence. Typing
    // into a full field yields the same text and raises no event.
    if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) cps.resize(static_cast<size_t>(characterLimit));
    const std::string clipped = EncodeUtf8(cps);
    if (clipped == text_) return;
    text_ = clipped;
    onValueChanged.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) EventSystem::Current().SetSelected(&gameObject());
}

void InputField::OnSelect() { focused_ = IsInteractable(); }

void InputField::OnDeselect() {
    if (!focused_) return;
    // Cleared before the event, so a listener that causes another deselect does not raise
    // onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) return;
    std::u32string add;
    for (char32_t ch : DecodeUtf8(utf8))
        if (ch >= 0x20 && ch != 0x7F) add.push_back(ch);  // no control characters in a field
    SetText(text_ + EncodeUtf8(add));
}

void InputField::OnKey(Key key) {
    if (!focused_) return;
    if (key == Key::Backspace) {
        std::u32string cps = DecodeUtf8(text_);
        if (cps.empty()) return;
        // Removes a whole code point; dropping one byte of text_ could leave a broken sequence
        // behind.
        cps.pop_back();
        SetText(EncodeUtf8(cps));
    } else if (key == Key::Return) {
        // The edit is not ended here: onEndEdit is raised by OnDeselect.
        EventSystem::Current().SetSelected(nullptr);
    }
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (Text* t = textComponent.Get()) {
        t->richText = false;  // typed text is shown as typed, never read as tags
        // The bar marks the end of the text, where typing is added. It exists only in the label
        // and never enters text_.
        t->text = focused_ ? text_ + "|" : text_;
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty() && !focused_);
}

}  // namespace engine::ui
