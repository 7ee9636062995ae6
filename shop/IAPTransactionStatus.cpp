/*
 * Drives the purchase overlay as a small state machine around `autoClose`, which is true while a
 * failure is on show. Get hands out the single instance and builds it on first use, and the store
 * flow then calls OpenTransactionOverlay and ShowStatus. ShowStatus sets `autoClose` and stamps
 * the time; Update feeds Step once a frame, and Step hides the overlay and clears the flag.
 */
#include "shop/IAPTransactionStatus.h"

#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/Touch.h"
#include "engine/ui/Graphic.h"

namespace game {

IAPTransactionStatus& IAPTransactionStatus::Get() {
    // Awake and Get both claim the instance, so whichever comes first settles which object serves
    // the run.
    if (auto* self = Instance()) return *self;
    // Its screen comes from the template of its name; without one it keeps its state only.
    auto* go = engine::Templates::Instantiate(kTemplate);
    if (!go) go = engine::GameObject::Create(kTemplate);
    engine::Engine::Get().DontDestroyOnLoad(go);
    auto* self = go->AddComponent<IAPTransactionStatus>();
    self->ClaimInstance();  // answers before its first frame
    if (auto* p = go->Find("Panel")) self->panel = engine::Handle<engine::GameObject>(p);
    auto label = [go](const char* path) {
        auto* o = go->Find(path);
        return engine::Handle<engine::ui::Text>(o ? o->GetComponent<engine::ui::Text>() : nullptr);
    };
    self->transactionStatusLabel = label("Panel/Box/Status");
    self->buyStatusLabel = label("Panel/Box/Detail");
    self->Show(false);
    return *self;
}

void IAPTransactionStatus::Awake() {
    // A later copy gives way to the first one.
    if (!ClaimInstance()) DestroyDuplicate("purchase overlay", true);
}

void IAPTransactionStatus::OnDestroy() {
    ReleaseInstance();
}

void IAPTransactionStatus::Show(bool on) {
    shown = on;
    if (panel) panel->SetActive(on);
}

void IAPTransactionStatus::Refresh() {
    if (transactionStatusLabel) transactionStatusLabel->text = transactionStatus;
    if (buyStatusLabel) buyStatusLabel->text = buyStatus;
}

void IAPTransactionStatus::OpenTransactionOverlay() {
    transactionStatus = kProcessing;
    buyStatus.clear();
    Refresh();
    Show(true);
}

void IAPTransactionStatus::ShowStatus(bool isSuccess, const platform::StoreProduct* product,
                                      platform::PurchaseFailureReason reason) {
    if (autoClose) return;
    if (isSuccess) {
        Show(false);
    } else {
        transactionStatus = kFailed;
        if (product)
            buyStatus = product->id + "\n" + platform::FailureReasonName(reason) +
                        "\n\n<color=#005ed2>Double tap to close.</color>";
        Refresh();
        Show(true);
        autoClose = true;
    }
    timeStamp = engine::Engine::Exists() ? engine::Engine::Get().time() : 0;
}

void IAPTransactionStatus::Step(double now, bool pressed) {
    if (!autoClose) return;
    // A failure stamped at 20.0 still stands at 27.0 and closes on the first frame after that.
    if (now - timeStamp > kAutoCloseSeconds) {
        Show(false);
        autoClose = false;
        return;
    }
    if (!pressed) return;
    // -1 means no press so far. Presses at 10.0 and 10.2 close the overlay; presses at 10.0 and
    // 10.3 don't, but 10.3 then counts as the first tap of the next pair.
    if (clickTimeStamp >= 0 && now - clickTimeStamp < kDoubleTapSeconds) {
        Show(false);
        autoClose = false;
    }
    clickTimeStamp = now;
}

void IAPTransactionStatus::Update() {
    const auto fingers = engine::Touch::Current().Fingers();
    const bool down = !fingers.empty();
    // Only the change from no finger to a finger counts, so a held finger can't pass for a double
    // tap.
    const bool pressed = down && !fingerDown_;
    fingerDown_ = down;
    Step(engine::Engine::Get().time(), pressed);
}

}  // namespace game
