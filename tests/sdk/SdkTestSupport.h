#pragma once
// Shared fixtures of the SDK tests: the local backend as a real process on 127.0.0.1, and an
// engine with a fake clock holding one SDK core.
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "platform/DeviceInfo.h"
#include "platform/HttpClient.h"
#include "sdk/VornCore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace sdktest {

namespace fs = std::filesystem;

// A fresh temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The vornbackend tool started as a child process on a free loopback port.
class BackendProcess {
public:
    explicit BackendProcess(const fs::path& dir, const std::string& db = ":memory:", const std::string& seed = "",
                            int port = 0);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    void Stop();
    // Ends the process at once (SIGKILL), as a crash would.
    void Kill();
    int port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const fs::path& logFile() const { return log_; }

    // POST /__control with a JSON body.
    void Control(const nlohmann::json& body) const;
    void Fault(const std::string& route, int status, const std::string& body = "", int times = -1, int delayMs = 0) const;
    void Reset() const { Control({{"reset", true}}); }
    // What the backend stored from event batches, in arrival order.
    nlohmann::json Events() const;
    // The request lines of the log whose path starts with `path`.
    std::vector<nlohmann::json> Requests(const std::string& path = "") const;
    // A token straight from the login route, without the SDK.
    std::string LoginToken(const std::string& deviceId = "test-device") const;
    platform::HttpResponse Get(const std::string& pathAndQuery, const std::string& token = "") const;
    platform::HttpResponse Post(const std::string& path, const std::string& body, const std::string& token = "") const;

    static fs::path ToolPath();

private:
    int pid_ = -1;
    int port_ = 0;
    fs::path log_;
};

// A free loopback port with nothing listening on it.
int ClosedPort();

// An engine with a fake clock, a temporary persistent folder and the SDK pointed at one origin.
class SdkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the object "VornObject" with a core (app id "test-app", retry 3, time-out 2 s).
    vorn::VornCore* MakeCore(const std::string& origin);
    // Steps 10 ms frames (with a short real pause each, so sockets progress) until `done` or the
    // real-time limit.
    bool PumpUntil(const std::function<bool()>& done, double realSeconds = 5.0);
    // Steps frames for `seconds` of fake time.
    void PumpFor(double seconds, double dt = 0.01);

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// An SdkTest with the local backend and one core that logs in to it.
class BackendSdkTest : public SdkTest {
protected:
    void StartBackend(const std::string& db = ":memory:", int port = 0);
    void MakeCoreAndLogin();
    // How many event batches reached the backend.
    size_t BatchRequests() const;

    std::unique_ptr<BackendProcess> backend_;
    vorn::VornCore* core_ = nullptr;
};

}  // namespace sdktest
