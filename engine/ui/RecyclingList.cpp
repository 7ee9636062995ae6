/*
 * Scrolls a long list by changing one fractional position, from which Layout works out the entry
 * and place of each pooled cell. SetPosition, drags, the wheel, animation and coasting change it
 * through Move, which clamps it, lays the cells out and reports it. LateUpdate drives motion over
 * time: a drag goes before an animation, and an animation before coasting and snapping. Selection
 * is the nearest entry and is updated apart from Move, so dragging alone does not change it until
 * the release.
 */
#include "engine/ui/RecyclingList.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void RecyclingList::SetTotalCount(int count) {
    count_ = std::max(0, count);
    position_ = std::clamp(position_, 0.0f, MaxPosition());
    Layout(true);
    UpdateSelection();
}

// A negative count means all entries. SetPosition pulls the position into the new range: 10
// entries with a count of 6 end at position 5.
void RecyclingList::SetScrollCount(int count) {
    scrollCount_ = count;
    SetPosition(position_);
    Layout(false);
}

void RecyclingList::SetPosition(float p) {
    animating_ = false;
    velocity_ = 0;
    Move(p);
    UpdateSelection();
}

void RecyclingList::Move(float p) {
    p = std::clamp(p, 0.0f, MaxPosition());
    if (p == position_) return;
    position_ = p;
    Layout(false);
    onPositionChanged.Invoke(position_);
}

void RecyclingList::UpdateSelection() {
    // Halves round up here, so position 2.5 selects entry 3; an empty list selects -1.
    const int s = count_ > 0 ? static_cast<int>(std::lround(position_)) : -1;
    if (s == selected_) return;
    selected_ = s;
    onSelectionChanged.Invoke(s);
}

void RecyclingList::ScrollTo(int index, double seconds) {
    if (count_ == 0) return;
    const float target = std::clamp(static_cast<float>(index), 0.0f, MaxPosition());
    velocity_ = 0;
    if (seconds <= 0) {
        SetPosition(target);
        return;
    }
    animating_ = true;
    animElapsed_ = 0;
    animDuration_ = seconds;
    animFrom_ = position_;
    animTo_ = target;
}

void RecyclingList::Refresh() { Layout(true); }

float RecyclingList::ViewCells() const {
    if (cellSize <= 0) return 0;
    const Rect view = LocalRect(gameObject());
    return (vertical ? view.height() : view.width()) / cellSize;
}

void RecyclingList::Layout(bool rebindAll) {
    if (!makeCell && !cellTemplate.empty())
        makeCell = [name = cellTemplate](GameObject& parent) { return Templates::Instantiate(name, &parent); };
    if (!makeCell || cellSize <= 0) return;
    const Rect view = LocalRect(gameObject());
    const float length = vertical ? view.height() : view.width();
    // The extra cell covers the entry partly in view at the far end while scrolling: a 450-unit
    // view with 100-unit cells gets 5 + 1 = 6.
    const size_t slots = static_cast<size_t>(std::max(1.0f, std::ceil(length / cellSize))) + 1;
    std::erase_if(cells_, [](const Handle<GameObject>& h) { return !h; });
    while (cells_.size() < slots) {
        GameObject* cell = makeCell(gameObject());
        if (!cell) return;
        cells_.push_back(Handle<GameObject>(cell));
    }
    // New slots start at -1, which matches no entry, so their cells are bound when first shown.
    boundIndex_.resize(cells_.size(), -1);
    const int first = static_cast<int>(std::floor(position_));
    // Each entry keeps the cell of its index modulo the pool size, so a scroll re-binds only the
    // cells that come into view.
    for (size_t k = 0; k < cells_.size(); ++k) {
        GameObject* cell = cells_[k].Get();
        const int n = static_cast<int>(cells_.size());
        // Adding n before the second remainder keeps the offset from going negative. With 6 cells
        // and first = 7, cell 0 gives -7 % 6 = -1, then 5, so it shows entry 12.
        const int offset = ((static_cast<int>(k) - first) % n + n) % n;
        const int index = first + offset;
        const bool visible = index >= 0 && index < count_;
        cell->SetActive(visible);
        if (!visible) {
            boundIndex_[k] = -1;
            continue;
        }
        const float slot = static_cast<float>(index) - position_;
        RectTransform& t = cell->transform;
        if (vertical) {
            t.anchorMin = {0, 1};
            t.anchorMax = {1, 1};
            t.pivot = {0.5f, 1};
            t.sizeDelta = {0, cellSize};
            // Offsets count upwards from the view's top edge, so later entries need a negative y.
            t.anchoredPosition = {0, -slot * cellSize};
        } else {
            t.anchorMin = {0, 0};
            t.anchorMax = {0, 1};
            t.pivot = {0, 0.5f};
            t.sizeDelta = {cellSize, 0};
            t.anchoredPosition = {slot * cellSize, 0};
        }
        const bool rebind = rebindAll || boundIndex_[k] != index;
        boundIndex_[k] = index;
        Execute<IRecyclingCell>(cell, [&](IRecyclingCell& c) {
            if (rebind) c.UpdateContent(index);
            c.UpdatePosition(slot);
        });
    }
}

float RecyclingList::AlongAxis(Vec2 world) const {
    const auto inv = WorldMatrix(gameObject()).Inverse();
    const Vec2 local = inv ? inv->Apply(world) : world;
    // Moving the finger towards the list's start (up, or left) brings later entries in.
    return vertical ? local.y : -local.x;
}

void RecyclingList::OnInitializePotentialDrag(PointerEventData&) {
    animating_ = false;
    velocity_ = 0;
}

void RecyclingList::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled()) return;
    dragging_ = true;
    animating_ = false;
    dragStartPointer_ = AlongAxis(e.position);
    dragStartPosition_ = lastPosition_ = position_;
}

void RecyclingList::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    // Measured from the start of the drag, so a finger that overshoots the end must come back as
    // far before the list moves. With 100-unit cells, 250 units from position 1 gives 3.5.
    Move(dragStartPosition_ + (AlongAxis(e.position) - dragStartPointer_) / cellSize);
}

// velocity_ keeps the last estimate from LateUpdate, so the list coasts on after the release.
void RecyclingList::OnEndDrag(PointerEventData&) { dragging_ = false; }

void RecyclingList::OnScroll(PointerEventData& e) {
    animating_ = false;
    Move(position_ - e.scrollDelta);
    UpdateSelection();
}

void RecyclingList::LateUpdate() {
    const double dt = Engine::Get().unscaledDeltaTime();
    if (cells_.empty()) Layout(true);
    if (dt <= 0) return;
    if (dragging_) {
        // Blends towards the newest speed, in cells per second, to even out jumpy pointer input: a
        // 0.02 s frame weighs 0.2.
        velocity_ = Lerp(velocity_, static_cast<float>((position_ - lastPosition_) / dt), std::min(1.0f, static_cast<float>(dt) * 10));
        lastPosition_ = position_;
        return;
    }
    if (animating_) {
        animElapsed_ += dt;
        const float t = static_cast<float>(std::min(1.0, animElapsed_ / animDuration_));
        Move(Lerp(animFrom_, animTo_, EaseValue(Ease::OutCubic, t)));
        if (t >= 1) animating_ = false;
        UpdateSelection();
        return;
    }
    if (std::fabs(velocity_) > 0.5f) {
        // The power of dt makes the slowdown independent of frame rate: two 0.5 s frames slow it
        // as much as one of 1 s.
        velocity_ *= std::pow(decelerationRate, static_cast<float>(dt));
        Move(position_ + velocity_ * static_cast<float>(dt));
        if (position_ <= 0 || position_ >= MaxPosition()) velocity_ = 0;
    } else if (snap) {
        velocity_ = 0;
        const float target = std::round(position_);
        const float step = (target - position_) * std::min(1.0f, snapSpeed * static_cast<float>(dt));
        // Each step covers only part of the distance left, so the last 0.002 is closed at once to
        // land on a whole entry.
        Move(std::fabs(target - position_) < 0.002f ? target : position_ + step);
    }
    UpdateSelection();
}

}  // namespace engine::ui
