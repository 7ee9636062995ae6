#pragma once
// The tutorial steps that teach the merge board. Each sits on a step object of a tutorial template
// (see TutorialSteps.h) and finds its target on the board when the step first becomes active:
// - listener steps end on a bus message: MergeEventListenerTutorial (a drag-merge, shown by a hand
//   dragging between the raised copies), MergeSpawnEventListener (taps on a generator until it has
//   dropped enough), DropInventoryTutorial (an item dragged onto the inventory button);
// - focus and tap-here steps bring a board item forward on a dialog step and forward the player's
//   tap to it: MergeItemFocusTutorial, BubbleItemFocusTutorial, TapHereTutorial,
//   EventTapHereTutorial, BreakDoubleBubbleTutorial;
// - action components forward a tap on the template's button to the game's own button below the
//   dark layer and then end their dialog step (RechargeTutorial, QueueItemTutorial,
//   GetItemFromInventoryTutorial, ItemInformationTutorial, InstructionServeTutorial,
//   InstructionFinishLevelTutorial, MergeGamePlayTutorial);
// - BoardButtonFocus keeps the step's interaction button (and its TutorialFocus) over a button of
//   the board's screen, found by name, because those buttons live in the scene, not in the template.
// Whatever a step lifted above the dark layer goes back when the step is left, however it is left.
#include "board/IHolder.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "foundation/MessageManager.h"

#include <string>
#include <vector>

namespace game {

class DialogStep;
class GamePlayController;

namespace boardtutorial {
// The merge board of the open screen, or null.
GamePlayController* Board();
// Waits one frame, then until the board has built its views (bounded: a board that never builds
// lets the step go on and find nothing).
engine::Routine BoardReady();
// The cell object of a holder (null for none).
engine::GameObject* CellObject(IHolder* cell);
bool CanMerge(IHolder* cell);  // a plain or cobwebbed item
bool CanMove(IHolder* cell);   // a plain item or a bubble
// Taps the dialog step on the component's own object; false (one log line) when there is none.
bool TapStep(engine::Component& component);
// Destroys the tutorial: the root two levels above the step object.
void DestroyTutorialOf(engine::Component& component);
// Hides the board's looping hand hint (or lets it back) when the merge screen is open.
void IgnoreLoopHint(bool ignore);
// Lifts objects above the dark layer and puts exactly those back.
class Raised {
public:
    void Add(engine::GameObject* go, int order);
    void LowerAll();
    bool empty() const { return objects_.empty(); }

private:
    std::vector<engine::Handle<engine::GameObject>> objects_;
};
// Plays "press" on a hand (its skeletal figure controller) and queues "idle".
void PressHand(engine::GameObject* hand);
}  // namespace boardtutorial

// Drag one copy of `itemId` onto another until a merge produces the item's next level.
class MergeEventListenerTutorial : public engine::Component, public IMessageHandle {
public:
    std::string itemId;
    engine::Handle<engine::GameObject> handTutorial;
    std::vector<engine::Handle<engine::GameObject>> activeHolders;  // the copies' cells, run time
    std::string mergeId;                                            // run time

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;

private:
    engine::Routine Run();
    engine::Routine Demonstrate();
    engine::Routine AfterMerge();
    void Release();
    MessageSubscription subscription_;
    boardtutorial::Raised raised_;
    engine::TweenPtr move_;
    engine::RoutineId demo_ = 0;
    bool done_ = false;
};

// Tap a generator until it has dropped `numberRequired` items of `spawnId`.
class MergeSpawnEventListener : public engine::Component, public IMessageHandle {
public:
    std::string itemId;   // the generator
    std::string spawnId;  // the item to be dropped
    int numberRequired = 1;
    int currentCount = 0;                          // run time
    engine::Handle<engine::GameObject> activeHolder;  // run time
    engine::Handle<engine::GameObject> focusFrame, iteractBtn;

    void OnClickItem();
    void Start() override;
    void OnDisable() override;
    void Handle(const Message& message) override;
    bool listening() const { return subscription_.active(); }

private:
    engine::Routine Run();
    MessageSubscription subscription_;
    bool done_ = false;
};

// Drag a plain item onto the inventory button. The button takes no taps while the step runs (its
// opener locked it); the step gives them back however it ends.
class DropInventoryTutorial : public engine::Component, public IMessageHandle {
public:
    engine::Handle<engine::GameObject> handTutorial;
    std::vector<engine::Handle<engine::GameObject>> activeHolders;  // the one cell, run time
    engine::Handle<engine::GameObject> focusItem;                   // run time

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;

private:
    engine::Routine Run();
    engine::Routine Demonstrate(engine::Handle<engine::GameObject> cell, engine::Handle<engine::GameObject> button);
    void Release();
    MessageSubscription subscription_;
    boardtutorial::Raised raised_;
    engine::TweenPtr move_;
    engine::RoutineId demo_ = 0;
    bool started_ = false, released_ = false, done_ = false;
};

// On a dialog step: the frame and the button go to a board item; the button selects it.
class ItemFocusStep : public engine::Component {
public:
    engine::Handle<engine::GameObject> focusFrame, iteractBtn;
    engine::Handle<engine::GameObject> activeHolder;  // run time
    void OnClickItem();
    void Start() override;

protected:
    virtual std::vector<IHolder*> Candidates() const = 0;
    virtual bool Qualifies(IHolder* cell) const = 0;

private:
    engine::Routine Run();
};

class MergeItemFocusTutorial : public ItemFocusStep {
public:
    std::string itemId;

protected:
    std::vector<IHolder*> Candidates() const override;
    bool Qualifies(IHolder* cell) const override;
};

class BubbleItemFocusTutorial : public ItemFocusStep {
protected:
    std::vector<IHolder*> Candidates() const override;
    bool Qualifies(IHolder* cell) const override;
};

// On a dialog step: markers (hand, arrow, halo) on the first item `ItemID` of the member's status.
class TapHereStep : public engine::Component {
public:
    std::string ItemID;
    std::vector<engine::Handle<engine::GameObject>> tfResetPosition;
    engine::Handle<engine::GameObject> it;  // the item's view, run time
    void Start() override;
    IItem* item() const;

protected:
    virtual ITEM_STATUS Status() const { return ITEM_STATUS::NONE; }
    virtual void BeforeSearch() {}
    virtual void OnMissing();
    engine::Routine Run();
};

class TapHereTutorial : public TapHereStep {
public:
    void OnClickOnItem();
    void ResetIgnoreLoopTutorial();
};

class EventTapHereTutorial : public TapHereStep {
public:
    void OnClickOnItem();
    void ResetIgnoreLoopTutorial();

protected:
    void BeforeSearch() override;
    void OnMissing() override;
};

class BreakDoubleBubbleTutorial : public TapHereStep {
public:
    void OnSelectBubleClick();
    void OnBtnUnlockBubleClick();

protected:
    ITEM_STATUS Status() const override { return ITEM_STATUS::DOUBLE_BUBBLE; }
    void BeforeSearch() override;
    void OnMissing() override;
};

class RechargeTutorial : public engine::Component {
public:
    void OnEnable() override;
    void OnClickBtnRecharge();
    void OnClickBtnRechargeGem();
};

class QueueItemTutorial : public engine::Component {
public:
    int count = 0;
    void Start() override;
    void OnClickQueueItem();
    void OnClickQueueItem2();
};

class GetItemFromInventoryTutorial : public engine::Component {
public:
    bool isGetItemFromInventoryTutorial = false;
    void Start() override;
    void OnBtnInventoryClick();
    void OnItemClick();
    void OnBtnUnlockChestClick();
};

class ItemInformationTutorial : public engine::Component {
public:
    void OnClickOpenChest();
    void OnClickBreakBubble();
};

class InstructionServeTutorial : public engine::Component {
public:
    void OnBtnGoClick();
};

class InstructionFinishLevelTutorial : public engine::Component {
public:
    void OnBtnFinishLevelClick();
    void OnBtnFinishLevel2Click();
    void OnBtnFinishLevelClickWithDelay();

private:
    engine::Routine LevelButtonLater();
};

class MergeGamePlayTutorial : public engine::Component {
public:
    void OnClickTaskBtn();
    void OnClickInventoryBtn();
};

// Keeps `iteractBtn` over a button of the open screen and points the step's TutorialFocus at it.
// `target` names the button: "InventoryButton", "QueueButton", "TaskButton", "InfoOpenChest",
// "InfoUnlock", "InfoRecharge", "FirstOrderClaim", "LevelButton", "LevelUpButton",
// "InventoryFirstItem", "MissionButton", "EventCollectCard", "EventLBCard", "EventRushCard" (the strip's event cards), "DailyCard" (its first daily order), "TaskRow:<order id>" (the order list's finish button), or "/Root/Path" for a button of another screen (the
// room's, a panel's) by its path from a scene root. Until the button is there the interaction button hides; a button that
// goes away leaves it where it was.
class BoardButtonFocus : public engine::Component {
public:
    std::string target;
    engine::Handle<engine::GameObject> iteractBtn;
    // Real seconds after which a button that never showed ends the step's dialog; 0: wait for it.
    float giveUpAfter = 0;

    // The object `target` names on the open screen, or null.
    static engine::GameObject* Locate(const std::string& target);
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::Handle<engine::GameObject> shown_;
    bool everShown_ = false;
    double shownSince_ = 0;
};

// The order-information step: the player taps an item of the first order and its chain panel opens.
class ShowOrderInfoController : public engine::Component {
public:
    void Start() override;
    void OnShowOrderClick();
};

void RegisterBoardTutorials();

}  // namespace game
