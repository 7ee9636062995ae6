#include "engine/Files.h"

#include "engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {

namespace {
fs::path& PersistentSlot() {
    static fs::path path;
    return path;
}
fs::path& DataSlot() {
    static fs::path path = MERGE_DATA_DIR;
    return path;
}
std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}
Files::FaultHook& Hook() {
    static Files::FaultHook hook;
    return hook;
}
bool Continue(WriteStage stage, const fs::path& path) {
    std::lock_guard lock(HookMutex());
    return !Hook() || Hook()(stage, path);
}
bool WriteAllFd(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

fs::path Files::DefaultPersistentDataPath(const std::string& org, const std::string& app) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / org / app;
}

const fs::path& Files::PersistentDataPath() {
    auto& p = PersistentSlot();
    if (p.empty()) SetPersistentDataPath(DefaultPersistentDataPath("mergegame", "MergeGame"));
    return p;
}

void Files::SetPersistentDataPath(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log().error("cannot create the data folder {}: {}", dir.string(), ec.message());
    PersistentSlot() = dir;
}

const fs::path& Files::DataPath() { return DataSlot(); }
void Files::SetDataPath(const fs::path& dir) { DataSlot() = dir; }

std::optional<std::string> Files::ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool Files::WriteAtomic(const fs::path& path, const std::string& bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log().error("cannot write {}: {}", tmp.string(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAllFd(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) {
        Log().error("cannot write {}: {}", tmp.string(), std::strerror(err));
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    if (!Continue(WriteStage::TempWritten, path)) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Log().error("cannot replace {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    SyncDirectory(path.parent_path());
    Continue(WriteStage::Renamed, path);  // the write is done whatever a hook says
    return true;
}

void Files::SetFaultHook(FaultHook hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

}  // namespace engine
