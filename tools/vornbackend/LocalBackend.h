#pragma once
// A local stand-in for the game's backend: every endpoint of the SDK's API on one loopback origin,
// routed by path, with the Bearer check on authenticated routes, state in SQLite, seed data from
// a JSON file, a JSON-lines request log and fault injection through "POST /__control".
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vornbackend {

struct Options {
    int port = 0;                   // 0: any free port
    std::string db = ":memory:";   // SQLite file
    std::string seedFile;           // JSON seed data, optional
    std::string logFile;            // JSON-lines request log, optional
    bool echoEvents = true;         // print each received event on stdout
};

class LocalBackend {
public:
    explicit LocalBackend(Options options);
    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    // Binds 127.0.0.1 and returns the port (throws on failure).
    int Bind();
    // Serves until Stop() (blocking).
    void Serve();
    void Stop();
    // Ends the process once no request is being answered (the log flushed, the database consistent).
    [[noreturn]] void ExitNow();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vornbackend
