#pragma once
// Hands links (web pages, the store page, the mail app) to the system. The window installs an
// opener that asks SDL to open the link; without one (headless) the link is logged. Every link is
// checked first: a known scheme, a bounded length and no control characters or spaces, so a text
// from outside can never become anything but a link.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class SystemLinks {
public:
    using Opener = std::function<bool(const std::string& url)>;

    // True when the link was accepted and handed on (the opener's own answer, or logged headless).
    static bool Open(const std::string& url);
    // Whether a link would be accepted: "mailto:", "https:" or "market:", at most kMaxLength bytes,
    // and only printable ASCII without spaces (callers percent-encode what they put in).
    static bool IsAcceptable(const std::string& url);
    static void SetOpener(Opener opener);

    // Every accepted link since the last clear, in order (tests and the log window).
    static std::vector<std::string> Opened();
    static void ClearOpened();

    static constexpr size_t kMaxLength = 4096;
};

}  // namespace platform
