#pragma once
// The player record's copy in the cloud database: sign-in to the auth service with a social
// credential, the sync right after sign-in (the cloud copy wins only with strictly more finished
// orders), the upload a save asks for (at most once per 15 s) and the deletion of the account's
// data. The copy is the record's plain JSON under the user's id.
#include "platform/CloudServices.h"

#include <functional>
#include <string>

namespace game {

class DataController;

class CloudCopy {
public:
    static constexpr double kPostInterval = 15;
    // Which user the local record belongs to: written when a user's record is synced, kept when
    // the user signs out, so another account never takes it over.
    static constexpr const char* kOwnerFile = "record_owner";

    static CloudCopy& Instance();

    // Whether the player counts as signed in (a social session or the Apple flag); tests set it,
    // the default asks the social session and the settings' Apple flag.
    std::function<bool()> isLoggedIn;
    bool IsLoggedIn() const;

    // Signs in with a social access token ("facebook") or an identity token and the raw nonce
    // ("apple"). success("Logged in successfully") or fail with the auth service's text.
    void SignInWithFBToken(const std::string& token, std::function<void(const std::string&)> success,
                           std::function<void(const std::string&)> fail);
    void SignInWithAppleToken(const std::string& identityToken, const std::string& rawNonce,
                              std::function<void(const std::string&)> success, std::function<void(const std::string&)> fail);
    void SignOutAuth();

    // The sync right after sign-in: success("Data has saved", node was empty) or fail(text).
    void SaveDataToDatabase(std::function<void(const std::string&, bool)> success, std::function<void(const std::string&)> fail);
    void PostData();
    // The data controller's per-second tick: runs the cloud answers that arrived, then the throttled upload.
    void Tick(DataController& dc, double now);
    // Removes the cloud copy, then every local data file and setting, ends the social session and
    // starts a new player. False (logged, nothing changed) without a signed-in user; `failed` runs
    // when the cloud refuses (nothing local changes then either).
    bool DeleteAccount(std::function<void(const std::string&)> failed = {});

    // The user the local record belongs to ("" for a record nobody synced yet).
    static std::string RecordOwner();
    static void SetRecordOwner(const std::string& uid);

private:
    void SignIn(const std::string& provider, const std::string& token, const std::string& rawNonce,
                std::function<void(const std::string&)> success, std::function<void(const std::string&)> fail);
    void AfterDelete();
};

}  // namespace game
