// The local backend under 500 concurrent clients: most send requests one after another, some hold
// a connection open without a word, some send their request a byte at a time. Reports the answered
// requests per second and the backend's memory. Each run is bounded in clients, requests and time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The backend as a child process on a free loopback port.
class Backend {
public:
    // Starts the tool with port 0 and learns the real port from the first line the child prints,
    // which reaches the parent through a pipe. Returning from here therefore means the child has
    // announced its port.
    Backend() {
        const char* env = std::getenv("VORNBACKEND_BIN");
        // Without the variable, the tool is looked for beside the benchmark's own folder:
        // /b/bench/backend_load leads to /b/tools/vornbackend.
        const fs::path tool = env ? fs::path(env) : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "vornbackend";
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(tool.c_str(), tool.c_str(), "--port", "0", "--quiet", static_cast<char*>(nullptr));
            // Reached only when the exec fails. The child leaves without printing, so the parent
            // reads an empty line and throws below.
            _exit(127);
        }
        // The parent must give up its copy of the write end; otherwise a child that died early
        // would never cause an end of file and the read loop would hang.
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const auto colon = line.rfind(':');
        if (colon == std::string::npos) throw std::runtime_error("backend did not start: " + tool.string());
        port_ = std::stoi(line.substr(colon + 1));
    }
    // Asks the child to stop, then waits for it so that no zombie process is left.
    ~Backend() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    // Resident and peak resident memory in MB, from /proc.
    std::pair<double, double> Memory() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        double rss = 0, hwm = 0;
        while (in >> key) {
            if (key == "VmRSS:") in >> rss;
            else if (key == "VmHWM:") in >> hwm;
        }
        // The kernel gives these figures in kB, so 51200 becomes 50 MB; a key that was not found
        // stays 0.
        return {rss / 1024.0, hwm / 1024.0};
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Returns a connected socket that the caller must close, or -1 when the connection fails.
int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bounds each receive to five seconds, so a silent server cannot block a client thread for
    // good.
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One request on a new connection; true when a 2xx status line came back.
bool Request(int port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0) return false;
    bool ok = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    char buf[512];
    const ssize_t n = ok ? recv(fd, buf, sizeof buf, 0) : -1;
    close(fd);
    // Looks only at the first chunk received. Index 9 is the first digit of the status, so
    // "HTTP/1.1 204" passes and "HTTP/1.1 503" does not.
    return n > 12 && std::string(buf, 9) == "HTTP/1.1 " && buf[9] == '2';
}

std::string Login(int port) {
    const std::string body = R"({"appId":"bench","deviceId":"bench-device"})";
    const std::string request = "POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    const int fd = Connect(port);
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buf[4096];
    // The request asks for the connection to be closed, so reading until nothing more comes
    // collects the whole answer.
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    close(fd);
    const auto at = answer.find("\"accessToken\":\"");
    if (at == std::string::npos) throw std::runtime_error("login failed");
    // The marker searched for is 15 characters long; the 32 characters after it are taken as the
    // token.
    return answer.substr(at + 15, 32);
}

// state.range(0): clients in all; range(1): of them idle; range(2): of them slow.
void BM_BackendUnderLoad(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const int idle = static_cast<int>(state.range(1));
    const int slow = static_cast<int>(state.range(2));
    // The clients that are neither idle nor slow: 500 - 50 - 50 leaves 400, which at 20 requests
    // each makes 8000.
    const int active = clients - idle - slow;
    constexpr int kRequestsPerClient = 20;
    Backend backend;
    const int port = backend.port();
    // One login serves the whole run; every client sends the same token.
    const std::string token = Login(port);
    const std::string request = "GET /api/time/utctime HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                                "\r\nConnection: close\r\n\r\n";
    int64_t answered = 0, failed = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::atomic<int64_t> ok{0}, bad{0};
        std::atomic<bool> done{false};
        std::vector<std::thread> threads;
        // Idle clients: connect and say nothing, connecting again when dropped.
        for (int i = 0; i < idle; ++i)
            threads.emplace_back([&] {
                // The flag is checked only between connections, so after the end an idle client
                // may stay in its receive until the server drops it or the five seconds run out.
                while (!done.load()) {
                    const int fd = Connect(port);
                    char c;
                    if (fd >= 0) recv(fd, &c, 1, 0);  // returns when the server drops us
                    if (fd >= 0) close(fd);
                }
            });
        // Slow clients: one byte of the request every 200 ms.
        for (int i = 0; i < slow; ++i)
            threads.emplace_back([&] {
                while (!done.load()) {
                    const int fd = Connect(port);
                    if (fd < 0) continue;
                    // With a 32-character token the request is 126 bytes, so sending all of it
                    // takes about 25 seconds. The flag is checked before each byte, which lets the
                    // thread stop within one pause.
                    for (char c : request) {
                        if (done.load() || send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    }
                    close(fd);
                }
            });
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int i = 0; i < active; ++i)
            workers.emplace_back([&] {
                for (int r = 0; r < kRequestsPerClient; ++r) (Request(port, request) ? ok : bad).fetch_add(1);
            });
        for (auto& w : workers) w.join();
        // Taken once the active clients are finished and before the others are told to stop, so
        // that their winding down does not lower the reported rate.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        done = true;
        for (auto& t : threads) t.join();
        answered += ok.load();
        failed += bad.load();
    }
    // Read while the backend is still alive, as its /proc entry goes with it; the peak covers the
    // login and the whole load.
    const auto [rss, peak] = backend.Memory();
    state.counters["requests_per_second"] = static_cast<double>(answered) / seconds;
    state.counters["failed_requests"] = static_cast<double>(failed);
    state.counters["backend_rss_mb"] = rss;
    state.counters["backend_peak_rss_mb"] = peak;
}
// One round each: 500 active clients, then 400 active with 50 idle and 50 slow. Real time is used
// because the work happens in other threads and in the child, while this thread mostly waits.
BENCHMARK(BM_BackendUnderLoad)->Args({500, 0, 0})->Args({500, 50, 50})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
