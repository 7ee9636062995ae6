#pragma once
// Buttons, toggles, sliders, scroll views and input fields.
#include "engine/ui/Events.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// Something the player presses: an interactable flag and a colour tint on its target graphic.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;  // the graphic on the same object when unset
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    void Awake() override;
    void LateUpdate() override;  // keeps the tint in step with the state
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    void ApplyTint();
    bool pressed_ = false;
    bool inside_ = false;

private:
    mutable std::vector<CanvasGroup*> groups_;  // enabled groups from this object up
    mutable unsigned long long groupsVersion_ = 0;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // What a click does, for scripts and tests that press a button by name.
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Handle<Graphic> graphic;  // shown while on
    Handle<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void Start() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
};

// At most one toggle of the group is on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t);
    bool AnyOn() const;

private:
    std::vector<Handle<Toggle>> toggles_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Handle<GameObject> fillRect;
    Handle<GameObject> handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void Start() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.Use(); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(Vec2 world);
    float value_ = 0;
};

enum class MovementType { Unrestricted, Elastic, Clamped };

// A clipped view over a larger content rectangle, dragged or wheeled, with inertia, elastic edges
// and optional snapping to the child nearest the view's centre.
class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    Handle<GameObject> content;
    Handle<GameObject> viewport;  // this object when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 30;
    bool snapToChildren = false;
    float snapSpeed = 10;  // fraction of the remaining distance per second
    UiEvent<Vec2> onValueChanged;
    UiEvent<> onBeginDrag;
    UiEvent<> onEndDrag;

    Vec2 velocity;
    bool dragging() const { return dragging_; }

    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() { velocity = {}; snapping_ = false; }
    // Scrolls so that a child of the content is centred (as far as the bounds allow).
    void SnapTo(GameObject& child);

    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    struct Bounds {
        Rect view, content;  // in the viewport's local space
    };
    bool GetBounds(Bounds& b) const;
    Vec2 OutOfBounds(const Bounds& b, Vec2 delta = {}) const;
    void SetContentPosition(Vec2 anchored);
    Vec2 PointerLocal(Vec2 world) const;
    GameObject* View() const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float v);

    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_, prevPosition_;
    bool snapping_ = false;
    Vec2 snapTarget_;
};

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    int characterLimit = 0;  // 0: none
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    bool isFocused() const { return focused_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(Key key) override;
    void LateUpdate() override;

private:
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine::ui
