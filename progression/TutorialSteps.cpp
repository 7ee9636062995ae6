/*
 * Runs the steps of a tutorial and the dialog views that show its lines. Steps and views meet only
 * through TutorialDialog messages: a dialog step sends its line when enabled, the view with the
 * same dialogType shows it, and the others hide. A tap or a finished wait then moves the step
 * machine on through AdvanceTutorial. Steps that freeze game time share one list of holders, so
 * that leaving one without a tap does not unfreeze the game under another. Waits that must outlast
 * such a freeze run on real time.
 */
#include "progression/TutorialSteps.h"

#include "board/GamePlayState.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/TextReveal.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/GameTime.h"
#include "foundation/MessagePayloads.h"
#include "progression/RewardPanelController.h"

namespace game {

using engine::GameObject;

namespace {
// Dialog steps that froze game time and have not given it back. A step that is left without its
// tap gives the time back only when no other live step still holds it (held weakly: a step that
// went with its engine holds nothing).
std::vector<engine::Handle<engine::Component>>& PauseHolders() {
    static std::vector<engine::Handle<engine::Component>> holders;
    return holders;
}

// The step is removed before it is added, so it is listed once however often it freezes time, and
// a single release is enough. Dead handles are swept out in the same pass.
void HoldPause(engine::Component* step) {
    auto& h = PauseHolders();
    std::erase_if(h, [step](const auto& x) { return !x || x.Get() == step; });
    h.emplace_back(step);
}

// Drops the step; true when no other step holds the pause.
bool ReleasePause(engine::Component* step) {
    auto& h = PauseHolders();
    std::erase_if(h, [step](const auto& x) { return !x || x.Get() == step; });
    return h.empty();
}

void Send(const payload::TutorialDialog& line) {
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(line.ToMessage());
}

// The first picture of `list` named `name`, else the first of the list (empty when the list is).
std::string PictureOf(const std::vector<std::string>& list, const std::string& name, bool* matched) {
    for (const auto& s : list)
        if (!s.empty() && s == name) {
            *matched = true;
            return s;
        }
    *matched = false;
    return list.empty() ? std::string() : list.front();
}
}  // namespace

// Every step that finishes by itself or by a tap ends here. Outside a step machine there is
// nowhere to go, so the tutorial stays where it is and only the log tells.
void AdvanceTutorial(GameObject& step) {
    if (auto* machine = engine::StepMachine::Of(step)) machine->Next();
    else engine::Log().error("tutorial step {} is not in a step machine", step.name);
}

// ---- Dialog steps ----

std::string DialogStep::LineText() const { return engine::Localization::GetText(key, key); }

void DialogStep::Freeze(const char* line) {
    HoldPause(this);
    holdsPause_ = true;
    SetGameTimeScale(0, line ? line : "");
}

void DialogStep::Resume(const char* line) {
    // The result is ignored on purpose of the tap: it gives game time back even if another step is
    // still listed as a holder. Only OnDisable() looks at the remaining holders.
    ReleasePause(this);
    holdsPause_ = false;
    SetGameTimeScale(1, line ? line : "");
}

void DialogStep::OnEnable() {
    hasClickChangeState = false;
    SendLine();
    // A pause without delay takes effect within this call, once the line has been sent. With
    // delayPauseGame at 2 the routine freezes the game two seconds later. A step that does not
    // pause takes the same route and sets the time scale to 1 when its delay is over.
    if (shouldPauseGame && delayPauseGame == 0) Freeze(PauseLine());
    else StartRoutine(DelayedPause());
    for (auto& child : childs)
        if (GameObject* go = child.Get()) go->SetActive(true);
}

engine::Routine DialogStep::DelayedPause() {
    co_await engine::WaitSeconds(delayPauseGame);
    if (shouldPauseGame) Freeze(nullptr);
    else SetGameTimeScale(1);
}

void DialogStep::OnDisable() {
    // Left without its tap (a skip, the template destroyed, a scene change): game time must not
    // stay frozen behind it.
    if (!holdsPause_) return;
    holdsPause_ = false;
    // If two live steps hold the pause, the first to leave gets false here and time stays frozen;
    // the second empties the list and sets the scale back to 1. After a tap holdsPause_ is already
    // false, so this is not reached.
    if (ReleasePause(this)) SetGameTimeScale(1, "Time scale 1 (a paused step was left without its tap)");
}

void DialogStep::OnClickChangeState() {
    // Only the active step takes the tap, so one button of the template may serve every step.
    if (hasClickChangeState || !IsActiveAndEnabled()) return;
    // The step stays active during its leaving delay, so without this flag a second tap would
    // start Leave() again and advance the tutorial twice.
    hasClickChangeState = true;
    Resume(ResumeLine());
    for (auto& child : childs)
        if (GameObject* go = child.Get()) go->SetActive(false);
    StartRoutine(Leave());
}

engine::Routine DialogStep::Leave() {
    // Real time, so the delay passes whatever the game's time scale is.
    co_await engine::WaitRealtime(delay);
    GameObject& step = gameObject();
    step.SetActive(false);
    // Repeated after the tap's own resume because a delayed pause may land in between. With a
    // pause due at 2 seconds, a tap at 1.5 and a leaving delay of 1, the game freezes at 2 and is
    // released here at 2.5.
    SetGameTimeScale(1, ResumeLine() ? ResumeLine() : "");
    AdvanceTutorial(step);
}

void GreetingTutorialState::SendLine() {
    if (key.empty()) return;  // the views keep the line they show
    // An empty npcImage is sent as no picture at all, which leaves the view's present picture
    // alone. An empty string sent as a name would match nothing and bring up the first picture of
    // the list.
    Send(payload::TutorialDialog::Line(dialogType, LineText(),
                                       npcImage.empty() ? std::nullopt : std::optional<std::string>(npcImage)));
}

void ConversationTutorialState::SendLine() {
    Send(payload::TutorialDialog::Conversation(dialogType, LineText(), {NPC1Status, npcImage1}, {NPC2Status, npcImage2}));
}

// ---- Waiting steps ----

void TimeDelayTutorialState::Start() { StartRoutine(Wait()); }

engine::Routine TimeDelayTutorialState::Wait() {
    co_await engine::WaitRealtime(delay);
    AdvanceTutorial(gameObject());
}

void WaitPanelDiscoveryTutorial::Start() {
    auto* popup = engine::FindObjectOfType<RewardPanelController>();
    // With no popup, or one already closed, there is nothing to wait for and the step advances at
    // once.
    if (!popup || popup->isClose) {
        AdvanceTutorial(gameObject());
        return;
    }
    rpc = engine::Handle<engine::Component>(popup);
    StartRoutine(Wait());
}

engine::Routine WaitPanelDiscoveryTutorial::Wait() {
    while (true) {
        // The handle is read again each frame because the popup may be destroyed between two of
        // them. The cast holds because Start() stores nothing but a RewardPanelController in rpc.
        // A popup that is closed or on its way out counts as gone.
        auto* popup = static_cast<RewardPanelController*>(rpc.Get());
        if (!popup || popup->IsDestroying() || popup->isClose) break;
        co_await engine::NextFrame();
    }
    AdvanceTutorial(gameObject());
}

// This message carries no line: views of another dialogType hide, and a view whose type matches
// stays as it is.
void HideTutorialDialog::OnEnable() { Send(payload::TutorialDialog::Hide(dialogId)); }

// ---- Focus ----

void TutorialFocus::SetTarget(GameObject* go) {
    const bool on = IsActiveAndEnabled();
    // The old target must be released before it is replaced, since Release() compares the mask's
    // hole with `target` and would otherwise not recognise the old one. While the component is
    // disabled the new target is only stored, and OnEnable() applies it.
    if (on) Release();
    target = engine::Handle<GameObject>(go);
    if (on) Apply();
}

void TutorialFocus::OnEnable() { Apply(); }

void TutorialFocus::OnDisable() { Release(); }

void TutorialFocus::Apply() {
    if (hideLoopHint)
        if (auto* board = engine::FindObjectOfType<GamePlayState>()) board->IgnoreLoopTutorial(true);
    GameObject* t = target.Get();
    if (GameObject* h = hand.Get()) h->SetActive(t != nullptr);
    if (!t) return;
    if (raiseOrder > 0) {
        engine::ui::Raise(*t, raiseOrder);
        // Remembered separately from `target`, so that Release() lowers only an object that was
        // really raised here.
        raised_ = engine::Handle<GameObject>(t);
    }
    if (auto* m = mask.Get()) m->hole = engine::Handle<GameObject>(t);
    const engine::Vec2 at = engine::ui::WorldPosition(*t);
    for (auto& marker : markers)
        if (GameObject* go = marker.Get()) {
            go->SetActive(true);
            engine::ui::SetWorldPosition(*go, at);
        }
    if (GameObject* h = hand.Get()) {
        // The hand follows its target and taps towards it, on real time.
        engine::Handle<GameObject> handH(h), targetH(t);
        const engine::Vec2 offset = handOffset;
        const float bob = handBob;
        // The closure holds handles and copied values, not this component, so it does nothing once
        // the hand or target is gone. With the target's centre at (100, 50), an offset of (10, -5)
        // and a bob of 20, the hand moves between (110, 45) at v = 0 and (120, 65) at v = 1.
        auto place = [handH, targetH, offset, bob](float v) {
            GameObject* hh = handH.Get();
            GameObject* tt = targetH.Get();
            if (!hh || !tt) return;
            const engine::Vec2 c = engine::ui::WorldRect(*tt).center();
            engine::ui::SetWorldPosition(*hh, {c.x + offset.x + bob * v * 0.5f, c.y + offset.y + bob * v});
        };
        // Puts the hand in place now, so it is not seen at its old position before the tween's
        // first update.
        place(0);
        bob_ = engine::Tweens::Value(0, 1, 0.5, place);
        // The tween swings back and forth without end, half a second each way, so Release() has to
        // kill it.
        bob_->SetRealTime().SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutSine).SetTarget(h);
    }
}

void TutorialFocus::Release() {
    if (bob_) bob_->Kill();
    bob_.reset();
    if (GameObject* h = hand.Get()) h->SetActive(false);
    if (hideLoopHint)
        if (auto* board = engine::FindObjectOfType<GamePlayState>()) board->IgnoreLoopTutorial(false);
    if (GameObject* r = raised_.Get()) engine::ui::Lower(*r);
    raised_.Reset();
    // The hole is cleared only while it still shows this target; if another focus has since
    // pointed the same mask elsewhere, its hole is kept.
    if (auto* m = mask.Get(); m && m->hole.Get() == target.Get()) m->hole.Reset();
}

// ---- Skip and removal ----

void BtnSkipController::OnClick() {
    if (auto* m = machine.Get()) m->GoTo(goToStateIndex);
    FirebaseServiceController::LogSkipStory(TextSkip);
}

void DelayDestroy::OnEnable() { StartRoutine(Later()); }

engine::Routine DelayDestroy::Later() {
    // Milliseconds to seconds, with a floating divisor so that 1500 gives 1.5 and not 1.
    co_await engine::WaitRealtime(DelayMilisec / 1000.0);
    // Without a live target the component destroys its own object.
    GameObject* go = target ? target.Get() : &gameObject();
    if (go) engine::Engine::Get().Destroy(go);
}

// ---- Dialog views ----

void DialogController::Awake() {
    // The panel is hidden before subscribing, so a line that arrives afterwards finds it closed
    // and plays the full appearance.
    if (GameObject* panel = dialogPanel.Get()) panel->SetActive(false);
    if (auto* bus = MessageManager::Instance()) subscription_ = bus->Subscribe(QelMessageType::TutorialDialog, this);
}

void DialogController::OnDestroy() { subscription_.Reset(); }

void DialogController::StartHide() {
    GameObject* panel = dialogPanel.Get();
    if (!panel || !panel->activeSelf() || hideRoutine_ != 0) return;
    // An inactive view cannot play the animation, so its panel is switched off directly.
    if (!IsActiveAndEnabled()) {
        panel->SetActive(false);
        return;
    }
    hideRoutine_ = StartRoutine(Hide());
}

void DialogController::CancelHide() {
    if (hideRoutine_ == 0) return;
    StopRoutine(hideRoutine_);
    hideRoutine_ = 0;
}

engine::Routine DialogController::Hide() {
    auto* a = animator.Get();
    if (a) a->Play("Disappear");
    // The clip length is read a frame after Play() so that the animator has moved on to
    // "Disappear". The animator is fetched again because it may have gone during that frame;
    // without one the length counts as 0.
    co_await engine::NextFrame();
    a = animator.Get();
    co_await engine::WaitRealtime(a ? a->currentClipLength() : 0);
    if (GameObject* panel = dialogPanel.Get()) panel->SetActive(false);
    hideRoutine_ = 0;
}

void DialogController::ShowPanel(bool pulse) {
    GameObject* panel = dialogPanel.Get();
    const bool shown = panel && panel->activeInHierarchy();
    // A new line for this view cancels a hide still running, so the line stays on screen.
    const bool wasHiding = hideRoutine_ != 0;
    CancelHide();
    if (shown && !wasHiding) {
        if (!pulse || gameObject().children().empty()) return;
        GameObject* first = gameObject().children().front().get();
        // Any pulse still running is stopped first, so that quick lines do not leave two sets of
        // tweens pulling at the scale. The new one grows to 1.01 in 0.15 seconds and shrinks back
        // over the next 0.15, on real time because the game may be frozen.
        engine::Tweens::Kill(first);
        engine::Tweens::Scale(first, 1.01f, 0.15)->SetRealTime();
        engine::Tweens::Scale(first, 1.0f, 0.15)->SetDelay(0.15).SetRealTime();
        return;
    }
    if (panel) panel->SetActive(true);
    if (auto* a = animator.Get()) a->Play("Appear");
}

void DialogController::SetLine(const std::string& text) {
    auto* label = dialog.Get();
    if (!label) return;
    label->text = text;
    // A label that reveals itself types the new line out.
    if (auto* reveal = label->gameObject().GetComponent<engine::ui::VertexRevealAnimation>()) reveal->StartAnimateVertexFadeInColors();
}

void DialogController::Handle(const Message& message) {
    const auto line = payload::TryFrom<payload::TutorialDialog>(message);
    if (!line) return;
    // After -2 the view hears no further lines. Unless its own dialogType is -2, the check below
    // also hides it.
    if (line->dialogType == -2) subscription_.Reset();  // for good
    if (line->dialogType != dialogType) {
        StartHide();
        return;
    }
    if (!line->text) return;  // the hiding form names the views that stay
    // The panel is activated before the text is set, so the reveal animation starts on a label
    // that is showing.
    ShowPanel(true);
    SetLine(*line->text);
    if (line->picture) {
        if (auto* img = NPCImage.Get()) {
            bool matched = false;
            img->sprite = PictureOf(sprNPC, *line->picture, &matched);
            // An unknown name falls back to the first picture, which is drawn at the size the
            // image already has; only a picture found by name sets its own size.
            if (matched) img->SetNativeSize();
        }
    }
}

void ConversationDialogController::Handle(const Message& message) {
    const auto line = payload::TryFrom<payload::TutorialDialog>(message);
    if (!line) return;
    if (line->dialogType == -2) subscription_.Reset();
    if (line->dialogType != dialogType) {
        StartHide();
        return;
    }
    if (!line->text) return;
    engine::Log().debug("ConversationDialogController {}", *line->text);
    // No pulse here: when the panel is already open, the characters' own clips mark the new line.
    ShowPanel(false);
    SetLine(*line->text);
    if (line->first) {
        // The character is shown before its state is stored, because ShowCharacter() compares the
        // new status with the previous one.
        ShowCharacter(1, line->first->state, line->first->picture);
        currentStateNPC1 = line->first->state;
    }
    if (line->second) {
        ShowCharacter(2, line->second->state, line->second->picture);
        currentStateNPC2 = line->second->state;
    } else if (GameObject* two = npc2.Get()) {
        // A line without a second speaker hides that character, while one without a first speaker
        // leaves the first as it was.
        two->SetActive(false);
    }
}

void ConversationDialogController::ShowCharacter(int which, int status, const std::string& picture) {
    GameObject* obj = (which == 1 ? npc1 : npc2).Get();
    engine::Animator* ani = (which == 1 ? aniNPC1 : aniNPC2).Get();
    const int last = which == 1 ? currentStateNPC1 : currentStateNPC2;
    auto play = [ani](const char* clip) {
        if (ani) ani->Play(clip);
    };
    if (status == 0) {
        if (obj) obj->SetActive(false);
        return;
    }
    // A character that was hidden comes in with an appear clip chosen by its status. One already
    // on screen plays "NPC1Listen" only when its status changes to 2, so 2 followed by 2 leaves it
    // undisturbed, while status 1 replays "NPC1Appear" on every line. Both characters use the same
    // clip names, each on its own animator.
    if (obj && !obj->activeSelf()) {
        obj->SetActive(true);
        if (status == 2) play("NPC1AppearListen");
        else if (status == 1) play("NPC1Appear");
    } else {
        if (status == 2 && last != 2) play("NPC1Listen");
        else if (status == 1) play("NPC1Appear");
    }
    engine::ui::Image* normal = (which == 1 ? NPCImage1 : NPCImage2).Get();
    engine::ui::Image* off = (which == 1 ? NPCImage1_off : NPCImage2_off).Get();
    bool matched = false;
    const std::string pic = PictureOf(sprNPC, picture, &matched);
    if (normal) normal->sprite = pic;
    // The fallback picture goes to the normal image only; without a match the off image keeps what
    // it had.
    if (matched && off) off->sprite = pic;
}

// ---- Registration ----

namespace {
template <class T>
void DialogStepFields(engine::TypeBuilder<T>& b) {
    // Both dialog steps register their shared base members through this helper, so a field added
    // here becomes available to templates of either kind.
    b.Field("dialogType", &DialogStep::dialogType)
        .Field("key", &DialogStep::key)
        .Field("delay", &DialogStep::delay)
        .Field("childs", &DialogStep::childs)
        .Field("shouldPauseGame", &DialogStep::shouldPauseGame)
        .Field("delayPauseGame", &DialogStep::delayPauseGame)
        .Method("OnClickChangeState", &DialogStep::OnClickChangeState);
}

template <class T>
void DialogViewFields(engine::TypeBuilder<T>& b) {
    b.Field("dialogType", &DialogController::dialogType)
        .Field("dialog", &DialogController::dialog)
        .Field("animator", &DialogController::animator)
        .Field("dialogPanel", &DialogController::dialogPanel)
        .Field("sprNPC", &DialogController::sprNPC);
}
}  // namespace

// The fields of a type must be registered under the names its templates use. NPCImage is added for
// the plain dialog view only, since the conversation view draws its characters through separate
// images.
void RegisterTutorialSteps() {
    using engine::Templates;
    auto greeting = Templates::Register<GreetingTutorialState>("GreetingTutorialState");
    DialogStepFields(greeting);
    greeting.Field("npcImage", &GreetingTutorialState::npcImage);
    auto conversation = Templates::Register<ConversationTutorialState>("ConversationTutorialState");
    DialogStepFields(conversation);
    conversation.Field("NPC1Status", &ConversationTutorialState::NPC1Status)
        .Field("NPC2Status", &ConversationTutorialState::NPC2Status)
        .Field("npcImage1", &ConversationTutorialState::npcImage1)
        .Field("npcImage2", &ConversationTutorialState::npcImage2);
    Templates::Register<TimeDelayTutorialState>("TimeDelayTutorialState").Field("delay", &TimeDelayTutorialState::delay);
    Templates::Register<WaitPanelDiscoveryTutorial>("WaitPanelDiscoveryTutorial");
    Templates::Register<HideTutorialDialog>("HideTutorialDialog").Field("dialogId", &HideTutorialDialog::dialogId);
    Templates::Register<TutorialFocus>("TutorialFocus")
        .Field("target", &TutorialFocus::target)
        .Field("mask", &TutorialFocus::mask)
        .Field("hand", &TutorialFocus::hand)
        .Field("markers", &TutorialFocus::markers)
        .Field("raiseOrder", &TutorialFocus::raiseOrder)
        .Field("handOffset", &TutorialFocus::handOffset)
        .Field("handBob", &TutorialFocus::handBob)
        .Field("hideLoopHint", &TutorialFocus::hideLoopHint);
    Templates::Register<BtnSkipController>("BtnSkipController")
        .Field("machine", &BtnSkipController::machine)
        .Field("TextSkip", &BtnSkipController::TextSkip)
        .Field("goToStateIndex", &BtnSkipController::goToStateIndex)
        .Method("OnClick", &BtnSkipController::OnClick);
    Templates::Register<DelayDestroy>("DelayDestroy")
        .Field("target", &DelayDestroy::target)
        .Field("DelayMilisec", &DelayDestroy::DelayMilisec);
    auto view = Templates::Register<DialogController>("DialogController");
    DialogViewFields(view);
    view.Field("NPCImage", &DialogController::NPCImage);
    auto talk = Templates::Register<ConversationDialogController>("ConversationDialogController");
    DialogViewFields(talk);
    talk.Field("aniNPC1", &ConversationDialogController::aniNPC1)
        .Field("aniNPC2", &ConversationDialogController::aniNPC2)
        .Field("npc1", &ConversationDialogController::npc1)
        .Field("npc2", &ConversationDialogController::npc2)
        .Field("NPCImage1", &ConversationDialogController::NPCImage1)
        .Field("NPCImage1_off", &ConversationDialogController::NPCImage1_off)
        .Field("NPCImage2", &ConversationDialogController::NPCImage2)
        .Field("NPCImage2_off", &ConversationDialogController::NPCImage2_off);
}

}  // namespace game
