/*
 * Sends the sign-in, sign-out and per-user node requests to the backend and keeps the signed-in
 * user in memory and in a file. A public method builds its request on the calling thread, copying
 * in the origin and token, and Run performs it on a new thread. The worker turns the response into
 * a result and queues a closure on answers_, which runs when Poll or Settle drains that queue.
 * mutex_ guards the worker list and the sent counter; origin_, user_ and userLoaded_ have no lock,
 * so the methods that touch them belong on the thread that calls Poll.
 */
#include "platform/CloudServices.h"

#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "platform/HttpClient.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace platform {

namespace {
CloudResult Fault(std::string error) { return {CloudResult::Kind::Faulted, std::move(error), std::nullopt}; }

// The service's own message of a refused answer ({"Message": ...}), bounded; else the status.
std::string ErrorOf(const HttpResponse& r) {
    // Status 0 means no HTTP answer arrived, so the transport's own error text is used and the
    // body is not looked at.
    if (r.status == 0) return r.error.empty() ? "no answer" : r.error;
    try {
        const auto j = nlohmann::json::parse(r.body);
        if (j.is_object() && j.contains("Message") && j["Message"].is_string())
            return engine::Excerpt(j["Message"].get<std::string>(), 200);
    } catch (const std::exception&) {
    }
    // Reached when the body is not JSON or has no string Message; a 502 with an HTML page then
    // reads "HTTP 502".
    return "HTTP " + std::to_string(r.status);
}

// A node id as the auth service issues them: lower-case hex, so it is safe in a path.
bool IsUid(const std::string& uid) {
    // "3f9a" passes; "", "3F9A" and "a/b" do not, so the id stays a single path segment when
    // appended to "/db/users/".
    return !uid.empty() && uid.size() <= 64 && uid.find_first_not_of("0123456789abcdef") == std::string::npos;
}

HttpRequest Make(const std::string& method, const std::string& url, std::string body, const std::string& token) {
    HttpRequest r;
    r.method = method;
    r.url = url;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", "application/json");
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    r.timeoutSeconds = 10;
    // The limit leaves 1024 bytes above the largest node: 524288 + 1024 = 525312 bytes are
    // accepted before the transfer is cut off.
    r.maxBodyBytes = CloudServices::kMaxNodeBytes + 1024;
    return r;
}
}  // namespace

CloudServices& CloudServices::Instance() {
    static CloudServices service;
    return service;
}

// Workers capture this and write to answers_, so they must be joined here, while the members still
// exist. The list is swapped out first so that mutex_ is not held during the wait. Queued answers
// are not drained, so their callbacks are not called from here.
CloudServices::~CloudServices() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

// Paths are appended starting with "/", so the origin carries no trailing slash. Requests already
// built hold their full URL and are not affected by a change.
void CloudServices::SetOrigin(std::string origin) { origin_ = std::move(origin); }

void CloudServices::Run(std::function<void()> work) {
    // curl's global set-up is finished here, before the worker that will use it exists.
    HttpGlobalInit();
    std::lock_guard lock(mutex_);
    ++sent_;
    // The flag is shared by the thread and its list entry. It is set as the thread's last step,
    // after the answer is queued, so Poll can join a flagged worker almost without waiting.
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([work = std::move(work), done] {
                            work();
                            done->store(true);
                        }),
                        done});
}

void CloudServices::SocialLogin(const std::string& provider, const std::string& account, const std::string& nonceSha,
                                std::function<void(CloudResult, std::string)> done) {
    nlohmann::json body{{"account", account}};
    if (!nonceSha.empty()) body["nonce"] = nonceSha;
    auto request = Make("POST", origin_ + "/social/" + provider + "/login", body.dump(), "");
    Run([this, request, done = std::move(done)] {
        const auto r = HttpPerform(request);
        CloudResult result;
        std::string token;
        if (r.status != 200) {
            result = Fault(ErrorOf(r));
        } else {
            try {
                token = nlohmann::json::parse(r.body).at("token").get<std::string>();
            } catch (const std::exception&) {
                result = Fault("unreadable sign-in answer");
            }
        }
        // The callback is queued rather than called, because this code is still on the worker
        // thread.
        answers_.Add([done, result, token] {
            if (done) done(result, token);
        });
    });
}

void CloudServices::SignInWithCredential(const std::string& provider, const std::string& token, const std::string& rawNonce,
                                         std::function<void(CloudResult)> done) {
    nlohmann::json body{{"provider", provider}, {"token", token}};
    if (!rawNonce.empty()) body["rawNonce"] = rawNonce;
    auto request = Make("POST", origin_ + "/auth/signin", body.dump(), "");
    Run([this, request, done = std::move(done)] {
        const auto r = HttpPerform(request);
        CloudResult result;
        std::optional<CloudUser> user;
        if (r.status != 200) {
            result = Fault(ErrorOf(r));
        } else {
            try {
                const auto j = nlohmann::json::parse(r.body);
                // uid and idToken are required, as at() throws when they are missing; a missing
                // displayName becomes "".
                CloudUser u{j.at("uid").get<std::string>(), j.value("displayName", ""), j.at("idToken").get<std::string>()};
                if (!IsUid(u.uid) || u.idToken.empty() || u.idToken.size() > 256) throw std::runtime_error("bad user");
                u.displayName = engine::Excerpt(u.displayName, 64);
                user = std::move(u);
            } catch (const std::exception&) {
                result = Fault("unreadable sign-in answer");
            }
        }
        // The user is stored here and not in the worker, since user_ has no lock. It is set before
        // done runs, so a callback that asks for CurrentUser already sees the new user; a failed
        // sign-in leaves the previous user in place.
        answers_.Add([this, done, result, user] {
            if (user) {
                user_ = user;
                userLoaded_ = true;
                SaveUser();
            }
            if (done) done(result);
        });
    });
}

void CloudServices::SignOut() {
    // The copy must be taken before the reset below, because the sign-out request still needs the
    // token.
    auto user = CurrentUser();
    user_.reset();
    // Marking the user as loaded keeps CurrentUser from reading the file again, even if its
    // removal failed.
    userLoaded_ = true;
    std::error_code ec;
    engine::fs::remove(engine::Files::PersistentDataPath() / kUserFile, ec);
    if (!user) return;
    auto request = Make("POST", origin_ + "/auth/signout", "", user->idToken);
    // The local sign-out is already complete, so the backend's answer is dropped.
    Run([request] { HttpPerform(request); });
}

std::optional<CloudUser> CloudServices::CurrentUser() {
    if (userLoaded_) return user_;
    // Set before the file is read, so a missing or unreadable file is tried once and then counts
    // as signed out until the next sign-in or ForgetLoadedUser.
    userLoaded_ = true;
    user_.reset();
    auto bytes = engine::Files::ReadRegular(engine::Files::PersistentDataPath() / kUserFile);
    if (!bytes) return user_;
    try {
        const auto j = nlohmann::json::parse(*bytes);
        CloudUser u{j.at("uid").get<std::string>(), j.value("displayName", ""), j.at("idToken").get<std::string>()};
        if (IsUid(u.uid) && !u.idToken.empty()) user_ = u;
    } catch (const std::exception&) {
        engine::Log().warn("cloud: {} is unreadable; signed out", kUserFile);
    }
    return user_;
}

void CloudServices::ForgetLoadedUser() {
    user_.reset();
    userLoaded_ = false;
}

void CloudServices::SaveUser() {
    if (!user_) return;
    const auto path = engine::Files::PersistentDataPath() / kUserFile;
    nlohmann::json j{{"uid", user_->uid}, {"displayName", user_->displayName}, {"idToken", user_->idToken}};
    // If the write fails the user stays signed in for this run, but the next run will not find
    // them.
    if (!engine::Files::WriteAtomic(path, j.dump())) {
        engine::Log().warn("cloud: the signed-in user cannot be kept");
        return;
    }
    ::chmod(path.c_str(), 0600);  // the token is a credential
}

void CloudServices::GetValue(const std::string& uid, std::function<void(CloudResult)> done) {
    auto user = CurrentUser();
    if (!IsUid(uid)) {
        // The refusal goes through the queue too, so done never runs inside this call and callers
        // see one order of events for both outcomes.
        answers_.Add([done] { if (done) done(Fault("Permission denied")); });
        return;
    }
    auto request = Make("GET", origin_ + "/db/users/" + uid, "", user ? user->idToken : "");
    Run([this, request, done = std::move(done)] {
        const auto r = HttpPerform(request);
        CloudResult result;
        // 200 carries the node's text and 204 means an empty node, which completes with no value.
        // Any other status, 0 included, is a fault.
        if (r.status == 200) result.value = r.body;
        else if (r.status != 204) result = Fault(ErrorOf(r));
        answers_.Add([done, result] { if (done) done(result); });
    });
}

void CloudServices::SetRawJson(const std::string& uid, const std::string& json, std::function<void(CloudResult)> done) {
    auto user = CurrentUser();
    // The limit is inclusive: 524288 bytes are sent, 524289 are refused before any request is
    // made. The text itself is not parsed here.
    if (!IsUid(uid) || json.size() > kMaxNodeBytes) {
        engine::Log().warn("cloud: node not written ({})", IsUid(uid) ? "too large" : "no user");
        answers_.Add([done] { if (done) done(Fault("not written")); });
        return;
    }
    auto request = Make("PUT", origin_ + "/db/users/" + uid, json, user ? user->idToken : "");
    Run([this, request, done = std::move(done)] {
        const auto r = HttpPerform(request);
        CloudResult result;
        if (r.status != 200) result = Fault(ErrorOf(r));
        answers_.Add([done, result] { if (done) done(result); });
    });
}

void CloudServices::Remove(const std::string& uid, std::function<void(CloudResult)> done) {
    auto user = CurrentUser();
    if (!IsUid(uid)) {
        answers_.Add([done] { if (done) done(Fault("Permission denied")); });
        return;
    }
    auto request = Make("DELETE", origin_ + "/db/users/" + uid, "", user ? user->idToken : "");
    Run([this, request, done = std::move(done)] {
        const auto r = HttpPerform(request);
        CloudResult result;
        if (r.status != 200) result = Fault(ErrorOf(r));
        answers_.Add([done, result] { if (done) done(result); });
    });
}

void CloudServices::Fetch(HttpRequest request, std::function<void(HttpResponse)> done) {
    Run([this, request = std::move(request), done = std::move(done)] {
        // The response sits behind a shared_ptr so that copying the closure does not copy the
        // body, and so that the non-mutable lambda can still move the response out to done.
        auto r = std::make_shared<HttpResponse>(HttpPerform(request));
        answers_.Add([done, r] {
            if (done) done(std::move(*r));
        });
    });
}

size_t CloudServices::Poll() {
    // Finished workers are joined here so the list does not grow over a long run.
    {
        std::lock_guard lock(mutex_);
        std::erase_if(workers_, [](Worker& w) {
            if (!w.done->load()) return false;
            w.thread.join();
            return true;
        });
    }
    // mutex_ must be released by now: an answer may start another request, and Run locks the same
    // non-recursive mutex.
    return answers_.Drain();
}

// Loops until no worker and no answer is left. If a sign-in's answer starts a read, the first pass
// joins the sign-in and runs its answer, the second does the same for the read, and the third
// finds both lists empty and returns. A callback that always starts another request would keep it
// looping.
void CloudServices::Settle() {
    for (;;) {
        std::vector<Worker> workers;
        {
            std::lock_guard lock(mutex_);
            workers.swap(workers_);
        }
        if (workers.empty() && answers_.Size() == 0) return;
        for (auto& w : workers)
            if (w.thread.joinable()) w.thread.join();
        answers_.Drain();  // answers may start further requests
    }
}

int CloudServices::Sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

}  // namespace platform
