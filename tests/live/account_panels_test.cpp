// The account controllers and the login panel against the local backend: who counts as signed
// in, the panel's outcome states, the new account's gems (once, kept on disk), log-out, deletion
// from the panel, and answers that arrive after the panel closed.
#include "../foundation/DataFixture.h"
#include "../sdk/SdkTestSupport.h"

#include "engine/Templates.h"
#include "foundation/CloudCopy.h"
#include "foundation/SceneController.h"
#include "foundation/Startup.h"
#include "live/AccountControllers.h"
#include "platform/CloudServices.h"
#include "platform/FacebookSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using platform::CloudServices;
using platform::FacebookSession;

struct AccountTest : datatest::DataFixture {
    std::unique_ptr<sdktest::TempDir> backendDir;
    std::unique_ptr<sdktest::BackendProcess> backend;
    engine::LogCapture log;

    void SetUp() override {
        DataFixture::SetUp();
        backendDir = std::make_unique<sdktest::TempDir>();
        backend = std::make_unique<sdktest::BackendProcess>(backendDir->path());
        CloudServices::Instance().SetOrigin(backend->origin());
        CloudServices::Instance().ForgetLoadedUser();
        FacebookSession::Instance().Forget();
        engine::Files::SetDataPath(MERGE_DATA_DIR);  // the real panel templates
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterAccountPanels();
        Service<IAccount>::Install(std::make_unique<AccountTransactionController>());
        engine::GameObject::Create("Scenes")->AddComponent<SceneController>();
        eng->Step(0.016);
        dc->isInitData = true;
        dc->SetGem(5);
    }
    void TearDown() override {
        CloudServices::Instance().Settle();
        CloudServices::Instance().SetOrigin("");
        CloudServices::Instance().ForgetLoadedUser();
        FacebookSession::Instance().Forget();
        DataFixture::TearDown();
    }
    LoginPanelController* Open(const char* name = AccountTransactionController::kLoginPanelTemplate) {
        auto* go = engine::Templates::Instantiate(name);
        eng->Step(0.016);
        return go ? go->GetComponentInChildren<LoginPanelController>() : nullptr;
    }
    void Settle() {
        CloudServices::Instance().Settle();
        eng->Step(0.016);
    }
    // Signs in through the panel with the dialog answering `script`; the state it ends in.
    std::string SignInThroughPanel(LoginPanelController& panel, const std::string& script) {
        FacebookSession::Instance().SetNextLogin(*FacebookSession::ParseLoginSetting(script));
        panel.OnClickFacebookLogin();
        Settle();
        return panel.state();
    }
    int ResetLoads() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.find("scene change to Reset") != std::string::npos && l.find("dropped") == std::string::npos;
        return n;
    }
    static std::string FileText(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(AccountTest, SignedInMeansASocialSessionOrTheAppleFlag) {
    AccountTransactionController account;
    struct Case {
        bool social;
        int apple;
        bool loggedIn, social_;
    };
    for (const Case c : {Case{true, 0, true, true}, Case{false, 1, true, false}, Case{false, 0, false, false}}) {
        FacebookSession::Instance().LogOut();
        if (c.social) {
            FacebookSession::Instance().SetNextLogin({FacebookSession::Scripted::Kind::Account, "dora"});
            FacebookSession::Instance().LogInWithReadPermissions({"public_profile"}, nullptr);
            Settle();
        }
        engine::Settings::Instance().SetInt("LoginApple", c.apple);
        EXPECT_EQ(account.IsLoggedIn(), c.loggedIn) << c.social << c.apple;
        EXPECT_EQ(account.IsLoggedInFacebook(), c.social_) << c.social << c.apple;
        EXPECT_EQ(CloudCopy::Instance().IsLoggedIn(), c.loggedIn);
    }
    // The session outlives the run, as the social SDK keeps its token.
    FacebookSession::Instance().SetNextLogin({FacebookSession::Scripted::Kind::Account, "dora"});
    FacebookSession::Instance().LogInWithReadPermissions({"public_profile"}, nullptr);
    Settle();
    FacebookSession::Instance().Forget();
    EXPECT_TRUE(account.IsLoggedInFacebook());
}

TEST_F(AccountTest, ANewAccountClaimsThirtyGemsOnceAndTheClaimIsOnDisk) {
    auto* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_EQ(SignInThroughPanel(*panel, "account:erin"), LoginPanelController::kNewAccountState);
    const std::string uid = CloudServices::Instance().CurrentUser()->uid;
    panel->OnClickClaim();
    panel->OnClickClaim();  // a second press does nothing
    EXPECT_EQ(dc->Gem(), 35);
    EXPECT_EQ(Count(platform::AnalyticsService::kEventEarnVirtualCurrency), 1);
    // The gems and the mark that they were paid are in the same save.
    const GameData saved = ReadBack(Main());
    dc->SetGameData(saved);
    EXPECT_EQ(dc->Gem(), 35);
    EXPECT_NE(std::find(saved.GrantedTransactions.begin(), saved.GrantedTransactions.end(), "login_gems:" + uid),
              saved.GrantedTransactions.end());
    EXPECT_EQ(ResetLoads(), 0);
    eng->StepFor(0.8, 0.05);  // 750 ms later the game restarts
    EXPECT_EQ(ResetLoads(), 1);

    // After a kill and a restart on the saved record (loaded above), another panel for the same
    // account pays nothing.
    auto* again = Open();
    ASSERT_TRUE(again);
    again->ShowNewAccountState();
    again->OnClickClaim();
    EXPECT_EQ(dc->Gem(), 35);
    EXPECT_FALSE(LoginPanelController::GrantNewAccountGems(*dc, uid));
}

TEST_F(AccountTest, AReturningAccountWithMoreFinishedOrdersIsWelcomedBackOnItsCopy) {
    data().DoneTasks = {"a", "b", "c"};
    auto* first = Open();
    ASSERT_EQ(SignInThroughPanel(*first, "account:finn"), LoginPanelController::kNewAccountState);
    Settle();  // the first upload

    // Another device: fewer finished orders, its own folder.
    const auto other = enginetest::TempDir("deviceB");
    CloudServices::Instance().Settle();
    engine::Files::SetPersistentDataPath(other);
    engine::Settings::Instance().Open(other);
    CloudServices::Instance().ForgetLoadedUser();
    FacebookSession::Instance().Forget();
    dc->SetUpDataPaths();
    data().DoneTasks = {"a"};
    auto* second = Open();
    EXPECT_EQ(SignInThroughPanel(*second, "account:finn"), LoginPanelController::kWelcomeBackState);
    EXPECT_EQ(data().DoneTasks.size(), 3u);
    second->OnClickContinue();
    second->OnClickContinue();
    eng->StepFor(0.6, 0.05);
    EXPECT_EQ(ResetLoads(), 1);
    EXPECT_EQ(dc->Gem(), 5);  // a returning account earns nothing
    CloudServices::Instance().Settle();
    engine::Files::SetPersistentDataPath(dir);
    engine::Settings::Instance().Open(dir);
    std::filesystem::remove_all(other);
}

TEST_F(AccountTest, FailuresShowTheirTextAndChangeNothing) {
    struct Case {
        const char* script;
        bool backend;
        const char* shown;
    };
    for (const Case c : {Case{"cancel", true, ""}, Case{"error:The network is down", true, "The network is down"},
                         Case{"account:gus", false, "SignInWithCredentialAsync encountered an error: FirebaseAuth is not found"}}) {
        FacebookSession::Instance().LogOut();
        CloudServices::Instance().SetOrigin(c.backend ? backend->origin() : "");
        auto* panel = Open();
        ASSERT_TRUE(panel);
        if (!c.backend) {
            // The dialog itself works (a session is kept); the auth service is what is missing.
            CloudServices::Instance().SetOrigin(backend->origin());
            FacebookSession::Instance().SetNextLogin(*FacebookSession::ParseLoginSetting(c.script));
            FacebookSession::Instance().LogInWithReadPermissions({"public_profile"}, nullptr);
            Settle();
            CloudServices::Instance().SetOrigin("");
        }
        EXPECT_EQ(SignInThroughPanel(*panel, c.script), LoginPanelController::kFailState) << c.script;
        EXPECT_EQ(panel->failMessage.Get()->text, c.shown) << c.script;
        EXPECT_EQ(dc->Gem(), 5);
        panel->OnClickClose();
        eng->StepFor(0.6, 0.05);
    }
    CloudServices::Instance().SetOrigin(backend->origin());
}

TEST_F(AccountTest, AnAnswerAfterThePanelClosedLeavesItAloneAndTheSyncStillCompletes) {
    auto* panel = Open();
    ASSERT_TRUE(panel);
    FacebookSession::Instance().SetNextLogin({FacebookSession::Scripted::Kind::Account, "hana"});
    panel->OnClickFacebookLogin();
    panel->OnClickClose();
    eng->StepFor(0.6, 0.05);  // the panel is gone
    Settle();
    const auto user = CloudServices::Instance().CurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(CloudCopy::RecordOwner(), user->uid);
    EXPECT_EQ(dc->Gem(), 5);
}

TEST_F(AccountTest, LogOutEndsEverySessionAndRestartsOnceAndDeletionWantsAUser) {
    auto* panel = Open();
    ASSERT_EQ(SignInThroughPanel(*panel, "account:ivan"), LoginPanelController::kNewAccountState);
    engine::Settings::Instance().SetInt("LoginApple", 1);
    panel->OnClickClose();
    eng->StepFor(0.6, 0.05);

    auto* out = Open(AccountTransactionController::kLogOutPanelTemplate);
    ASSERT_TRUE(out);
    out->OnClickLogOut();
    out->OnClickLogOut();
    eng->StepFor(0.2, 0.05);
    EXPECT_FALSE(FacebookSession::Instance().IsLoggedIn());
    EXPECT_FALSE(CloudServices::Instance().CurrentUser());
    EXPECT_EQ(engine::Settings::Instance().GetInt("LoginApple", 0), 0);
    EXPECT_FALSE(Service<IAccount>::Get().IsLoggedIn());
    EXPECT_EQ(ResetLoads(), 1);  // the second request 50 ms later is dropped
    EXPECT_TRUE(log.Contains("scene change to Reset dropped"));

    // Credentials stay out of the settings and the log.
    const std::string settings = FileText(dir / "settings.json");
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("idToken"), std::string::npos) << line;
    EXPECT_EQ(settings.find("token"), std::string::npos);

    // Deleting with nobody signed in says so and keeps the record.
    auto* del = Open(AccountTransactionController::kDeleteAccountPanelTemplate);
    ASSERT_TRUE(del);
    dc->SetGem(77);
    del->OnBtnDeleteAccountClick();
    EXPECT_EQ(del->state(), LoginPanelController::kFailState);
    EXPECT_EQ(del->failMessage.Get()->text, LoginPanelController::kNotSignedIn);
    EXPECT_EQ(dc->Gem(), 77);
}

TEST_F(AccountTest, DeletionFromThePanelEndsTheSocialSession) {
    auto* panel = Open();
    ASSERT_EQ(SignInThroughPanel(*panel, "account:jade"), LoginPanelController::kNewAccountState);
    Settle();
    ASSERT_TRUE(std::filesystem::exists(dir / FacebookSession::kSessionFile));
    auto* del = Open(AccountTransactionController::kDeleteAccountPanelTemplate);
    del->OnBtnDeleteAccountClick();
    Settle();
    EXPECT_FALSE(FacebookSession::Instance().IsLoggedIn());
    EXPECT_FALSE(std::filesystem::exists(dir / FacebookSession::kSessionFile));
    EXPECT_FALSE(CloudServices::Instance().CurrentUser());
    EXPECT_TRUE(log.Contains("ReloadAfterDeleteAcc"));
}

TEST_F(AccountTest, GemsOwedAtSignInArePaidOnceWhenTheRunEndsBeforeClaim) {
    auto marks = [](const GameData& g, const std::string& prefix) {
        return std::count_if(g.GrantedTransactions.begin(), g.GrantedTransactions.end(),
                             [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    };
    auto* panel = Open();
    ASSERT_EQ(SignInThroughPanel(*panel, "account:kit"), LoginPanelController::kNewAccountState);
    // Owed on disk before any Claim.
    GameData saved = ReadBack(Main());
    EXPECT_EQ(marks(saved, "login_gems_owed:"), 1);
    EXPECT_EQ(dc->Gem(), 5);

    // The run ends here (a kill): the next one starts on the saved record and pays, once.
    panel->OnClickClose();
    eng->StepFor(0.6, 0.05);
    dc->SetGameData(saved);
    FacebookController::Instance().Register();
    FacebookController::Instance().Register();
    EXPECT_EQ(dc->Gem(), 35);
    saved = ReadBack(Main());
    EXPECT_EQ(marks(saved, "login_gems:"), 1);
    EXPECT_EQ(marks(saved, "login_gems_owed:"), 0);
    Settle();

    // Signed out before the next run could pay: the next sign-in of that account offers the
    // Claim instead of a welcome back, and it pays once.
    auto* again = Open();
    ASSERT_EQ(SignInThroughPanel(*again, "account:lena"), LoginPanelController::kNewAccountState);
    again->OnClickClose();
    eng->StepFor(0.6, 0.05);
    Settle();
    FacebookController::Instance().LogOutFacebook();
    const int gems = dc->Gem();  // lena's record (kit's stays kit's)
    auto* back = Open();
    ASSERT_EQ(SignInThroughPanel(*back, "account:lena"), LoginPanelController::kNewAccountState);
    back->OnClickClaim();
    EXPECT_EQ(dc->Gem(), gems + 30);
    EXPECT_EQ(marks(ReadBack(Main()), "login_gems_owed:"), 0);
}

}  // namespace
