#include "platform/SystemLinks.h"

#include "engine/Log.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
SystemLinks::Opener g_opener;
std::vector<std::string> g_opened;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

bool SystemLinks::IsAcceptable(const std::string& url) {
    if (url.empty() || url.size() > kMaxLength) return false;
    if (!StartsWith(url, "mailto:") && !StartsWith(url, "https://") && !StartsWith(url, "market://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

bool SystemLinks::Open(const std::string& url) {
    if (!IsAcceptable(url)) {
        engine::Log().warn("link refused ({} bytes)", url.size());
        return false;
    }
    Opener opener;
    {
        std::lock_guard lock(g_mutex);
        g_opened.push_back(url);
        opener = g_opener;
    }
    if (!opener) {
        engine::Log().info("opening link {}", url);
        return true;
    }
    const bool ok = opener(url);
    if (!ok) engine::Log().warn("the system could not open {}", url);
    return ok;
}

void SystemLinks::SetOpener(Opener opener) {
    std::lock_guard lock(g_mutex);
    g_opener = std::move(opener);
}

std::vector<std::string> SystemLinks::Opened() {
    std::lock_guard lock(g_mutex);
    return g_opened;
}

void SystemLinks::ClearOpened() {
    std::lock_guard lock(g_mutex);
    g_opened.clear();
}

}  // namespace platform
