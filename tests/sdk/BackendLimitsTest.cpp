// The local backend under hostile input: deep JSON, oversized bodies, idle and slow connections,
// bytes that are not UTF-8. Raw sockets, because an HTTP client would not send these.
#include "SdkTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <vector>

namespace {

using nlohmann::json;

// One TCP connection to the backend on 127.0.0.1.
class RawConnection {
public:
    explicit RawConnection(int port, double receiveTimeoutSeconds = 5) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd_);
            fd_ = -1;
        }
        timeval tv{static_cast<time_t>(receiveTimeoutSeconds),
                   static_cast<suseconds_t>((receiveTimeoutSeconds - static_cast<time_t>(receiveTimeoutSeconds)) * 1e6)};
        if (fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    bool Send(const std::string& bytes) const {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // "closed" when the server closed the connection, "timeout" when the receive time-out passed
    // first, otherwise the bytes that arrived (up to the first pause or the end).
    std::string Receive() const {
        std::string out;
        char buf[4096];
        for (;;) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                out.append(buf, static_cast<size_t>(n));
                if (out.find("\r\n\r\n") != std::string::npos) return out;
                continue;
            }
            if (!out.empty()) return out;
            return n == 0 ? "closed" : "timeout";
        }
    }

private:
    int fd_ = -1;
};

std::string RawPost(const std::string& path, const std::string& body, const std::string& token = "") {
    std::string r = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    if (!token.empty()) r += "Authorization: Bearer " + token + "\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

int StatusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::stoi(answer.substr(9, 3));
}

class BackendLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<sdktest::TempDir>();
        const auto seed = dir_->path() / "seed.json";
        std::ofstream(seed) << R"({"rankingFinishes": [{"id": "e1", "top": 0}]})";
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path(), ":memory:", seed.string());
        token_ = backend_->LoginToken();
    }
    std::unique_ptr<sdktest::TempDir> dir_;
    std::unique_ptr<sdktest::BackendProcess> backend_;
    std::string token_;
};

TEST_F(BackendLimitsTest, DeepJsonIsRefusedWithoutHarmOnEveryParsedRoute) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const char* route : {"/api/user/set", "/api/analytic/log/eventbatch", "/api/leaderboard/update", "/api/auth/login"}) {
        SCOPED_TRACE(route);
        EXPECT_EQ(backend_->Post(route, deep, token_).status, 400);
    }
    // Shallow nesting inside the bound is still stored.
    EXPECT_EQ(backend_->Post("/api/user/set", R"({"name":{"a":[[1]]}})", token_).status, 200);
    EXPECT_EQ(backend_->Get("/api/time/utctime", token_).status, 200) << "the backend is still up";
}

TEST_F(BackendLimitsTest, OversizedBodiesAndValuesAreRefusedAndNotStoredOrLogged) {
    // A body over the cap on a route that needs no login.
    const std::string huge(3u << 20, 'x');
    RawConnection c(backend_->port());
    ASSERT_TRUE(c.ok());
    c.Send(RawPost("/api/app/setSDKVersion", huge));
    EXPECT_EQ(StatusOf(c.Receive()), 413);

    const std::string bigValue = R"({"name":")" + std::string(20000, 'n') + R"("})";
    EXPECT_EQ(backend_->Post("/api/user/set", bigValue, token_).status, 413);
    EXPECT_EQ(backend_->Post("/api/app/setSDKVersion", std::string(20000, 'v')).status, 413);
    auto props = json::parse(backend_->Get("/api/user/properties?fields=name", token_).body);
    EXPECT_TRUE(props["data"].empty()) << "a refused value is not stored";

    // The log keeps at most the head of a body.
    for (const auto& line : backend_->Requests("/api/")) EXPECT_LT(line.dump().size(), 70u << 10);
    EXPECT_LT(sdktest::fs::file_size(backend_->logFile()), 256u << 10);
}

TEST_F(BackendLimitsTest, IdleAndSlowConnectionsAreDroppedAndDoNotHoldOtherRequests) {
    // More silent connections than the machine has cores: each would have held a worker.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 40; ++i) idle.push_back(std::make_unique<RawConnection>(backend_->port(), 4.0));
    // A slow client: a request line and then nothing.
    RawConnection slow(backend_->port(), 4.0);
    slow.Send("GET /api/time/utctime HTTP/1.1\r\nHost: 1");

    platform::HttpRequest r;
    r.url = backend_->origin() + "/api/time/utctime";
    r.headers.emplace_back("Authorization", "Bearer " + token_);
    r.timeoutSeconds = 3;
    EXPECT_EQ(platform::HttpPerform(r).status, 200) << "answered within the client's time-out";

    // The server closes the silent ones after its short read time-out, well within 4 s.
    EXPECT_EQ(idle.front()->Receive(), "closed");
    const std::string slowEnd = slow.Receive();
    EXPECT_TRUE(slowEnd == "closed" || StatusOf(slowEnd) >= 400) << slowEnd;
}

TEST_F(BackendLimitsTest, BytesThatAreNotUtf8NeverTurnACommittedRequestIntoAnError) {
    // A raw 0xFF byte in the query of a claim: the claim is granted and the client hears so.
    RawConnection c(backend_->port());
    ASSERT_TRUE(c.ok());
    c.Send("GET /api/sdk/ranking/claim/e1?rankingType=1&x=\xff\xfe HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
           token_ + "\r\nConnection: close\r\n\r\n");
    const std::string answer = c.Receive();
    EXPECT_EQ(StatusOf(answer), 200) << answer.substr(0, 200);
    EXPECT_EQ(backend_->Get("/api/sdk/ranking/claim/e1?rankingType=1", token_).body, "0") << "granted once";
    // An escaped one in a refusal that quotes the code.
    auto refused = backend_->Get("/api/giftcode/sdk/check/%FF%FE", token_);
    EXPECT_EQ(refused.status, 200);
    EXPECT_TRUE(json::accept(refused.body));
    // Every log line is still valid JSON.
    for (const auto& line : backend_->Requests("/api/sdk/ranking/claim")) EXPECT_EQ(line["status"], 200);
}

}  // namespace
