#pragma once
// The HTTP client over libcurl. Two ways to send: `HttpTransfer` for the main thread (started, then
// polled once per frame without blocking), and `HttpPerform` for background threads (blocks the
// calling thread until the answer, the time-out or a stop request).
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;            // sent only when non-empty
    double timeoutSeconds = 5;   // whole transfer, connection included
    // An answer body larger than this ends the transfer as failed ("answer larger than N bytes").
    size_t maxBodyBytes = kDefaultMaxBodyBytes;
    static constexpr size_t kDefaultMaxBodyBytes = 16u << 20;
};

struct HttpResponse {
    long status = 0;              // 0 when no answer arrived
    std::string body;
    std::string reasonPhrase;     // from the status line ("" when none)
    bool connectionFailed = false;  // could not connect or resolve: nothing was answered
    bool transferFailed = false;    // any other client-side failure (time-out, broken answer, stop)
    std::string error;              // the client's description of the failure, "" on success
};

// Prepares libcurl once for the process; call on the main thread before any background send.
// Safe to call more than once.
void HttpGlobalInit();

// Blocking send for background threads. `stop`, when given and set, aborts the transfer.
HttpResponse HttpPerform(const HttpRequest& request, const std::atomic<bool>* stop = nullptr);

// One request on the main thread: Start it, then call Poll() each frame until it returns true.
class HttpTransfer {
public:
    static std::unique_ptr<HttpTransfer> Start(const HttpRequest& request);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Lets the transfer progress without blocking; true once it has finished.
    bool Poll();
    bool done() const { return done_; }
    const HttpResponse& response() const { return response_; }

private:
    struct Impl;
    explicit HttpTransfer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    HttpResponse response_;
    bool done_ = false;
};

// The parts of an absolute URL, as the HTTP client reads it.
struct ParsedUrl {
    std::string scheme;  // lower case
    std::string user;    // user info, "" when none
    std::string host;    // without brackets for IPv6
    std::string port;    // "" when none was written
    std::string path;    // "/" at least
    std::string query;   // without "?"
    std::string fragment;
};
std::optional<ParsedUrl> ParseUrl(const std::string& text);

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const std::string& host);

}  // namespace platform
