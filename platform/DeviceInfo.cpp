/*
 * Answers questions about this installation, the host and the application, and holds a
 * process-wide reachability switch. The device id is read from the persistent folder or made and
 * stored there, then cached; the host facts are asked of the system on each call. The
 * application's version and package share one mutex, and the reachability flag is atomic, so these
 * can be read and set from different threads.
 */
#include "platform/DeviceInfo.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::mutex g_appMutex;
std::string g_version = "1.0.0";
std::string g_package = "com.studio.mergegame";
std::atomic<bool> g_reachable{true};

// Checks the length (32 hex digits and 4 dashes make 36) and the alphabet, not where the dashes
// stand.
bool LooksLikeId(const std::string& s) {
    if (s.size() != 36) return false;
    for (char c : s)
        if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == '-')) return false;
    return true;
}

std::string NewRandomId() {
    unsigned char b[16];
    engine::CryptoRandomBytes(b, sizeof b);
    // These two lines set the version and variant bits of a random (version 4) UUID and keep the
    // other bits random: 0xff becomes 0x4f in byte 6 and 0xbf in byte 8.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    std::string out;
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
    return out;
}

}  // namespace

std::string DeviceInfo::DeviceId() {
    // Read once per data folder: analytics ask for it on every guarded event.
    static std::mutex mutex;
    static std::filesystem::path cachedPath;
    static std::string cachedId;
    const auto path = engine::Files::PersistentDataPath() / kDeviceIdFile;
    // Held across the read and the write, so two threads asking first at the same time cannot each
    // make an id.
    std::lock_guard lock(mutex);
    // The path is compared as well, so a change of the persistent folder leads to that folder's
    // own id.
    if (path == cachedPath && !cachedId.empty()) return cachedId;
    std::string id;
    if (auto text = engine::Files::ReadAll(path)) {
        id = *text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    }
    // Covers a missing file, where id is still empty, as well as malformed text. If storing fails,
    // the new id is still cached and stays the same for this run.
    if (!LooksLikeId(id)) {
        id = NewRandomId();
        if (!engine::Files::WriteAtomic(path, id + "\n")) engine::Log().warn("device id could not be stored");
    }
    cachedPath = path;
    cachedId = id;
    return id;
}

std::string DeviceInfo::DeviceName() {
    char name[256] = {};
    // The last byte is left out of the size and stays zero, so the name is terminated even if it
    // was cut short.
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

std::string DeviceInfo::DeviceModel() { return "PC"; }
std::string DeviceInfo::DeviceType() { return "Desktop"; }
std::string DeviceInfo::OperatingSystemFamily() { return "Linux"; }

std::string DeviceInfo::ProcessorType() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // The entry repeats for each logical processor; the first one found decides the answer.
        if (line.rfind("model name", 0) != 0) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) return "";
        auto start = line.find_first_not_of(' ', colon + 1);
        return start == std::string::npos ? "" : line.substr(start);
    }
    return "";
}

int DeviceInfo::ProcessorCount() { return static_cast<int>(std::thread::hardware_concurrency()); }

int DeviceInfo::SystemMemorySize() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts units of mem_unit bytes, so the product is widened to 64 bits first: 2097152
    // units of 4096 bytes give 8192 megabytes.
    return static_cast<int>(static_cast<unsigned long long>(info.totalram) * info.mem_unit / (1024ULL * 1024ULL));
}

std::string DeviceInfo::AppVersion() {
    std::lock_guard lock(g_appMutex);
    return g_version;
}

std::string DeviceInfo::PackageName() {
    std::lock_guard lock(g_appMutex);
    return g_package;
}

void DeviceInfo::SetApplication(const std::string& version, const std::string& packageName) {
    std::lock_guard lock(g_appMutex);
    g_version = version;
    g_package = packageName;
}

bool Network::IsReachable() { return g_reachable.load(); }
void Network::SetReachable(bool reachable) { g_reachable.store(reachable); }

}  // namespace platform
