#pragma once
// The backend's hosts by role: base hosts (deployment settings, replaceable by the remote
// configuration) and the active hosts that request URLs are built from. Main thread only; a
// background sender gets its URL already built.
#include "sdk/Records.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The eight host values of a deployment.
struct HostSet {
    std::string sso, vornProd, vornDev, game, ads, vornAnalytic, vornSessionTime, vornConfig;
    static HostSet Placeholders();  // unresolvable "https://<role>.vorn.invalid" origins
    // Every host at one origin (the local backend serves all roles on one port).
    static HostSet AllAt(const std::string& origin);
};

class DomainHelper {
public:
    // Active hosts.
    static std::string domainVorn() { return state().domainVorn; }
    static std::string domainSSO() { return state().domainSSO; }
    static std::string domainGame() { return state().domainGame; }
    static std::string domainAds() { return state().domainAds; }
    static std::string domainAnalytic() { return state().domainAnalytic; }
    static std::string domainSessionTime() { return state().domainSessionTime; }
    static std::string domainVornConfig() { return state().base.vornConfig; }
    static const HostSet& BaseHosts() { return state().base; }

    // Re-points the active hosts: each role's own host in Production, the development host for all
    // six in Development; other values change nothing.
    static void SetDomain(Environment environment);
    // Replaces the seven replaceable base hosts from a configuration's map. Every key must be
    // present and every value an accepted origin, or nothing changes and std::invalid_argument is
    // thrown. The active hosts follow at the next SetDomain(environment).
    static void SetDomain(const std::map<std::string, std::string>& domains);
    // Replaces all eight base hosts from the deployment settings (same all-or-nothing rule), and
    // re-points the active hosts to the production set.
    static void SetBaseHosts(const HostSet& hosts);

    // Accepted host values: "https://host[:port]" with no user, path, query or fragment; plain
    // "http" only for loopback hosts.
    static bool IsAcceptedOrigin(const std::string& value);

    static std::string FormatUrl(const std::string& domain, const std::string& api) { return domain + api; }
    static std::string GetLoginUrl();
    static std::string GetLogEventUrl();
    static std::string GetConfigUrl();

    static void SetRequestContentType(RequestContentType t) { state().contentType = t; }

    // The seven keys of the configuration's map, in reading order.
    static const std::vector<std::string>& DomainKeys();

private:
    struct State {
        HostSet base = HostSet::Placeholders();
        std::string domainVorn, domainSSO, domainGame, domainAds, domainAnalytic, domainSessionTime;
        RequestContentType contentType = RequestContentType::Json;
        State();
    };
    static State& state();
};

// Percent-escaping for values put into URLs. A path segment keeps only letters, digits, "-", "_"
// and "~" (so "." and ".." can never become a dot segment); a query value also keeps ".".
std::string EscapePathSegment(const std::string& value);
std::string EscapeQueryValue(const std::string& value);

// Fills the numbered placeholders {0}, {1}, ... of a path-and-query template: a placeholder before
// the "?" is escaped as a path segment, one after it as a query value.
std::string FillUrl(const std::string& pathTemplate, const std::vector<std::string>& args);

}  // namespace vorn
