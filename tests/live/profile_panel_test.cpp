// The profile panel over a scripted live backend: what it shows when it opens, the avatar and
// social-picture choices, and the close that saves and sends a cleaned name (or nothing).
#include "LiveFixture.h"

#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "live/AccountControllers.h"
#include "live/PlayerProfilePanelController.h"
#include "platform/CloudServices.h"
#include "platform/FacebookSession.h"

#include <fstream>

namespace {

using game::PlayerProfilePanelController;

struct ProfileTest : livetest::LiveFixture {
    void SetUp() override {
        LiveFixture::SetUp();
        engine::Files::SetDataPath(MERGE_DATA_DIR);  // the real panel templates
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterAccountPanels();
        RegisterProfilePanel();
        Service<IAccount>::Install(std::make_unique<AccountTransactionController>());
        platform::FacebookSession::Instance().Forget();
        for (int i = 0; i < APIController::kBuiltInAvatars; ++i)
            api->ListAvatar.push_back({std::to_string(i), "avatar_" + std::to_string(i)});
        dc->isInitData = true;
    }
    void TearDown() override {
        platform::CloudServices::Instance().Settle();  // the social choice's fetch ends here
        platform::FacebookSession::Instance().Forget();
        LiveFixture::TearDown();
    }
    PlayerProfilePanelController* Open() {
        auto* go = engine::Templates::Instantiate(AccountTransactionController::kProfilePanelTemplate);
        eng->Step(0.016);
        return go ? go->GetComponentInChildren<PlayerProfilePanelController>() : nullptr;
    }
    // The marks that are on: the avatar numbers, and -1 for the social picture.
    static std::vector<int> Marks(const PlayerProfilePanelController& p) {
        std::vector<int> on;
        if (p.goFBSelected.Get()->activeSelf()) on.push_back(-1);
        for (size_t i = 0; i < p.goSelecteds.size(); ++i)
            if (p.goSelecteds[i].Get()->activeSelf()) on.push_back(static_cast<int>(i));
        return on;
    }
    void Close(PlayerProfilePanelController& p) {
        p.OnClickClose();
        eng->StepFor(0.3, 0.05);
    }
    void SocialSession() {
        std::ofstream(dir / platform::FacebookSession::kSessionFile) << R"({"token":"social-token"})";
        platform::FacebookSession::Instance().Forget();
    }
};

TEST_F(ProfileTest, OpensOnTheStoredAvatarWithTheNameAsPlaceholder) {
    dc->SetPlayerAvatar("7");
    dc->SetPlayerName("Mia");
    auto* p = Open();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->goSelecteds.size(), 15u);
    EXPECT_EQ(Marks(*p), std::vector<int>{7});
    EXPECT_EQ(p->avatar.Get()->sprite, "avatar_7");
    EXPECT_EQ(p->ipfName.Get()->text(), "");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(p->ipfName.Get()->placeholder.Get())->text, "Mia");
}

TEST_F(ProfileTest, CloseSavesAlwaysAndSendsOnlyANamedCleanedProfile) {
    struct Case {
        const char* typed;
        const char* before;  // the stored name
        const char* stored;  // afterwards; "" sends nothing
    };
    for (const Case c : {Case{"", "", ""}, Case{"  Ann|a\x01\t ", "", "Anna"}, Case{"", "Kim", "Kim"},
                         Case{"|||", "Kim", "Kim"}, Case{"Bartholomew the Magnificent Baker", "", "Bartholomew the Magnific"}}) {
        backend->properties.clear();
        dc->SetPlayerName(c.before);
        dc->SetPlayerAvatar("1");
        auto* p = Open();
        ASSERT_TRUE(p);
        p->OnClickAvatarBtn(3);
        EXPECT_EQ(Marks(*p), std::vector<int>{3});
        EXPECT_EQ(p->avatar.Get()->sprite, "avatar_3");
        p->ipfName.Get()->SetText(c.typed);
        Close(*p);
        const GameData saved = ReadBack(Main());
        EXPECT_EQ(saved.PlayerAvatar, "3") << c.typed;  // saved whether or not anything is sent
        EXPECT_EQ(saved.PlayerName, c.stored) << c.typed;
        if (std::string(c.stored).empty()) {
            EXPECT_TRUE(backend->properties.empty()) << c.typed;
        } else {
            ASSERT_EQ(backend->properties.size(), 1u) << c.typed;
            EXPECT_EQ(backend->properties[0], (std::vector<ProfileProperty>{{0, c.stored}, {1, "3"}})) << c.typed;
        }
        EXPECT_EQ(engine::FindObjectOfType<PlayerProfilePanelController>(), nullptr) << "the panel is gone";
    }
}

TEST_F(ProfileTest, TheSocialPictureNeedsAnAccount) {
    dc->SetPlayerAvatar("4");
    // Signed out: only the login panel opens.
    auto* p = Open();
    p->OnClickFacebookBtn();
    eng->Step(0.016);
    EXPECT_NE(engine::FindObjectOfType<LoginPanelController>(), nullptr);
    EXPECT_EQ(Marks(*p), std::vector<int>{4});
    EXPECT_FALSE(dc->UseFBAvatar());

    // Apple only: the mark moves, the flag stays.
    engine::Settings::Instance().SetInt("LoginApple", 1);
    p->OnClickFacebookBtn();
    EXPECT_EQ(Marks(*p), std::vector<int>{-1});
    EXPECT_FALSE(dc->UseFBAvatar());
    engine::Settings::Instance().SetInt("LoginApple", 0);

    // A social session without a picture yet: the flag is set, the built-in avatar shows meanwhile,
    // and the profile sent names the social id as avatar.
    SocialSession();
    dc->SetFacebookID("fb-42");
    dc->SetPlayerName("Lou");
    p->OnClickFacebookBtn();
    EXPECT_TRUE(dc->UseFBAvatar());
    EXPECT_EQ(p->avatar.Get()->sprite, "avatar_4");
    Close(*p);
    ASSERT_EQ(backend->properties.size(), 1u);
    EXPECT_EQ(backend->properties[0], (std::vector<ProfileProperty>{{0, "Lou"}, {1, "fb-42"}, {2, "fb-42"}}));
    EXPECT_TRUE(ReadBack(Main()).UseFBAvatar);
}

}  // namespace
