/*
 * Keeps the player's local record and its cloud copy in step. After sign-in, SaveDataToDatabase
 * reads the account's node and either adopts it or uploads the local record; later uploads are
 * requested by a flag on the data controller, which Tick throttles. Cloud answers run as callbacks
 * when Tick polls, so the code after a request cannot count on its result. A small owner file ties
 * the local record to one user id and keeps accounts from mixing. Deletion clears the cloud first
 * and touches the device only once that has succeeded.
 */
#include "foundation/CloudCopy.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "foundation/DataController.h"
#include "foundation/SceneController.h"
#include "platform/FacebookSession.h"

#include <system_error>

namespace game {

namespace {
constexpr const char* kAuthMissing = "SignInWithCredentialAsync encountered an error: FirebaseAuth is not found";
constexpr const char* kDatabaseMissing = "SignInWithCredentialAsync encountered an error: FirebaseDatabase is not found";
// The local files that hold the player's picture and name besides the record (and the download a
// kill may have left half-checked).
constexpr const char* kProfileFiles[] = {"profile_pic.png", "profile_name.text", "profile_pic.incoming.png", "avatar.incoming.png"};

platform::CloudServices& Cloud() { return platform::CloudServices::Instance(); }
// An empty origin means there is no service to talk to; the requests below test this first and
// give up early.
bool ServicesMissing() { return Cloud().Origin().empty(); }
}  // namespace

CloudCopy& CloudCopy::Instance() {
    static CloudCopy copy;
    return copy;
}

bool CloudCopy::IsLoggedIn() const {
    if (isLoggedIn) return isLoggedIn();
    auto& s = engine::Settings::Instance();
    return platform::FacebookSession::Instance().IsLoggedIn() || s.GetInt("LoginApple", 0) == 1;
}

std::string CloudCopy::RecordOwner() {
    auto bytes = engine::Files::ReadRegular(engine::Files::PersistentDataPath() / kOwnerFile);
    // A missing file and one over 64 bytes both read as "". The sync takes that as a record free
    // to claim, while PostData uploads only on an exact match.
    if (!bytes || bytes->size() > 64) return "";
    return *bytes;
}

void CloudCopy::SetRecordOwner(const std::string& uid) {
    // The atomic write leaves either the old id or the new one after a kill, not half of one. If
    // it fails and the stored id differs, PostData refuses to upload.
    if (!engine::Files::WriteAtomic(engine::Files::PersistentDataPath() / kOwnerFile, uid))
        engine::Log().warn("cloud: the record's owner cannot be written");
}

void CloudCopy::SignInWithFBToken(const std::string& token, std::function<void(const std::string&)> success,
                                  std::function<void(const std::string&)> fail) {
    SignIn("facebook", token, "", std::move(success), std::move(fail));
}

void CloudCopy::SignInWithAppleToken(const std::string& identityToken, const std::string& rawNonce,
                                     std::function<void(const std::string&)> success,
                                     std::function<void(const std::string&)> fail) {
    SignIn("apple", identityToken, rawNonce, std::move(success), std::move(fail));
}

// Both providers share this path; Facebook passes an empty nonce. The callbacks are captured by
// value because the answer arrives after this call has returned.
void CloudCopy::SignIn(const std::string& provider, const std::string& token, const std::string& rawNonce,
                       std::function<void(const std::string&)> success, std::function<void(const std::string&)> fail) {
    if (ServicesMissing()) {
        if (fail) fail(kAuthMissing);
        return;
    }
    Cloud().SignInWithCredential(provider, token, rawNonce, [success, fail](const platform::CloudResult& r) {
        if (!r.ok()) {
            engine::Log().error("SignInWithCredentialAsync encountered an error: {}", r.error);
            if (fail) fail("SignInWithCredentialAsync encountered an error: " + r.error);
            return;
        }
        // Who signed in is personal data: debug level only.
        if (auto user = Cloud().CurrentUser())
            engine::Log().debug("User signed in successfully: {} ({})", user->displayName, user->uid);
        if (success) success("Logged in successfully");
    });
}

void CloudCopy::SignOutAuth() {
    if (ServicesMissing()) return;
    Cloud().SignOut();
}

void CloudCopy::SaveDataToDatabase(std::function<void(const std::string&, bool)> success,
                                   std::function<void(const std::string&)> fail) {
    if (ServicesMissing()) {
        if (fail) fail(kAuthMissing);
        return;
    }
    const auto user = Cloud().CurrentUser();
    if (!user) {
        if (fail) fail("Can't connect to database.");
        engine::Log().error("SaveDataToDatabase: no signed-in user");
        return;
    }
    // The id is copied because the signed-in user may change before the answer arrives; the sync
    // stays with the account it began with.
    const std::string uid = user->uid;
    Cloud().GetValue(uid, [this, uid, success, fail](const platform::CloudResult& r) {
        auto* dc = DataController::Instance();
        if (!r.ok()) {
            if (fail) fail("Can't connect to database: " + r.error);
            return;
        }
        // Tested when the answer arrives, not before the request, because the controller may go
        // away or finish loading in between.
        if (!dc || !dc->isInitData) {
            if (fail) fail("Can't connect to database: the game data is not loaded");
            return;
        }
        const std::string owner = RecordOwner();
        // A record without an owner counts as this user's, so progress made before the first
        // sign-in is kept. Owner "A" with user "B" gives false.
        const bool sameOwner = owner.empty() || owner == uid;
        const bool empty = !r.value.has_value();
        if (!empty) {
            // An unreadable or oversized copy leaves the local record as it is.
            std::optional<GameData> remote;
            // The size is tested before parsing. An oversized text leaves `remote` empty and so
            // ends in the same failure as one that does not parse.
            if (r.value->size() <= platform::CloudServices::kMaxNodeBytes) {
                try {
                    remote = GameData::FromJsonText(*r.value);
                } catch (const std::exception& e) {
                    engine::Log().warn("cloud: the copy of the account does not read as a record: {}", e.what());
                }
            }
            if (!remote) {
                // Stopping here also protects the cloud: going on to upload would overwrite a copy
                // that could not be compared.
                if (fail) fail("Can't connect to database: the cloud copy is unreadable");
                return;
            }
            const auto remoteDone = remote->DoneTasks.size();
            const auto localDone = dc->GetGameData().DoneTasks.size();
            engine::Log().info("{} {}", remoteDone, localDone);
            // With the same owner, 12 remote against 10 local takes the remote record, while 10
            // against 10 keeps the local one and uploads it. With another owner the remote wins
            // even at 3 against 50.
            if (!sameOwner || localDone < remoteDone) {
                // Another account's local record is never compared with this account's copy.
                engine::Log().info(sameOwner ? "Use remote" : "Use remote (the local record is another account's)");
                // The new record goes in first, so that the task calls after it work on it and not
                // on the old one.
                dc->SetGameData(std::move(*remote));
                dc->ReSetListGameCurrentTasks();
                dc->ReCheckGameTask();
                SetRecordOwner(uid);
                dc->SaveData(false);
            } else {
                engine::Log().info("Use local");
                // The owner must be written before PostData, which refuses a record whose owner
                // file does not name the signed-in user.
                SetRecordOwner(uid);
                PostData();
            }
        } else {
            if (!sameOwner) {
                // The record on this device is another player's: this account starts anew.
                engine::Log().info("cloud: a new record for this account (the local one is another account's)");
                // The reset comes before the claim and the upload; otherwise the other player's
                // progress would be stored under this account.
                dc->ResetData();
                dc->ReSetListGameCurrentTasks();
            }
            SetRecordOwner(uid);
            PostData();
        }
        // This runs once the upload has been requested, without waiting for its answer. `empty`
        // tells the caller that the account had no copy before.
        if (success) success("Data has saved", empty);
    });
}

void CloudCopy::PostData() {
    if (!IsLoggedIn()) return;
    if (ServicesMissing()) {
        engine::Log().warn("{}", kAuthMissing);
        return;
    }
    const auto user = Cloud().CurrentUser();
    if (!user) return;
    auto* dc = DataController::Instance();
    if (!dc || !dc->isInitData) return;
    if (RecordOwner() != user->uid) {
        engine::Log().warn("cloud: the local record is not this account's; not uploaded");
        return;
    }
    Cloud().SetRawJson(user->uid, dc->GetGameData().ToJsonText(), [](const platform::CloudResult& r) {
        if (!r.ok()) engine::Log().warn("cloud: upload failed: {}", r.error);  // the next upload writes it all again
    });
}

void CloudCopy::Tick(DataController& dc, double now) {
    Cloud().Poll();  // the answers of the cloud services arrive on this tick
    // The comparison is strict: after an upload at 100, a tick at 115 still waits and one at 115.5
    // passes. A throttled request keeps its flag, so several saves within the interval become one
    // upload of the latest record.
    if (!dc.shouldPostData || !(now - dc.postDataTimeStamp > kPostInterval)) return;
    dc.shouldPostData = false;
    dc.postDataTimeStamp = now;
    PostData();
}

// True only means that the removal was requested; the outcome comes later, through AfterDelete or
// `failed`.
bool CloudCopy::DeleteAccount(std::function<void(const std::string&)> failed) {
    const auto user = ServicesMissing() ? std::nullopt : Cloud().CurrentUser();
    if (!user) {
        engine::Log().error("DeleteAccount: no signed-in user; nothing deleted");
        return false;
    }
    Cloud().Remove(user->uid, [this, failed](const platform::CloudResult& r) {
        if (!r.ok()) {
            engine::Log().error("can't delete data: {}", r.error);
            if (failed) failed(r.error);
            return;
        }
        AfterDelete();
    });
    return true;
}

void CloudCopy::AfterDelete() {
    auto* dc = DataController::Instance();
    if (dc) dc->ResetData();
    auto& settings = engine::Settings::Instance();
    // This wipes the whole store, including the music and effects switches, which read as on again
    // afterwards.
    settings.DeleteAll();
    settings.Save();
    const auto folder = engine::Files::PersistentDataPath();
    std::error_code ec;
    for (const auto& entry : engine::fs::directory_iterator(folder, ec)) {
        // The search matches anywhere in the name, so "save.dat.bak" goes as well as "save.dat";
        // folders and symbolic links stay.
        const std::string name = entry.path().filename().string();
        // Matched on the file's own name: a ".dat" in a folder name upstream must not take all.
        if (name.find(".dat") == std::string::npos || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        // Each removal has its own error code that is not looked at, so one file that cannot be
        // removed does not end the loop.
        std::error_code rm;
        engine::fs::remove(entry.path(), rm);
    }
    for (const char* f : kProfileFiles) engine::fs::remove(folder / f, ec);
    // Without the owner file, the next account to sign in can claim the new player's record. Its
    // name has no ".dat", so the loop above leaves it.
    engine::fs::remove(folder / kOwnerFile, ec);
    SignOutAuth();
    platform::FacebookSession::Instance().LogOut();
    settings.SetInt("LoginApple", 0);
    settings.Save();
    // Loading waits until the old files are gone, and the scene is reloaded last so that it starts
    // on the new data.
    if (dc) dc->LoadData(false);
    engine::Log().info("ReloadAfterDeleteAcc");
    if (auto* scenes = SceneController::Instance()) scenes->ForceLoadScene("Reset", true, false);
}

}  // namespace game
