// vornbackend: runs the local backend on a loopback port.
//   vornbackend [--port N] [--db FILE] [--seed FILE] [--log FILE] [--quiet]
// Prints "listening on 127.0.0.1:<port>" once it accepts requests; with --port 0 the port is free.
#include "tools/vornbackend/LocalBackend.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {
vornbackend::LocalBackend* g_backend = nullptr;
void OnSignal(int) {
    if (g_backend) g_backend->Stop();
}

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
        g_backend = &backend;
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
        std::cout << "listening on 127.0.0.1:" << port << std::endl;
        backend.Serve();
        g_backend = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "vornbackend: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
