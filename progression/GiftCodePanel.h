#pragma once
// The gift-code panel: the player types a code, the online service answers with a pack, which is
// checked entry by entry, credited once and shown in the reward popup; a refusal shows its message.
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/StateMachine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "records/Pack.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class DataController;

class GiftCodePanelController : public engine::Component {
public:
    static constexpr const char* kTemplate = "GiftCodePanel";
    static constexpr int kMaxCodeLength = 32;       // longer text (a paste, say) is cut at the field
    static constexpr int kMinCodeLength = 4;        // the redeem button wants more than 3 characters
    static constexpr double kCheckInterval = 1.0;   // game seconds between button checks
    static constexpr int kMaxItemUnits = 1000;      // per entry, for an item id
    static constexpr int kMaxCurrency = 10'000'000; // per entry, for "Coin", "Gem" or "Energy"
    static constexpr const char* kServerError = "Server error!";
    static constexpr const char* kInputState = "Input";
    static constexpr const char* kWaitState = "Waiting";
    static constexpr const char* kFailState = "Fail";

    std::string rewardPanelTemplate = "RewardPanel";
    engine::Handle<engine::ui::Button> redeemBtn;
    engine::Handle<engine::ui::Text> failMessage;
    engine::Handle<engine::ui::InputField> inputField;
    engine::Handle<engine::StateObjects> stateMachine;
    engine::Handle<engine::Animator> animator;
    double timeStamp = -1e9;  // game time of the last button check

    static GiftCodePanelController* Open(const std::string& templateName = kTemplate);

    // The entries of a pack the game can credit: a currency key or an item id with a record
    // (`hasRecord`), with a whole amount above 0 and within the caps. The rest is logged and dropped.
    static std::vector<KeyValue> ValidItems(const std::vector<KeyValue>& items,
                                            const std::function<bool(const std::string&)>& hasRecord);
    // Credits a redeemed pack once and opens the reward popup; false when nothing in it was valid.
    // It runs without a panel too: the service has used the code by then, whatever the screen does.
    static bool CreditRedeemedPack(const Pack& pack, const std::string& popupTemplate);

    void OnClickRedeem();
    void OnRedeemSuccess(const Pack& pack);
    void OnRedeemFailed(const std::string& message);
    void OnClickTryAgain();
    void OnClickClose();

    void Start() override;
    void Update() override;

    bool waiting() const { return waiting_; }

private:
    void ChangeState(const char* name);
    bool waiting_ = false;
    bool closing_ = false;
};

void RegisterGiftCodePanel();

}  // namespace game
