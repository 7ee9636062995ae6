#pragma once
// The purchase overlay: "Processing" while the store works, hidden when a purchase completes, and
// "Failed" with the product and the reason when it fails. A failure closes itself after 7 s of game
// time or on a double tap (two presses less than 0.25 s apart), and while it shows, further
// statuses are ignored. One overlay serves the whole run.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/SingleInstance.h"
#include "platform/Store.h"

#include <set>
#include <string>

namespace engine::ui {
class Text;
}

namespace game {

class IAPTransactionStatus : public engine::Component, public engine::SingleInstance<IAPTransactionStatus> {
public:
    static constexpr double kAutoCloseSeconds = 7.0;
    static constexpr double kDoubleTapSeconds = 0.25;
    static constexpr const char* kProcessing = "Processing";
    static constexpr const char* kFailed = "Failed";
    static constexpr const char* kTemplate = "IAPTransactionStatus";

    // The one overlay (made, kept across scene loads, when none exists yet).
    static IAPTransactionStatus& Get();

    // Labels and the shown object; the texts are kept here too, so the overlay works without them.
    engine::Handle<engine::ui::Text> transactionStatusLabel;
    engine::Handle<engine::ui::Text> buyStatusLabel;
    engine::Handle<engine::GameObject> panel;
    std::string transactionStatus;
    std::string buyStatus;
    bool shown = false;
    bool autoClose = false;
    double timeStamp = 0;
    double clickTimeStamp = -1;

    void OpenTransactionOverlay();
    // Success hides it; a failure shows the reason (with a product: its id, the reason's name and
    // the double-tap hint). Ignored while a failure is on show.
    void ShowStatus(bool isSuccess, const platform::StoreProduct* product, platform::PurchaseFailureReason reason);

    // The per-frame closing of a failure, at game time `now`; `pressed` when the first touch has
    // just gone down.
    void Step(double now, bool pressed);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Show(bool on);
    void Refresh();
    bool fingerDown_ = false;
};

}  // namespace game
