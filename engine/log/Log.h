#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine log: one line per call, in the game's own words ("Class.Operation: what happened").
/// Lines go to standard error unless a LogCapture is alive, which then takes them instead.
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    /// Lines below this level are dropped (the headless runs keep Info).
    static void SetMinimumLevel(LogLevel level);
    /// Lines of the level written since the process started, captured and dropped ones included.
    static std::size_t LinesWritten(LogLevel level);
};

/// Collects every log line while it lives; nested captures stack, the newest one receives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    std::size_t Count(LogLevel level) const;
    /// True when some line of the level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    /// True when some line of the level equals the text.
    bool Has(LogLevel level, std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
    LogCapture* previous_ = nullptr;
};

const char* ToString(LogLevel level);

}  // namespace engine
