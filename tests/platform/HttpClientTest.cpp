// The libcurl client against a tiny loopback server that answers one scripted reply per connection.
#include "platform/HttpClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// A loopback HTTP server on its own thread. It serves one connection at a time and closes each
// after the reply, so a test can script the answer and then inspect the request as it was
// received.
class OneShotServer {
public:
    // Answers each connection with `reply` after `delayMs`, and keeps what it received.
    OneShotServer(std::string reply, int delayMs = 0) : reply_(std::move(reply)), delayMs_(delayMs) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at 0, so the system picks a free one and getsockname reads it back.
        // Fixed ports could collide between test runs.
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 4);
        // Started last, when the socket is listening and all members exist, including the mutex
        // declared after the thread. A client that connects before the first accept waits in the
        // queue.
        thread_ = std::thread([this] { Run(); });
    }
    // Shutting the socket down wakes a blocked accept, whose error ends Run. The join also waits
    // out a delay in progress, so a slow server holds up the end of its test.
    ~OneShotServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path = "/x") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void Run() {
        while (!stop_) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string got;
            char buf[4096];
            // Read the head, then as much body as Content-Length says.
            while (got.find("\r\n\r\n") == std::string::npos) {
                // One read may return part of the head, or the head with some of the body, so the
                // text is collected until the blank line appears.
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                got.append(buf, static_cast<size_t>(n));
            }
            const auto cl = got.find("Content-Length: ");
            if (cl != std::string::npos) {
                // 16 is the length of "Content-Length: ", and stoul stops at the line end after
                // the digits.
                const size_t want = std::stoul(got.substr(cl + 16));
                // The body begins 4 bytes after the start of the blank-line marker; bytes that
                // came with the head are already counted.
                while (got.size() - (got.find("\r\n\r\n") + 4) < want) {
                    const ssize_t n = read(c, buf, sizeof buf);
                    if (n <= 0) break;
                    got.append(buf, static_cast<size_t>(n));
                }
            }
            {
                // Stored before the reply is written, so a client that has its answer can read its
                // own request from received().
                std::lock_guard lock(mutex_);
                received_ = got;
            }
            if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
            (void)!write(c, reply_.data(), reply_.size());
            close(c);
        }
    }
    std::string reply_;
    int delayMs_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string received_;
};

// Content-Length is computed from the body so the two always agree, and Connection: close matches
// the server closing after one reply.
std::string Reply(int status, const std::string& reason, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(HttpClientTest, BlockingSendReturnsStatusReasonAndBody) {
    OneShotServer server(Reply(404, "Not Found", "nope"));
    platform::HttpRequest r;
    r.method = "POST";
    r.url = server.url("/api/a");
    r.body = R"({"k":1})";
    // PackageName has an empty value on purpose. libcurl drops a header given as a name and colon
    // with nothing after it, so the client has to treat this case specially for the line to be
    // sent.
    r.headers = {{"Content-Type", "application/json"}, {"PackageName", ""}};
    const auto answer = platform::HttpPerform(r);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.reasonPhrase, "Not Found");
    EXPECT_EQ(answer.body, "nope");
    EXPECT_FALSE(answer.connectionFailed);
    const std::string got = server.received();
    EXPECT_NE(got.find("POST /api/a HTTP/1.1"), std::string::npos);
    EXPECT_NE(got.find("Content-Type: application/json"), std::string::npos);
    EXPECT_NE(got.find("PackageName:"), std::string::npos);
    // The server never sends an interim 100 answer, so a client that announced Expect would be
    // left waiting for one.
    EXPECT_EQ(got.find("Expect:"), std::string::npos);
    EXPECT_NE(got.find(R"({"k":1})"), std::string::npos);
}

// A status beyond the 5xx range, with no reason phrase, is still an answer: the number and body
// must come through unchanged.
TEST(HttpClientTest, ThreeDigitStatusAboveTheUsualRange) {
    OneShotServer server(Reply(600, "", R"({"Message":"m"})"));
    const auto answer = platform::HttpPerform({"GET", server.url(), {}, "", 2});
    EXPECT_EQ(answer.status, 600);
    EXPECT_EQ(answer.body, R"({"Message":"m"})");
}

TEST(HttpClientTest, RefusedAndTimedOutConnectionsFail) {
    int port;
    {
        OneShotServer closed(Reply(200, "OK", ""));
        port = std::stoi(closed.url().substr(17));
    }
    const auto refused = platform::HttpPerform({"GET", "http://127.0.0.1:" + std::to_string(port) + "/", {}, "", 2});
    EXPECT_TRUE(refused.connectionFailed);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    OneShotServer slow(Reply(200, "OK", "late"), 800);
    // The limit of 0.2 seconds expires well before the reply, which is held back for 800 ms.
    const auto timedOut = platform::HttpPerform({"GET", slow.url(), {}, "", 0.2});
    EXPECT_TRUE(timedOut.connectionFailed);

    // Only the network schemes may be used: a file address must give neither a status nor any
    // content.
    const auto other = platform::HttpPerform({"GET", "file:///etc/passwd", {}, "", 1});
    EXPECT_EQ(other.status, 0);
    EXPECT_TRUE(other.transferFailed || other.connectionFailed);
    EXPECT_TRUE(other.body.empty());
}

// The flag is raised after 100 ms, the reply is due after 1500 ms and the limit is 5 seconds.
// Finishing under 1400 ms therefore means the flag ended the transfer, not the reply or the time
// limit.
TEST(HttpClientTest, StopFlagAbortsABackgroundTransfer) {
    OneShotServer slow(Reply(200, "OK", "late"), 1500);
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const auto answer = platform::HttpPerform({"GET", slow.url(), {}, "", 5}, &stop);
    stopper.join();
    EXPECT_TRUE(answer.transferFailed || answer.connectionFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
}

// The reply is held back for 50 ms, so at least one Poll has to report an unfinished transfer. The
// response is read only after Poll returns true.
TEST(HttpClientTest, MainThreadTransferIsPolled) {
    OneShotServer server(Reply(200, "OK", "hello"), 50);
    auto t = platform::HttpTransfer::Start({"GET", server.url(), {}, "", 2});
    int polls = 0;
    while (!t->Poll()) {
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(polls, 0) << "Start does not block";
    EXPECT_EQ(t->response().status, 200);
    EXPECT_EQ(t->response().body, "hello");
}

TEST(HttpClientTest, UrlParsingAndLoopback) {
    auto u = platform::ParseUrl("https://user@Example.org:8443/a/b?x=1#f");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->scheme, "https");
    EXPECT_EQ(u->user, "user");
    EXPECT_EQ(u->port, "8443");
    EXPECT_EQ(u->path, "/a/b");
    EXPECT_EQ(u->query, "x=1");
    EXPECT_EQ(u->fragment, "f");
    EXPECT_FALSE(platform::ParseUrl("not a url"));
    EXPECT_TRUE(platform::IsLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(platform::IsLoopbackHost("::1"));
    // The address is only the beginning of this host name, so a comparison by prefix would wrongly
    // accept it.
    EXPECT_FALSE(platform::IsLoopbackHost("127.0.0.1.example.org"));
    EXPECT_FALSE(platform::IsLoopbackHost("10.0.0.1"));
}

}  // namespace
