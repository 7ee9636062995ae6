// The player's social picture against the local backend: the profile fetch (picture address, the
// download, the checks before it is kept, the identity answer), the data load that follows the
// session, and the profile panel that shows the picture once it arrives.
#include "LiveFixture.h"
#include "../sdk/SdkTestSupport.h"

#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "foundation/Startup.h"
#include "live/AccountControllers.h"
#include "live/AvatarLoader.h"
#include "live/PlayerProfilePanelController.h"
#include "platform/CloudServices.h"
#include "platform/FacebookSession.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using game::AvatarLoader;
using game::FacebookController;
using game::PlayerProfilePanelController;
using platform::CloudServices;
using platform::FacebookSession;

// The game's decoder: the picture file read by the image library, as RGBA rows.
std::optional<engine::Picture> DecodeWithImageLibrary(const std::filesystem::path& p) {
    // Each failure returns nullopt, and each surface is freed on the way out. The loaded surface
    // is released before the converted one is tested, so a failed conversion does not leak it.
    SDL_Surface* loaded = IMG_Load(p.c_str());
    if (!loaded) return std::nullopt;
    // RGBA32 is SDL's byte-order format: the bytes lie in memory as R, G, B, A on either
    // endianness, which is the layout the picture's rows are given.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    engine::Picture pic;
    pic.width = rgba->w;
    pic.height = rgba->h;
    pic.rgba.resize(static_cast<size_t>(pic.width) * pic.height * 4);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4, while
    // the destination has no padding between rows.
    for (int y = 0; y < pic.height; ++y)
        std::memcpy(&pic.rgba[static_cast<size_t>(y) * pic.width * 4], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(pic.width) * 4);
    SDL_FreeSurface(rgba);
    return pic;
}

// PNG stores its numbers with the high byte first; 13 becomes the bytes 0, 0, 0, 13.
std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// The CRC-32 that PNG chunks carry, computed bit by bit without a table.
uint32_t Crc32(const std::string& data) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
        c ^= b;
        // The subtraction turns the low bit into a mask: 1 gives all ones and applies the
        // polynomial, 0 gives zero and leaves a plain shift.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}
// A PNG's signature and a sound header chunk claiming w x h pixels, followed by `rest`.
std::string PngHead(uint32_t w, uint32_t h, const std::string& rest = "") {
    // The length 5 is passed explicitly because the literal holds zero bytes, at which a plain C
    // string would end.
    const std::string chunk = "IHDR" + Be32(w) + Be32(h) + std::string("\x08\x02\x00\x00\x00", 5);
    // The chunk length 13 counts the two 4-byte sizes and the 5 bytes after them, not the type.
    // The checksum does cover the type, so it is taken over the whole of chunk. With a matching
    // checksum, a refusal has to come from the claimed size or from what follows the header.
    return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + chunk + Be32(Crc32(chunk)) + rest;
}
// A fault whose answer is the bytes given.
void BinaryFault(const sdktest::BackendProcess& b, const std::string& route, const std::string& bytes) {
    // Picture bytes include zeros and values above 127, so they are sent as two hex digits each:
    // 0x89 becomes "89".
    std::string hex;
    for (unsigned char c : bytes) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    b.Control({{"route", route}, {"status", 200}, {"bodyHex", hex}, {"contentType", "image/png"}});
}

// Runs the picture code against a real backend process. The cloud services, the session and the
// avatar loader are singletons that outlive a test, so both SetUp and TearDown bring them back to
// a blank state.
struct SocialPictureTest : livetest::LiveFixture {
    // Declared before the server so that it is destroyed after it: the process ends before its
    // directory goes.
    std::unique_ptr<sdktest::TempDir> backendDir;
    std::unique_ptr<sdktest::BackendProcess> server;

    void SetUp() override {
        LiveFixture::SetUp();
        CloudServices::Instance().Settle();  // nothing of an earlier test arrives here
        backendDir = std::make_unique<sdktest::TempDir>();
        server = std::make_unique<sdktest::BackendProcess>(backendDir->path());
        CloudServices::Instance().SetOrigin(server->origin());
        CloudServices::Instance().ForgetLoadedUser();
        FacebookSession::Instance().Forget();
        AvatarLoader::Instance().Forget();
        engine::Files::SetDataPath(MERGE_DATA_DIR);
        engine::Templates::RegisterEngineTypes();
        RegisterGameComponents();
        RegisterAccountPanels();
        RegisterProfilePanel();
        AvatarLoader::Register();
        engine::Sprites::SetFileLoader(DecodeWithImageLibrary);
        Service<IAccount>::Install(std::make_unique<AccountTransactionController>());
        // Fills the avatar table with the built-in entries, numbered from "0". The tests rely on
        // "4" resolving to avatar_4 whenever no social picture is available.
        for (int i = 0; i < APIController::kBuiltInAvatars; ++i) api->ListAvatar.push_back({std::to_string(i), AvatarLoader::BuiltIn(i)});
        dc->isInitData = true;
        dc->SetPlayerAvatar("4");
    }
    // Outstanding answers are settled first, while the objects they report to still exist; only
    // then are the origin, session and loader cleared and the base fixture taken down.
    void TearDown() override {
        CloudServices::Instance().Settle();
        CloudServices::Instance().SetOrigin("");
        CloudServices::Instance().ForgetLoadedUser();
        FacebookSession::Instance().Forget();
        AvatarLoader::Instance().Forget();
        engine::Sprites::SetFileLoader(nullptr);
        LiveFixture::TearDown();
    }
    // Completes the outstanding cloud requests, then runs one frame so that components can react
    // to what arrived.
    void Settle() {
        CloudServices::Instance().Settle();
        eng->Step(0.016);
    }
    // The scripted login has to be queued before the login call that consumes it. A failing ASSERT
    // here leaves only this helper, not the test that called it.
    void SignIn(const std::string& account) {
        FacebookSession::Instance().SetNextLogin({FacebookSession::Scripted::Kind::Account, account});
        FacebookSession::Instance().LogInWithReadPermissions({"public_profile"}, nullptr);
        Settle();
        ASSERT_TRUE(FacebookSession::Instance().IsLoggedIn());
    }
    // Runs one frame after creating the panel and before looking up its controller. Gives null if
    // the template could not be instantiated.
    PlayerProfilePanelController* Open() {
        auto* go = engine::Templates::Instantiate(AccountTransactionController::kProfilePanelTemplate);
        eng->Step(0.016);
        return go ? go->GetComponentInChildren<PlayerProfilePanelController>() : nullptr;
    }
    std::filesystem::path Picture() const { return dir / AvatarLoader::kProfilePicture; }
    static std::string FileBytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Each row signs in, opens the panel, asks for the picture and compares what is on disk, in memory
// and on screen. Only the untouched backend may change the avatar; each fault has to leave the
// built-in one in place.
TEST_F(SocialPictureTest, TheProfileFetchKeepsOnlyAGoodPicture) {
    struct Case {
        const char* what;
        std::function<void(sdktest::BackendProcess&)> fault;
        bool kept;
    };
    // A null fault leaves the backend's normal answers. The size rows test separate limits: a body
    // of 300000 bytes, and a tiny file that claims 20000 x 20000 pixels, which would need 1.6 GB
    // as RGBA. The 64 x 64 header claims a modest size, so that row fails on its data instead.
    const std::vector<Case> cases = {
        {"a good PNG", nullptr, true},
        {"not an image", [](auto& b) { b.Fault("/social/facebook/pictures", 200, "<html>sorry</html>"); }, false},
        {"more bytes than a picture",
         [](auto& b) { b.Control({{"route", "/social/facebook/pictures"}, {"status", 200}, {"body", "x"}, {"repeat", 300000}}); }, false},
        {"more pixels than a picture", [](auto& b) { BinaryFault(b, "/social/facebook/pictures", PngHead(20000, 20000)); }, false},
        {"a PNG header over broken data", [](auto& b) { BinaryFault(b, "/social/facebook/pictures", PngHead(64, 64, "garbage")); }, false},
        {"an HTTP error on the download", [](auto& b) { b.Fault("/social/facebook/pictures", 503); }, false},
        {"an HTTP error on the address", [](auto& b) { b.Fault("/social/facebook/me/picture", 500); }, false},
        {"an address off the network", [](auto& b) { b.Fault("/social/facebook/me/picture", 200, R"({"data":{"url":"file:///etc/passwd"}})"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's fault. The file, the stored sprite name and the flag are
        // cleared as well, since a picture kept by the first row would make later rows look
        // successful.
        server->Reset();
        std::filesystem::remove(Picture());
        api->fbAvatar.clear();
        dc->SetUseFBAvatar(false);
        // The sign-in runs before the fault is set, so the fault can only affect the picture
        // requests.
        SignIn("kim");
        if (c.fault) c.fault(*server);
        auto* p = Open();
        ASSERT_TRUE(p);
        // Remembered before the click, because a refused picture must leave the button's sprite as
        // it was.
        const std::string button = p->avatarBtn.Get()->sprite;
        p->OnClickFacebookBtn();
        // The choice is recorded at the click, before any answer has come in.
        EXPECT_TRUE(dc->UseFBAvatar());
        EXPECT_EQ(p->avatar.Get()->sprite, "avatar_4");  // the built-in avatar while the picture travels
        Settle();
        EXPECT_EQ(std::filesystem::exists(Picture()), c.kept);
        // The incoming file must be gone in both outcomes, whether the picture was kept or
        // refused.
        EXPECT_FALSE(std::filesystem::exists(dir / "profile_pic.incoming.png"));
        if (c.kept) {
            // rfind with position 0 can only match at the start, so a result of 0 means the name
            // begins with the prefix.
            ASSERT_EQ(api->fbAvatar.rfind(AvatarLoader::kSocialPrefix, 0), 0u);
            const auto shown = engine::Sprites::Get(api->fbAvatar);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->width, 100);
            EXPECT_EQ(p->avatar.Get()->sprite, api->fbAvatar);
            EXPECT_EQ(p->avatarBtn.Get()->sprite, api->fbAvatar);
            EXPECT_EQ(api->GetPlayerAvatar(), api->fbAvatar);
        } else {
            EXPECT_EQ(api->fbAvatar, "");
            EXPECT_EQ(p->avatar.Get()->sprite, "avatar_4");
            EXPECT_EQ(p->avatarBtn.Get()->sprite, button);
            EXPECT_EQ(api->GetPlayerAvatar(), "avatar_4");
        }
        // Closing takes some frames, so time is stepped before logging out; the next row then
        // opens its own panel with a new session.
        p->OnClickClose();
        eng->StepFor(0.3, 0.05);
        FacebookSession::Instance().LogOut();
    }
}

// Checks that one identity answer is stored in the save and sent to the game backend as a single
// batch of properties, with the name first and the id last.
TEST_F(SocialPictureTest, TheIdentityAnswerNamesThePlayerAndSendsTheProfile) {
    SignIn("kim");
    FacebookController::Instance().GetFacebookProfile();
    Settle();
    const GameData saved = ReadBack(Main());
    EXPECT_EQ(saved.PlayerName, "kim");
    ASSERT_FALSE(saved.FacebookID.empty());
    // npos means no character outside 0 to 9 was found, so the id is purely numeric.
    EXPECT_EQ(saved.FacebookID.find_first_not_of("0123456789"), std::string::npos);
    ASSERT_EQ(backend->properties.size(), 1u);
    EXPECT_EQ(backend->properties[0][0], (game::ProfileProperty{0, "kim"}));
    EXPECT_EQ(backend->properties[0].back(), (game::ProfileProperty{2, saved.FacebookID}));

    // An answer without a name stores and sends nothing; one with a row separator in the name is
    // cleaned before it is stored.
    struct Case {
        const char* answer;
        const char* name;  // stored afterwards
        size_t sent;
    };
    // The sent column is a running total, starting from the one batch above. The row without a
    // name and the row with a separator in its id leave it at 1 and the name at "kim", so a bad id
    // rejects the whole answer. In the last row " Bo|b " loses its outer spaces and the separator,
    // and the total becomes 2.
    for (const Case c : {Case{R"({"id":"123456"})", "kim", 1}, Case{R"({"id":"123|456","name":"Bo"})", "kim", 1},
                         Case{R"({"id":"123456","name":" Bo|b "})", "Bob", 2}}) {
        server->Fault("/social/facebook/me", 200, c.answer);  // the picture's address too: it fails
        FacebookController::Instance().GetFacebookProfile();
        Settle();
        server->Reset();
        EXPECT_EQ(dc->PlayerName(), c.name) << c.answer;
        EXPECT_EQ(backend->properties.size(), c.sent) << c.answer;
    }
}

// The close comes before Settle, so the panel that asked is already destroyed when the answer is
// handled. The result must then reach the file and the account data without going through that
// panel.
TEST_F(SocialPictureTest, APictureArrivingAfterThePanelClosedIsKeptAndTouchesNoPanel) {
    SignIn("kim");
    auto* p = Open();
    p->OnClickFacebookBtn();
    p->OnClickClose();
    eng->StepFor(0.3, 0.05);
    EXPECT_EQ(engine::FindObjectOfType<PlayerProfilePanelController>(), nullptr);
    Settle();
    EXPECT_TRUE(std::filesystem::exists(Picture()));
    EXPECT_FALSE(api->fbAvatar.empty());
    // The next panel shows it at once.
    auto* next = Open();
    // No Settle runs between opening and this check, so the sprite comes from the picture already
    // held.
    EXPECT_EQ(next->avatar.Get()->sprite, api->fbAvatar);
    EXPECT_EQ(next->avatarBtn.Get()->sprite, api->fbAvatar);
}

// A refused picture must not replace or delete the good one, neither the file nor the sprite.
TEST_F(SocialPictureTest, ARefusedDownloadLeavesTheKeptPicture) {
    SignIn("kim");
    FacebookController::Instance().GetFacebookProfile();
    Settle();
    const std::string kept = FileBytes(Picture());
    const std::string shown = api->fbAvatar;
    ASSERT_FALSE(kept.empty());
    // The first input has a well-formed header and fails on the data behind it; the second does
    // not even have a PNG signature. Both are reported by an empty name.
    EXPECT_EQ(AvatarLoader::Instance().StoreProfilePicture(PngHead(64, 64, "garbage")), "");
    EXPECT_EQ(AvatarLoader::Instance().StoreProfilePicture("GIF89a"), "");
    // Compares the full contents, so a file overwritten and left in place would be noticed.
    EXPECT_EQ(FileBytes(Picture()), kept);
    EXPECT_EQ(api->fbAvatar, shown);
    EXPECT_TRUE(engine::Sprites::Get(shown));
}

// InitAvatar is run in three states in turn: signed in with a good file, signed in with a broken
// file, and logged out. Each state builds on the one before it.
TEST_F(SocialPictureTest, TheDataLoadFollowsTheSession) {
    // Signed in with a kept picture: it is read from the file, nothing is fetched.
    SignIn("kim");
    FacebookController::Instance().GetFacebookProfile();
    Settle();
    // Clears what is held in memory but leaves the file, which is the state of a newly started
    // process.
    api->fbAvatar.clear();
    AvatarLoader::Instance().Forget();
    dc->SetUseFBAvatar(false);
    // The request counter is compared before and after. No Settle is needed either, since the kept
    // file is read within the call itself.
    const int sent = CloudServices::Instance().Sent();
    FacebookController::Instance().InitAvatar();
    EXPECT_TRUE(dc->UseFBAvatar());
    EXPECT_FALSE(api->fbAvatar.empty());
    EXPECT_EQ(CloudServices::Instance().Sent(), sent);

    // A broken kept file: fetched again.
    std::ofstream(Picture(), std::ios::binary | std::ios::trunc) << "broken";
    api->fbAvatar.clear();
    FacebookController::Instance().InitAvatar();
    Settle();
    EXPECT_FALSE(api->fbAvatar.empty());
    EXPECT_TRUE(AvatarLoader::IsAcceptablePng(FileBytes(Picture())));

    // Logged out: the picture is gone with the account, and the flag follows.
    game::AccountTransactionController::LogOut();
    EXPECT_FALSE(std::filesystem::exists(Picture()));
    FacebookController::Instance().InitAvatar();
    EXPECT_FALSE(dc->UseFBAvatar());
    EXPECT_EQ(api->fbAvatar, "");
    EXPECT_EQ(api->GetPlayerAvatar(), "avatar_4");
}

TEST_F(SocialPictureTest, OtherPlayersPicturesJoinTheAvatarTableOnce) {
    // Taken before any request, so that the final size shows exactly one added entry.
    const size_t builtIn = api->ListAvatar.size();
    struct Case {
        const char* id;
        bool fetched;
    };
    // Built-in numbers and "default" are not fetched; a social id adds its picture.
    for (const Case c : {Case{"7", false}, Case{"22", false}, Case{"default", false}, Case{"123456789012345", true}}) {
        // Settling after each id means that a request sent by mistake for a built-in id would have
        // its answer in the table before the check.
        api->LoadProfilePicture(c.id);
        Settle();
        EXPECT_EQ(api->GetAvatar(c.id).rfind(AvatarLoader::kOtherPrefix, 0) == 0, c.fetched) << c.id;
    }
    EXPECT_EQ(api->ListAvatar.size(), builtIn + 1);
    const auto pic = engine::Sprites::Get(api->GetAvatar("123456789012345"));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 100);
    // Asked again (or twice before the answer): no second request.
    const int sent = CloudServices::Instance().Sent();
    api->LoadProfilePicture("123456789012345");
    api->LoadProfilePicture("222222222222222");
    api->LoadProfilePicture("222222222222222");
    EXPECT_EQ(CloudServices::Instance().Sent(), sent + 1);
    Settle();
    // A failed answer adds nothing, and the id can be asked for again later.
    server->Fault("/social/facebook/333333333333333", 500);
    api->LoadProfilePicture("333333333333333");
    Settle();
    // An id without an entry resolves to the default sprite, which is how the failed request
    // shows.
    EXPECT_EQ(api->GetAvatar("333333333333333"), api->sprDefault);
    // Lifts the fault, so the repeated call succeeds only if the failed id was not remembered as
    // done or still pending.
    server->Reset();
    api->LoadProfilePicture("333333333333333");
    Settle();
    EXPECT_NE(api->GetAvatar("333333333333333"), api->sprDefault);
}

// Answers belong to the session that asked for them, not to whichever session is current when they
// arrive.
TEST_F(SocialPictureTest, AnswersForASessionThatEndedAreNotKept) {
    SignIn("kim");
    FacebookController::Instance().GetFacebookProfile();
    // Another account signs in on this device while kim's answers travel.
    FacebookSession::Instance().LogOut();
    // SignIn settles, so kim's answers are handled while lou is signed in. Nothing is fetched for
    // lou, so a picture, id or property batch found afterwards could only have come from kim.
    SignIn("lou");
    EXPECT_FALSE(std::filesystem::exists(Picture()));
    EXPECT_EQ(api->fbAvatar, "");
    EXPECT_EQ(dc->FacebookID(), "");
    EXPECT_NE(dc->PlayerName(), "kim");
    EXPECT_TRUE(backend->properties.empty());
}

}  // namespace
