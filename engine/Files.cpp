/*
 * Keeps the process-wide folder paths and does raw POSIX file access for the engine. The folders,
 * the fault hook and its mutex sit in function-local statics, so they are built on first use.
 * Appending and atomic writing share one loop that finishes partial writes. An atomic write
 * completes a sibling temporary file, syncs it and renames it over the target, asking the hook
 * before the rename and telling it after.
 */
#include "engine/Files.h"
#include "merge/SourcePaths.h"

#include "engine/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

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
// With no hook set the answer is to carry on. The hook runs while the mutex is held, so it must
// not call SetFaultHook, which takes the same non-recursive lock.
bool Continue(WriteStage stage, const fs::path& path) {
    std::lock_guard lock(HookMutex());
    return !Hook() || Hook()(stage, path);
}
// A write may accept only part of the bytes: if 4 of 10 are taken, the next call starts at offset
// 4 with 6 left. On false, errno still holds the cause, which WriteAtomic logs.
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
// Past a file-size limit a write fails with EFBIG instead of the process being killed by SIGXFSZ.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}
// The new directory entry is sure to survive a power loss only once the folder itself is synced.
// This is best effort, with no result. A bare file name has an empty parent path, which stands for
// the current folder.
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
    // An empty variable counts as unset. With HOME=/home/u and no XDG_DATA_HOME, "a" and "b" give
    // /home/u/.local/share/a/b.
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
    // `p` refers to the slot itself, so it shows the default as soon as the setter has stored it.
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
    // An empty file sets failbit on `out` only, which is not consulted, so it gives an empty
    // string and not nullopt.
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

std::optional<std::string> Files::ReadRegular(const fs::path& path, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO sits at the path; the type
    // check below then turns it away. That check uses the descriptor, so it judges the very file
    // that will be read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) return fail(path.filename().string() + " is a symbolic link, not a file");
        return fail("cannot open " + path.filename().string() + ": " + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(path.filename().string() + (folder ? " is a folder, not a file" : " is not a regular file"));
    }
    std::string out;
    // The size is only a hint: the loop reads until end of file, so a file that grows or shrinks
    // meanwhile is still read to its end.
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail("cannot read " + path.filename().string() + ": " + std::strerror(err));
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool Files::Append(const fs::path& path, const std::string& bytes) {
    IgnoreFileSizeSignal();
    // O_APPEND puts each write at the current end of the file. Unlike WriteAtomic, a failure can
    // leave part of the bytes behind, and nothing is logged or synced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = WriteAllFd(fd, bytes);
    ::close(fd);
    return ok;
}

bool Files::MoveAside(const fs::path& path, const fs::path& aside, int keep) {
    auto numbered = [&](int n) {
        fs::path p = aside;
        if (n > 0) {
            p += ".";
            p += std::to_string(n);
        }
        return p;
    };
    std::error_code ec;
    // The oldest goes; rename never follows a link, remove_all removes a link itself.
    if (keep < 1) keep = 1;
    // With keep = 3, aside.2 is deleted, aside.1 becomes aside.2, aside becomes aside.1, and
    // `path` then takes the free name. Working from the highest number down means no rename lands
    // on an entry still to be moved.
    fs::remove_all(numbered(keep - 1), ec);
    for (int n = keep - 2; n >= 0; --n) {
        // symlink_status looks at the link itself, so a dangling link still counts as present and
        // is shifted like the rest.
        if (fs::symlink_status(numbered(n), ec).type() == fs::file_type::not_found) continue;
        if (::rename(numbered(n).c_str(), numbered(n + 1).c_str()) != 0) fs::remove_all(numbered(n), ec);
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        Log().error("cannot move {} aside: {}", path.filename().string(), std::strerror(errno));
        return false;
    }
    SyncDirectory(path.parent_path());
    return true;
}

bool Files::WriteAtomic(const fs::path& path, const std::string& bytes) {
    IgnoreFileSizeSignal();
    fs::path tmp = path;
    tmp += ".tmp";
    // Whatever a crash or someone else left under the temporary name goes first (a link is
    // removed, not followed); the new file must then be ours alone.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log().error("cannot write {}: {}", tmp.string(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents. errno is copied next because close may change it.
    bool ok = WriteAllFd(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) {
        Log().error("cannot write {}: {}", tmp.string(), std::strerror(err));
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    // The temporary file stays behind, as after a real crash; the next write to this path unlinks
    // it.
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
