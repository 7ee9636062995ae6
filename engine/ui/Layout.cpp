/*
 * Measures and positions the children of layout groups and fits objects to their content.
 * ApplyChildLayout hands a rectangle to a group's Arrange, which gathers the children, works out
 * sizes and offsets, and writes each result through Place. Preferred sizes are found recursively,
 * since a child may be a group itself. ApplySelfFit uses the same measurements to resize the
 * object that owns the content. Offsets inside a group count right and down from its top-left
 * corner.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Refills one list per group to reuse its memory, so the returned reference shows the latest call.
// Measuring nested groups is harmless because they fill their own lists.
const std::vector<GameObject*>& LayoutGroup::LayoutChildren() const {
    std::vector<GameObject*>& out = children_;
    out.clear();
    for (const auto& ch : gameObject().children()) {
        if (!ch->activeSelf() || ch->IsDestroying()) continue;
        if (auto* le = ch->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(ch.get());
    }
    return out;
}

// Overwrites the child's anchors, size and position. x and y locate its top-left corner, which is
// turned into a pivot position with y up: size 100 by 40 with a central pivot at (10, 20) gives
// (60, -40).
void LayoutGroup::Place(GameObject& child, float x, float y, Vec2 size) {
    RectTransform& t = child.transform;
    t.anchorMin = t.anchorMax = {0, 1};
    t.sizeDelta = size;
    t.anchoredPosition = {x + size.x * t.pivot.x, -y - size.y * (1 - t.pivot.y)};
}

// An enabled group decides first, then an enabled text, then the current size. A LayoutElement
// overrides each axis separately, with a negative value meaning not set.
Vec2 PreferredSizeOf(GameObject& go) {
    Vec2 size = go.transform.sizeDelta;
    if (auto* group = go.GetComponent<LayoutGroup>(); group && group->enabled()) size = group->PreferredSize();
    else if (auto* text = go.GetComponent<Text>(); text && text->enabled()) size = {text->preferredWidth(), text->preferredHeight()};
    if (auto* le = go.GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    }
    return size;
}

Vec2 HorizontalOrVerticalLayoutGroup::ChildSize(GameObject& child) const {
    Vec2 size = child.transform.sizeDelta;
    // The recursive measurement is skipped when neither axis is controlled.
    if (childControlWidth || childControlHeight) {
        const Vec2 pref = PreferredSizeOf(child);
        if (childControlWidth) size.x = pref.x;
        if (childControlHeight) size.y = pref.y;
    }
    return size;
}

// Sums sizes along the main axis and takes the largest across it: a row of 50 by 20 and 30 by 40
// with spacing 10 needs 90 by 40 plus padding.
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    const auto& children = LayoutChildren();
    float along = 0, across = 0;
    for (GameObject* ch : children) {
        const Vec2 s = ChildSize(*ch);
        along += horizontal_ ? s.x : s.y;
        across = std::max(across, horizontal_ ? s.y : s.x);
    }
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    if (children.size() > 1) along += spacing * (children.size() - 1);
    if (horizontal_) return {along + padding.left + padding.right, across + padding.top + padding.bottom};
    return {across + padding.left + padding.right, along + padding.top + padding.bottom};
}

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& rect) {
    const auto& children = LayoutChildren();
    if (children.empty()) return;
    std::vector<Vec2>& sizes = sizes_;
    sizes.clear();
    for (GameObject* ch : children) sizes.push_back(ChildSize(*ch));
    const float innerW = rect.width() - padding.left - padding.right;
    const float innerH = rect.height() - padding.top - padding.bottom;
    float along = spacing * (children.size() - 1);
    for (const Vec2& s : sizes) along += horizontal_ ? s.x : s.y;
    const float space = (horizontal_ ? innerW : innerH) - along;
    // Only spare room is shared out, equally; children that are too large overflow and are not
    // shrunk.
    if ((horizontal_ ? childForceExpandWidth : childForceExpandHeight) && space > 0) {
        for (Vec2& s : sizes) (horizontal_ ? s.x : s.y) += space / sizes.size();
        // Counting the shared room as used leaves nothing over, so the alignment below no longer
        // shifts the children.
        along += space;
    }
    // Across the main axis, expanding gives each child the full inner size.
    for (Vec2& s : sizes) {
        if (horizontal_ && childForceExpandHeight) s.y = innerH;
        if (!horizontal_ && childForceExpandWidth) s.x = innerW;
    }
    const int a = static_cast<int>(childAlignment);
    // The nine alignments are read as rows of three, and column and row become 0, 0.5 or 1: value
    // 5 gives 1 across and 0.5 down.
    const float colF = (a % 3) / 2.0f, rowF = (a / 3) / 2.0f;
    float cursor = horizontal_ ? padding.left + (innerW - along) * colF : padding.top + (innerH - along) * rowF;
    for (size_t i = 0; i < children.size(); ++i) {
        const Vec2 s = sizes[i];
        if (horizontal_) {
            Place(*children[i], cursor, padding.top + (innerH - s.y) * rowF, s);
            cursor += s.x + spacing;
        } else {
            Place(*children[i], padding.left + (innerW - s.x) * colF, cursor, s);
            cursor += s.y + spacing;
        }
    }
}

int GridLayoutGroup::Columns(float width) const {
    const int n = static_cast<int>(LayoutChildren().size());
    if (constraint == GridConstraint::FixedColumnCount) return std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedRowCount) {
        const int rows = std::max(1, constraintCount);
        // Rounds up so that the children fit in the given rows: 7 children in 2 rows need 4
        // columns.
        return std::max(1, (n + rows - 1) / rows);
    }
    const float inner = width - padding.left - padding.right;
    // The last column has no spacing after it, so one spacing is added before dividing: width 320
    // with cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra absorbs rounding
    // error, and at least one column results.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

Vec2 GridLayoutGroup::PreferredSize() const {
    const int n = static_cast<int>(LayoutChildren().size());
    // Works from the size set on the object, while Arrange uses the rectangle it is given. An
    // empty grid is measured as one cell.
    const int cols = Columns(gameObject().transform.sizeDelta.x);
    const int usedCols = std::min(cols, std::max(n, 1));
    const int rows = std::max(1, (n + cols - 1) / cols);
    return {padding.left + padding.right + usedCols * cellSize.x + (usedCols - 1) * spacing.x,
            padding.top + padding.bottom + rows * cellSize.y + (rows - 1) * spacing.y};
}

void GridLayoutGroup::Arrange(const Rect& rect) {
    const auto& children = LayoutChildren();
    if (children.empty()) return;
    const int n = static_cast<int>(children.size());
    const int cols = Columns(rect.width());  // fills the same list again, with the same children
    // A single short row is aligned by the columns it fills, not by those that would fit.
    const int usedCols = std::min(cols, n);
    const int rows = (n + cols - 1) / cols;
    const float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    const float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    const int a = static_cast<int>(childAlignment);
    const float x0 = padding.left + (rect.width() - padding.left - padding.right - blockW) * ((a % 3) / 2.0f);
    const float y0 = padding.top + (rect.height() - padding.top - padding.bottom - blockH) * ((a / 3) / 2.0f);
    for (int i = 0; i < n; ++i) {
        // Fills row by row: with 3 columns, child 4 lands in column 1 of row 1.
        const int c = i % cols, r = i / cols;
        Place(*children[static_cast<size_t>(i)], x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y), cellSize);
    }
}

void ApplySelfFit(GameObject& go) {
    auto* fit = go.GetComponent<ContentSizeFitter>();
    if (!fit || !fit->enabled()) return;
    if (fit->horizontalFit == FitMode::Unconstrained && fit->verticalFit == FitMode::Unconstrained) return;
    // Objects with neither an enabled group nor an enabled text keep their size.
    Vec2 pref = go.transform.sizeDelta;
    if (auto* group = go.GetComponent<LayoutGroup>(); group && group->enabled()) pref = group->PreferredSize();
    else if (auto* text = go.GetComponent<Text>(); text && text->enabled()) {
        if (fit->horizontalFit == FitMode::PreferredSize) pref.x = text->preferredWidth();
        if (fit->verticalFit == FitMode::PreferredSize) {
            // The width must be stored before the height is asked for, because wrapped text
            // measures its height at the rectangle's current width.
            if (fit->horizontalFit == FitMode::PreferredSize) go.transform.sizeDelta.x = pref.x;
            pref.y = text->preferredHeight();
        }
    }
    if (fit->horizontalFit == FitMode::PreferredSize) go.transform.sizeDelta.x = pref.x;
    if (fit->verticalFit == FitMode::PreferredSize) go.transform.sizeDelta.y = pref.y;
}

void ContentSizeFitter::LateUpdate() { ApplySelfFit(gameObject()); }

void ApplyChildLayout(GameObject& go, const Rect& rect) {
    LayoutGroup* first = go.GetComponent<LayoutGroup>();
    if (!first) return;
    // With a single group the component scan and its casts are avoided.
    if (!go.HasSeveral<LayoutGroup>()) {
        if (first->IsActiveAndEnabled()) first->Arrange(rect);
        return;
    }
    // The first active group in component order arranges the children; a second would overwrite
    // its placements.
    for (const auto& c : go.components())
        if (auto* group = dynamic_cast<LayoutGroup*>(c.get()); group && group->IsActiveAndEnabled()) {
            group->Arrange(rect);
            return;
        }
}

}  // namespace engine::ui
