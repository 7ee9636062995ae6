// The local backend as a process: a scripted sequence, state kept across a restart, the log.
#include "SdkTestSupport.h"

namespace {

using nlohmann::json;

// Drives the backend over HTTP in two tests. The first lets one process go out of scope, starts
// another on the same database path and checks that token, claims, user and events carried over.
// The second keeps its database in memory and steers faults, reset and token expiry from the test.
// Order matters in both, since later answers depend on which requests came before.
TEST(LocalBackendTest, KeepsItsStateAcrossARestartOnTheSameFile) {
    sdktest::TempDir dir;
    const std::string db = (dir.path() / "backend.sqlite").string();
    const std::string seed = (dir.path() / "seed.json").string();
    std::ofstream(seed) << R"({"rankingFinishes": [{"id": "e1", "top": 0}]})";
    std::string token, userId;
    {
        // The inner scope destroys this object before `again` opens the same database; token and
        // userId are declared outside it for the comparison afterwards.
        sdktest::BackendProcess backend(dir.path(), db, seed);
        EXPECT_EQ(backend.Get("/api/sdk/ranking/claim/e2?rankingType=1", backend.LoginToken()).body, "0") << "no such event";
        auto login = backend.Post("/api/auth/login", R"({"appId":"a","deviceId":"dev-1","version":"1"})");
        ASSERT_EQ(login.status, 200);
        auto answer = json::parse(login.body);
        token = answer["accessToken"];
        userId = answer["userId"];
        EXPECT_TRUE(answer["isNew"].get<bool>());
        EXPECT_EQ(backend.Get("/api/time/utctime").status, 401) << "authenticated route without a token";
        EXPECT_EQ(backend.Get("/api/time/utctime", token).status, 200);
        auto batch = backend.Post("/api/analytic/log/eventbatch",
                                  R"([{"eventName":"level_log","parameters":{"currentLevel":"3"}}])", token);
        EXPECT_EQ(batch.status, 200);
        // Valid JSON, but an object where the route takes an array. The count of one event after
        // the restart also shows that this refused body stored nothing.
        EXPECT_EQ(backend.Post("/api/analytic/log/eventbatch", R"({"not":"an array"})", token).status, 400);
        // The first claim answers 1 and a repeat answers 0. The same claim after the restart must
        // still give 0, so the grant has to be in the database and not just in memory.
        EXPECT_EQ(backend.Get("/api/sdk/ranking/claim/e1?rankingType=1", token).body, "1");
        EXPECT_EQ(backend.Get("/api/sdk/ranking/claim/e1?rankingType=1", token).body, "0");
        EXPECT_EQ(backend.Get("/api/nothing/here", token).status, 404);
    }
    sdktest::BackendProcess again(dir.path(), db, seed);
    EXPECT_EQ(again.Get("/api/time/utctime", token).status, 200) << "the token survived the restart";
    EXPECT_EQ(again.Get("/api/sdk/ranking/claim/e1?rankingType=1", token).body, "0");
    // The same deviceId leads back to the stored user, so isNew turns false although this is a new
    // process.
    auto login = json::parse(again.Post("/api/auth/login", R"({"appId":"a","deviceId":"dev-1"})").body);
    EXPECT_EQ(login["userId"], userId);
    EXPECT_FALSE(login["isNew"].get<bool>());
    auto events = again.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["eventName"], "level_log");
    EXPECT_EQ(events[0]["parameters"]["currentLevel"], "3");
}

TEST(LocalBackendTest, FaultInjectionAndSeed) {
    sdktest::TempDir dir;
    const auto seed = dir.path() / "seed.json";
    std::ofstream(seed) << R"({"login":{"allowTracking":false,"logBatchSize":25},"serverOffsetSeconds":3600})";
    sdktest::BackendProcess backend(dir.path(), ":memory:", seed.string());
    auto login = json::parse(backend.Post("/api/auth/login", R"({"appId":"a","deviceId":"d"})").body);
    EXPECT_FALSE(login["allowTracking"].get<bool>());
    EXPECT_EQ(login["logBatchSize"], 25);

    // The last argument limits the fault to two answers: the loop uses both, and the third request
    // gets the normal 200.
    backend.Fault("/api/config", 600, R"({"Message":"maintenance"})", 2);
    for (int i = 0; i < 2; ++i) {
        auto r = backend.Get("/api/config?appId=a");
        EXPECT_EQ(r.status, 600);
        EXPECT_EQ(r.body, R"({"Message":"maintenance"})");
    }
    EXPECT_EQ(backend.Get("/api/config?appId=a").status, 200) << "the fault was used up";
    // No count is passed here, so Reset has to clear this fault before the normal answer can be
    // checked.
    backend.Fault("*", 200, "not json");
    EXPECT_EQ(backend.Get("/api/config?appId=a").body, "not json");
    backend.Reset();
    EXPECT_EQ(backend.Get("/api/config?appId=a").body.front(), '{');

    backend.Control({{"expireTokens", true}});
    EXPECT_EQ(backend.Get("/api/time/utctime", login["accessToken"]).status, 401);
    const auto requests = backend.Requests("/api/config");
    // Two faulted answers, one normal, one "not json" and one after Reset make five, so Reset must
    // leave the request log alone.
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(requests[0]["status"], 600);
}

}  // namespace
