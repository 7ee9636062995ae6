/*
 * Keeps one social session, a token held in memory and in a file, and uses it for login, graph and
 * picture requests. A login takes its outcome from the scripted next_; an account is exchanged for
 * a token through CloudServices, and the token is then stored. Graph and picture requests are
 * checked here, sent with CloudServices::Fetch and answered when CloudServices is polled. The
 * state has no lock, so it belongs to the thread that polls.
 */
#include "platform/FacebookSession.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/CloudServices.h"
#include "platform/HttpClient.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace platform {

namespace {
engine::fs::path SessionPath() { return engine::Files::PersistentDataPath() / FacebookSession::kSessionFile; }

// Refuses empty text, control characters and DEL, and accepts exactly max bytes. Reading the bytes
// as unsigned lets UTF-8 bytes from 0x80 up pass instead of comparing as negative numbers.
bool PrintableBounded(const std::string& s, size_t max) {
    if (s.empty() || s.size() > max) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

std::optional<FacebookSession::Scripted> FacebookSession::ParseLoginSetting(const std::string& text) {
    if (text == "cancel") return Scripted{Scripted::Kind::Cancel, ""};
    if (text.rfind("account:", 0) == 0) {
        // 8 is the length of "account:", so "account:player" gives "player"; "account:" alone
        // leaves an empty name and is malformed.
        const std::string name = text.substr(8);
        if (!PrintableBounded(name, kMaxAccountLength)) return std::nullopt;
        return Scripted{Scripted::Kind::Account, name};
    }
    if (text.rfind("error:", 0) == 0) {
        const std::string why = text.substr(6);
        if (!PrintableBounded(why, 200)) return std::nullopt;
        return Scripted{Scripted::Kind::Error, why};
    }
    return std::nullopt;
}

FacebookSession& FacebookSession::Instance() {
    static FacebookSession session;
    return session;
}

void FacebookSession::Init(const std::function<void()>& onInit) {
    initialized_ = true;
    if (onInit) onInit();
}

void FacebookSession::ActivateApp() { ++activations_; }

void FacebookSession::Load() {
    if (loaded_) return;
    // Set before reading, so a missing or damaged file is tried once and then means logged out.
    loaded_ = true;
    token_.clear();
    auto bytes = engine::Files::ReadRegular(SessionPath());
    if (!bytes) return;
    try {
        const auto j = nlohmann::json::parse(*bytes);
        const std::string token = j.at("token").get<std::string>();
        // The token is later placed in an Authorization header, so text with line breaks or other
        // control characters is not taken.
        if (PrintableBounded(token, 512)) token_ = token;
    } catch (const std::exception&) {
        engine::Log().warn("social sign-in: {} is unreadable; signed out", kSessionFile);
    }
}

void FacebookSession::Save() const {
    const auto path = SessionPath();
    if (!engine::Files::WriteAtomic(path, nlohmann::json{{"token", token_}}.dump())) {
        engine::Log().warn("social sign-in: the session cannot be kept");
        return;
    }
    ::chmod(path.c_str(), 0600);  // the token is a credential
}

bool FacebookSession::IsLoggedIn() {
    Load();
    return !token_.empty();
}

std::string FacebookSession::AccessToken() {
    Load();
    return token_;
}

// A scripted cancel or error calls done before this method returns. An account goes to the
// backend, and done runs from a later CloudServices::Poll. The permissions are only counted for
// the log.
void FacebookSession::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                               std::function<void(SocialLoginResult)> done) {
    engine::Log().info("social sign-in: login dialog ({} permissions)", permissions.size());
    // A copy of the script, which stays in place, so later logins get the same outcome until
    // SetNextLogin or Forget changes it.
    const Scripted next = next_;
    if (next.kind == Scripted::Kind::Cancel) {
        if (done) done({true, ""});
        return;
    }
    if (next.kind == Scripted::Kind::Error) {
        if (done) done({false, next.text});
        return;
    }
    CloudServices::Instance().SocialLogin("facebook", next.text, "", [this, done](CloudResult r, std::string token) {
        if (!r.ok() || token.empty()) {
            if (done) done({false, r.ok() ? "no access token" : r.error});
            return;
        }
        // Marks the session as loaded before the new token is set. Otherwise the first later
        // IsLoggedIn would read the file and replace this token, losing it if Save had failed.
        Load();
        token_ = std::move(token);
        Save();
        if (done) done({});
    });
}

void FacebookSession::GraphRequest(const std::string& path, std::function<void(GraphResult)> done) {
    const std::string token = AccessToken();
    // The path is appended straight after "/social/facebook", so it must start with its own slash:
    // "me" would give "/social/facebookme". A refused path is reported as cancelled, just like a
    // missing session.
    if (token.empty() || path.empty() || path.size() > 256 || path[0] != '/') {
        CloudServices::Instance().Post([done] {
            if (done) done({"", true, ""});
        });
        return;
    }
    HttpRequest r;
    r.url = CloudServices::Instance().Origin() + "/social/facebook" + path;
    r.headers.emplace_back("Authorization", "Bearer " + token);
    r.timeoutSeconds = 10;
    r.maxBodyBytes = kMaxGraphBytes;
    CloudServices::Instance().Fetch(std::move(r), [done](HttpResponse a) {
        GraphResult result;
        if (a.status != 200 || !a.error.empty()) {
            // A transport error wins over the status, since a transfer can break after a 200 line.
            // Status 0 without a text gives "no answer"; a plain 404 gives "HTTP 404".
            result.error = a.status == 0 || !a.error.empty() ? (a.error.empty() ? "no answer" : a.error) : "HTTP " + std::to_string(a.status);
        } else {
            try {
                const auto j = nlohmann::json::parse(a.body);
                // A valid array or number is refused too, so callers can rely on json holding an
                // object whenever error is empty and cancelled is false.
                if (!j.is_object()) throw std::runtime_error("not an object");
                result.json = j.dump();
            } catch (const std::exception&) {
                result.error = "unreadable graph answer";
            }
        }
        if (done) done(std::move(result));
    });
}

void FacebookSession::DownloadPicture(const std::string& url, size_t maxBytes,
                                      std::function<void(std::string, std::string)> done) {
    const auto parsed = ParseUrl(url);
    // Addresses that carry a user name are refused along with other schemes. The check covers the
    // whole download, because the HTTP client does not follow redirects.
    const bool allowed = url.size() <= 1024 && parsed && parsed->user.empty() &&
                         (parsed->scheme == "https" || (parsed->scheme == "http" && IsLoopbackHost(parsed->host)));
    if (!allowed) {
        CloudServices::Instance().Post([done] {
            if (done) done("the picture address is not allowed", "");
        });
        return;
    }
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = 15;
    r.maxBodyBytes = maxBytes;
    CloudServices::Instance().Fetch(std::move(r), [done](HttpResponse a) {
        // A transfer cut short (too large, say) is a failure whatever its status line said.
        if (a.status != 200 || !a.error.empty()) {
            if (done) done(a.status == 0 || !a.error.empty() ? (a.error.empty() ? "no answer" : a.error) : "HTTP " + std::to_string(a.status), "");
            return;
        }
        if (done) done("", std::move(a.body));
    });
}

void FacebookSession::LogOut() {
    // Counts as loaded, so the old session is not read back if its file could not be removed.
    loaded_ = true;
    token_.clear();
    std::error_code ec;
    engine::fs::remove(SessionPath(), ec);
}

// Leaves the file alone: with loaded_ false, the next use restores the session from it.
void FacebookSession::Forget() {
    loaded_ = false;
    token_.clear();
    initialized_ = false;
    activations_ = 0;
    next_ = {Scripted::Kind::Account, "player"};
}

}  // namespace platform
