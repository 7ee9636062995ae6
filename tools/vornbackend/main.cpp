// vornbackend: runs the local backend on a loopback port.
//   vornbackend [--port N] [--db FILE] [--seed FILE] [--log FILE] [--quiet]
// Prints "listening on 127.0.0.1:<port>" once it accepts requests; with --port 0 the port is free.
#include "tools/vornbackend/LocalBackend.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {
// The signal handler only raises a flag; a watcher thread stops the server outside the handler.
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

int Usage() {
    std::cerr << "usage: vornbackend [--port N] [--db FILE] [--seed FILE] [--log FILE] [--quiet]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    vornbackend::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--port") {
            const char* v = next();
            if (!v) return Usage();
            try {
                options.port = std::stoi(v);
            } catch (...) {
                return Usage();
            }
        } else if (arg == "--db") {
            const char* v = next();
            if (!v) return Usage();
            options.db = v;
        } else if (arg == "--seed") {
            const char* v = next();
            if (!v) return Usage();
            options.seedFile = v;
        } else if (arg == "--log") {
            const char* v = next();
            if (!v) return Usage();
            options.logFile = v;
        } else if (arg == "--quiet") {
            options.echoEvents = false;
        } else {
            return Usage();
        }
    }
    try {
        vornbackend::LocalBackend backend(options);
        const int port = backend.Bind();
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
        std::atomic<bool> served{false};
        std::thread watcher([&] {
            while (!g_stop && !served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            backend.Stop();
            // Idle keep-alive connections can hold the server's workers for seconds; the state is
            // already on disk, so leave once the last answer is written.
            for (int i = 0; i < 25 && !served; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (g_stop) backend.ExitNow();
        });
        std::cout << "listening on 127.0.0.1:" << port << std::endl;
        backend.Serve();
        served = true;
        watcher.join();
    } catch (const std::exception& e) {
        std::cerr << "vornbackend: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
