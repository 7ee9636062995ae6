#pragma once
// A scroll list for long lists (leaderboards): it shows `totalCount` entries through a few pooled
// cell views that are re-bound as they scroll past. The position is counted in cells (entry index
// at the view's leading edge, fractional while moving); it snaps to whole entries, reports
// position and selection changes, and can be animated to an entry.
#include "engine/ui/Events.h"
#include "engine/ui/UiEvent.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace engine::ui {

// Implemented by a component on each cell view.
struct IRecyclingCell {
    virtual ~IRecyclingCell() = default;
    virtual void UpdateContent(int index) = 0;
    // The cell's place in the view, in cells from the leading edge (0 = first slot, may be fractional).
    virtual void UpdatePosition(float position) = 0;
};

class RecyclingList : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                      public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    std::function<GameObject*(GameObject& parent)> makeCell;  // one new cell view under `parent`
    std::string cellTemplate;  // or: the template each cell is built from
    float cellSize = 100;  // along the scrolling axis, in units
    bool vertical = true;
    bool snap = true;
    float snapSpeed = 10;            // fraction of the remaining distance per second
    float decelerationRate = 0.135f;  // velocity kept after one second of coasting
    UiEvent<float> onPositionChanged;
    UiEvent<int> onSelectionChanged;

    // The entries there are.
    void SetTotalCount(int count);
    int totalCount() const { return count_; }
    // How many positions the list scrolls through (the entries by default); fewer keeps the last
    // view full, as a list of 5 visible rows over 10 entries scrolls through 6 positions.
    void SetScrollCount(int count);
    float position() const { return position_; }
    // Jumps to a position (clamped to the entries), as a drag or script would.
    void SetPosition(float p);
    // Scrolls to an entry over `seconds` with an ease-out cubic curve; 0 jumps.
    void ScrollTo(int index, double seconds);
    int selected() const { return selected_; }
    // How many cells the view's length holds.
    float ViewCells() const;
    // Binds every visible cell again (after the entries changed).
    void Refresh();
    const std::vector<Handle<GameObject>>& cells() const { return cells_; }

    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    float MaxPosition() const {
        const int n = scrollCount_ >= 0 ? std::min(scrollCount_, count_) : count_;
        return n > 0 ? static_cast<float>(n - 1) : 0.0f;
    }
    float AlongAxis(Vec2 world) const;
    void Move(float p);
    void Layout(bool rebindAll);
    void UpdateSelection();

    int count_ = 0;
    int scrollCount_ = -1;
    float position_ = 0;
    float velocity_ = 0;
    bool dragging_ = false;
    float dragStartPointer_ = 0, dragStartPosition_ = 0, lastPosition_ = 0;
    bool animating_ = false;
    double animElapsed_ = 0, animDuration_ = 0;
    float animFrom_ = 0, animTo_ = 0;
    int selected_ = -1;
    std::vector<Handle<GameObject>> cells_;
    std::vector<int> boundIndex_;
};

}  // namespace engine::ui
