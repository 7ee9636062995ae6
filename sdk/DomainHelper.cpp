/*
 * Holds one process-wide State of base and active hosts and builds request URLs from it. The
 * setters that take new hosts check each value with IsAcceptedOrigin before they write anything.
 * SetDomain with a map changes base hosts alone, so SetDomain with an environment has to follow
 * before new URLs use them, while SetBaseHosts makes that second call itself. The configuration
 * host has no active copy and is read straight from the base set. FillUrl is independent of the
 * State and puts escaped arguments into a URL template.
 */
#include "sdk/DomainHelper.h"

#include "platform/HttpClient.h"

#include <stdexcept>

namespace vorn {

HostSet HostSet::Placeholders() {
    // The values are matched to HostSet's members by position, in their order of declaration. All
    // are strings, so a changed order would still compile and send requests to the wrong role's
    // host.
    return {"https://sso.vorn.invalid",   "https://main.vorn.invalid",      "https://dev.vorn.invalid",
            "https://game.vorn.invalid",  "https://ads.vorn.invalid",       "https://analytic.vorn.invalid",
            "https://session.vorn.invalid", "https://config.vorn.invalid"};
}

HostSet HostSet::AllAt(const std::string& origin) {
    return {origin, origin, origin, origin, origin, origin, origin, origin};
}

DomainHelper::State::State() {
    // base already holds the placeholders here, because its member initialiser runs before this
    // body. The active hosts therefore start as the production set.
    domainVorn = base.vornProd;
    domainSSO = base.sso;
    domainGame = base.game;
    domainAds = base.ads;
    domainAnalytic = base.vornAnalytic;
    domainSessionTime = base.vornSessionTime;
}

DomainHelper::State& DomainHelper::state() {
    static State s;
    return s;
}

const std::vector<std::string>& DomainHelper::DomainKeys() {
    static const std::vector<std::string> keys = {"game", "vornProd", "vornDev", "sso",
                                                  "ads",  "vornAnalytic", "vornSessionTime"};
    return keys;
}

void DomainHelper::SetDomain(Environment environment) {
    State& s = state();
    switch (environment) {
        case Environment::Production:
            s.domainGame = s.base.game;
            s.domainVorn = s.base.vornProd;
            s.domainSSO = s.base.sso;
            s.domainAds = s.base.ads;
            s.domainAnalytic = s.base.vornAnalytic;
            s.domainSessionTime = s.base.vornSessionTime;
            break;
        case Environment::Development:
            // The configuration host is not among these, so GetConfigUrl gives the same address in
            // both environments.
            s.domainGame = s.domainVorn = s.domainSSO = s.domainAds = s.domainAnalytic = s.domainSessionTime =
                s.base.vornDev;
            break;
    }
}

void DomainHelper::SetDomain(const std::map<std::string, std::string>& domains) {
    // This pass only checks. The assignments below start once all seven keys have passed, so their
    // at() calls find each key and a bad map leaves the old hosts whole.
    for (const auto& key : DomainKeys()) {
        auto it = domains.find(key);
        if (it == domains.end()) throw std::invalid_argument("domains: missing host key \"" + key + "\"");
        if (!IsAcceptedOrigin(it->second)) throw std::invalid_argument("domains: host \"" + key + "\" is not an accepted origin");
    }
    HostSet& b = state().base;
    b.game = domains.at("game");
    b.vornProd = domains.at("vornProd");
    b.vornDev = domains.at("vornDev");
    b.sso = domains.at("sso");
    b.ads = domains.at("ads");
    b.vornAnalytic = domains.at("vornAnalytic");
    b.vornSessionTime = domains.at("vornSessionTime");
}

void DomainHelper::SetBaseHosts(const HostSet& hosts) {
    for (const auto* value : {&hosts.sso, &hosts.vornProd, &hosts.vornDev, &hosts.game, &hosts.ads,
                              &hosts.vornAnalytic, &hosts.vornSessionTime, &hosts.vornConfig})
        if (!IsAcceptedOrigin(*value)) throw std::invalid_argument("host \"" + *value + "\" is not an accepted origin");
    state().base = hosts;
    SetDomain(Environment::Production);
}

bool DomainHelper::IsAcceptedOrigin(const std::string& value) {
    // FormatUrl joins host and path without a separator and the paths here begin with "/", so a
    // host ending in "/" would give a double slash.
    if (value.empty() || value.back() == '/') return false;
    // Rejects spaces and control characters as well as the listed marks. The cast matters where
    // char is signed: bytes above 0x7F would be negative there and would wrongly count as below
    // 0x20.
    for (char c : value)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '\\' || c == '@' || c == '?' || c == '#') return false;
    const auto schemeEnd = value.find("://");
    if (schemeEnd == std::string::npos) return false;
    // With "https" schemeEnd is 5 and the search starts at 8, past the two slashes that belong to
    // the scheme.
    if (value.find('/', schemeEnd + 3) != std::string::npos) return false;  // a path
    auto url = platform::ParseUrl(value);
    if (!url || !url->user.empty() || !url->query.empty() || !url->fragment.empty()) return false;
    if (url->path != "/" && !url->path.empty()) return false;
    if (url->scheme == "https") return true;
    return url->scheme == "http" && platform::IsLoopbackHost(url->host);
}

std::string DomainHelper::GetLoginUrl() {
    return FormatUrl(domainSSO(), state().contentType == RequestContentType::MessagePack ? "/api/auth/sdk/login"
                                                                                       : "/api/auth/login");
}

std::string DomainHelper::GetLogEventUrl() {
    return FormatUrl(domainAnalytic(), state().contentType == RequestContentType::MessagePack
                                           ? "/api/analytic/log/event/batch"
                                           : "/api/analytic/log/eventbatch");
}

std::string DomainHelper::GetConfigUrl() { return FormatUrl(domainVornConfig(), "/api/config"); }

namespace {
// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. The reserve covers
// the worst case of three characters for each byte. For "/" (0x2F) the high half gives "2" and the
// low half "F", so "a/b" becomes "a%2Fb".
std::string Escape(const std::string& value, bool keepDot) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '~' || (keepDot && c == '.');
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string EscapePathSegment(const std::string& value) { return Escape(value, false); }
std::string EscapeQueryValue(const std::string& value) { return Escape(value, true); }

// Copies the template and replaces placeholders in a single pass. "/a/{0}?v={1}" with "x.y" and
// "1.2" gives "/a/x%2Ey?v=1.2". Arguments go straight to the output and are not scanned again, so
// a "{1}" or "?" inside one neither starts a replacement nor switches to the query rule.
std::string FillUrl(const std::string& pathTemplate, const std::vector<std::string>& args) {
    std::string out;
    bool inQuery = false;
    for (size_t i = 0; i < pathTemplate.size(); ++i) {
        const char c = pathTemplate[i];
        if (c == '?') inQuery = true;
        if (c == '{') {
            const auto close = pathTemplate.find('}', i);
            if (close != std::string::npos) {
                const std::string number = pathTemplate.substr(i + 1, close - i - 1);
                // Braces that are empty or hold anything but digits are no placeholder and are
                // copied as they stand.
                if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
                    // A number too large for stoul throws std::out_of_range too, the same type as
                    // an index without an argument.
                    const size_t index = std::stoul(number);
                    if (index >= args.size()) throw std::out_of_range("URL placeholder {" + number + "} has no value");
                    out += inQuery ? EscapeQueryValue(args[index]) : EscapePathSegment(args[index]);
                    // The loop's own increment then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace vorn
