#pragma once
// Client of the sign-in stand-ins, the auth service and the cloud database of the game's backend,
// over HTTP. Requests run on worker threads; their answers are handed to the main thread by
// Poll(), once per frame. The signed-in user (id, name and token) is kept in "auth_user.json"
// (owner-only permissions) in the persistent folder, never in the settings and never in a log.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/JobQueue.h"
#include "platform/HttpClient.h"

namespace platform {

struct CloudUser {
    std::string uid, displayName, idToken;
};

// The outcome of one request as the game sees it.
struct CloudResult {
    enum class Kind { Completed, Faulted };
    Kind kind = Kind::Completed;
    std::string error;              // Faulted: what went wrong
    std::optional<std::string> value;  // a read node's text; none when the node is empty
    bool ok() const { return kind == Kind::Completed; }
};

class CloudServices {
public:
    // The largest node sent or accepted (the backend refuses more).
    static constexpr size_t kMaxNodeBytes = 512u << 10;
    static constexpr const char* kUserFile = "auth_user.json";

    static CloudServices& Instance();
    ~CloudServices();

    // Where the backend is ("" turns every request into a fault).
    void SetOrigin(std::string origin);
    const std::string& Origin() const { return origin_; }

    // The social sign-in stand-in: an account name (and for "apple" the SHA-256 of a nonce) in, a
    // social token out.
    void SocialLogin(const std::string& provider, const std::string& account, const std::string& nonceSha,
                     std::function<void(CloudResult, std::string token)> done);
    // The auth service: signs in with a social token; on success the user becomes current (kept).
    void SignInWithCredential(const std::string& provider, const std::string& token, const std::string& rawNonce,
                              std::function<void(CloudResult)> done);
    void SignOut();
    // The current user, read from the persistent folder on first use.
    std::optional<CloudUser> CurrentUser();

    void GetValue(const std::string& uid, std::function<void(CloudResult)> done);
    void SetRawJson(const std::string& uid, const std::string& json, std::function<void(CloudResult)> done = {});
    void Remove(const std::string& uid, std::function<void(CloudResult)> done);

    // Any other request of the sign-in services (the social network's graph and pictures): sent on
    // a worker, its answer handed to the main thread with the others.
    void Fetch(HttpRequest request, std::function<void(HttpResponse)> done);
    // Runs `answer` on the main thread with the next answers (a refusal that must not answer at once).
    void Post(std::function<void()> answer) { answers_.Add(std::move(answer)); }

    // Runs the answers that have arrived (main thread).
    size_t Poll();
    // Waits for every request under way, then runs their answers (tests, quit).
    void Settle();
    int Sent() const;  // requests started, for tests

    // Forgets the user in memory (the next CurrentUser reads the folder again); tests.
    void ForgetLoadedUser();

private:
    void Run(std::function<void()> work);
    void SaveUser();

    std::string origin_;
    mutable std::mutex mutex_;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;
    engine::JobQueue answers_;
    std::optional<CloudUser> user_;
    bool userLoaded_ = false;
    int sent_ = 0;
};

}  // namespace platform
