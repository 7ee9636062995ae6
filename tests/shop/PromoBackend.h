#pragma once
// The local backend as a child process on a free loopback port, with a temporary persistent folder,
// for the cross-promotion tests.
#include "engine/Files.h"
#include "platform/HttpClient.h"

#include <sys/prctl.h>
#include <csignal>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace shoptest {

namespace fs = std::filesystem;

class PromoBackend {
public:
    // `seed` is the whole seed file's JSON.
    PromoBackend(const fs::path& dir, const nlohmann::json& seed) {
        const fs::path seedFile = dir / "seed.json";
        std::ofstream(seedFile) << seed.dump();
        const std::string tool = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "vornbackend").string();
        std::vector<std::string> args = {tool, "--port", "0", "--seed", seedFile.string(), "--quiet"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // The backend goes with the test: a test that crashes leaves no server holding ctest's pipes.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const auto colon = line.rfind(':');
        if (line.rfind("listening on 127.0.0.1:", 0) != 0) {
            Stop();
            throw std::runtime_error("backend did not start: " + line);
        }
        port_ = std::stoi(line.substr(colon + 1));
    }
    ~PromoBackend() { Stop(); }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 150 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Control(const nlohmann::json& body) const {
        platform::HttpRequest r;
        r.method = "POST";
        r.url = origin() + "/__control";
        r.body = body.dump();
        if (platform::HttpPerform(r).status != 200) throw std::runtime_error("control failed");
    }
    // The campaign list requests and reports the backend received, in order.
    nlohmann::json Reports() const {
        platform::HttpRequest r;
        r.url = origin() + "/__campReports";
        return nlohmann::json::parse(platform::HttpPerform(r).body);
    }

private:
    int pid_ = -1;
    int port_ = 0;
};

// A fresh persistent folder for one test.
class PromoFolder {
public:
    PromoFolder() {
        path_ = fs::temp_directory_path() / ("promo-test-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_ / "data");
        engine::Files::SetPersistentDataPath(path_ / "data");
    }
    ~PromoFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& root() const { return path_; }
    fs::path data() const { return path_ / "data"; }

private:
    fs::path path_;
};

}  // namespace shoptest
