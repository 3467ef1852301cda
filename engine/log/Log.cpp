/*
 * Sends each log line to the newest living capture, or to standard error when there is none.
 * Writers and captures share one state object: a capture puts itself at the head when constructed
 * and restores its predecessor when destroyed, so captures must be destroyed in the reverse order
 * of their creation.
 */
#include "engine/log/Log.h"

#include <cstdio>

namespace engine {
namespace {

// The log is one of the engine's static services; it is touched on the main thread only.
struct LogState {
    LogCapture* capture = nullptr;
    LogLevel minimum = LogLevel::Info;
    // Indexed by the numeric value of LogLevel, so its size must match the number of levels.
    std::size_t written[3] = {0, 0, 0};
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    ++state.written[static_cast<int>(level)];
    if (state.capture != nullptr) {
        state.capture->lines_.push_back({level, std::string(text)});
        return;
    }
    // Tested after counting and capture, so the minimum affects standard error alone: with Error
    // set, a Warning still counts and still reaches a capture.
    if (level < state.minimum) {
        return;
    }
    // The precision bounds the read, because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }

std::size_t Log::LinesWritten(LogLevel level) { return State().written[static_cast<int>(level)]; }

LogCapture::LogCapture() : previous_(State().capture) { State().capture = this; }

LogCapture::~LogCapture() { State().capture = previous_; }

std::size_t LogCapture::Count(LogLevel level) const {
    std::size_t n = 0;
    for (const LogLine& line : lines_) {
        n += line.level == level ? 1 : 0;
    }
    return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text == text) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
