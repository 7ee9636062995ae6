/*
 * Checks a scrolling list that shows many entries with a small pool of reused cells. The fixture
 * builds a view 500 high with rows of 100 and a factory that counts the cells it makes. Tests then
 * set the entry count and move the list by position, animation or drag. Row records what the list
 * tells it, so the tests can compare bound indices, numbers of binds and slots with the list's
 * position.
 */
#include "engine/ui/RecyclingList.h"
#include "ui_test_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class Row : public Component, public IRecyclingCell {
public:
    int index = -1;
    int binds = 0;
    // Distance from the top of the view in rows, not pixels; it is negative for a row partly
    // scrolled out.
    float slot = -1;
    void UpdateContent(int i) override {
        index = i;
        ++binds;
    }
    void UpdatePosition(float p) override { slot = p; }
};

class RecyclingListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = Box("Board", canvas, 0, 0, 600, 500);
        view->AddComponent<RectMask2D>();
        list = view->AddComponent<RecyclingList>();
        // The factory and the cell size are set before any SetTotalCount call, because that call
        // is what makes the cells.
        list->makeCell = [this](GameObject& parent) {
            auto* go = GameObject::Create("Row", &parent);
            go->AddComponent<Row>();
            ++made;
            return go;
        };
        list->cellSize = 100;
    }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (const auto& h : list->cells())
            if (h->activeSelf()) out.push_back(h->GetComponent<Row>()->index);
        // Cells are reused as the list scrolls, so their order in the pool need not follow the row
        // order.
        std::sort(out.begin(), out.end());
        return out;
    }
    GameObject* view = nullptr;
    RecyclingList* list = nullptr;
    int made = 0;
};

}  // namespace

TEST_F(RecyclingListTest, AFewCellsShowALongListAndRebindOnlyWhatScrollsIn) {
    list->SetTotalCount(1000);
    EXPECT_EQ(made, 6);  // five fit, one more for the partly shown row
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    int binds = 0;
    for (const auto& h : list->cells()) binds += h->GetComponent<Row>()->binds;
    // Half a row is cut off at each end: row 2 sits at slot -0.5 and row 7 at 4.5. Rows 2 to 5
    // keep their cells and are not bound again.
    list->SetPosition(2.5f);
    int after = 0;
    for (const auto& h : list->cells()) after += h->GetComponent<Row>()->binds;
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(after - binds, 2) << "only rows 6 and 7 came into view";
    for (const auto& h : list->cells()) {
        const Row* r = h->GetComponent<Row>();
        EXPECT_FLOAT_EQ(r->slot, r->index - 2.5f);
    }
    EXPECT_EQ(made, 6);

    list->SetTotalCount(3);  // fewer entries than rows: the rest hide
    // The old position of 2.5 is past the last of three entries, so it is pulled back to index 2.
    EXPECT_FLOAT_EQ(list->position(), 2);
    list->SetPosition(0);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));

    list->SetTotalCount(10);
    // Six positions, 0 to 5, are allowed: at 5 the view holds entries 5 to 9. The request for 100
    // is clamped to that.
    list->SetScrollCount(6);  // five rows fit: the last position still shows a full view
    list->SetPosition(100);
    EXPECT_FLOAT_EQ(list->position(), 5);
    EXPECT_EQ(Shown(), (std::vector<int>{5, 6, 7, 8, 9}));
}

TEST_F(RecyclingListTest, ScrollToAnimatesWithEaseOutAndSelects) {
    list->SetTotalCount(100);
    std::vector<int> selections;
    list->onSelectionChanged.AddListener([&](int s) { selections.push_back(s); });
    list->ScrollTo(50, 1.0);
    engine_->StepFor(0.5, 0.01);
    EXPECT_GT(list->position(), 40);  // ease-out: most of the way at half time
    EXPECT_LT(list->position(), 50);
    // Together with the first half this makes 1.1 s, safely past the 1 s animation.
    engine_->StepFor(0.6, 0.01);
    EXPECT_FLOAT_EQ(list->position(), 50);
    EXPECT_EQ(list->selected(), 50);
    EXPECT_EQ(selections.back(), 50);
    list->ScrollTo(500, 0);  // clamped, at once
    EXPECT_FLOAT_EQ(list->position(), 99);
}

TEST_F(RecyclingListTest, DragMovesByCellsAndSnapsToAWholeEntry) {
    list->SetTotalCount(100);
    list->decelerationRate = 0;  // no coasting: the snap alone
    auto& es = EventSystem::Current();
    es.PointerDown(At(0, 0));
    // This move starts the drag, and distance is measured from here. Measured from the press, the
    // next move would give 2.5 rows.
    es.PointerMove(At(0, 20));
    es.PointerMove(At(0, 250));  // 230 up past the threshold point: 2.3 rows
    EXPECT_NEAR(list->position(), 2.3f, 1e-4);
    es.PointerUp(At(0, 250));
    engine_->StepFor(2, 1.0 / 60);
    // The release at 2.3 settles on the nearest whole entry, which also becomes the selection.
    EXPECT_FLOAT_EQ(list->position(), 2);
    EXPECT_EQ(list->selected(), 2);
}
