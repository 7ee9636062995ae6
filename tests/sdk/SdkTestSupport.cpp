/*
 * Runs the real backend as a child process and drives the SDK against it on a fake clock.
 * BackendProcess forks the tool, learns its port from the first line on a pipe, then talks to it
 * over HTTP and reads back the log it writes. SdkTest resets process-wide state (settings, network
 * flag, static SDK events) around a test, so subscribers do not leak into the next one. The pump
 * functions move fake time by stepping the engine. StartBackend has to come before
 * MakeCoreAndLogin, which needs the origin.
 */
#include "SdkTestSupport.h"
#include "merge/SourcePaths.h"

#include <sys/prctl.h>
#include <csignal>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace sdktest {

TempDir::TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("vorn-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload ignores a failed removal; an exception leaving a destructor would
    // end the test program.
    fs::remove_all(path_, ec);
}

fs::path BackendProcess::ToolPath() {
    if (const char* env = std::getenv("VORNBACKEND_BIN")) return env;
    // Test binaries live in <build>/tests, tools in <build>/tools.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "vornbackend";
}

BackendProcess::BackendProcess(const fs::path& dir, const std::string& db, const std::string& seed, int port) {
    // The random suffix gives a backend restarted in the same folder its own log, so Requests()
    // counts for one process only.
    log_ = dir / ("backend-" + std::to_string(std::random_device{}()) + ".jsonl");
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    const std::string tool = ToolPath().string();
    std::vector<std::string> args = {tool, "--port", std::to_string(port), "--db", db, "--log", log_.string(), "--quiet"};
    if (!seed.empty()) {
        args.push_back("--seed");
        args.push_back(seed);
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // stay unchanged until execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The backend goes with the test: a test that crashes leaves no server holding ctest's pipes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl; one already gone shows as a
        // changed parent pid.
        if (getppid() != parent) _exit(1);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Only matters in a ThreadSanitizer build: the backend's HTTP library is not instrumented.
        setenv("TSAN_OPTIONS", "suppressions=" MERGE_SOURCE_DIR "/tests/sdk/tsan-backend.supp", 1);
        execv(argv[0], argv.data());
        // Reached only if execv fails. The pipe then closes without a line, and the parent's
        // constructor throws.
        _exit(127);
    }
    // With its own copy of the write end open, the parent would never see end of file from a child
    // that died early, and the read loop would hang.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on 127.0.0.1:", 0) != 0 || colon == std::string::npos) {
        // The destructor does not run for a constructor that throws, so the child is reaped here.
        Stop();
        throw std::runtime_error("backend did not start: " + tool + " said \"" + line + "\"");
    }
    port_ = std::stoi(line.substr(colon + 1));
}

BackendProcess::~BackendProcess() { Stop(); }

// Allows 150 waits of 20 ms, about 3 s, for a clean exit before SIGKILL. Setting pid_ to -1 makes
// a later Stop, Kill or destructor do nothing.
void BackendProcess::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 150 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // If the loop already reaped the child, this call returns -1 rather than 0 and the kill is
    // skipped.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

void BackendProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

platform::HttpResponse BackendProcess::Get(const std::string& pathAndQuery, const std::string& token) const {
    platform::HttpRequest r;
    r.url = origin() + pathAndQuery;
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    return platform::HttpPerform(r);
}

platform::HttpResponse BackendProcess::Post(const std::string& path, const std::string& body, const std::string& token) const {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = origin() + path;
    r.body = body;
    r.headers.emplace_back("Content-Type", "application/json");
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    return platform::HttpPerform(r);
}

void BackendProcess::Control(const nlohmann::json& body) const {
    auto r = Post("/__control", body.dump());
    if (r.status != 200) throw std::runtime_error("control request failed");
}

void BackendProcess::Fault(const std::string& route, int status, const std::string& body, int times, int delayMs) const {
    nlohmann::json c = {{"route", route}, {"status", status}, {"times", times}, {"delayMs", delayMs}};
    // The body is left out only for a fault with neither status nor text, such as a pure delay; a
    // 401 with no text sends an explicit empty body.
    if (!body.empty() || status != 0) c["body"] = body;
    Control(c);
}

nlohmann::json BackendProcess::Events() const { return nlohmann::json::parse(Get("/__events").body); }

// Reads the whole log again on each call, so a test can poll it while pumping. Paths starting with
// "/__" are skipped, even when `path` is empty.
std::vector<nlohmann::json> BackendProcess::Requests(const std::string& path) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j.value("type", "") != "request") continue;
        const std::string p = j.value("path", "");
        if (p.rfind("/__", 0) == 0) continue;
        if (p.rfind(path, 0) == 0) out.push_back(j);
    }
    return out;
}

std::string BackendProcess::LoginToken(const std::string& deviceId) const {
    auto r = Post("/api/auth/login", nlohmann::json{{"appId", "test-app"}, {"deviceId", deviceId}}.dump());
    return nlohmann::json::parse(r.body).at("accessToken").get<std::string>();
}

int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    // Port 0 lets the kernel choose; without a listen() call, connections to that port are
    // refused.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

void SdkTest::SetUp() {
    dir_ = std::make_unique<TempDir>();
    engine::Files::SetPersistentDataPath(dir_->path());
    engine::Settings::Instance().Open(dir_->path());
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
    platform::Network::SetReachable(true);
    platform::HttpGlobalInit();
    vorn::Constants::Reset();
    vorn::VornCoreBase::OnLoginSuccess.Clear();
    vorn::VornCoreBase::OnMaintain.Clear();
    vorn::VornCoreBase::OnApiError.Clear();
    vorn::VornCoreBase::OnGetConfig.Clear();
}

void SdkTest::TearDown() {
    // The engine is destroyed while its folder still exists; the folder goes last.
    engine_.reset();
    vorn::VornCoreBase::OnLoginSuccess.Clear();
    vorn::VornCoreBase::OnMaintain.Clear();
    vorn::VornCoreBase::OnApiError.Clear();
    vorn::VornCoreBase::OnGetConfig.Clear();
    platform::Network::SetReachable(true);
    dir_.reset();
}

vorn::VornCore* SdkTest::MakeCore(const std::string& origin) {
    vorn::DomainHelper::SetBaseHosts(vorn::HostSet::AllAt(origin));
    auto* object = engine::GameObject::Create("VornObject");
    auto* core = object->AddComponent<vorn::VornCore>();
    core->SetAppId("test-app");
    core->SetLoginRetry(3);
    core->SetRequestTimeOut(2);
    return core;
}

// The limit is real time, so a condition that never comes true still ends the wait. A 10 ms step
// per pause of at least 0.5 ms runs fake time at most about 20 times faster than real time.
bool SdkTest::PumpUntil(const std::function<bool()>& done, double realSeconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        engine_->Step(0.01);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

void SdkTest::PumpFor(double seconds, double dt) {
    // Ten additions of 0.1 give slightly less than 1.0; the small margin stops PumpFor(1.0, 0.1)
    // from taking an eleventh step.
    for (double t = 0; t + 1e-9 < seconds; t += dt) {
        engine_->Step(dt);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void BackendSdkTest::StartBackend(const std::string& db, int port) {
    backend_ = std::make_unique<BackendProcess>(dir_->path(), db, "", port);
}

void BackendSdkTest::MakeCoreAndLogin() {
    core_ = MakeCore(backend_->origin());
    core_->Init();
    ASSERT_TRUE(PumpUntil([this] { return core_->IsLoggedIn(); }));
}

size_t BackendSdkTest::BatchRequests() const { return backend_->Requests("/api/analytic/log/eventbatch").size(); }

}  // namespace sdktest
