/*
 * Performs HTTP requests with libcurl and takes URLs apart. Prepare turns a request into a
 * configured easy handle, and Finish turns curl's outcome into a response. Between them a transfer
 * runs in one of three ways: blocking, blocking with a stop flag, or step by step through
 * HttpTransfer::Poll. The curl callbacks collect the body and reason phrase in the handle's own
 * Collected, so the handle must outlive its transfer.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform {

namespace {

std::once_flag g_initOnce;

struct Collected {
    std::string body;
    std::string reason;
    size_t maxBody = HttpRequest::kDefaultMaxBodyBytes;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    const size_t n = size * count;
    // The limit is checked before appending, so the body never grows past maxBody. Returning less
    // than n makes curl fail the transfer, and tooLarge lets Finish tell this from other write
    // failures.
    if (collected->body.size() + n > collected->maxBody) {
        collected->tooLarge = true;
        return 0;  // ends the transfer; nothing more is kept
    }
    collected->body.append(data, n);
    return n;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found").
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    // curl's header data is not null-terminated, so the length must be given.
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        auto firstSpace = line.find(' ');
        auto secondSpace = firstSpace == std::string::npos ? firstSpace : line.find(' ', firstSpace + 1);
        // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, so the reason starts at 13. An
        // HTTP/2 status line has no phrase and leaves "".
        std::string reason = secondSpace == std::string::npos ? "" : line.substr(secondSpace + 1);
        while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
        static_cast<Collected*>(user)->reason = reason;
    }
    return size * count;
}

// A non-zero return makes curl abort the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop && stop->load() ? 1 : 0;
}

// Owns everything curl points into during a transfer. It lives on the heap and is not moved,
// because curl keeps the addresses of collected, the body text and the header list.
struct EasyHandle {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    Collected collected;
    std::string body;
    ~EasyHandle() {
        if (headers) curl_slist_free_all(headers);
        if (curl) curl_easy_cleanup(curl);
    }
};

std::unique_ptr<EasyHandle> Prepare(const HttpRequest& request, const std::atomic<bool>* stop) {
    HttpGlobalInit();
    auto h = std::make_unique<EasyHandle>();
    h->curl = curl_easy_init();
    if (!h->curl) return nullptr;
    CURL* c = h->curl;
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as its own 3xx answer, so headers such as Authorization are not
    // carried on to another address.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Requests run on several threads, where curl's signal-based timeouts must not be used.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Seconds become milliseconds with a floor of 1 ms, because curl reads 0 as no time limit: 10
    // gives 10000, 0 gives 1.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, request.timeoutSeconds) * 1000));
    h->collected.maxBody = request.maxBodyBytes;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &h->collected);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &h->collected);
    if (stop) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    }
    if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
    } else if (request.method != "GET") {
        // Replaces just the method word. A PUT with a body is set up as a post by the fields below
        // and still goes out as PUT.
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    // curl does not copy POSTFIELDS, so the text is kept in the handle and not in the caller's
    // request.
    h->body = request.body;
    // An empty POST must set its fields too; otherwise curl would ask its read callback for the
    // body, which reads standard input by default.
    if (!h->body.empty() || request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, h->body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(h->body.size()));
    }
    // curl adds "Expect: 100-continue" and a form content type on its own; we send exactly our headers.
    h->headers = curl_slist_append(h->headers, "Expect:");
    bool hasContentType = false;
    for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (lower == "content-type") hasContentType = true;
        // "Name;" is curl's form for a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        h->headers = curl_slist_append(h->headers, line.c_str());
    }
    // A name with nothing after the colon tells curl to leave that header out.
    if (!hasContentType) h->headers = curl_slist_append(h->headers, "Content-Type:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, h->headers);
    return h;
}

HttpResponse Finish(EasyHandle& h, CURLcode code) {
    HttpResponse r;
    long status = 0;
    curl_easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &status);
    // The status is kept even when the transfer failed later, so callers must check error as well
    // as a 200.
    r.status = status;
    r.body = std::move(h.collected.body);
    r.reasonPhrase = h.collected.reason;
    if (code == CURLE_OK) return r;
    r.error = curl_easy_strerror(code);
    // A body over the limit is dropped whole, so a caller cannot take the first part for a
    // complete answer.
    if (h.collected.tooLarge) {
        r.body.clear();
        r.transferFailed = true;
        r.error = "answer larger than " + std::to_string(h.collected.maxBody) + " bytes";
        return r;
    }
    // Failures to reach or keep talking to the peer count as connection failures; others,
    // including a raised stop flag, count as transfer failures.
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            r.connectionFailed = true;
            break;
        default:
            r.transferFailed = true;
            break;
    }
    return r;
}

HttpResponse SetupFailure() {
    HttpResponse r;
    r.transferFailed = true;
    r.error = "could not prepare the request";
    return r;
}

}  // namespace

void HttpGlobalInit() {
    // Runs once per process however many threads arrive together; the later ones wait until it is
    // finished.
    std::call_once(g_initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse HttpPerform(const HttpRequest& request, const std::atomic<bool>* stop) {
    auto h = Prepare(request, stop);
    if (!h) return SetupFailure();
    if (!stop) return Finish(*h, curl_easy_perform(h->curl));
    // With a stop flag the transfer waits in short slices, so that raising the flag ends it within
    // about 50 ms even when the peer is silent (curl's progress callback can wait a second).
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, h->curl);
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        // Checked before each slice, so a flag raised beforehand ends the request before any
        // transfer work.
        if (stop->load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            code = msg->data.result;
            finished = true;
        }
        // No transfer is running and none reported its end, so waiting longer would loop for ever.
        if (!finished && running == 0) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!finished) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    // The easy handle must leave the multi handle before either is cleaned up; Finish can still
    // read its status afterwards.
    curl_multi_remove_handle(multi, h->curl);
    curl_multi_cleanup(multi);
    return Finish(*h, code);
}

struct HttpTransfer::Impl {
    std::unique_ptr<EasyHandle> easy;
    CURLM* multi = nullptr;
    // The destructor body runs before easy is destroyed, which gives the order curl needs: detach,
    // clean up the multi handle, then the easy one. It also ends a transfer that is still under
    // way.
    ~Impl() {
        if (multi) {
            if (easy && easy->curl) curl_multi_remove_handle(multi, easy->curl);
            curl_multi_cleanup(multi);
        }
    }
};

HttpTransfer::HttpTransfer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpTransfer::~HttpTransfer() = default;

std::unique_ptr<HttpTransfer> HttpTransfer::Start(const HttpRequest& request) {
    auto impl = std::make_unique<Impl>();
    impl->easy = Prepare(request, nullptr);
    std::unique_ptr<HttpTransfer> t(new HttpTransfer(std::move(impl)));
    if (!t->impl_->easy) {
        // With done_ already set, Poll returns at once and never touches the multi handle, which
        // is null here.
        t->response_ = SetupFailure();
        t->done_ = true;
        return t;
    }
    t->impl_->multi = curl_multi_init();
    curl_multi_add_handle(t->impl_->multi, t->impl_->easy->curl);
    // Gets the transfer moving right away; it may already be done when Start returns.
    t->Poll();
    return t;
}

// Advances the transfer without waiting, so it has to be called repeatedly until it returns true.
// response_ is filled in before done_ is set, and later calls change nothing.
bool HttpTransfer::Poll() {
    if (done_) return true;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        response_ = Finish(*impl_->easy, msg->data.result);
        done_ = true;
    }
    return done_;
}

std::optional<ParsedUrl> ParseUrl(const std::string& text) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    // The flag lets schemes curl cannot transfer be parsed, leaving the choice to the caller. Text
    // without a scheme fails, as no default is given.
    if (curl_url_set(u, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        curl_url_cleanup(u);
        return std::nullopt;
    }
    auto part = [u](CURLUPart which) {
        char* value = nullptr;
        std::string out;
        // A part the URL lacks becomes "", so a missing port and a missing query look the same as
        // empty ones.
        if (curl_url_get(u, which, &value, 0) == CURLUE_OK && value) out = value;
        curl_free(value);
        return out;
    };
    ParsedUrl p;
    p.scheme = part(CURLUPART_SCHEME);
    std::transform(p.scheme.begin(), p.scheme.end(), p.scheme.begin(), [](unsigned char ch) { return std::tolower(ch); });
    p.user = part(CURLUPART_USER);
    p.host = part(CURLUPART_HOST);
    // Strips the brackets of an IPv6 address: "[::1]" becomes "::1", the form IsLoopbackHost
    // compares with.
    if (p.host.size() > 2 && p.host.front() == '[' && p.host.back() == ']') p.host = p.host.substr(1, p.host.size() - 2);
    p.port = part(CURLUPART_PORT);
    p.path = part(CURLUPART_PATH);
    p.query = part(CURLUPART_QUERY);
    p.fragment = part(CURLUPART_FRAGMENT);
    curl_url_cleanup(u);
    if (p.host.empty()) return std::nullopt;
    return p;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    return host.rfind("127.", 0) == 0 &&
           std::all_of(host.begin(), host.end(), [](char ch) { return ch == '.' || std::isdigit(static_cast<unsigned char>(ch)); });
}

}  // namespace platform
