// The main-thread sender against the local backend: every row of the status mapping.
#include "SdkTestSupport.h"

#include "engine/Log.h"

using namespace vorn;

namespace {

// What one request led to. The callbacks and event subscribers all write here, so their relative
// order can be checked.
struct Outcome {
    bool done = false;
    bool succeeded = false;
    std::optional<std::string> text;
    int64_t code = 0;
    std::string error;
    std::vector<std::string> order;  // "api", "error", "success", "maintain"
    // Read inside the error callback, because the rule under test is that the session has already
    // ended when the caller hears of the error; a look afterwards could not tell.
    bool loggedInAtCallback = false;
};

// The core is made but Init is not called, so no login happens by itself. Tests that need a
// session put a token into it by hand.
class PipelineTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path());
        core_ = MakeCore(backend_->origin());
        // Writes into the same order list as the callbacks of SendText, which is how the tests see
        // that the event comes before the error callback.
        VornCoreBase::OnApiError.Subscribe([this](const std::string& url, int64_t code, const std::string&) {
            apiUrl_ = url;
            apiCode_ = code;
            outcome_.order.push_back("api");
        });
    }

    std::string Url(const std::string& path) const { return DomainHelper::FormatUrl(DomainHelper::domainVorn(), path); }

    // Starts the request as a routine and runs frames until one of the two callbacks has set done.
    // onText stands for the caller's own work on the answer and may throw.
    void SendText(const std::string& url, bool forceAuthen = false, std::function<void(const std::string&)> onText = {}) {
        // A fresh outcome for each send, so that order holds the steps of a single request.
        outcome_ = Outcome{};
        RequestInfo info(url, "GET");
        core_->StartRoutine(core_->SendRequest<std::string>(
            info,
            [this, onText](std::optional<std::string> t) {
                outcome_.order.push_back("success");
                // Noted before onText runs. When onText throws, succeeded stays true and the error
                // callback fills in code and error afterwards, so tests of that case look at code
                // and order.
                outcome_.succeeded = outcome_.done = true;
                outcome_.text = t;
                if (onText) onText(t.value_or(""));
            },
            [this](int64_t code, const std::string& error) {
                outcome_.order.push_back("error");
                outcome_.code = code;
                outcome_.error = error;
                outcome_.loggedInAtCallback = core_->IsLoggedIn();
                outcome_.done = true;
            },
            forceAuthen));
        // A failed ASSERT returns from this helper and not from the test that called it; the
        // checks after the call still run.
        ASSERT_TRUE(PumpUntil([this] { return outcome_.done; }));
    }

    Outcome outcome_;
    std::unique_ptr<sdktest::BackendProcess> backend_;
    VornCore* core_ = nullptr;
    std::string apiUrl_;
    int64_t apiCode_ = 0;
};

// Both failures are decided before anything is sent: 504 when the network is unreachable, 403 when
// a login is demanded and there is no session. The backend's request list proves it by staying
// empty.
TEST_F(PipelineTest, LocalFailuresSendNothingAndRaiseApiErrorFirst) {
    platform::Network::SetReachable(false);
    SendText(Url("/api/time/utctime"));
    EXPECT_EQ(outcome_.code, 504);
    EXPECT_EQ(outcome_.error, "Network is not available");
    EXPECT_EQ(apiUrl_, Url("/api/time/utctime"));
    EXPECT_EQ(outcome_.order, (std::vector<std::string>{"api", "error"}));

    platform::Network::SetReachable(true);
    SendText(Url("/api/time/utctime"), /*forceAuthen=*/true);
    EXPECT_EQ(outcome_.code, 403);
    EXPECT_EQ(outcome_.error, "Vorn is not Init");
    EXPECT_TRUE(backend_->Requests("/api/time").empty());
}

TEST_F(PipelineTest, ConnectionRefusedAndTimeOutAre502) {
    // Nothing listens on this port, so the connection is refused at once, unlike the second half,
    // where the server accepts and is slow.
    SendText("http://127.0.0.1:" + std::to_string(sdktest::ClosedPort()) + "/api/time/utctime");
    EXPECT_EQ(outcome_.code, 502);
    EXPECT_EQ(outcome_.error, "Connection Error");
    EXPECT_EQ(apiCode_, 502);

    // The caller's own 5 s time-out is replaced by the core's (1 s here); the answer comes after 1.5 s.
    core_->SetRequestTimeOut(1);
    // Holds one answer back for 1500 ms without replacing its status.
    backend_->Fault("/api/config", 0, "", 1, 1500);
    outcome_ = {};
    RequestInfo info(Url("/api/config?appId=a"), "GET");
    info.SetTimeout(5);
    core_->StartRoutine(core_->SendRequest<std::string>(
        info, [this](std::optional<std::string>) { outcome_.done = true; },
        [this](int64_t code, const std::string&) {
            outcome_.code = code;
            outcome_.done = true;
        }));
    ASSERT_TRUE(PumpUntil([this] { return outcome_.done; }));
    // Had the 5 s limit held, the answer would have arrived, the success callback would have run,
    // and code would still be 0.
    EXPECT_EQ(outcome_.code, 502);
}

// The error text is the body's Message when the body is JSON that has one; otherwise, for an empty
// body as well as for HTML, it is the HTTP status line.
TEST_F(PipelineTest, StatusTable) {
    core_->Session()->SetToken(backend_->LoginToken());
    struct Row {
        const char* name;
        int status;
        std::string body;
        int64_t code;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"other status with a Message body", 418, R"({"Message":"short and stout"})", 418, "short and stout"},
        {"other status, body not JSON", 404, "<html>gone</html>", 404, "HTTP/1.1 404 Not Found"},
        {"other status, empty body", 503, "", 503, "HTTP/1.1 503 Service Unavailable"},
        {"server error with a Message", 500, R"({"Message":"boom"})", 500, "boom"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The count of 1 limits the prepared answer to a single request, so a row cannot leak into
        // the next one.
        backend_->Fault("/api/time/utctime", row.status, row.body, 1);
        SendText(Url("/api/time/utctime"), true);
        EXPECT_FALSE(outcome_.succeeded);
        EXPECT_EQ(outcome_.code, row.code);
        EXPECT_EQ(outcome_.error, row.error);
        EXPECT_EQ(outcome_.order, (std::vector<std::string>{"api", "error"}));
        // These statuses say nothing about the session, so the token must survive, unlike with 401
        // and 600.
        EXPECT_TRUE(core_->IsLoggedIn());
    }
}

TEST_F(PipelineTest, MaintenanceClearsTokenAndAnnouncesMessage) {
    // An empty body gives an empty message here and not the status line as for other statuses.
    for (const auto& [body, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"Message":"back at noon"})", "back at noon"}, {"", ""}}) {
        // Needed in every round, because the maintenance answer of the round before removed the
        // token.
        core_->Session()->SetToken(backend_->LoginToken());
        // A start value that no body produces: it keeps "announced with an empty text" apart from
        // "not announced".
        std::string announced = "(none)";
        const auto sub = VornCoreBase::OnMaintain.Subscribe([&](const std::string& m) {
            announced = m;
            outcome_.order.push_back("maintain");
        });
        backend_->Fault("/api/time/utctime", 600, body, 1);
        SendText(Url("/api/time/utctime"), true);
        // The subscriber refers to this round's announced, which is gone when the round ends.
        VornCoreBase::OnMaintain.Unsubscribe(sub);
        EXPECT_EQ(outcome_.code, 600);
        EXPECT_EQ(outcome_.error, message);
        EXPECT_EQ(announced, message);
        // Maintenance is announced first, then the general API error, then the caller's callback,
        // by which time the token is already cleared.
        EXPECT_EQ(outcome_.order, (std::vector<std::string>{"maintain", "api", "error"}));
        EXPECT_FALSE(outcome_.loggedInAtCallback);
        EXPECT_FALSE(core_->IsLoggedIn());
    }
}

// With no way to log in (no Init yet) the refused request is not sent again: reported as it came,
// the session it was sent with already ended.
TEST_F(PipelineTest, UnauthorizedWithoutALoginIsReportedWithTheTokenCleared) {
    // Any token gets past the local check for a session, so the 401 comes from the backend; with
    // none, the request would stop at the local 403.
    core_->Session()->SetToken("stale-token");
    SendText(Url("/api/time/utctime"), true);
    EXPECT_EQ(outcome_.code, 401);
    EXPECT_EQ(outcome_.error, "Unauthorized");
    EXPECT_FALSE(outcome_.loggedInAtCallback);
    EXPECT_FALSE(core_->IsLoggedIn());
}

// The requested type decides what an empty body means: for text it is an empty string, for a
// record it is no value. Both go to the success callback.
TEST_F(PipelineTest, SuccessIsDecodedByType) {
    core_->Session()->SetToken(backend_->LoginToken());
    SendText(Url("/api/time/utctime"), true);
    ASSERT_TRUE(outcome_.succeeded);
    ASSERT_TRUE(outcome_.text.has_value());
    // The count does not fit in 32 bits, hence the 64-bit parse.
    EXPECT_GT(std::stoll(*outcome_.text), 630822816000000000LL);

    backend_->Fault("/api/time/utctime", 200, "", 1);
    SendText(Url("/api/time/utctime"), true);
    EXPECT_EQ(outcome_.text, std::optional<std::string>(""));

    // A record: the login answer, then an empty body (none) and an undecodable body (none, logged).
    auto sendLogin = [&](std::optional<LoginResponse>& out) {
        bool done = false;
        RequestInfo info(DomainHelper::GetLoginUrl(), "POST");
        core_->GetRequestResolver()->Resolve(info, core_->GetLoginInfo());
        core_->StartRoutine(core_->SendRequest<LoginResponse>(
            info,
            [&](std::optional<LoginResponse> r) {
                out = r;
                done = true;
            },
            [&](int64_t, const std::string&) { done = true; }));
        // The callbacks refer to the local done, so the lambda must not return while the request
        // can still call back.
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    };
    std::optional<LoginResponse> login;
    sendLogin(login);
    ASSERT_TRUE(login.has_value());
    EXPECT_FALSE(login->accessToken.empty());
    EXPECT_TRUE(login->allowTracking);

    backend_->Fault("/api/auth/login", 200, "", 1);
    sendLogin(login);
    // login held the earlier answer, and the error callback leaves it alone. An empty value
    // therefore shows that the success callback ran and passed none.
    EXPECT_FALSE(login.has_value());

    engine::LogCapture capture;
    backend_->Fault("/api/auth/login", 200, "not json at all", 1);
    // Filled again because the step before left it empty; otherwise a request that never reached
    // the success callback would look like one that decoded to none.
    login = LoginResponse{};
    sendLogin(login);
    EXPECT_FALSE(login.has_value());
    EXPECT_TRUE(capture.Contains("Failed to VornSerializer Deserialize vorn::LoginResponse error: $"));
}

TEST_F(PipelineTest, ThrowingSuccessCallbackBecomes500) {
    core_->Session()->SetToken(backend_->LoginToken());
    backend_->Fault("/api/time/utctime", 200, "<html>", 1);
    // The request itself succeeds with 200 and the exception comes from the caller's code. The
    // sender turns it into a 500 with the exception's text.
    SendText(Url("/api/time/utctime"), true, [](const std::string& text) {
        if (text.empty() || text[0] == '<') throw std::runtime_error("answer is not a tick count");
    });
    EXPECT_EQ(outcome_.code, 500);
    EXPECT_EQ(outcome_.error, "answer is not a tick count");
    // "success" stays in the list: the callback had begun, and the failure is reported on top of
    // it.
    EXPECT_EQ(outcome_.order, (std::vector<std::string>{"success", "api", "error"}));
}

TEST_F(PipelineTest, RequestsCarryTheHeaders) {
    const std::string token = backend_->LoginToken();
    core_->Session()->SetToken(token);
    SendText(Url("/api/time/utctime"), true);
    auto requests = backend_->Requests("/api/time/utctime");
    ASSERT_EQ(requests.size(), 1u);
    const auto& headers = requests[0]["headers"];
    EXPECT_EQ(headers.value("Content-Type", ""), "application/json");
    EXPECT_EQ(headers.value("PackageName", ""), platform::DeviceInfo::PackageName());
    // The backend writes this text in place of the value, so the check shows that the header was
    // sent but not what it held; an absent header would read as "".
    EXPECT_EQ(headers.value("Authorization", ""), "(left out)");
    // The backend's log never holds the token.
    std::ifstream in(backend_->logFile());
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find(token), std::string::npos);
}

// Unescaped, these codes would change the route: "../../time/utctime" would climb out of the gift
// code path and "a?b" would start a query. The backend repeats the code it decoded, so equal text
// proves exactly one round of escaping and decoding.
TEST_F(PipelineTest, PathValuesReachTheIntendedRoute) {
    core_->Session()->SetToken(backend_->LoginToken());
    for (const std::string code : {"..", ".", "a/b", "a?b", "%2e", "\xc3\xa9", "../../time/utctime"}) {
        SCOPED_TRACE(code);
        const std::string url = DomainHelper::FormatUrl(DomainHelper::domainVorn(), FillUrl("/api/giftcode/sdk/check/{0}", {code}));
        SendText(url, true);
        ASSERT_TRUE(outcome_.succeeded) << outcome_.code << " " << outcome_.error;
        auto answer = nlohmann::json::parse(outcome_.text.value());
        EXPECT_EQ(answer["result"]["message"], "unknown code: " + code);
    }
}

TEST_F(PipelineTest, RequestLogLineMasksSecretsAndIsOffByDefault) {
    const std::string token = backend_->LoginToken();
    core_->Session()->SetToken(token);
    engine::LogCapture capture;
    // Logging is still off for this send; the same request is repeated below with it on, so the
    // setting makes the difference.
    SendText(Url(FillUrl("/api/giftcode/sdk/check/{0}", {"GIFT-SECRET"})), true);
    EXPECT_FALSE(capture.Contains("send"));

    core_->SetLogRuntime(true);
    SendText(Url(FillUrl("/api/giftcode/sdk/check/{0}", {"GIFT-SECRET"})), true);
    SendText(Url(FillUrl("/api/mail/processInput/{0}?inputValue={1}", {"m1", "me@example.org"})), true);
    // The code is masked but the route, the status and the body size stay readable; a GET has no
    // body, hence 0 bytes.
    EXPECT_TRUE(capture.Contains("/api/giftcode/sdk/check/***: 200 send 0 bytes"));
    EXPECT_TRUE(capture.Contains("inputValue=***"));
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.find("GIFT-SECRET"), std::string::npos) << line;
        // Just the part after the "@" is searched, since it reads the same whether or not the
        // value was escaped.
        EXPECT_EQ(line.find("example.org"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
    // Values are masked by key name inside nested objects too. "sdkVersion" is no secret and
    // stays, and the order of the keys is kept.
    EXPECT_EQ(MaskBodyForLog(R"({"maxInfo":{"sdkKey":"K1","sdkVersion":"9"},"facebookInfo":{"clientToken":"T"}})"),
              R"({"maxInfo":{"sdkKey":"***","sdkVersion":"9"},"facebookInfo":{"clientToken":"***"}})");
}

}  // namespace
