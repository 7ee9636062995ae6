/*
 * Checks the address of a backend call, builds the platform request for it and makes log texts
 * with the secrets masked. The constructor refuses a bad address, so an existing object holds a
 * parsed http or https one. Both request builders copy the fields as they stand at the call, so
 * body, content type and time-out must be set before. The masking functions change copies, never
 * the request itself.
 */
#include "sdk/RequestInfo.h"

#include "platform/DeviceInfo.h"
#include "sdk/VornJson.h"

#include <stdexcept>

namespace vorn {

RequestInfo::RequestInfo(const std::string& apiUrl, std::string method, std::function<void(const std::string&)> cb)
    : callback(std::move(cb)), url_(apiUrl), method_(std::move(method)) {
    auto parsed = platform::ParseUrl(apiUrl);
    // The parse result is tested before its scheme is read. A well-formed address of another
    // scheme, such as ftp, is refused too. The exception text carries the masked address, since it
    // may end up in a log.
    if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https"))
        throw std::invalid_argument("invalid request URL: " + MaskUrlForLog(apiUrl));
    uri_ = *parsed;
}

std::string RequestInfo::GetDataString() const {
    if (bodyRaw.empty() || contentType != "application/json") return "";
    return bodyRaw;
}

void RequestInfo::AddHeaderDefault(platform::HttpRequest& request) {
    request.headers.emplace_back("PackageName", platform::DeviceInfo::PackageName());
}

platform::HttpRequest RequestInfo::ToWebRequest(const std::string& token) const {
    platform::HttpRequest r;
    r.url = url_;
    r.method = method_;
    r.timeoutSeconds = timeout_;
    r.body = bodyRaw;
    // An empty token fails this test, so a call without one goes out with no Authorization header
    // rather than an empty one.
    if (IsBearerToken(token)) r.headers.emplace_back("Authorization", "Bearer " + token);
    r.headers.emplace_back("Content-Type", contentType);
    AddHeaderDefault(r);
    return r;
}

platform::HttpRequest RequestInfo::ToClientRequest(const std::string& token) const {
    platform::HttpRequest r;
    r.url = url_;
    r.method = method_;
    r.timeoutSeconds = timeout_;
    r.body = bodyRaw;
    if (!bodyRaw.empty()) r.headers.emplace_back("Content-Type", contentType);
    if (IsBearerToken(token)) r.headers.emplace_back("Authorization", "Bearer " + token);
    AddHeaderDefault(r);
    return r;
}

// Two scans share one index, and the token passes if they end at its size. "ab==" stops at 2, then
// at 4 of 4, and passes; "a=b" stops at 2 of 3 and is refused.
bool IsBearerToken(const std::string& token) {
    size_t i = 0;
    auto isTokenChar = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '+' || c == '/';
    };
    while (i < token.size() && isTokenChar(static_cast<unsigned char>(token[i]))) ++i;
    if (i == 0) return false;
    while (i < token.size() && token[i] == '=') ++i;
    return i == token.size();
}

namespace {

void MaskQueryValue(std::string& url, const std::string& name) {
    const std::string key = name + "=";
    for (size_t pos = url.find(key); pos != std::string::npos; pos = url.find(key, pos + 1)) {
        // A hit counts only right after "?" or "&", so a longer parameter name that merely ends in
        // this one keeps its value.
        if (pos == 0 || (url[pos - 1] != '?' && url[pos - 1] != '&')) continue;
        const size_t start = pos + key.size();
        size_t end = url.find_first_of("&#", start);
        if (end == std::string::npos) end = url.size();
        url.replace(start, end - start, "***");
    }
}

const char* const kSecretFields[] = {"sdkKey", "clientToken", "appTokenKey", "appKey", "accessToken", "token"};

bool IsSecretField(const std::string& key) {
    for (const char* s : kSecretFields)
        if (key == s) return true;
    return false;
}

void MaskJson(nlohmann::ordered_json& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            // A secret field holding an object or array is not replaced whole; the walk goes on
            // inside it.
            if (IsSecretField(it.key()) && it->is_string()) *it = "***";
            else MaskJson(*it);
        }
    } else if (node.is_array()) {
        for (auto& e : node) MaskJson(e);
    }
}

}  // namespace

std::string MaskUrlForLog(const std::string& url) {
    std::string out = url;
    const std::string giftPath = "/api/giftcode/sdk/check/";
    if (auto pos = out.find(giftPath); pos != std::string::npos) {
        const size_t start = pos + giftPath.size();
        size_t end = out.find_first_of("?#", start);
        if (end == std::string::npos) end = out.size();
        out.replace(start, end - start, "***");
    }
    MaskQueryValue(out, "inputValue");
    return out;
}

std::string MaskBodyForLog(const std::string& body) {
    if (body.empty()) return body;
    try {
        // Masked on an order-keeping copy, so the line reads like the body that was sent.
        auto j = ParseBoundedOrdered(body);  // the masking below walks no deeper than this bound
        MaskJson(j);
        return j.dump();
    } catch (...) {
        // Not JSON, or nested too deep to walk: the line shows its size only, never unmasked text.
        return "(" + std::to_string(body.size()) + " bytes, not shown)";
    }
}

}  // namespace vorn
