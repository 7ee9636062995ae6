#pragma once
// The engine's log: one spdlog logger for the whole process, plus a capture sink for tests.
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

spdlog::logger& Log();

// Sets the level by name: "trace", "debug", "info", "warn", "error", "off".
void SetLogLevel(const std::string& level);

// Collects every log line while alive (tests read what was logged).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(const std::string& fragment) const;
    void Clear();

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine
