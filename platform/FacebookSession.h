#pragma once
// Stand-in for the social network's SDK on this machine: initialisation, the login "dialog" and
// the session it leaves. The dialog's answer is scripted (`SetNextLogin`, the game's
// `--facebook-login` option): an account name signs in through the backend's social sign-in
// stand-in, which hands back the access token; "cancel" and "error:TEXT" answer as a player or the
// network would. The session is kept between runs, as the real SDK keeps its token, in
// "social_session.json" (owner-only permissions) in the persistent folder, never in the settings
// and never in a log.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct SocialLoginResult {
    bool cancelled = false;
    std::string error;  // empty on success and on a cancel
};

class FacebookSession {
public:
    static constexpr const char* kSessionFile = "social_session.json";
    static constexpr size_t kMaxAccountLength = 64;

    struct Scripted {
        enum class Kind { Account, Cancel, Error } kind = Kind::Account;
        std::string text;  // the account name or the error text
    };
    // "account:NAME", "cancel" or "error:TEXT" (printable, bounded); none when malformed.
    static std::optional<Scripted> ParseLoginSetting(const std::string& text);

    static FacebookSession& Instance();

    bool IsInitialized() const { return initialized_; }
    // Initialises (once) and calls onInit right away: there is nothing to wait for here.
    void Init(const std::function<void()>& onInit);
    void ActivateApp();
    int Activations() const { return activations_; }

    // A session is active (read from the persistent folder on first use).
    bool IsLoggedIn();
    std::string AccessToken();

    // What the next login dialog answers (an account named "player" until set).
    void SetNextLogin(Scripted next) { next_ = std::move(next); }
    // The dialog: the answer arrives on the main thread with the cloud answers (CloudServices::Poll).
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void(SocialLoginResult)> done);
    void LogOut();

    // One answer of the social network's graph: the result object's JSON text, or an error.
    struct GraphResult {
        std::string error;      // empty on success
        bool cancelled = false;  // no session, or the session ended meanwhile
        std::string json;       // the result object, bounded (kMaxGraphBytes)
    };
    static constexpr size_t kMaxGraphBytes = 16u << 10;
    // A GET of the graph with the session's token, `path` as the network writes it ("/me?fields=id,name",
    // "/me/picture?redirect=false&width=100&height=100"); the answer arrives on the main thread with
    // the cloud answers.
    void GraphRequest(const std::string& path, std::function<void(GraphResult)> done);
    // Downloads a picture from an address a graph answer gave: https, or http on this machine
    // only; at most `maxBytes`. The answer's bytes, or the error, on the main thread.
    void DownloadPicture(const std::string& url, size_t maxBytes, std::function<void(std::string error, std::string bytes)> done);

    // Forgets the session in memory (the next use reads the folder again) and the script; tests.
    void Forget();

private:
    void Load();
    void Save() const;

    bool initialized_ = false;
    int activations_ = 0;
    bool loaded_ = false;
    std::string token_;
    Scripted next_{Scripted::Kind::Account, "player"};
};

}  // namespace platform
