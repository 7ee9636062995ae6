/*
 * Provides the process-wide logger and a way to record what passes through it. Log() creates the
 * logger on first use; a LogCapture adds its own sink to that logger and takes it out again when
 * destroyed. Lines must pass the logger's level before they reach a capture.
 */
#include "engine/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace engine {

namespace {
std::shared_ptr<spdlog::logger> MakeLogger() {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("game", sink);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->set_level(spdlog::level::info);
    return logger;
}
}  // namespace

spdlog::logger& Log() {
    // A function-local static is initialized once, even when several threads make the first call.
    static std::shared_ptr<spdlog::logger> logger = MakeLogger();
    return *logger;
}

// A name spdlog does not know counts as "off".
void SetLogLevel(const std::string& level) { Log().set_level(spdlog::level::from_str(level)); }

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;
    // The base class holds its own mutex while writing, but the readers in LogCapture don't take
    // that one; this second mutex keeps them apart from the writer.
    std::mutex readMutex;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::lock_guard lock(readMutex);
        // Stores the bare message without time or level. The payload is only a view, so it has to
        // be copied.
        lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    sink_->set_level(spdlog::level::trace);
    Log().sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = Log().sinks();
    // Compares pointers, so other captures alive at the same time keep their sinks.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(sink_->readMutex);
    return sink_->lines;
}

bool LogCapture::Contains(const std::string& fragment) const {
    std::lock_guard lock(sink_->readMutex);
    return std::any_of(sink_->lines.begin(), sink_->lines.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
    std::lock_guard lock(sink_->readMutex);
    sink_->lines.clear();
}

}  // namespace engine
