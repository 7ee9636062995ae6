#pragma once
// The description of one backend call, and the platform request built from it.
#include "platform/HttpClient.h"

#include <functional>
#include <string>

namespace vorn {

class RequestInfo {
public:
    // Throws std::invalid_argument when `apiUrl` is not a valid absolute URL.
    RequestInfo(const std::string& apiUrl, std::string method, std::function<void(const std::string&)> callback = {});

    const platform::ParsedUrl& uri() const { return uri_; }
    const std::string& method() const { return method_; }
    int timeout() const { return timeout_; }
    void SetTimeout(int seconds) { timeout_ = seconds; }
    void SetBodyRaw(std::string bytes) { bodyRaw = std::move(bytes); }
    const std::string& GetApiUrl() const { return url_; }
    // The body as text when it is JSON, else "".
    std::string GetDataString() const;

    // The main-thread request (headers: Authorization when a token is given, Content-Type, PackageName).
    platform::HttpRequest ToWebRequest(const std::string& token) const;
    // The background request: Content-Type only with a body.
    platform::HttpRequest ToClientRequest(const std::string& token) const;
    static void AddHeaderDefault(platform::HttpRequest& request);

    std::function<void(const std::string&)> callback;
    std::string bodyRaw;
    std::string contentType = "application/json";

private:
    std::string url_;
    platform::ParsedUrl uri_;
    std::string method_;
    int timeout_ = 5;
};

// True for a token a bearer header may carry: letters, digits and "-._~+/", then any "=" (so a
// CR, LF or other control character can never start a header of its own).
bool IsBearerToken(const std::string& token);

// The request log line's texts with secrets masked: gift codes in their path, mail input values in
// the query, service keys and tokens in bodies.
std::string MaskUrlForLog(const std::string& url);
std::string MaskBodyForLog(const std::string& body);

}  // namespace vorn
