// Item widgets and the list, button, figure and animator components.
#include "DataFixture.h"

#include "board/ItemIcons.h"
#include "engine/Animator.h"
#include "engine/Sprites.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Settings.h"
#include "engine/SkeletalFigure.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "foundation/ui/CommonComponents.h"
#include "foundation/ui/ItemWidgets.h"

#include <gtest/gtest.h>

using engine::GameObject;

namespace {

// "E0", "E1", ...: appended rather than "E" + std::to_string(i), on which g++ 12 gives a false
// -Wrestrict warning in Release builds.
std::string Numbered(const char* prefix, int i) {
    std::string name = prefix;
    name += std::to_string(i);
    return name;
}

// Stocks one shop slot through the two settings keys that describe it, the item id and the count
// left. Shelf(2, "1001_1_3", 1) stores "1001_1_3" under active_freebies_2 and 1 under
// active_freebies_slot_2_remain. A second call for the same slot overwrites both, which is how a
// test sells a slot out.
void Shelf(int slot, const std::string& item, int left) {
    auto& s = engine::Settings::Instance();
    s.SetString("active_freebies_" + std::to_string(slot), item);
    s.SetInt("active_freebies_slot_" + std::to_string(slot) + "_remain", left);
}

// The base SetUp runs first, then the pictures are registered, because the cell tests expect a
// known icon name to become a sprite and an unknown one to become an empty name. The sprite cache
// is cleared so that each test looks its pictures up afresh.
struct WidgetTest : datatest::DataFixture {
    void SetUp() override {
        DataFixture::SetUp();
        game::ItemIcons::Register();  // the item pictures the game draws
        engine::Sprites::ClearCache();
    }
};

}  // namespace

// An id splits at the underscores: the first part must match and the last is compared as the
// level. "1001_1_3" on the shelf serves a request for "1001_1_4" since 3 <= 4, while "1001_1_5"
// does not. An id with no third part, or with one that is not a number, sells nothing.
TEST_F(WidgetTest, TheShelfSellsTheFamilyAtOrBelowTheLevelWhileSlotsRemain) {
    struct Case {
        std::string shelf;
        int left;
        std::string asked;
        bool expected;
    } cases[] = {
        {"1001_1_3", 1, "1001_1_4", true},
        {"1001_1_3", 0, "1001_1_4", false},
        {"1001_1_5", 1, "1001_1_4", false},
        {"1001_1_4", 1, "1001_1_4", true},
        {"1001_2_1", 3, "1001_1_4", true},  // the family is the first part alone
        {"1002_1_1", 3, "1001_1_4", false},
        {"", 3, "1001_1_4", false},
        {"1001", 3, "1001_1_4", false},
        {"1001_1_x", 3, "1001_1_4", false},
    };
    for (const auto& c : cases) {
        // Settings outlive a single case, so they are emptied first and slot 2 is the one stocked
        // slot.
        engine::Settings::Instance().DeleteAll();
        Shelf(2, c.shelf, c.left);
        EXPECT_EQ(DisplayItem::CanBuyInShop(c.asked), c.expected) << c.shelf << " left " << c.left << " for " << c.asked;
    }
    engine::Settings::Instance().DeleteAll();
    EXPECT_FALSE(ShelfSellsFamilyAtOrBelow("1001_1_4"));  // no slot stored at all
    Shelf(5, "1001_1_1", 1);
    EXPECT_TRUE(ShelfSellsFamilyAtOrBelow("1001_1_4"));  // slots 0..5 all count
}

// The cell is wired by hand, each field pointing at a child object. The amount text sits in a
// group of its own because the cell hides and shows that group, so the checks look at textParent
// and not at the text object.
TEST_F(WidgetTest, DisplayItemFillsIconTextNameAndMarks) {
    auto* root = GameObject::Create("Cell");
    auto* cell = root->AddComponent<DisplayItem>();
    cell->image = GameObject::Create("Icon", root)->AddComponent<engine::ui::Image>();
    cell->backGround = GameObject::Create("Bg", root)->AddComponent<engine::ui::Image>();
    cell->boxItemOff = "box_off";
    auto* textParent = GameObject::Create("TextGroup", root);
    cell->txtText = GameObject::Create("Amount", textParent)->AddComponent<engine::ui::Text>();
    cell->iconNameText = GameObject::Create("Name", root)->AddComponent<engine::ui::Text>();
    cell->SubObject = GameObject::Create("Tick", root);
    cell->canBuyInShopIcon = GameObject::Create("Shop", root);

    cell->SetUpData("icon_gold", "x12", false);
    EXPECT_EQ(cell->image->sprite, "icon_gold");
    EXPECT_EQ(cell->txtText->text, "x12");
    EXPECT_EQ(cell->iconNameText->text, "name_gold");  // the key is the fallback
    // The same call is repeated with a table that holds the key, so the name now comes from the
    // table. The table is emptied again afterwards to keep the later checks free of it.
    engine::Localization::SetLanguage("English", {{"name_gold", "Coins"}});
    cell->SetUpData("icon_gold", "x12", false);
    EXPECT_EQ(cell->iconNameText->text, "Coins");
    engine::Localization::SetLanguage("English", {});

    cell->SetUpData("icon_QuestionMask", "?", false);
    EXPECT_EQ(cell->backGround->sprite, "box_off");
    EXPECT_EQ(cell->image->sprite, "");  // no such picture: no sprite

    // With the third argument true the tick is shown and the whole amount group is hidden. The
    // SetUpDataTask call below passes false and must undo both, since a cell can be filled again
    // with other data.
    cell->SetUpData("icon_1_1_2", "3", true, false, false);
    EXPECT_TRUE(cell->SubObject->activeSelf());
    EXPECT_FALSE(textParent->activeSelf());

    // Slot 1 holds level 1 of the family that "1_1_2" belongs to, and 1 <= 2 with one left, so the
    // shop mark appears.
    Shelf(1, "1_1_1", 1);
    cell->SetUpDataTask("icon_1_1_2", "1/2", false, true, "1_1_2", false);
    EXPECT_EQ(cell->iid, "1_1_2");
    EXPECT_TRUE(cell->canBuyInShopIcon->activeSelf());
    EXPECT_FALSE(cell->SubObject->activeSelf());
    EXPECT_TRUE(textParent->activeSelf());
    Shelf(1, "1_1_1", 0);
    // The check takes no argument: it works from the iid kept by SetUpDataTask and reads the
    // settings again, so a slot that has sold out removes the mark without refilling the cell.
    cell->CheckCanBuyInShop();
    EXPECT_FALSE(cell->canBuyInShopIcon->activeSelf());
}

TEST_F(WidgetTest, LevelProgressTextAndBar) {
    PlayerLevelData five;
    five.Level = data().Level;
    five.TaskRequire = std::vector<std::string>{"a", "b", "c", "d", "e"};
    PlayerLevelData next;
    next.Level = data().Level + 1;
    next.TaskRequire = std::vector<std::string>{"f", "g", "h"};
    dc->PlayerLevelDatas = std::vector<PlayerLevelData>{five, next};
    // Two of the five required tasks are done, which gives "2/5" and a bar of 400 * 2 / 5 = 160.
    data().DoneTasks = {"a", "c"};

    auto* root = GameObject::Create("Exp");
    // The object stays inactive until the text, bar and length are set. Switching it on then fills
    // the widget by itself, as the first checks come with no Refresh call before them.
    root->SetActive(false);
    auto* exp = root->AddComponent<EXPProgressControl>();
    exp->expText = GameObject::Create("Text", root)->AddComponent<engine::ui::Text>();
    exp->expProgress = GameObject::Create("Bar", root);
    exp->length = 400;
    root->SetActive(true);
    EXPECT_EQ(exp->expText->text, "2/5");
    EXPECT_FLOAT_EQ(exp->expProgress->transform.sizeDelta.x, 160);

    // The stored level does not change here. With all five tasks done the widget looks ahead to
    // the entry for Level + 1, where none of "f", "g" and "h" is done, so the bar shrinks to 0.
    data().DoneTasks = {"a", "b", "c", "d", "e"};
    exp->Refresh();
    EXPECT_EQ(exp->expText->text, "0/3");  // all done: the next level's count
    EXPECT_FLOAT_EQ(exp->expProgress->transform.sizeDelta.x, 0);

    data().Level = 169;  // the game is finished
    exp->Refresh();
    EXPECT_EQ(exp->expText->text, "0/0");
}

TEST_F(WidgetTest, SmallWidgets) {
    // The last part is raised as a number, not as a character, so 9 becomes 10 and the id grows by
    // a digit.
    EXPECT_EQ(InforNextItem::GetID("1001_2_3"), "1001_2_4");
    EXPECT_EQ(InforNextItem::GetID("1_1_9"), "1_1_10");
    EXPECT_EQ(DisplayItem::NameKey("icon_gold"), "name_gold");

    auto* root = GameObject::Create("Grey");
    auto* a = root->AddComponent<engine::ui::Image>();
    auto* b = GameObject::Create("Child", root)->AddComponent<engine::ui::Image>();
    auto* gray = root->AddComponent<GrayAllImage>();
    gray->DoGray();
    EXPECT_TRUE(a->grey && b->grey);
    // One image is cleared by hand to make a second pass visible. It stays clear because DoGray
    // does nothing while the component already counts as grey.
    b->grey = false;
    gray->DoGray();  // already grey: nothing
    EXPECT_FALSE(b->grey);
    gray->UndoGray();
    EXPECT_FALSE(a->grey);
    EXPECT_EQ(gray->Status, GrayAllImage::kNormal);

    auto* face = GameObject::Create("Face");
    auto* mask = face->AddComponent<AvaMaskControl>();
    mask->image = face->AddComponent<engine::ui::Image>();
    mask->ava = GameObject::Create("Ava", face);
    // Four distinct names, so that the sprite tells which entry a mood, type and id selected.
    mask->maskList = {"m0", "m1", "m2", "m3"};
    mask->SetHappy("new", 0);
    EXPECT_EQ(mask->image->sprite, "m3");
    mask->SetHappy("new", 4);
    EXPECT_EQ(mask->image->sprite, "m1");
    mask->SetIdle("daily", 0);
    EXPECT_EQ(mask->image->sprite, "m3");
    EXPECT_FLOAT_EQ(mask->ava->transform.localPosition.y, -266);
    // This leaves "m1" on the mask, the value that both unknown requests below must keep.
    mask->SetAngry("daily", 4);
    EXPECT_EQ(mask->image->sprite, "m1");
    mask->SetIdle("weekly", 0);  // unknown type: unchanged
    mask->SetHappy("daily", 9);  // unknown id: unchanged
    EXPECT_EQ(mask->image->sprite, "m1");
}

TEST_F(WidgetTest, TheDelayedButtonWaitsItsDelayInWholeMilliseconds) {
    auto* go = GameObject::Create("Btn");
    go->SetActive(false);
    auto* button = go->AddComponent<engine::ui::Button>();
    go->AddComponent<DelayClickBtn>()->delay = 1.5f;
    go->SetActive(true);
    // The clock stands at about 0.016 s, then 1.466 s, then 1.566 s, so the checks fall on both
    // sides of the 1.5 s delay.
    eng->Step(0.016);
    EXPECT_FALSE(button->interactable);
    eng->StepFor(1.45, 0.05);
    EXPECT_FALSE(button->interactable);
    eng->StepFor(0.1, 0.05);
    EXPECT_TRUE(button->interactable);
}

TEST_F(WidgetTest, RandomDelayStateWithNoDelayPlaysAtOnce) {
    auto* go = GameObject::Create("Anim");
    auto* anim = go->AddComponent<engine::Animator>();
    anim->clips = {{"Idle", 1, true, "", "", {}}, {"Appear", 0.3f, false, "", "", {}}};
    auto* state = go->AddComponent<RandomDelayAnimatorState>();
    state->state = "Idle";
    state->maxDelay = 0;
    eng->Step(0.016);
    // Entering "Idle" is what sets the component off. No engine step follows, so "Appear" must
    // have started inside this very call, and the component must have noted which animator entered
    // the state.
    anim->Play("Idle");
    EXPECT_EQ(anim->currentClip(), "Appear");
    EXPECT_EQ(state->enteredAnimator.Get(), anim);
}

TEST_F(WidgetTest, AnimatorWrapperResetsTriggersOnlyAndFlips) {
    auto* go = GameObject::Create("Character");
    auto* anim = go->AddComponent<engine::Animator>();
    anim->clips = {{"Idle", 1, true, "", "", {}}};
    auto* wrapper = go->AddComponent<SkeletalAnimatorController>();
    wrapper->figureAnimator = anim;
    anim->SetTrigger("Tap");
    anim->SetTrigger("Walk");
    wrapper->SetFloat("Speed", 2.5f);
    // Both pending triggers are cleared in one call, while the float parameter set just before
    // keeps its 2.5.
    wrapper->ResetTrigger();
    EXPECT_FALSE(anim->IsTriggerSet("Tap"));
    EXPECT_FALSE(anim->IsTriggerSet("Walk"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.5f);
    // Flipping mirrors the object by the sign of its x scale.
    wrapper->SetFlip(true);
    EXPECT_FLOAT_EQ(go->transform.localScale.x, -1);
    wrapper->SetFlip(false);
    EXPECT_FLOAT_EQ(go->transform.localScale.x, 1);
}

TEST_F(WidgetTest, TheFigureRecordsItsAnimationsAndResumesAtNormalSpeed) {
    auto* go = GameObject::Create("Hand");
    auto* figure = go->AddComponent<engine::SkeletalFigure>();
    auto* hand = go->AddComponent<SkeletalGraphicAnimationController>();
    hand->PlayAnimation("press", false);
    hand->AddAnimation("idle", true, 0.5f);
    EXPECT_EQ(figure->CurrentAnimation(), "press");
    hand->Pause();
    // One second is longer than the 0.5 s after which "idle" is due, so only the pause can be
    // holding it back. The 0.6 s after Resume is enough to let it start.
    eng->StepFor(1, 0.05);
    EXPECT_EQ(figure->CurrentAnimation(), "press");  // paused: the queue waits
    hand->Resume();
    EXPECT_FLOAT_EQ(figure->timeScale, 1);
    eng->StepFor(0.6, 0.05);
    EXPECT_EQ(figure->CurrentAnimation(), "idle");
    // The speed given here belongs to the animation entry, so it is read from Current() and not
    // from the figure's own timeScale.
    hand->PlayAnimation("animation", true, 2);
    EXPECT_FLOAT_EQ(figure->Current()->timeScale, 2);
    EXPECT_EQ(figure->history(), (std::vector<std::string>{"press", "idle", "animation"}));
}

TEST_F(WidgetTest, TheSnappingListGlidesToItsEntryAndKeepsItForAnUnknownName) {
    auto* panel = GameObject::Create("Panel");
    auto* content = GameObject::Create("Content", panel);
    for (int i = 0; i < 4; ++i)
        GameObject::Create(Numbered("E", i), content)->transform.anchoredPosition = {static_cast<float>(i * 500), 0};
    auto* snap = panel->AddComponent<ScrollSnapController>();
    snap->panel = panel;
    snap->content = content;
    // The panel and content are assigned after AddComponent, so the distances can only be worked
    // out from them once the engine steps.
    eng->Step(0.016);
    // Entries lie at 0, 500, 1000 and 1500. After the first, each distance is the midpoint between
    // an entry and the one before it, such as (500 + 1000) / 2 = 750 for E2. The panel then moves
    // by the negative of that value, hence -750 below.
    ASSERT_EQ(snap->goDistance, (std::vector<int>{0, 250, 750, 1250}));
    snap->MoveToObject("E2");
    eng->StepFor(5, 0.05);
    EXPECT_FALSE(snap->ForceToMove);
    EXPECT_NEAR(panel->transform.anchoredPosition.x, -750, 20);
    snap->MoveToObject("nobody");
    EXPECT_EQ(snap->minGoNum, 2);
    snap->StarDrag();
    EXPECT_FALSE(snap->ForceToMove);
}

TEST_F(WidgetTest, TheCloseCallbackRunsWhenThePanelIsSwitchedOff) {
    auto* go = GameObject::Create("Panel");
    auto* close = go->AddComponent<CallbackWhenClose>();
    int calls = 0;
    close->SetActionAfterClose([&] { ++calls; });
    eng->Step(0.016);
    // The callback runs inside SetActive itself, as no step comes between the switch and the
    // check.
    go->SetActive(false);
    EXPECT_EQ(calls, 1);
}

// Each visible button takes its own width plus 5 from a full text width of 650. In the second row
// three ordinary buttons take 3 * 115 = 345 and the waiting one takes 120 + 5 = 125, which leaves
// 180.
TEST_F(WidgetTest, TheInfoBarTextGivesWayToTheButtonsBesideIt) {
    auto* bar = GameObject::Create("Bar");
    auto* row = GameObject::Create("Row", bar);
    auto* text = GameObject::Create("Text", bar);
    auto* sizer = bar->AddComponent<SizeControl>();
    sizer->horizontalLayoutGroup = engine::Handle<engine::ui::HorizontalLayoutGroup>(
        row->AddComponent<engine::ui::HorizontalLayoutGroup>());
    sizer->textRect = engine::Handle<GameObject>(text);
    std::vector<GameObject*> kids;
    for (int i = 0; i < 10; ++i) {
        kids.push_back(GameObject::Create(Numbered("B", i), row));
        kids.back()->transform.sizeDelta = {110, 90};
        sizer->ChildList.emplace_back(kids.back());
    }
    // The two waiting entries get widths unlike the ordinary 110 and unlike each other, so
    // sizeChildWait shows which of them was counted: 155 for entry 5, 125 for entry 8.
    kids[5]->transform.sizeDelta.x = 150;
    kids[8]->transform.sizeDelta.x = 120;
    struct Row { std::vector<int> on; float width, normal, wait; };
    const std::vector<Row> rows = {
        {{}, 650, 0, 0},
        {{0, 2, 9, 8}, 180, 345, 125},      // three ordinary buttons and the waiting one at 8
        {{1, 5}, 380, 115, 155},            // the waiting entry 5 does not count as ordinary
        {{5, 8}, 525, 0, 125},              // entry 8 wins over entry 5
    };
    for (const auto& r : rows) {
        // All buttons go off first, so that none left on by the row before is counted.
        for (auto* k : kids) k->SetActive(false);
        for (int i : r.on) kids[static_cast<size_t>(i)]->SetActive(true);
        sizer->ReSize();
        EXPECT_FLOAT_EQ(text->transform.sizeDelta.x, r.width) << r.on.size();
        EXPECT_FLOAT_EQ(sizer->sizeChildNormal, r.normal);
        EXPECT_FLOAT_EQ(sizer->sizeChildWait, r.wait);
        EXPECT_TRUE(sizer->horizontalLayoutGroup.Get()->enabled());
    }
    // A row switched off as a whole counts none of its buttons.
    row->SetActive(false);
    // Buttons 5 and 8 are still switched on themselves from the last case. Going by their own
    // flags alone would give 525 again, so 650 shows that the state of the parent row counts too.
    sizer->ReSize();
    EXPECT_FLOAT_EQ(text->transform.sizeDelta.x, 650);
}
