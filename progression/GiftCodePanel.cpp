/*
 * Takes a typed code, sends it to the online service and credits the pack that comes back. The
 * panel moves between input, waiting and fail states; waiting_ blocks a second request and
 * closing_ blocks input once the panel is going away. A good answer goes through
 * CreditRedeemedPack, which filters the entries, grants them and opens the reward popup. That
 * function is static so that a reply arriving after the panel is gone is still paid.
 */
#include "progression/GiftCodePanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Templates.h"
#include "foundation/BackKey.h"
#include "foundation/DataController.h"
#include "foundation/services/LiveSeam.h"
#include "progression/RewardGranter.h"
#include "progression/RewardPanelController.h"

#include <charconv>

namespace game {

namespace {
// These keys need no item record and get the higher cap in ValidItems.
bool IsCurrencyKey(const std::string& key) { return key == "Coin" || key == "Gem" || key == "Energy"; }

// A whole number written plainly (no sign, no spaces, no fraction), or none.
std::optional<long long> PlainCount(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    // Eighteen digits fit in a 64-bit integer, the largest being 999,999,999,999,999,999, so
    // parsing cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must take up the whole text: "12a" and "1.5" stop early and " 5" does not parse
    // at all, so each gives none.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
}  // namespace

GiftCodePanelController* GiftCodePanelController::Open(const std::string& templateName) {
    engine::GameObject* go = engine::Templates::Instantiate(templateName);
    return go ? go->GetComponentInChildren<GiftCodePanelController>() : nullptr;
}

std::vector<KeyValue> GiftCodePanelController::ValidItems(const std::vector<KeyValue>& items,
                                                          const std::function<bool(const std::string&)>& hasRecord) {
    std::vector<KeyValue> valid;
    for (const KeyValue& entry : items) {
        const bool currency = IsCurrencyKey(entry.Key);
        // An empty hasRecord function counts as no record, so only currencies pass then.
        if (!currency && !(hasRecord && hasRecord(entry.Key))) {
            engine::Log().error("gift code entry \"{}\" is neither a currency nor a known item; dropped", entry.Key);
            continue;
        }
        const auto amount = PlainCount(entry.Value);
        const long long cap = currency ? kMaxCurrency : kMaxItemUnits;
        // Both ends of the range matter: an item entry of "1000" passes, while "0" and "1001" are
        // dropped. The cap applies to each entry by itself, and repeated keys are not merged.
        if (!amount || *amount <= 0 || *amount > cap) {
            engine::Log().error("gift code entry \"{}\" has amount \"{}\" (1 to {} allowed); dropped", entry.Key,
                                entry.Value, cap);
            continue;
        }
        // Writing the parsed number back puts it in plain form, so "007" is credited as "7".
        valid.push_back({entry.Key, std::to_string(*amount)});
    }
    return valid;
}

bool GiftCodePanelController::CreditRedeemedPack(const Pack& pack, const std::string& popupTemplate) {
    auto* dc = DataController::Instance();
    if (!dc) return false;
    // The copy keeps the pack's other fields for the popup, while its items are replaced by the
    // valid ones, so the popup shows only what was granted.
    Pack credited = pack;
    credited.Items = ValidItems(pack.Items, [dc](const std::string& id) { return dc->GetItemDataBase(id) != nullptr; });
    if (credited.Items.empty()) return false;
    // The grant saves with an upload request: a redeemed code is paid once and kept.
    RewardGranter(*dc).Grant(GrantFeature::GiftCode, credited.Items);
    RewardPanelController::Spawn(popupTemplate, credited);
    return true;
}

void GiftCodePanelController::Start() {
    if (auto* field = inputField.Get()) field->characterLimit = kMaxCodeLength;
    ChangeState(kInputState);
    // The button starts disabled and Update enables it. The very low initial timeStamp lets the
    // first Update check the field at once.
    if (auto* b = redeemBtn.Get()) b->interactable = false;
    engine::Handle<GiftCodePanelController> self(this);
    BackKey::Add(*this, [self] {
        if (auto* p = self.Get()) p->OnClickClose();
    });
}

void GiftCodePanelController::Update() {
    const double now = engine::Time::time();
    if (now - timeStamp <= kCheckInterval) return;
    timeStamp = now;
    auto* b = redeemBtn.Get();
    const auto* field = inputField.Get();
    if (!b || !field) return;
    // The text is trimmed as in OnClickRedeem, so padding spaces do not enable the button: " abc "
    // counts as 3 and stays below the minimum of 4.
    b->interactable = static_cast<int>(engine::text::Trim(field->text()).size()) >= kMinCodeLength;
}

void GiftCodePanelController::ChangeState(const char* name) {
    if (auto* machine = stateMachine.Get()) machine->ChangeState(name);
}

void GiftCodePanelController::OnClickRedeem() {
    const auto* field = inputField.Get();
    if (waiting_ || closing_ || !field) return;
    const std::string code = engine::text::Trim(field->text());  // a pasted code often brings spaces
    // The length is tested again because the button is refreshed only about once a second and may
    // lag behind the text.
    if (static_cast<int>(code.size()) < kMinCodeLength) return;
    waiting_ = true;
    ChangeState(kWaitState);
    engine::Handle<GiftCodePanelController> self(this);
    // The template name is copied into the callback because the panel's field cannot be read once
    // the panel is destroyed.
    const std::string popup = rewardPanelTemplate;
    Service<IAPIController>::Get().RedeemGiftCode(
        code,
        [self, popup](const Pack& pack) {
            // Closing is allowed while a request is running, so the reply may find no panel; the
            // pack is then credited directly, with only a log entry if nothing was valid.
            if (auto* panel = self.Get()) {
                panel->OnRedeemSuccess(pack);
            } else if (!CreditRedeemedPack(pack, popup)) {
                engine::Log().error("gift code pack held nothing to credit");
            }
        },
        [self](const std::string& message) {
            if (auto* panel = self.Get()) panel->OnRedeemFailed(message);
        });
}

void GiftCodePanelController::OnRedeemSuccess(const Pack& pack) {
    waiting_ = false;
    if (!CreditRedeemedPack(pack, rewardPanelTemplate)) {
        // A pack with nothing to credit is shown as a failure, and the panel stays open.
        OnRedeemFailed(kServerError);
        return;
    }
    OnClickClose();
}

void GiftCodePanelController::OnRedeemFailed(const std::string& message) {
    waiting_ = false;
    ChangeState(kFailState);
    if (auto* t = failMessage.Get()) t->text = message.empty() ? std::string(kServerError) : message;
}

void GiftCodePanelController::OnClickTryAgain() {
    // Only the state changes here; the typed code is left in the field for the player to correct.
    if (waiting_ || closing_) return;
    ChangeState(kInputState);
}

void GiftCodePanelController::OnClickClose() {
    if (closing_) return;
    closing_ = true;
    if (auto* a = animator.Get(); a && a->HasClip("Disappear")) a->Play("Disappear");
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    // The 0.25 delay gives the closing clip time to play. A reply that arrives within it still
    // finds the panel and is credited.
    engine::Engine::Get().Destroy(root, 0.25);
}

void RegisterGiftCodePanel() {
    using P = GiftCodePanelController;
    engine::Templates::Register<P>("GiftCodePanelController")
        .Field("rewardPanelTemplate", &P::rewardPanelTemplate)
        .Field("redeemBtn", &P::redeemBtn)
        .Field("failMessage", &P::failMessage)
        .Field("inputField", &P::inputField)
        .Field("stateMachine", &P::stateMachine)
        .Field("animator", &P::animator)
        .Method("OnClickRedeem", &P::OnClickRedeem)
        .Method("OnClickTryAgain", &P::OnClickTryAgain)
        .Method("OnClickClose", &P::OnClickClose);
}

}  // namespace game
