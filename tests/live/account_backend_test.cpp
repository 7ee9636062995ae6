// The local backend's sign-in stand-ins and cloud database over HTTP: tokens bound to one user,
// another user's node refused, nodes bounded.
#include "../sdk/SdkTestSupport.h"

#include "engine/Random.h"
#include "platform/HttpClient.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Each test starts a backend of its own on an empty folder, so accounts and nodes do not carry
// over from one test to the next.
class AccountBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<sdktest::TempDir>();
        backend_ = std::make_unique<sdktest::BackendProcess>(dir_->path());
    }
    platform::HttpResponse Send(const std::string& method, const std::string& path, const std::string& body = "",
                                const std::string& token = "") {
        platform::HttpRequest r;
        r.method = method;
        r.url = backend_->origin() + path;
        r.body = body;
        r.headers.emplace_back("Content-Type", "application/json");
        // An empty token sends no Authorization header at all, which keeps "no token" apart from
        // "a wrong token".
        if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
        return platform::HttpPerform(r);
    }
    // Signs in through the social stand-in and the auth service: {uid, idToken}.
    std::pair<std::string, std::string> SignIn(const std::string& provider, const std::string& account) {
        nlohmann::json login{{"account", account}};
        const std::string rawNonce = "raw-nonce-" + account;
        // The social login sees only the SHA-256 of the nonce, and the raw value follows at the
        // auth service. That lets the service hash it and compare, tying the identity token to
        // this sign-in. The other provider sends no nonce in either request.
        if (provider == "apple") login["nonce"] = engine::Sha256Hex(rawNonce);
        auto social = Send("POST", "/social/" + provider + "/login", login.dump());
        // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that
        // returns void.
        EXPECT_EQ(social.status, 200) << social.body;
        nlohmann::json in{{"provider", provider}, {"token", nlohmann::json::parse(social.body)["token"]}};
        if (provider == "apple") in["rawNonce"] = rawNonce;
        auto auth = Send("POST", "/auth/signin", in.dump());
        EXPECT_EQ(auth.status, 200) << auth.body;
        auto j = nlohmann::json::parse(auth.body);
        return {j["uid"], j["idToken"]};
    }
    // Declared before backend_ and therefore destroyed after it, so the folder outlives the
    // process object that uses it.
    std::unique_ptr<sdktest::TempDir> dir_;
    std::unique_ptr<sdktest::BackendProcess> backend_;
};

TEST_F(AccountBackendTest, ANodeIsReadAndWrittenOnlyWithItsOwnersToken) {
    const auto [alice, aliceToken] = SignIn("facebook", "alice");
    const auto [bob, bobToken] = SignIn("apple", "bob");
    ASSERT_NE(alice, bob);
    // The same social account gives the same user again.
    EXPECT_EQ(SignIn("facebook", "alice").first, alice);

    // A node with nothing in it answers 204, and 200 once it holds data, so a reader can tell the
    // two apart.
    EXPECT_EQ(Send("GET", "/db/users/" + alice, "", aliceToken).status, 204);  // empty node
    EXPECT_EQ(Send("PUT", "/db/users/" + alice, R"({"DoneTasks":40})", aliceToken).status, 200);
    auto read = Send("GET", "/db/users/" + alice, "", aliceToken);
    EXPECT_EQ(read.status, 200);
    EXPECT_EQ(read.body, R"({"DoneTasks":40})");

    // A valid token of another user gives 403, while a missing or unknown token gives 401.
    struct Case {
        const char* method;
        std::string token;
        long status;
    };
    for (const Case& c : {Case{"GET", bobToken, 403}, Case{"PUT", bobToken, 403}, Case{"DELETE", bobToken, 403},
                          Case{"GET", "", 401}, Case{"GET", "not-a-token", 401}}) {
        // The PUT body is well formed, so the refusal can only come from the token.
        const std::string body = std::string(c.method) == "PUT" ? R"({"DoneTasks":1})" : "";
        EXPECT_EQ(Send(c.method, "/db/users/" + alice, body, c.token).status, c.status) << c.method;
    }
    // Neither the refused PUT nor the refused DELETE has touched the node.
    EXPECT_EQ(Send("GET", "/db/users/" + alice, "", aliceToken).body, R"({"DoneTasks":40})");

    // Signed out, the token is worth nothing.
    EXPECT_EQ(Send("POST", "/auth/signout", "", aliceToken).status, 200);
    EXPECT_EQ(Send("GET", "/db/users/" + alice, "", aliceToken).status, 401);
}

TEST_F(AccountBackendTest, BadNodesAndCredentialsAreRefused) {
    const auto [uid, token] = SignIn("facebook", "carol");
    // Valid JSON is not enough: an array is refused just like broken text, as a node has to be an
    // object.
    EXPECT_EQ(Send("PUT", "/db/users/" + uid, "[1,2]", token).status, 400);
    EXPECT_EQ(Send("PUT", "/db/users/" + uid, "{not json", token).status, 400);
    // 600 * 1024 = 614400 characters plus the 8 around them make a body of 614408 bytes, which is
    // over the size limit and gets 413 rather than 400.
    EXPECT_EQ(Send("PUT", "/db/users/" + uid, R"({"a":")" + std::string(600 * 1024, 'x') + R"("})", token).status, 413);
    EXPECT_EQ(Send("GET", "/db/users/" + uid, "", token).status, 204);  // nothing stored in part
    // Deleting a node that holds nothing still succeeds.
    EXPECT_EQ(Send("DELETE", "/db/users/" + uid, "", token).status, 200);

    EXPECT_EQ(Send("POST", "/auth/signin", R"({"provider":"facebook","token":"forged"})").status, 401);
    // An identity token replayed with another nonce is refused.
    auto social = Send("POST", "/social/apple/login", nlohmann::json{{"account", "dave"}, {"nonce", engine::Sha256Hex("one")}}.dump());
    // The token was issued for the hash of "one", so the raw nonce "two" fails. The same token
    // then passes with "one", which shows that a failed attempt does not use it up.
    const std::string t = nlohmann::json::parse(social.body)["token"];
    EXPECT_EQ(Send("POST", "/auth/signin", nlohmann::json{{"provider", "apple"}, {"token", t}, {"rawNonce", "two"}}.dump()).status, 401);
    EXPECT_EQ(Send("POST", "/auth/signin", nlohmann::json{{"provider", "apple"}, {"token", t}, {"rawNonce", "one"}}.dump()).status, 200);
    // A SHA-256 in hex has 64 characters, so "short" is turned down at the social login, before
    // any token exists.
    EXPECT_EQ(Send("POST", "/social/apple/login", R"({"account":"erin","nonce":"short"})").status, 400);
}

}  // namespace
