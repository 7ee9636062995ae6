// Gift codes against the local backend through the real SDK and the facade: the pack checked entry
// by entry and credited once, refusals, unreadable answers, codes that are not one path segment,
// and the panel's states.
#include "../sdk/SdkTestSupport.h"
#include "merge/SourcePaths.h"

#include "engine/Files.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "foundation/Startup.h"
#include "foundation/services/LiveSeam.h"
#include "live/APIController.h"
#include "live/VornLiveBackend.h"
#include "progression/GiftCodePanel.h"
#include "progression/RewardPanelController.h"

#include <fstream>

using namespace game;

namespace {

// The panel reaches the facade through its seam, as in the game.
struct ForwardToFacade final : IAPIController {
    explicit ForwardToFacade(APIController& api) : api_(api) {}
    // Only this call is forwarded; anything else keeps the default behaviour of IAPIController.
    void RedeemGiftCode(const std::string& code, std::function<void(const Pack&)> ok,
                        std::function<void(const std::string&)> err) override {
        api_.RedeemGiftCode(code, std::move(ok), std::move(err));
    }
    // Not owned: the fixture's facade has to outlive this object, which is why TearDown replaces
    // the service before it destroys the facade.
    APIController& api_;
};

// Builds a pack as JSON text that will itself sit inside a JSON string in the seed, so its quotes
// carry backslashes. The raw literals keep those backslashes, and callers must pass items escaped
// the same way.
std::string Gift(const std::string& items) {
    return R"({\"PackID\":\"\",\"Price\":0,\"PackName\":\"\",\"Items\":)" + items + R"(,\"packLifeTime\":0})";
}

// Runs a backend process per test, seeded with one code for each kind of answer, and logs in
// before the test body starts. Codes are redeemed either directly through Redeem or through the
// panel and the installed service.
class GiftCodeTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        const auto seed = dir_->path() / "seed.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the seed before the backend process is given its path.
        std::ofstream(seed) << R"({"giftCodes": {)"
                            << R"("WELCOME": {"giftType": 1, "quota": -1, "gift": ")"
                            << Gift(R"([{\"Key\":\"Coin\",\"Value\":\"500\"},{\"Key\":\"2_1_3\",\"Value\":\"2\"}])") << R"("},)"
                            << R"("GONE": {"giftType": 1, "quota": 0, "gift": ")" << Gift(R"([{\"Key\":\"Gem\",\"Value\":\"5\"}])") << R"("},)"
                            << R"("HUGE": {"giftType": 1, "quota": -1, "gift": ")"
                            << Gift(R"([{\"Key\":\"2_1_3\",\"Value\":\"2000000000\"}])") << R"("},)"
                            << R"("TAKE": {"giftType": 1, "quota": -1, "gift": ")"
                            << Gift(R"([{\"Key\":\"Coin\",\"Value\":\"-500\"},{\"Key\":\"Gem\",\"Value\":\"3\"}])") << R"("},)"
                            << R"("ODDS": {"giftType": 1, "quota": -1, "gift": ")"
                            << Gift(R"([{\"Key\":\"999_9_9\",\"Value\":\"1\"},{\"Key\":\"Gem\",\"Value\":\"1.5\"},{\"Key\":\"Coin\",\"Value\":\"10000001\"}])")
                            << R"("},)"
                            << R"("TEXT": {"giftType": 1, "quota": -1, "gift": "not a pack"}}})";
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path(), ":memory:", seed.string());
        // The data path is global, so the old one is kept here and put back in TearDown for the
        // tests that follow.
        savedData_ = engine::Files::DataPath();
        engine::Files::SetDataPath(MERGE_DATA_DIR);
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        dc_ = engine::GameObject::Create("DataController")->AddComponent<DataController>();
        engine_->Step(0.016);
        dc_->PrepareGameData();
        core_ = MakeCore(backend_->origin());
        // Both clock lambdas read engine_ through this fixture, so the facade must be gone before
        // the base class tears down.
        api_ = std::make_unique<APIController>(std::make_unique<VornLiveBackend>(), [this] { return engine_->time(); },
                                               [this] { return engine_->clock().UtcNow(); });
        core_->Init();
        // Redeeming needs a session, so SetUp waits for the login and fails here if it does not
        // come.
        ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }, 10));
        Service<IAPIController>::Install(std::make_unique<ForwardToFacade>(*api_));
    }
    void TearDown() override {
        // A plain IAPIController takes the forwarder's place first, so the service holds no
        // reference to the facade destroyed on the next line.
        Service<IAPIController>::Install(std::make_unique<IAPIController>());
        api_.reset();
        engine::Files::SetDataPath(savedData_);
        SdkTest::TearDown();
    }
    // "paid" when the pack was credited, "empty" when nothing in it was valid, else the failure text.
    std::string Redeem(const std::string& code) {
        // An empty outcome means the answer is still pending. That is why a blank error text
        // becomes "(blank)": otherwise the pump would wait until its timeout although the call had
        // failed.
        std::string outcome;
        api_->RedeemGiftCode(
            code,
            [&](const Pack& p) { outcome = GiftCodePanelController::CreditRedeemedPack(p, "RewardPanel") ? "paid" : "empty"; },
            [&](const std::string& e) { outcome = e.empty() ? "(blank)" : e; });
        EXPECT_TRUE(PumpUntil([&] { return !outcome.empty(); }));
        return outcome;
    }
    std::unique_ptr<sdktest::BackendProcess> backend_;
    std::filesystem::path savedData_;
    DataController* dc_ = nullptr;
    vorn::VornCore* core_ = nullptr;
    std::unique_ptr<APIController> api_;
};

// The pack holds 500 coins and two units of item 2_1_3. Coins go straight to the balance while the
// items join the queue, hence the queue grows by two. The quota of -1 does not let the same player
// redeem twice.
TEST_F(GiftCodeTest, AValidCodePaysItsPackOnceAndASecondTryIsRefused) {
    const int gold = dc_->Gold(), queued = dc_->CountItemInQueue();
    EXPECT_EQ(Redeem("WELCOME"), "paid");
    EXPECT_EQ(dc_->Gold(), gold + 500);
    EXPECT_EQ(dc_->CountItemInQueue(), queued + 2);
    EXPECT_EQ(Redeem("WELCOME"), "This giftcode was already used");
    EXPECT_EQ(dc_->Gold(), gold + 500);
}

// Entries are judged one by one, and a single valid entry is enough for "paid", as TAKE shows. The
// last two codes hold URL characters, and the echoed text proves that the whole code reached the
// server instead of being split at the slash or question mark.
TEST_F(GiftCodeTest, BadPacksAndRefusalsCreditNothingHarmful) {
    struct Case {
        const char* code;
        const char* outcome;
        int gems;  // gems added
    };
    const int gold = dc_->Gold(), queued = dc_->CountItemInQueue();
    for (const Case& c : std::vector<Case>{{"GONE", "This giftcode out of quota", 0},
                                           {"HUGE", "empty", 0},        // 2e9 units of an item: dropped
                                           {"TAKE", "paid", 3},         // the negative coins dropped, the gems kept
                                           {"ODDS", "empty", 0},        // no record, a fraction, past the currency cap
                                           {"TEXT", "Server error!", 0},
                                           {"a/b", "unknown code: a/b", 0},  // one path segment, as typed
                                           {"a?b", "unknown code: a?b", 0}}) {
        SCOPED_TRACE(c.code);
        // Read anew for each case, because TAKE raises the total by 3 for the cases after it.
        const int gems = dc_->Gem();
        EXPECT_EQ(Redeem(c.code), c.outcome);
        EXPECT_EQ(dc_->Gem(), gems + c.gems);
    }
    // Gold and queue are compared once after the loop, so a coin or item leaked by any of the
    // codes would show here.
    EXPECT_EQ(dc_->Gold(), gold);
    EXPECT_EQ(dc_->CountItemInQueue(), queued);
}

TEST_F(GiftCodeTest, ThePanelEnablesRedeemPastThreeCharactersWaitsAndShowsFailures) {
    RegisterRewardPopup();
    RegisterGiftCodePanel();
    auto* panel = GiftCodePanelController::Open();
    ASSERT_NE(panel, nullptr);
    // The panel destroys itself after a paid code, leaving the raw pointer dangling. The handle
    // turns null instead, so it is what the last check reads.
    engine::Handle<GiftCodePanelController> handle(panel);
    auto* field = panel->inputField.Get();
    auto* redeem = panel->redeemBtn.Get();
    ASSERT_TRUE(field && redeem);
    auto settle = [&] { PumpFor(1.2, 0.05); };  // one button check
    // Three characters are one too few and GONE has exactly four, so the two texts test both sides
    // of the limit. The button is refreshed by a periodic check, hence the settle after each
    // change.
    field->SetText("GON");
    settle();
    EXPECT_FALSE(redeem->interactable);
    field->SetText("GONE");
    settle();
    EXPECT_TRUE(redeem->interactable);
    // The answer is held back a little: on a busy machine a quick one can be read within the press.
    backend_->Fault("/api/giftcode/sdk/check/", 0, "", 1, 300);
    redeem->Press();
    EXPECT_TRUE(panel->stateMachine->IsCurrent(GiftCodePanelController::kWaitState));
    ASSERT_TRUE(PumpUntil([&] { return !panel->waiting(); }));
    EXPECT_TRUE(panel->stateMachine->IsCurrent(GiftCodePanelController::kFailState));
    EXPECT_EQ(panel->failMessage->text, "This giftcode out of quota");

    // Leaves the fail state so that the same panel can take a second code.
    panel->OnClickTryAgain();
    field->SetText("  WELCOME ");  // a paste with spaces around
    settle();
    const int gold = dc_->Gold();
    redeem->Press();
    // Gold rises only if the spaces were trimmed before sending, since the backend knows the code
    // as WELCOME.
    ASSERT_TRUE(PumpUntil([&] { return dc_->Gold() == gold + 500; }));
    // Paying comes before closing, so a few more frames are needed for the panel to disappear.
    PumpFor(0.5, 0.05);
    EXPECT_FALSE(handle.Get()) << "the panel closes once the pack is paid";
}

}  // namespace
