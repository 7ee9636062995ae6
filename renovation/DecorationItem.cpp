/*
 * Runs one piece of furniture: which skin object stands in the room, what its two bubbles show,
 * and how taps and long presses open the skin chooser. Messages drive most of it: Handle receives
 * them and starts routines, so a skin change goes through Focus, which moves the camera, then
 * ChangeSkin, then Init, which refreshes the task bubble. These routines wait across frames and
 * can overlap, so generation_ decides which swap may finish. Presses arrive from the skin object's
 * FurnitureSelectable and are only recorded; Update measures how long they last. Saved skins are
 * read from DecorationDataController and never written here.
 */
#include "renovation/DecorationItem.h"
#include "records/ContentIds.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StateMachine.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/DataController.h"
#include "foundation/TopBarController.h"
#include "foundation/MessagePayloads.h"
#include "renovation/DecorationDataController.h"
#include "renovation/DecorationSkinPanel.h"
#include "renovation/FurnitureCatalog.h"
#include "renovation/RoomLinks.h"

#include <cmath>

namespace game {

namespace {
double Now() { return engine::Time::time(); }

// A null object gives an empty list, so callers can pass the Get() of an empty handle and their
// loops simply do nothing.
std::vector<engine::Animator*> AnimatorsUnder(engine::GameObject* go) {
    std::vector<engine::Animator*> out;
    if (go) go->GetComponentsInChildren(out);
    return out;
}

// Without a camera this is the origin, the same value that OnSelect takes to mean "no start
// position recorded yet".
engine::Vec2 CameraPosition() {
    if (auto* cam = RoomLinks::camera()) return cam->CameraPosition();
    return {};
}

// Clears the caller's handle as well, so a second call on the same handle does nothing.
void DestroyObject(engine::Handle<engine::GameObject>& h) {
    if (h) engine::Engine::Get().Destroy(h.Get());
    h = {};
}
}  // namespace

// Falls back to 0 when there is no controller or no saved state for this id.
int DecorationItem::SavedSkin() const {
    auto* decorations = DecorationDataController::Instance();
    const DecorationState* state = decorations ? decorations->GetDecorationState(id) : nullptr;
    return state ? state->GetSkin() : 0;
}

// Wires the bubbles, subscribes to the room's messages and then shows the saved skin. A bubble
// that is neither set nor found by name stays empty, and every later use tests for that.
void DecorationItem::Start() {
    // The bubbles may be left to their names, as the room's generated spots do.
    if (!taskBubble) taskBubble = engine::Handle<engine::GameObject>(gameObject().Find("TaskBubble"));
    if (!decorationBubble) decorationBubble = engine::Handle<engine::GameObject>(gameObject().Find("DecorationBubble"));
    StartInit(-1);
    if (decorationBubble) {
        decorationBubble.Get()->SetActive(false);
        if (auto* button = decorationBubble.Get()->GetComponent<engine::ui::Button>()) {
            // The listener belongs to the button, so it holds a handle instead of a bare pointer
            // and does nothing once this component is gone.
            engine::Handle<DecorationItem> self(this);
            button->onClick.AddListener([self] {
                if (auto* s = self.Get()) s->OnClickRenovateBtn();
            });
        }
    }
    if (taskBubble)
        if (auto* button = taskBubble.Get()->GetComponent<engine::ui::Button>()) {
            engine::Handle<DecorationItem> self(this);
            button->onClick.AddListener([self] {
                if (auto* s = self.Get()) s->OnClickTaskBtn();
            });
        }
    if (auto* bus = MessageManager::Instance())
        for (auto type : {QelMessageType::OnChangeFurnitureSkin, QelMessageType::OnDecorationStateEnable,
                          QelMessageType::OnDecorationStateDisable, QelMessageType::OnTutorial10000000,
                          QelMessageType::ShowTaskPopUp, QelMessageType::HideTaskPopUp, QelMessageType::ActiveSelectSkin,
                          QelMessageType::OnFocusFurniture})
            subscriptions_.push_back(bus->Subscribe(type, this));
    // No appear animation on entering the room. Although skin starts at 0, a saved skin of 0 is
    // still loaded, because ChangeSkin returns early only when activeSkin is set too.
    StartChangeSkin(SavedSkin(), false);
}

void DecorationItem::OnDestroy() {
    subscriptions_.clear();
    DestroyObject(activeFingerHold);
}

// Messages go to every piece in the room, so each case decides for itself whether this piece is
// concerned.
void DecorationItem::Handle(const Message& m) {
    switch (m.type) {
        case QelMessageType::OnChangeFurnitureSkin: {
            const auto change = payload::FurnitureSkin::From(m);
            // Started for other pieces' ids as well: Focus compares the id and then only refreshes
            // this piece's task bubble.
            StartRoutine(Focus(change.furnitureId, change.skin, change.playAppear, change.isTaskDecoration));
            break;
        }
        case QelMessageType::OnDecorationStateEnable: OnDecorationStateEnable(); break;
        case QelMessageType::OnDecorationStateDisable:
            if (decorationBubble) decorationBubble.Get()->SetActive(false);
            if (isFocus) SetFocusLook(false);
            break;
        case QelMessageType::OnTutorial10000000:
            if (id == content::kFirstRunBubbleFurniture) {
                PlayBubble("TaskComplete");
                StartRoutine(TaskBubbleLater("Idle", 2.0));
            }
            break;
        case QelMessageType::ShowTaskPopUp:
            shouldShowTaskBubble = true;
            // -1 names no particular piece, so the bubble is worked out from the level's tasks
            // alone.
            StartInit(-1);
            break;
        case QelMessageType::HideTaskPopUp:
            shouldShowTaskBubble = false;
            if (taskBubble) taskBubble.Get()->SetActive(false);
            break;
        case QelMessageType::ActiveSelectSkin:
            if (payload::SelectSkin::From(m).furnitureId == id) OnClickRenovateBtn();
            break;
        case QelMessageType::OnFocusFurniture:
            // Only a piece whose bubble is really visible answers, which sends the camera and the
            // character to the spot with the current task.
            if (taskBubble && taskBubble.Get()->activeInHierarchy()) {
                if (auto* cam = RoomLinks::camera()) cam->FocusImmediately(*taskBubble.Get());
                if (auto* character = RoomLinks::character()) character->Focus(*taskBubble.Get());
            }
            break;
        default: break;
    }
}

// Carries out a skin message. A newSkin above 0 is shown, -1 returns to the saved skin, and 0
// moves the camera without a swap. Pieces with another id wait a quarter second and refresh their
// bubble.
engine::Routine DecorationItem::Focus(int furnitureId, int newSkin, bool shouldPlayAppear, bool isTask) {
    if (furnitureId != id) {
        co_await engine::WaitSeconds(0.25);
        StartInit(furnitureId);
        co_return;
    }
    engine::GameObject& target = taskBubble ? *taskBubble.Get() : gameObject();
    float moveTime = 0;
    // The camera's answer is held between 0 and 1 second, so a reported 2.4 becomes 1 and the swap
    // starts after 1.25 seconds.
    if (auto* cam = RoomLinks::camera()) moveTime = std::min(1.0f, std::max(0.0f, cam->Focus(target)));
    if (auto* character = RoomLinks::character()) {
        // The character walks along when a preview is dropped (-1, no animation) and reacts when a
        // skin is applied with animation. A plain preview, such as skin 3 without animation,
        // leaves it alone.
        if (newSkin == -1 && !shouldPlayAppear) character->Focus(target);
        else if (newSkin != -1 && shouldPlayAppear) character->OnDecorationCompleted(target, moveTime, isTask);
    }
    co_await engine::WaitSeconds(moveTime + 0.25);
    // With skin 1 saved and skin 2 previewed, a message with -1 finds 2 != 1 and swaps back to 1.
    // Had 1 been applied and shown already, neither branch would run.
    if (newSkin > 0 && newSkin != skin) StartChangeSkin(newSkin, shouldPlayAppear);
    else if (newSkin == -1 && skin != SavedSkin()) StartChangeSkin(SavedSkin(), shouldPlayAppear);
    StartInit(furnitureId);
}

void DecorationItem::StartChangeSkin(int newSkin, bool shouldPlayAppear) { StartRoutine(ChangeSkin(newSkin, shouldPlayAppear)); }

// Replaces the skin object in steps: play out and remove the old one, wait a frame, create the new
// one, start its clips and connect its presses. Every wait lets another swap begin, which is why
// the number taken from generation_ is checked before anything is created.
engine::Routine DecorationItem::ChangeSkin(int newSkin, bool shouldPlayAppear) {
    if (newSkin == skin && activeSkin) co_return;
    const std::string address = FurnitureCatalog::SkinObjectAddress(id, newSkin);
    // Looked up first: a missing picture leaves the piece as it is.
    if (!FurnitureCatalog::Exists(address)) {
        engine::Log().error("furniture {}: no skin object \"{}\"; keeping skin {}", id, address, skin);
        co_return;
    }
    // Number, handle and skin are all settled before the first wait, so a message arriving during
    // the swap compares itself with the skin being loaded and not with the one going away.
    const int mine = ++generation_;
    engine::Handle<engine::GameObject> old = activeSkin;
    activeSkin = {};
    skin = newSkin;
    // A piece with a tile map is not removed up front; it stays visible until its replacement
    // stands, so the room shows no gap there.
    const bool tileMap = old && old.Get()->GetComponentInChildren<FurnitureTileMap>() != nullptr;
    if (old && shouldPlayAppear) {
        auto animators = AnimatorsUnder(old.Get());
        for (auto* a : animators) {
            a->SetEnabled(true);
            if (a->HasClip("Disappear")) a->Play("Disappear");
        }
        if (!tileMap) {
            // The clip started above becomes the current one only after the animator has advanced,
            // so its length is read a frame later.
            co_await engine::NextFrame();
            // The old object may have been destroyed during the wait, so the handle is tested and
            // the animators are collected again.
            if (old && !animators.empty()) {
                auto first = AnimatorsUnder(old.Get());
                if (!first.empty()) co_await engine::WaitSeconds(first.front()->currentClipLength());
            }
            DestroyObject(old);
        }
    } else if (old && !tileMap) {
        DestroyObject(old);
    }
    co_await engine::NextFrame();  // the asynchronous load
    // If swap 6 starts while swap 5 waits, 5 finds 5 != 6 and stops. Swap 6 saw an already emptied
    // activeSkin, so swap 5 is the one that still holds the old object and has to destroy it.
    if (mine != generation_) {
        // A newer swap has started meanwhile: it owns the piece now.
        DestroyObject(old);
        co_return;
    }
    engine::GameObject* made = FurnitureCatalog::Instantiate(address, &gameObject());
    if (!made) {
        // Only a tile map can still be held here; other pieces were destroyed above and leave an
        // empty handle.
        activeSkin = old;  // whatever is still shown stays
        co_return;
    }
    made->SetSiblingIndex(0);  // under the bubbles
    activeSkin = engine::Handle<engine::GameObject>(made);
    for (auto* a : AnimatorsUnder(made)) {
        a->SetEnabled(true);
        const char* clip = shouldPlayAppear ? "Appear" : "Idle";
        if (a->HasClip(clip)) a->Play(clip);
        // The new animators know nothing of an earlier SetFocusLook, so a piece picked before or
        // during the swap gets its focus state again here.
        a->SetBool(IS_FOCUS, isFocus);
    }
    // Reached with a tile map only. With animation it stays one more second beneath the new object
    // while that one appears.
    if (old) {
        if (shouldPlayAppear) {
            engine::Engine::Get().Destroy(old.Get(), 1.0);
            old = {};
        } else {
            DestroyObject(old);
        }
    }
    // Every skin object brings its own selectable, so the press callbacks are connected anew after
    // each swap.
    if (auto* selectable = made->GetComponentInChildren<FurnitureSelectable>()) {
        engine::Handle<DecorationItem> self(this);
        selectable->onPress = [self](engine::Vec2 p) {
            if (auto* s = self.Get()) s->OnSelect(p);
        };
        selectable->onRelease = [self](engine::Vec2 p) {
            if (auto* s = self.Get()) s->OnDeselected(p);
        };
    }
}

void DecorationItem::StartInit(int furnitureId) { StartRoutine(Init(furnitureId)); }

// Works out the task bubble. taskIconState is 0 when the level's tasks are not at this piece, 1
// while one of them is open and 2 when all are done. furnitureId is the piece a change has just
// dealt with, or -1.
engine::Routine DecorationItem::Init(int furnitureId) {
    auto* dc = DataController::Instance();
    if (!dc) co_return;
    if (dc->isFinishGame()) {
        if (taskBubble) taskBubble.Get()->SetActive(false);
        co_return;
    }
    if (!shouldShowTaskBubble) co_return;
    taskIconState = 0;
    if (const PlayerLevelData* level = dc->GetPlayerLevelData(dc->Level())) {
        // A level text of "1_104_2" splits into 1, 104 and 2, and the second part is compared with
        // id. A text with fewer than two parts, or with no number there, matches no piece.
        const auto parts = DecorationDataController::SplitFurnitureId(level->FunitureID);
        if (parts.size() >= 2 && parts[1] && *parts[1] == id) {
            taskIconState = 2;
            // Starts from done and falls back to 1 at the first open task, so a level without a
            // task list counts as done.
            if (level->TaskRequire)
                for (const auto& t : *level->TaskRequire)
                    if (!dc->IsDoneTask(t)) taskIconState = 1;
        }
    }
    if (!taskBubble) co_return;
    engine::GameObject* bubble = taskBubble.Get();
    // Read before SetActive changes it: a bubble that was already showing continues with "Idle", a
    // newly shown one begins with "RandomDelay".
    const bool wasActive = bubble->activeInHierarchy();
    bool show = taskIconState > 0;
    const std::string& name = gameObject().name;
    // The two cloud spots keep their bubble hidden until their tutorial is done, whatever the
    // tasks say.
    if (name == content::kCloud2Spot && !dc->IsDoneTutorial(content::kTutCloud2)) show = false;
    if (name == content::kCloud3Spot && !dc->IsDoneTutorial(content::kTutCloud3)) show = false;
    bubble->SetActive(show);
    // With all tasks done "TaskComplete" is left playing. For the piece just changed it plays for
    // one second and then gives way to "Idle".
    if (taskIconState == 2 || furnitureId == id) {
        PlayBubble("TaskComplete");
        if (taskIconState != 2) {
            co_await engine::WaitSeconds(1.0);
            PlayBubble("Idle");
        }
    } else if (show) {
        PlayBubble(wasActive ? "Idle" : "RandomDelay");
    }
}

// The routine keeps only the pointer across the wait, so clip must outlive it, as a string literal
// does.
engine::Routine DecorationItem::TaskBubbleLater(const char* clip, double seconds) {
    co_await engine::WaitSeconds(seconds);
    PlayBubble(clip);
}

// Does nothing without a bubble, an animator or a clip of that name, so callers need not check.
void DecorationItem::PlayBubble(const char* clip) {
    if (!taskBubble) return;
    if (auto* a = taskBubble.Get()->GetComponent<engine::Animator>(); a && a->HasClip(clip)) a->Play(clip);
}

// Fills the decoration bubble on entering decoration mode. A piece still on skin 0 keeps it
// hidden.
void DecorationItem::OnDecorationStateEnable() {
    if (!decorationBubble) return;
    engine::GameObject* bubble = decorationBubble.Get();
    bubble->SetActive(skin != 0);
    auto* decorations = DecorationDataController::Instance();
    const DecorationState* state = decorations ? decorations->GetDecorationState(id) : nullptr;
    if (!state) return;
    const DecorationData* data = decorations->GetDecorationData(id);
    // The badge is found by position as the bubble's third child, so reordering the template's
    // children would switch the wrong object. It lights when at least one skin not yet owned is
    // within the coins at hand.
    if (bubble->children().size() > 2) {
        engine::GameObject* badge = bubble->children()[2].get();
        badge->SetActive(false);
        const int coins = DataController::Instance() ? DataController::Instance()->Gold() : 0;
        for (size_t i = 0; i < state->skins.size(); ++i)
            // A skin without a configured price cannot be bought, so it never lights the badge.
            if (state->skins[i] < 0 && data && i < data->skinPrices.size() && data->skinPrices[i] <= coins) {
                badge->SetActive(true);
                break;
            }
    }
    // Slot 0 is left out of both numbers. With skins {0, 0, -1, -1} two entries are owned out of
    // four, and the text reads "1/3".
    int owned = 0;
    for (int s : state->skins)
        if (s >= 0) ++owned;
    if (auto* text = bubble->GetComponentInChildren<engine::ui::Text>())
        text->text = std::to_string(owned - 1) + "/" + std::to_string(static_cast<int>(state->skins.size()) - 1);
}

void DecorationItem::SetFocusLook(bool focus) {
    // Compared before isFocus is overwritten, so choosing a piece that is already in focus does
    // not repeat the bounce.
    const bool turnsOn = focus && !isFocus;
    isFocus = focus;
    for (auto* a : AnimatorsUnder(activeSkin.Get())) {
        a->SetEnabled(true);
        a->SetBool(IS_FOCUS, focus);
        if (turnsOn && a->HasClip("Focus")) a->Play("Focus");  // the piece bounces as it is picked
    }
}

// Opens the skin chooser for this piece, after a bubble tap, a long press or an ActiveSelectSkin
// message. The tap time is shared with OnClickTaskBtn, so one touch that reaches both bubbles
// within 0.1 seconds counts once.
void DecorationItem::OnClickRenovateBtn() {
    if (Now() - btnTimeStamp < kTapGap) return;
    btnTimeStamp = Now();
    if (auto* cam = RoomLinks::camera()) cam->Focus(gameObject());
    if (auto* character = RoomLinks::character()) character->Focus(taskBubble ? *taskBubble.Get() : gameObject());
    engine::StateObjects* machine = nullptr;
    for (auto* scene : engine::Engine::Get().scenes())
        if (auto* canvas = scene->FindRoot("MainCanvas"))
            if ((machine = canvas->GetComponent<engine::StateObjects>())) break;
    if (machine) {
        // Asked before ChangeState, since afterwards the answer would be no. The panel uses it to
        // choose where closing leads.
        const bool shouldBackDecoration = machine->IsCurrent("MenuDecorationState");
        machine->ChangeState("DecorationSkinState");
        if (auto* state = machine->gameObject().Find("DecorationSkinState"))
            if (auto* panel = state->GetComponent<DecorationSkinPanel>()) panel->Init(id, shouldBackDecoration);
    }
    // Stays on until OnDecorationStateDisable arrives, which the panel sends when it is disabled.
    SetFocusLook(true);
}

void DecorationItem::OnClickTaskBtn() {
    if (Now() - btnTimeStamp < kTapGap) return;
    if (taskBubble && taskBubble.Get()->activeInHierarchy()) PlayBubble("Idle");
    btnTimeStamp = Now();
    if (auto* character = RoomLinks::character()) character->Focus(taskBubble ? *taskBubble.Get() : gameObject());
    // The level panel does not open over the skin chooser.
    for (auto* scene : engine::Engine::Get().scenes())
        if (auto* canvas = scene->FindRoot("MainCanvas"))
            if (auto* machine = canvas->GetComponent<engine::StateObjects>(); machine && machine->IsCurrent("DecorationSkinState"))
                return;
    if (auto* bar = TopBarController::Find()) bar->OnClickLevelBtn();
}

// Begins a press. timeStamp holds the last start or release, so with a holdTrigger of 0.5 a press
// 0.3 seconds after a release is ignored. The finger position is taken even then.
void DecorationItem::OnSelect(engine::Vec2 finger) {
    currentFinger = finger;
    if (isSelected || Now() - timeStamp < holdTrigger) return;
    isSelected = true;
    timeStamp = Now();
    // (0, 0) stands for "not recorded", so the position from the start of the touch is kept until
    // OnDeselected resets it.
    if (CamPos.x == 0 && CamPos.y == 0) CamPos = CameraPosition();
}

// timeStamp and CamPos are left alone, so after a drag has cancelled the press, further calls
// before the release are still measured from the same camera position.
void DecorationItem::EndPress() {
    DestroyObject(activeFingerHold);
    isSelected = false;
}

// Follows a running press. With the default times, the finger marker appears after 0.5 seconds and
// the chooser opens after 1.5; moving the camera by more than one unit cancels both, so dragging
// the room does not open it.
void DecorationItem::Update() {
    if (!isSelected) return;
    const engine::Vec2 cam = CameraPosition();
    const float d = std::hypot(cam.x - CamPos.x, cam.y - CamPos.y);
    const double age = Now() - timeStamp;
    if (d > 1) {
        EndPress();
        return;
    }
    if (age > holdDuration) {
        // The press is ended first, so the next frame does not open the chooser again.
        EndPress();
        OnClickRenovateBtn();
        return;
    }
    if (age > holdTrigger && !activeFingerHold && !fingerHoldTemplate.empty()) {
        // Shown a little above the finger, on top of the room.
        engine::GameObject* root = &gameObject();
        while (root->parent()) root = root->parent();
        if (auto* hold = engine::Templates::Instantiate(fingerHoldTemplate, root)) {
            const auto* canvas = root->GetComponent<engine::ui::Canvas>();
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            // The offset grows with the canvas scale: at a scale of 2 the marker sits 50 units
            // above the finger instead of 25.
            engine::ui::SetWorldPosition(*hold, {currentFinger.x, currentFinger.y + 25.0f * scale});
            activeFingerHold = engine::Handle<engine::GameObject>(hold);
        }
    }
}

void DecorationItem::OnDeselected(engine::Vec2) {
    EndPress();
    timeStamp = Now();
    CamPos = {};
}

}  // namespace game
