#pragma once
// Rows, columns and grids that place their children, and fitting an object to its content.
// Layouts are applied during each interface pass (before drawing and before hit-testing).
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Per-child settings: leave it out of layouts, or give it a preferred size.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;   // -1: none
    float preferredHeight = -1;
};

class LayoutGroup : public Component {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void Arrange(const Rect& rect) = 0;
    virtual Vec2 PreferredSize() const = 0;
    // Children settle every frame, drawn or not (headless runs read positions too).
    void LateUpdate() override { Arrange(LocalRect(gameObject())); }

protected:
    // The children that take part, in a list the group keeps (no allocation per call); valid
    // until the group's next call.
    const std::vector<GameObject*>& LayoutChildren() const;
    // Puts a child's rectangle of size `size` with its top-left corner at (x, -y) from the group's top-left.
    static void Place(GameObject& child, float x, float y, Vec2 size);

private:
    mutable std::vector<GameObject*> children_;
};

// Children in a row (horizontal) or a column (vertical), each keeping its size unless the group
// controls it.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;   // set each child's width to its preferred width
    bool childControlHeight = false;
    bool childForceExpandWidth = false;   // stretch children across the free space
    bool childForceExpandHeight = false;

    void Arrange(const Rect& rect) override;
    Vec2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool horizontal) : horizontal_(horizontal) {}

private:
    Vec2 ChildSize(GameObject& child) const;
    bool horizontal_;
    std::vector<Vec2> sizes_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Cells of one size, filled left to right, then top to bottom.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void Arrange(const Rect& rect) override;
    Vec2 PreferredSize() const override;
    int Columns(float width) const;
};

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its object to its layout group's or text's preferred size.
class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void LateUpdate() override;
};

// Called by the interface pass: fits the object itself, then places its children.
void ApplySelfFit(GameObject& go);
void ApplyChildLayout(GameObject& go, const Rect& rect);
// Preferred size of any object (layout element, layout group, text, else its own size).
Vec2 PreferredSizeOf(GameObject& go);

}  // namespace engine::ui
