/*
 * Drives the interface widgets as a player would: small trees are built under the fixture's
 * canvas, pointer, text and key events go through the shared event system, and values, callbacks
 * and rectangles are checked. Points are given from the canvas centre with y up and turned into
 * screen points by the fixture. Where a layout has to place children, a frame is stepped before
 * the result is used. The scroll tests share a row of items wider than its view.
 */
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "ui_test_fixture.h"

#include <fmt/format.h>

using namespace engine;
using namespace engine::ui;

namespace {
void Tap(Vec2 p) {
    EventSystem::Current().PointerDown(p);
    EventSystem::Current().PointerUp(p);
}
}  // namespace

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
    auto* groupGo = GameObject::Create("Group", canvas);
    auto* group = groupGo->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        auto* go = Box(fmt::format("T{}", i), groupGo, -300.0f + 300 * i, 0);
        auto* check = Box("Check", go, 0, 0, 50, 50);
        // The mark lies over the middle of its toggle, exactly where the test taps, so it must not
        // take the hit from the box below.
        check->GetComponent<Image>()->raycastTarget = false;
        auto* t = go->AddComponent<Toggle>();
        t->group = Handle<ToggleGroup>(group);
        t->graphic = Handle<Graphic>(check->GetComponent<Image>());
        // The index is captured by value because i changes on each pass; the list is shared by
        // reference.
        t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(fmt::format("{}{}", i, on ? "+" : "-")); });
        toggles.push_back(t);
    }
    // Switched on silently, so the list of changes holds only what the taps cause.
    toggles[0]->SetIsOnWithoutNotify(true);
    Step();
    Tap(At(300, 0));
    // The toggle losing its place reports first, then the tapped one, so a listener never hears of
    // two being on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[0]->graphic->enabled());
    Tap(At(300, 0));  // the group allows no switching off
    EXPECT_TRUE(toggles[2]->isOn());
}

TEST_F(UiTest, SliderFollowsThePointerAndClampsWholeNumbers) {
    auto* go = Box("Slider", canvas, 0, 0, 400, 50);
    auto* fill = GameObject::Create("Fill", go);
    auto* slider = go->AddComponent<Slider>();
    slider->fillRect = Handle<GameObject>(fill);
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    float seen = -1;
    slider->onValueChanged.AddListener([&](float v) { seen = v; });
    Tap(At(100, 0));  // three quarters along
    EXPECT_FLOAT_EQ(slider->value(), 8);  // 7.5 rounds to 8
    EXPECT_FLOAT_EQ(seen, 8);
    // The fill follows the rounded value, 8 / 10, and not the pointer's 0.75.
    EXPECT_FLOAT_EQ(fill->transform.anchorMax.x, 0.8f);
    slider->SetValue(42);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

// Six items of 300 make a row of 1800 in a view of 600, which leaves 1200 to scroll: the content's
// x runs from 0 at the start to -1200 at the end.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = Box("View", canvas, 0, 0, 600, 400);
        view->AddComponent<RectMask2D>();
        content = GameObject::Create("Content", view);
        // Anchor and pivot both sit at the top left, so x = 0 puts the row's start on the view's
        // left edge and negative x scrolls forward.
        content->transform.anchorMin = content->transform.anchorMax = {0, 1};
        content->transform.pivot = {0, 1};
        content->transform.sizeDelta = {1800, 400};
        content->transform.anchoredPosition = {0, 0};
        auto* row = content->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 0;
        for (int i = 0; i < 6; ++i) Box(fmt::format("Item{}", i), content, 0, 0, 300, 400);
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = Handle<GameObject>(content);
        scroll->vertical = false;
        // Lets the layout group place the items before a test drags or snaps to them.
        Step();
    }
    GameObject* view = nullptr;
    GameObject* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, DragMovesContentAndNormalizedPositionReadsBack) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    auto& es = EventSystem::Current();
    es.PointerDown(At(200, 0));
    // This move passes the threshold and begins the drag at 100. The next goes from 100 to -100,
    // so the content shifts by 200, not by the 300 since the press.
    es.PointerMove(At(100, 0));
    es.PointerMove(At(-100, 0));
    // The drag counts from where it began (past the threshold), so the content never jumps.
    EXPECT_FLOAT_EQ(content->transform.anchoredPosition.x, -200);
    es.PointerUp(At(-100, 0));
    // Ends the movement left over from the drag, so the position can be read and set without
    // drifting.
    scroll->StopMovement();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 200.0f / 1200, 1e-4);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->transform.anchoredPosition.x, -1200);
}

TEST_F(ScrollTest, ElasticEdgeGivesLessThanTheDragAndSpringsBack) {
    auto& es = EventSystem::Current();
    es.PointerDown(At(-200, 0));
    es.PointerMove(At(0, 0));
    es.PointerMove(At(200, 0));  // pulls the start of the list 400 past the left edge
    const float pulled = content->transform.anchoredPosition.x;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 400);
    es.PointerUp(At(200, 0));
    // 120 frames of 1/60 s give the spring two seconds to settle.
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_NEAR(content->transform.anchoredPosition.x, 0, 0.5);
}

TEST_F(ScrollTest, SnapCentresTheNearestChildAfterADrag) {
    scroll->snapToChildren = true;
    // Without inertia the release point alone decides which child is nearest.
    scroll->inertia = false;
    auto& es = EventSystem::Current();
    int begins = 0, ends = 0;
    scroll->onBeginDrag.AddListener([&] { ++begins; });
    scroll->onEndDrag.AddListener([&] { ++ends; });
    es.PointerDown(At(200, 0));
    es.PointerMove(At(100, 0));
    es.PointerMove(At(-240, 0));  // content at -340: item 2 (centre 750) is nearest the view centre (300)
    es.PointerUp(At(-240, 0));
    for (int i = 0; i < 120; ++i) Step();
    // Item 2 has its centre at 2 * 300 + 150 = 750, and 300 - 750 = -450 brings it to the view's
    // centre. At -340 it was 110 away, while item 1 (centre 450) was 190 away.
    EXPECT_NEAR(content->transform.anchoredPosition.x, -450, 0.5);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(UiTest, InputFieldTakesTextWhileFocusedAndEndsOnReturn) {
    auto* go = Box("Field", canvas, 0, 0, 400, 80);
    auto* label = GameObject::Create("Text", go)->AddComponent<Text>();
    auto* field = go->AddComponent<InputField>();
    field->textComponent = Handle<Text>(label);
    field->characterLimit = 5;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    // The field has no focus yet, so this text must not reach it.
    EventSystem::Current().TextInput("ignored");
    EXPECT_EQ(field->text(), "");
    Tap(At(0, 0));
    EXPECT_TRUE(field->isFocused());
    EventSystem::Current().TextInput("h\xC3\xA9llo world");
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");  // five characters, not five bytes
    // Removes the whole last character and leaves four, so there is room for one more.
    EventSystem::Current().KeyDown(Key::Backspace);
    EXPECT_EQ(field->text(), "h\xC3\xA9ll");
    // Only the "<" fits within the limit of five. Rich text is off on the label, so typed tags
    // show as plain characters instead of colouring the field.
    EventSystem::Current().TextInput("<color=#FF0000>");
    Step();
    EXPECT_FALSE(label->richText);
    EventSystem::Current().KeyDown(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "h\xC3\xA9ll<");
}

TEST_F(UiTest, LayoutGroupsPlaceActiveChildren) {
    auto* rowGo = Box("Row", canvas, 0, 0, 1000, 200);
    auto* row = rowGo->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    row->padding.left = 20;
    row->childAlignment = TextAnchor::MiddleLeft;
    auto* a = Box("A", rowGo, 0, 0, 100, 100);
    auto* hidden = Box("Hidden", rowGo, 0, 0, 100, 100);
    auto* b = Box("B", rowGo, 0, 0, 50, 50);
    hidden->SetActive(false);
    Step();
    // The row spans x -500..500; children from its left edge plus padding.
    EXPECT_FLOAT_EQ(WorldRect(*a).xMin - 540, -480);
    // The hidden child takes up no slot and no spacing: B follows A directly, 100 wide plus a gap
    // of 10.
    EXPECT_FLOAT_EQ(WorldRect(*b).xMin - 540, -480 + 110);
    EXPECT_FLOAT_EQ(WorldRect(*b).center().y, 960);  // centred vertically

    auto* gridGo = Box("Grid", canvas, 0, 0, 330, 500);
    auto* grid = gridGo->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {10, 10};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Box(fmt::format("C{}", i), gridGo, 0, 0));
    Step();
    // Three cells and two gaps need 320 of the 330; a fourth column would need 430.
    EXPECT_EQ(grid->Columns(330), 3);
    // Cell 4 is in the second row and second column, one cell plus one gap (110) right of and
    // below cell 0.
    EXPECT_FLOAT_EQ(WorldRect(*cells[4]).xMin - WorldRect(*cells[0]).xMin, 110);
    EXPECT_FLOAT_EQ(WorldRect(*cells[0]).yMax - WorldRect(*cells[4]).yMax, 110);
    auto* fit = gridGo->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    Step();
    // Five cells in three columns make two rows: 2 * 100 + 10 = 210, which replaces the height of
    // 500.
    EXPECT_FLOAT_EQ(gridGo->transform.sizeDelta.y, 210);
}

TEST_F(UiTest, RichTextReadsColourTagsAndKeepsOtherText) {
    const auto chars = ParseRichText("a<color=#BC9072>bc</color>d<b>", true);
    ASSERT_EQ(chars.size(), 7u);  // "a", "b", "c", "d" and the unknown tag's three characters
    EXPECT_FALSE(chars[0].tinted);
    EXPECT_TRUE(chars[1].tinted);
    EXPECT_NEAR(chars[1].color.r, 0xBC / 255.0f, 1e-6);
    EXPECT_FALSE(chars[3].tinted);
    EXPECT_EQ(ParseRichText("<color=#zz>x", true).size(), 12u);  // a bad colour is shown as text
    // With parsing off the tag stays as text: 15 characters plus the "x".
    EXPECT_EQ(ParseRichText("<color=#FF0000>x", false).size(), 16u);

    auto* t = GameObject::Create("T", canvas)->AddComponent<Text>();
    t->text = "<color=#FF0000>red</color> and more";
    EXPECT_EQ(t->characterCount(), 12);
    EXPECT_EQ(t->PlainText(), "red and more");
    // Indexes count the characters left after the tags are removed, so 4 is the "a" of "and" and
    // 11 is the last letter.
    t->SetCharacterAlpha(4, 0.25f);
    EXPECT_FLOAT_EQ(t->CharacterAlpha(4), 0.25f);
    EXPECT_FLOAT_EQ(t->CharacterAlpha(11), 1);
    t->gameObject().transform.sizeDelta = {200, 100};
    EXPECT_EQ(t->LayoutLines(1, 200).size(), 2u);  // wraps at the space
    // A width of 0 turns wrapping off.
    EXPECT_EQ(t->LayoutLines(1, 0).size(), 1u);
}
