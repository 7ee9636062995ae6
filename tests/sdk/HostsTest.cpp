// Hosts by role and environment, host validation and URL escaping.
#include "SdkTestSupport.h"

using namespace vorn;

namespace {

// The entries are matched to HostSet's fields by position. Each role gets its own host name, so a
// check on one URL also shows which role it was built from; two equal names would hide a mix-up.
HostSet Sample() {
    return {"https://sso.test", "https://prod.test", "https://dev.test", "https://game.test",
            "https://ads.test", "https://an.test",   "https://st.test",  "https://config.test"};
}

// Keys are the role names that SetDomain reads from a configured map. The "2" in each host tells
// these apart from Sample's. There is no entry for the config host, so that one keeps coming from
// the base hosts.
std::map<std::string, std::string> FullDomains() {
    return {{"game", "https://g2.test"}, {"vornProd", "https://p2.test"}, {"vornDev", "https://d2.test"},
            {"sso", "https://s2.test"},  {"ads", "https://a2.test"},      {"vornAnalytic", "https://an2.test:8443"},
            {"vornSessionTime", "https://st2.test"}};
}

// The hosts are static state shared by the whole test program, so the test sets its own base hosts
// before reading any.
TEST(DomainHelperTest, EnvironmentSwitchMovesSixHostsButNotConfig) {
    DomainHelper::SetBaseHosts(Sample());
    EXPECT_EQ(DomainHelper::domainVorn(), "https://prod.test");
    EXPECT_EQ(DomainHelper::GetLoginUrl(), "https://sso.test/api/auth/login");
    EXPECT_EQ(DomainHelper::GetLogEventUrl(), "https://an.test/api/analytic/log/eventbatch");
    // In Development the six role hosts collapse into the single dev host; the config URL, checked
    // after the loop, keeps its own.
    DomainHelper::SetDomain(Environment::Development);
    for (const auto& host : {DomainHelper::domainVorn(), DomainHelper::domainSSO(), DomainHelper::domainGame(),
                             DomainHelper::domainAds(), DomainHelper::domainAnalytic(), DomainHelper::domainSessionTime()})
        EXPECT_EQ(host, "https://dev.test");
    EXPECT_EQ(DomainHelper::GetConfigUrl(), "https://config.test/api/config");
    // 7 names no environment. The call must leave the current hosts alone, so the game host is
    // still the development one rather than empty or production.
    DomainHelper::SetDomain(static_cast<Environment>(7));
    EXPECT_EQ(DomainHelper::domainGame(), "https://dev.test");
    DomainHelper::SetDomain(Environment::Production);
    EXPECT_EQ(DomainHelper::domainGame(), "https://game.test");
}

// Setting a map of domains stores it without touching the hosts in use: production stays at
// prod.test until the next SetDomain with an environment rebuilds the hosts from the stored map.
TEST(DomainHelperTest, ConfiguredDomainsApplyAtTheNextEnvironmentSwitch) {
    DomainHelper::SetBaseHosts(Sample());
    DomainHelper::SetDomain(FullDomains());
    EXPECT_EQ(DomainHelper::domainVorn(), "https://prod.test");
    DomainHelper::SetDomain(Environment::Production);
    EXPECT_EQ(DomainHelper::domainVorn(), "https://p2.test");
    EXPECT_EQ(DomainHelper::domainAnalytic(), "https://an2.test:8443");
    DomainHelper::SetDomain(Environment::Development);
    EXPECT_EQ(DomainHelper::domainVorn(), "https://d2.test");
    EXPECT_EQ(DomainHelper::GetConfigUrl(), "https://config.test/api/config");
}

// Each case spoils one entry of an otherwise valid map, so the exception can be put down to that
// entry.
TEST(DomainHelperTest, RefusedHostSetsKeepThePreviousHostsWhole) {
    struct Case {
        const char* name;
        std::string key;
        std::optional<std::string> value;  // none: the key is missing
    };
    const std::vector<Case> cases = {
        {"plain http off loopback", "sso", "http://example.com"},
        {"a path", "game", "https://g2.test/api"},
        {"a trailing slash", "game", "https://g2.test/"},
        {"user info", "vornProd", "https://user@p2.test"},
        {"a query", "ads", "https://a2.test?x=1"},
        {"not a URL", "vornDev", "d2.test"},
        {"another scheme", "vornDev", "ftp://d2.test"},
        {"a missing key", "ads", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DomainHelper::SetBaseHosts(Sample());
        auto domains = FullDomains();
        // A value replaces the entry; none removes the key, which must be refused too, since a map
        // has to name every role.
        if (c.value) domains[c.key] = *c.value;
        else domains.erase(c.key);
        EXPECT_THROW(DomainHelper::SetDomain(domains), std::invalid_argument);
        // An accepted map shows at the next switch, so without this call a map stored halfway
        // before the throw would go unnoticed. The game host is checked even when another key was
        // bad.
        DomainHelper::SetDomain(Environment::Production);
        EXPECT_EQ(DomainHelper::domainGame(), "https://game.test");
        EXPECT_EQ(DomainHelper::domainSSO(), "https://sso.test");
        EXPECT_EQ(DomainHelper::domainVorn(), "https://prod.test");
    }
    // The base hosts go through the same check as configured ones, and a refused set must not
    // replace the config host either.
    auto bad = Sample();
    bad.vornConfig = "http://config.test";
    EXPECT_THROW(DomainHelper::SetBaseHosts(bad), std::invalid_argument);
    EXPECT_EQ(DomainHelper::GetConfigUrl(), "https://config.test/api/config");
}

// An origin is scheme, host and optional port with nothing after it. Plain http passes for
// loopback hosts, and upper case makes no difference.
TEST(DomainHelperTest, AcceptedOrigins) {
    for (const char* ok : {"https://a.test", "https://a.test:8443", "http://127.0.0.1:18080", "http://[::1]:9000",
                           "http://localhost:1", "HTTPS://A.TEST"})
        EXPECT_TRUE(DomainHelper::IsAcceptedOrigin(ok)) << ok;
    // "127.0.0.1.evil.test" starts like the loopback address but is another host, so comparing a
    // prefix would not do.
    for (const char* bad : {"", "http://example.com", "http://127.0.0.1.evil.test", "https://a.test/", "https://a.test/x",
                            "https://a.test#f", "https:// a.test", "javascript:alert(1)", "https://u:p@a.test"})
        EXPECT_FALSE(DomainHelper::IsAcceptedOrigin(bad)) << bad;
}

// Path segments have their dots escaped as well, because ".." would otherwise climb a level; query
// values keep them, as in "d.e".
TEST(DomainHelperTest, EscapingKeepsValuesInsideTheirPlace) {
    EXPECT_EQ(EscapePathSegment(".."), "%2E%2E");
    EXPECT_EQ(EscapePathSegment("a/b?c#d"), "a%2Fb%3Fc%23d");
    // The percent sign is escaped itself, so decoding once gives back "%2e" and not a dot.
    EXPECT_EQ(EscapePathSegment("%2e"), "%252e");
    EXPECT_EQ(EscapePathSegment("\xc3\xa9"), "%C3%A9");
    EXPECT_EQ(EscapePathSegment("Az09-_~"), "Az09-_~");
    EXPECT_EQ(EscapeQueryValue("a&b=c d.e"), "a%26b%3Dc%20d.e");
    // The place of the marker picks the escaping: {0} stands before the "?" and turns "m.1" into
    // "m%2E1", {1} stands after it and keeps its dot.
    EXPECT_EQ(FillUrl("/api/mail/processInput/{0}?inputValue={1}", {"m.1", "x&y.z"}),
              "/api/mail/processInput/m%2E1?inputValue=x%26y.z");
    EXPECT_EQ(FillUrl("/api/config?appId={0}&deviceId={1}&platform={2}", {"a b", "d", "1"}),
              "/api/config?appId=a%20b&deviceId=d&platform=1");
    // Marker 1 needs a second value; a URL with an unfilled marker is never returned.
    EXPECT_THROW(FillUrl("/x/{1}", {"a"}), std::out_of_range);
}

// Other tests change these static values, so Reset comes first.
TEST(ConstantsTest, StartValues) {
    Constants::Reset();
    EXPECT_EQ(Constants::LogBatchSize(), 10);
    EXPECT_EQ(Constants::DelayTimeSendScore(), 20);
    EXPECT_EQ(Constants::DelaySendTimePlay(), 0);
}

}  // namespace

#include "sdk/VornSettings.h"

namespace {

TEST(VornSettingsTest, BuiltInFileHoldsPlaceholdersOnly) {
    auto v = vorn::VornSettingsValues::Load();
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->appId, "YOUR_APP_ID");
    EXPECT_EQ(v->requestTimeOut, 2);
    // ".invalid" is a reserved top-level domain that never resolves.
    EXPECT_NE(v->hosts.sso.find(".invalid"), std::string::npos);
    EXPECT_THROW(vorn::VornSettingsValues::FromJson(R"({"hosts":{"sso":"http://evil.test"}})"), std::exception);
}

}  // namespace
