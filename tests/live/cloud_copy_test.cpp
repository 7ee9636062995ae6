// The record's cloud copy between two devices (two data folders) against one local backend:
// the sync rule on finished orders, the first upload, the throttle, deletion and the faults.
#include "../foundation/DataFixture.h"
#include "../sdk/SdkTestSupport.h"

#include "engine/Settings.h"
#include "foundation/CloudCopy.h"
#include "platform/CloudServices.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::CloudServices;

struct CloudCopyTest : datatest::DataFixture {
    std::unique_ptr<sdktest::TempDir> backendDir;
    std::unique_ptr<sdktest::BackendProcess> backend;
    std::filesystem::path deviceA, deviceB;
    CloudCopy& cloud = CloudCopy::Instance();

    void SetUp() override {
        DataFixture::SetUp();
        backendDir = std::make_unique<sdktest::TempDir>();
        backend = std::make_unique<sdktest::BackendProcess>(backendDir->path());
        CloudServices::Instance().SetOrigin(backend->origin());
        CloudServices::Instance().ForgetLoadedUser();
        cloud.isLoggedIn = [] { return true; };
        deviceA = dir;
        deviceB = enginetest::TempDir("deviceB");
    }
    void TearDown() override {
        CloudServices::Instance().Settle();
        CloudServices::Instance().SetOrigin("");
        CloudServices::Instance().ForgetLoadedUser();
        cloud.isLoggedIn = nullptr;
        engine::Files::SetPersistentDataPath(dir);
        std::filesystem::remove_all(deviceB);
        DataFixture::TearDown();
    }
    // Puts the data controller on a device's folder with a record of `done` finished orders.
    void OnDevice(const std::filesystem::path& folder, int done) {
        CloudServices::Instance().Settle();
        engine::Files::SetPersistentDataPath(folder);
        engine::Settings::Instance().Open(folder);
        CloudServices::Instance().ForgetLoadedUser();
        dc->SetUpDataPaths();
        dc->isInitData = true;
        std::filesystem::remove(folder / CloudCopy::kOwnerFile);  // a device nobody synced yet
        data().DoneTasks.clear();
        for (int i = 0; i < done; ++i) data().DoneTasks.push_back("task_" + std::to_string(i));
    }
    std::string SignIn(const std::string& account) {
        std::string token;
        CloudServices::Instance().SocialLogin("facebook", account, "", [&](platform::CloudResult r, std::string t) {
            EXPECT_TRUE(r.ok()) << r.error;
            token = t;
        });
        CloudServices::Instance().Settle();
        std::string said;
        cloud.SignInWithFBToken(token, [&](const std::string& s) { said = s; }, [&](const std::string& e) { said = e; });
        CloudServices::Instance().Settle();
        EXPECT_EQ(said, "Logged in successfully");
        return CloudServices::Instance().CurrentUser()->uid;
    }
    // The sync: "ok new" / "ok" or the failure text.
    std::string Sync() {
        std::string said;
        cloud.SaveDataToDatabase([&](const std::string& s, bool isNew) { said = s + (isNew ? " new" : ""); },
                                 [&](const std::string& e) { said = e; });
        CloudServices::Instance().Settle();
        return said;
    }
    std::optional<std::string> Node(const std::string& uid) {
        std::optional<std::string> node;
        CloudServices::Instance().GetValue(uid, [&](platform::CloudResult r) {
            EXPECT_TRUE(r.ok()) << r.error;
            node = r.value;
        });
        CloudServices::Instance().Settle();
        return node;
    }
    static size_t DoneIn(const std::string& node) { return GameData::FromJsonText(node).DoneTasks.size(); }
};

TEST_F(CloudCopyTest, TwoDevicesTheCopyWinsOnlyWithStrictlyMoreFinishedOrders) {
    struct Case {
        int first, second;  // finished orders on the device that uploads first, then on the second
        size_t secondAfter;
    };
    for (const Case& c : {Case{40, 12, 40}, Case{12, 40, 40}, Case{40, 40, 40}}) {
        const std::string account = "player" + std::to_string(c.first) + "_" + std::to_string(c.second);
        OnDevice(deviceA, c.first);
        const std::string uid = SignIn(account);
        EXPECT_EQ(Sync(), "Data has saved new");  // an empty node takes the device's record
        ASSERT_TRUE(Node(uid));
        EXPECT_EQ(DoneIn(*Node(uid)), static_cast<size_t>(c.first));

        OnDevice(deviceB, c.second);
        EXPECT_EQ(SignIn(account), uid);
        EXPECT_EQ(Sync(), "Data has saved");
        EXPECT_EQ(data().DoneTasks.size(), c.secondAfter) << account;
        EXPECT_EQ(DoneIn(*Node(uid)), c.secondAfter) << account;
        // The record the second device keeps is on its disk.
        EXPECT_EQ(ReadBack(deviceB / SaveFiles::kMainFile).DoneTasks.size(), c.secondAfter) << account;
    }
}

TEST_F(CloudCopyTest, AnUnreadableCopyLeavesTheLocalRecordAndAnotherAccountNeverGetsIt) {
    OnDevice(deviceA, 7);
    const std::string alice = SignIn("alice");
    ASSERT_EQ(Sync(), "Data has saved new");

    // A copy that is no record: the local one stays, and the failure says so.
    CloudServices::Instance().SetRawJson(alice, R"({"DoneTasks":5})");
    CloudServices::Instance().Settle();
    const std::string said = Sync();
    EXPECT_EQ(said.rfind("Can't connect to database: ", 0), 0u) << said;
    EXPECT_EQ(data().DoneTasks.size(), 7u);

    // Bob on the same device: alice's record is not uploaded as his, and his token cannot read hers.
    const std::string bob = SignIn("bob");
    EXPECT_EQ(Sync(), "Data has saved new");
    EXPECT_EQ(data().DoneTasks.size(), 0u);
    EXPECT_EQ(DoneIn(*Node(bob)), 0u);
    std::string error;
    CloudServices::Instance().GetValue(alice, [&](platform::CloudResult r) { error = r.error; });
    CloudServices::Instance().Settle();
    EXPECT_EQ(error, "Permission denied");
}

TEST_F(CloudCopyTest, UploadsAtMostOnceInFifteenSecondsAndASaveWithoutUploadWithdrawsIt) {
    OnDevice(deviceA, 3);
    SignIn("carol");
    ASSERT_EQ(Sync(), "Data has saved new");
    auto& svc = CloudServices::Instance();
    dc->postDataTimeStamp = 1000;
    const int before = svc.Sent();
    dc->SaveData(true);
    cloud.Tick(*dc, 1010);   // 10 s after the last upload
    dc->SaveData(false);     // 3 s later: withdrawn
    cloud.Tick(*dc, 1016);
    EXPECT_EQ(svc.Sent(), before);
    dc->SaveData(true);
    cloud.Tick(*dc, 1015);  // not more than 15 s
    EXPECT_EQ(svc.Sent(), before);
    cloud.Tick(*dc, 1015.5);
    cloud.Tick(*dc, 1016);
    EXPECT_EQ(svc.Sent(), before + 1);
    cloud.isLoggedIn = [] { return false; };
    dc->SaveData(true);
    cloud.Tick(*dc, 2000);
    EXPECT_EQ(svc.Sent(), before + 1);  // signed out: nothing
}

TEST_F(CloudCopyTest, DeletionRemovesTheCopyTheDataFilesAndTheProfile) {
    cloud.DeleteAccount();  // nobody signed in: nothing happens
    CloudServices::Instance().Settle();

    OnDevice(deviceA, 5);
    const std::string uid = SignIn("dave");
    ASSERT_EQ(Sync(), "Data has saved new");
    engine::Settings::Instance().SetInt("LoginApple", 1);
    engine::Settings::Instance().SetString("Other", "x");
    for (const char* f : {"ads_data.dat", "profile_pic.png", "profile_name.text", "profile_pic.incoming.png", "notes.txt"})
        std::ofstream(deviceA / f) << "x";
    std::filesystem::create_directories(deviceA / "cache.dat.d");
    const int before = CloudServices::Instance().Sent();
    cloud.DeleteAccount();
    CloudServices::Instance().Settle();
    EXPECT_GT(CloudServices::Instance().Sent(), before);

    EXPECT_FALSE(std::filesystem::exists(deviceA / "ads_data.dat"));
    EXPECT_FALSE(std::filesystem::exists(deviceA / "profile_pic.png"));
    EXPECT_FALSE(std::filesystem::exists(deviceA / "profile_name.text"));
    EXPECT_FALSE(std::filesystem::exists(deviceA / "profile_pic.incoming.png"));  // a download a kill left
    EXPECT_TRUE(std::filesystem::exists(deviceA / "notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(deviceA / "cache.dat.d"));  // not a file
    EXPECT_EQ(engine::Settings::Instance().GetInt("LoginApple", -1), 0);
    EXPECT_EQ(engine::Settings::Instance().GetString("Other", "gone"), "gone");
    EXPECT_FALSE(CloudServices::Instance().CurrentUser());
    EXPECT_EQ(data().DoneTasks.size(), 0u);
    // The copy is gone: signing in again finds an empty node.
    EXPECT_EQ(SignIn("dave"), uid);
    EXPECT_FALSE(Node(uid));
}

}  // namespace
